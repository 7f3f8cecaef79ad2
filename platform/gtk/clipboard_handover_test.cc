// The handover to an X11 clipboard manager, against the tests' stand-in
// manager on a virtual X server of their own.
#include "platform/gtk/clipboard_handover.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <string>

#include "platform/gtk/clipboard_text.h"
#include "platform/gtk/testing/clipboard_manager.h"
#include "platform/gtk/testing/test_support.h"

namespace tressik {
namespace {

using namespace desktop_test;

class HandoverTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!Missing({"Xvfb"}).empty()) return;
    server_ = StartXServer(640, 480);
    if (server_.display.empty()) return;
    setenv("DISPLAY", server_.display.c_str(), 1);
    gdk_set_allowed_backends("x11");
    setenv("NO_AT_BRIDGE", "1", 1);
    gtk_ready_ = gtk_init_check(nullptr, nullptr);
  }
  static void TearDownTestSuite() { StopXServer(server_); }

  void SetUp() override {
    if (!gtk_ready_) GTEST_SKIP() << "no virtual X server for GTK: Xvfb not found or not started";
  }
  void TearDown() override { StopClipboardManager(); }

  static XServer server_;
  static bool gtk_ready_;
};

XServer HandoverTest::server_;
bool HandoverTest::gtk_ready_ = false;

// Saved only when the manager says so; a refusal or silence leaves it to
// the caller, silence after the time allowed.
TEST_F(HandoverTest, TellsWhetherTheManagerSavedTheClipboard) {
  struct Case {
    const char* name;
    bool manager_runs;
    ManagerAnswer answer;
    bool saved;
    bool fetched;  // whether the manager got the text
  };
  const Case cases[] = {
      {"no manager", false, ManagerAnswer::kSaved, false, false},
      {"a manager that saves", true, ManagerAnswer::kSaved, true, true},
      {"a manager that refuses", true, ManagerAnswer::kRefused, false, false},
      {"a manager that does not answer", true, ManagerAnswer::kNone, false, true},
  };
  ClipboardOffer offer = {"txt\n\xe9\n"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(OfferOnClipboard(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), &offer));
    if (c.manager_runs) {
      ASSERT_TRUE(StartClipboardManager(c.answer));
    }
    EXPECT_EQ(HandOverToClipboardManager(milliseconds(300)), c.saved);
    EXPECT_EQ(StopClipboardManager(), c.fetched ? offer.text : "");
  }
}

}  // namespace
}  // namespace tressik
