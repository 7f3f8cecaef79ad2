#include "report/clipboard_copy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fake/fake_platform.h"

namespace tressik {
namespace {

using Lines = std::vector<std::string>;

class CopyTextToClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override { fake::Reset(); }
  // The handle the fake gave for the one allocation, as it appears in calls.
  static std::string Handle() {
    const std::string& alloc = fake::Calls().at(2);
    return alloc.substr(alloc.find("-> ") + 3);
  }
};

TEST_F(CopyTextToClipboardTest, PlacesTheBytesAndTheirNulThenLeavesTheMemoryAlone) {
  const std::pair<std::string, std::string> cases[] = {
      {"Drag files", "11"}, {"txt\n", "5"}, {"", "1"}, {"bmp\ntxt\n", "9"}};
  for (const auto& [text, size] : cases) {
    fake::Reset();
    EXPECT_TRUE(CopyTextToClipboard(text));
    const std::string h = Handle();
    EXPECT_EQ(fake::Calls(),
              (Lines{"OpenClipboard", "EmptyClipboard", "GlobalAlloc 8258 " + size + " -> " + h,
                     "GlobalLock " + h, "GlobalUnlock " + h, "SetClipboardData 1 " + h,
                     "CloseClipboard"}));
    EXPECT_EQ(fake::ClipboardBytes(), text + '\0');
  }
}

TEST_F(CopyTextToClipboardTest, GivesUpAtOnceWhenAnotherProgramHoldsTheClipboard) {
  fake::Clipboard().open = false;
  EXPECT_FALSE(CopyTextToClipboard("txt\n"));
  EXPECT_EQ(fake::Calls(), Lines{"OpenClipboard"});
}

TEST_F(CopyTextToClipboardTest, ClosesOnceWithoutAllocatingWhenItCannotEmpty) {
  fake::Clipboard().empty = false;
  EXPECT_FALSE(CopyTextToClipboard("txt\n"));
  EXPECT_EQ(fake::Calls(), (Lines{"OpenClipboard", "EmptyClipboard", "CloseClipboard"}));
}

TEST_F(CopyTextToClipboardTest, FreesRefusedMemoryBeforeClosing) {
  fake::Clipboard().take = false;
  EXPECT_FALSE(CopyTextToClipboard("txt\n"));
  const std::string h = Handle();
  EXPECT_EQ(fake::Calls(), (Lines{"OpenClipboard", "EmptyClipboard", "GlobalAlloc 8258 5 -> " + h,
                                  "GlobalLock " + h, "GlobalUnlock " + h, "SetClipboardData 1 " + h,
                                  "GlobalFree " + h, "CloseClipboard"}));
}

TEST_F(CopyTextToClipboardTest, SurvivesMemoryThatCannotBeHadOrLocked) {
  fake::Clipboard().alloc = false;
  EXPECT_FALSE(CopyTextToClipboard("txt\n"));
  EXPECT_EQ(fake::Calls(), (Lines{"OpenClipboard", "EmptyClipboard", "GlobalAlloc 8258 5 -> null",
                                  "CloseClipboard"}));

  fake::Reset();
  fake::Clipboard().lock = false;
  EXPECT_FALSE(CopyTextToClipboard("txt\n"));
  const std::string h = Handle();
  EXPECT_EQ(fake::Calls(), (Lines{"OpenClipboard", "EmptyClipboard", "GlobalAlloc 8258 5 -> " + h,
                                  "GlobalLock " + h, "GlobalFree " + h, "CloseClipboard"}));
}

}  // namespace
}  // namespace tressik
