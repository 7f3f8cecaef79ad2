// The order of one run's calls, against the recording stand-in.
#include "app/win_main.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fake/fake_platform.h"

namespace tressik {
namespace {

using Lines = std::vector<std::string>;

Lines CallsStartingWith(const std::string& prefix) {
  Lines found;
  for (const std::string& call : fake::Calls())
    if (call.rfind(prefix, 0) == 0) found.push_back(call);
  return found;
}

TEST(WinMain, WalksEveryTokenInOrderThenCopiesAndShowsTheReport) {
  fake::Reset();
  fake::AddFile("C:\\a.txt");
  fake::AddFolder("C:\\My Files", {".", "..", "b.BMP"});
  fake::AddFile("C:\\My Files\\b.BMP");

  EXPECT_EQ(WinMain(nullptr, nullptr, "C:\\a.txt \"C:\\My Files\" nothing C:\\a.txt \"tail", 0), 0);

  EXPECT_EQ(CallsStartingWith("QueryPathStatus"),
            (Lines{"QueryPathStatus C:\\a.txt", "QueryPathStatus C:\\My Files",
                   "QueryPathStatus C:\\My Files\\b.BMP in C:\\My Files\\*.*",
                   "QueryPathStatus nothing", "QueryPathStatus C:\\a.txt"}));
  const Lines& calls = fake::Calls();
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[calls.size() - 2], "CloseClipboard");
  EXPECT_EQ(calls.back(), "MessageBoxA null [BMP\ntxt\n] [Tressik] 0");
  EXPECT_EQ(fake::ClipboardBytes(), std::string("BMP\ntxt\n") + '\0');
}

TEST(WinMain, ReportsDragFilesWhenNothingWasCollectedEvenWithoutAClipboard) {
  for (const char* tail : {"", "missing \"C:\\also missing\"", "\"unmatched"}) {
    fake::Reset();
    fake::Clipboard().open = false;
    EXPECT_EQ(WinMain(nullptr, nullptr, tail, 0), 0);
    EXPECT_EQ(fake::Calls().back(), "MessageBoxA null [Drag files] [Tressik] 0") << tail;
  }
}

TEST(WinMain, ACancelledWalkEndsTheRunWithoutCopyOrBox) {
  fake::Reset();
  fake::AddFolder("C:\\Big", {".", "..", "a.txt", "b.md"});
  fake::AddFile("C:\\Big\\a.txt");
  fake::AddFile("C:\\Big\\b.md");
  fake::AddFile("C:\\after.c");
  fake::CancelOnCall("QueryPathStatus C:\\Big\\a.txt");

  EXPECT_EQ(WinMain(nullptr, nullptr, "C:\\Big C:\\after.c", 0), 0);

  EXPECT_EQ(CallsStartingWith("QueryPathStatus"),
            (Lines{"QueryPathStatus C:\\Big", "QueryPathStatus C:\\Big\\a.txt in C:\\Big\\*.*"}));
  EXPECT_EQ(fake::Calls().back(), "RunWalk [Tressik] 1 folders 1 files 1 extensions cancelled");
}

// Paths that arrive apart are walked whole: a space, a double quote, a
// leading blank or an empty path is part of the one path it is in.
TEST(RunWithPaths, WalksEachPathAsItIsInOrderThenCopiesAndShowsTheReport) {
  fake::Reset();
  fake::AddFile("/x/a \"b\".docx");
  fake::AddFile("/x/\"Draft\" notes");
  fake::AddFile("/x/plain");
  const char* paths[] = {"/x/a \"b\".docx", "/x/\"Draft\" notes", "", " /x/plain", "/x/plain"};

  EXPECT_EQ(RunWithPaths(5, paths), 0);

  EXPECT_EQ(CallsStartingWith("QueryPathStatus"),
            (Lines{"QueryPathStatus /x/a \"b\".docx", "QueryPathStatus /x/\"Draft\" notes",
                   "QueryPathStatus ", "QueryPathStatus  /x/plain", "QueryPathStatus /x/plain"}));
  EXPECT_EQ(fake::Calls().back(), "MessageBoxA null [(null)\ndocx\n] [Tressik] 0");
  EXPECT_EQ(fake::ClipboardBytes(), std::string("(null)\ndocx\n") + '\0');

  fake::Reset();
  EXPECT_EQ(RunWithPaths(0, nullptr), 0);
  EXPECT_EQ(fake::Calls().back(), "MessageBoxA null [Drag files] [Tressik] 0");
}

}  // namespace
}  // namespace tressik
