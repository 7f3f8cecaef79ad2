// The clipboard copy's calls on every path, against the stand-in.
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
  // Clears the fake's recorded calls and script before each test; the looping cases below reset it
  // again between iterations.
  void SetUp() override { fake::Reset(); }
  // The handle the fake gave for the first allocation, as it appears in calls.
  static std::string Handle() { return HandleOfAllocation(0); }
  // The handle of the `index`th allocation, counted from 0.
  static std::string HandleOfAllocation(int index) {
    for (const std::string& call : fake::Calls())
      if (call.rfind("GlobalAlloc ", 0) == 0 && index-- == 0)
        return call.substr(call.find("-> ") + 3);
    return "<none>";
  }
  // The calls that place "txt\n" as 8-bit text, up to its hand-over.
  static Lines TextPlaced(const std::string& h) {
    // Five bytes for "txt\n": four characters and the NUL.
    return {"OpenClipboard",   "EmptyClipboard",    "GlobalAlloc 8258 5 -> " + h,
            "GlobalLock " + h, "GlobalUnlock " + h, "SetClipboardData 1 " + h};
  }
};

TEST_F(CopyTextToClipboardTest, PlacesTheBytesAndTheirNulThenLeavesTheMemoryAlone) {
  // The text, the bytes asked for it, and its units with their NUL: the
  // Unicode text takes two bytes a unit, and a character outside the Basic
  // Multilingual Plane two units.
  const struct {
    std::string text;
    std::string size;
    std::u16string units;
  } cases[] = {
      {"Drag files", "11", u"Drag files"},
      {"txt\n", "5", u"txt\n"},
      {"", "1", u""},
      {"bmp\ntxt\n", "9", u"bmp\ntxt\n"},
      {"\xc3\xa9t\xc3\xa9\n", "7", u"\u00e9t\u00e9\n"},
      {"\xe6\xbc\xa2\n\xf0\x9f\x93\x84\n", "10", u"\u6f22\n\U0001f4c4\n"},
  };
  for (const auto& [text, size, units] : cases) {
    fake::Reset();
    EXPECT_TRUE(CopyTextToClipboard(text));
    const std::string h = HandleOfAllocation(0);
    const std::string u = HandleOfAllocation(1);
    // Units count the NUL and bytes double them. In the last case, U+6F22, a newline, the emoji's
    // two surrogate units and a newline make 5 units, so count is 6 and bytes 12, from 10 UTF-8
    // bytes with the NUL.
    const std::string count = std::to_string(units.size() + 1);
    const std::string bytes = std::to_string(2 * (units.size() + 1));
    // The measuring conversion passes 0 units and the filling one passes count, each over the same
    // byte size including the NUL. 1 and 13 are the formats of the 8-bit and Unicode texts, in the
    // order they are placed.
    EXPECT_EQ(fake::Calls(),
              (Lines{"OpenClipboard", "EmptyClipboard", "GlobalAlloc 8258 " + size + " -> " + h,
                     "GlobalLock " + h, "GlobalUnlock " + h, "SetClipboardData 1 " + h,
                     "MultiByteToWideChar " + size + " 0 -> " + count,
                     "GlobalAlloc 8258 " + bytes + " -> " + u, "GlobalLock " + u,
                     "MultiByteToWideChar " + size + " " + count + " -> " + count,
                     "GlobalUnlock " + u, "SetClipboardData 13 " + u, "CloseClipboard"}))
        << text;
    // Both texts keep their terminating NUL, including the empty text, which takes one byte and
    // one unit.
    EXPECT_EQ(fake::ClipboardBytes(), text + '\0');
    EXPECT_EQ(fake::ClipboardUnits(), units + u'\0');
  }
}

TEST_F(CopyTextToClipboardTest, KeepsTheTextWhenTheUnicodeTextCannotBePlaced) {
  // How the Unicode text fails, and the calls after the 8-bit text's, given
  // the handle of the Unicode text's object.
  using Then = Lines (*)(const std::string& u);
  const std::pair<bool fake::ClipboardScript::*, Then> cases[] = {
      {&fake::ClipboardScript::convert,
       [](const std::string&) {
         return Lines{"MultiByteToWideChar 5 0 -> 0", "CloseClipboard"};
       }},
      {&fake::ClipboardScript::alloc_unicode,
       [](const std::string&) {
         return Lines{"MultiByteToWideChar 5 0 -> 5", "GlobalAlloc 8258 10 -> null",
                      "CloseClipboard"};
       }},
      {&fake::ClipboardScript::lock_unicode,
       [](const std::string& u) {
         // A failed lock frees the object without unlocking it.
         return Lines{"MultiByteToWideChar 5 0 -> 5", "GlobalAlloc 8258 10 -> " + u,
                      "GlobalLock " + u, "GlobalFree " + u, "CloseClipboard"};
       }},
      {&fake::ClipboardScript::take_unicode,
       [](const std::string& u) {
         // A refused hand-over is freed, since the object is still the caller's.
         return Lines{"MultiByteToWideChar 5 0 -> 5",
                      "GlobalAlloc 8258 10 -> " + u,
                      "GlobalLock " + u,
                      "MultiByteToWideChar 5 5 -> 5",
                      "GlobalUnlock " + u,
                      "SetClipboardData 13 " + u,
                      "GlobalFree " + u,
                      "CloseClipboard"};
       }},
  };
  for (const auto& [step, then] : cases) {
    fake::Reset();
    fake::Clipboard().*step = false;
    // Every Unicode failure still returns true, and the clipboard keeps the 8-bit text while
    // holding no Unicode units.
    EXPECT_TRUE(CopyTextToClipboard("txt\n"));
    Lines expected = TextPlaced(Handle());
    for (const std::string& line : then(HandleOfAllocation(1))) expected.push_back(line);
    EXPECT_EQ(fake::Calls(), expected);
    EXPECT_EQ(fake::ClipboardBytes(), std::string("txt\n") + '\0');
    EXPECT_EQ(fake::ClipboardUnits(), u"");
  }
}

TEST_F(CopyTextToClipboardTest, GivesUpAtOnceWhenAnotherProgramHoldsTheClipboard) {
  fake::Clipboard().open = false;
  EXPECT_FALSE(CopyTextToClipboard("txt\n"));
  // No CloseClipboard follows a failed open.
  EXPECT_EQ(fake::Calls(), Lines{"OpenClipboard"});
}

TEST_F(CopyTextToClipboardTest, ClosesOnceWithoutAllocatingWhenItCannotEmpty) {
  fake::Clipboard().empty = false;
  EXPECT_FALSE(CopyTextToClipboard("txt\n"));
  EXPECT_EQ(fake::Calls(), (Lines{"OpenClipboard", "EmptyClipboard", "CloseClipboard"}));
}

TEST_F(CopyTextToClipboardTest, FreesRefusedMemoryBeforeClosing) {
  // Refused 8-bit text makes the copy fail and frees the object before closing; the Unicode step
  // never starts.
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
  // A null allocation has nothing to free.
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
