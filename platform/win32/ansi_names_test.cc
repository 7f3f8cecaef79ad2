// The rules for names that arrive through the ANSI calls. The tests run in
// the code page 1252 that Wine gives a program without a UTF-8 manifest.
#include "platform/win32/ansi_names.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace tressik {
namespace {

TEST(AnsiNames, TakesTheLookupsWildcardsForWhatTheyAre) {
  const std::pair<const char*, bool> cases[] = {
      {"C:\\t\\a>txt", true},  {"READM<", true},     {"a\"txt", true},
      {"*.txt", true},         {"C:\\a?.txt", true}, {"C:\\a.txt", false},
      {"a|b", false},          {"", false},          {"\xe6\xbc\xa2\xe5\xad\x97", false},
      {"\xef\xbc\x82", false},  // a fullwidth quote in UTF-8
  };
  for (const auto& [path, holds] : cases) EXPECT_EQ(HoldsWildcard(path), holds) << path;
}

TEST(AnsiNames, PassesOverNamesThatNoWindowsNameCanBe) {
  const LeadBytes western = LeadBytesOf(1252);
  const LeadBytes japanese = LeadBytesOf(932);
  const LeadBytes utf8 = LeadBytesOf(CP_UTF8);
  ASSERT_TRUE(western.none());
  ASSERT_TRUE(utf8.none());
  ASSERT_TRUE(japanese[0x81] && japanese[0x95] && !japanese[0x5c]) << "no code page 932";
  // The name, and whether it can be an entry's in 1252 and UTF-8, and in 932.
  const struct {
    const char* name;
    bool single_byte;
    bool double_byte;
  } cases[] = {
      {"a.txt", true, true},
      {".profile", true, true},
      {"end.", true, true},  // made by another system: a name all the same
      {"end ", true, true},
      {"\x7f", true, true},
      {"\xe9t\xe9", true, true},
      {"\xef\xbc\xbc", true, true},  // a fullwidth backslash in UTF-8
      {"..\\outside", false, false},
      {"a/b", false, false},
      {"c:d", false, false},
      {"a*", false, false},
      {"??", false, false},
      {"a\" b.qq", false, false},
      {"a<b", false, false},
      {"a>b", false, false},
      {"a|b", false, false},
      {"\x01", false, false},
      {"tab\there", false, false},
      {"a\x1f", false, false},
      {"\x95\x5c.txt", false, true},  // a character whose second byte is "\" in 932
      {"\x81\x7c", false, true},      // and "|"
      {"\x95\\\\", false, false},     // the second "\" is one of its own
      {"\x95\x5c\x3f", false, false},
      {"x\x95", true, true},  // a first byte at the end
  };
  for (const auto& [name, single_byte, double_byte] : cases) {
    EXPECT_EQ(CanBeEntryName(name, western), single_byte) << name;
    EXPECT_EQ(CanBeEntryName(name, utf8), single_byte) << name;
    EXPECT_EQ(CanBeEntryName(name, japanese), double_byte) << name;
  }
}

TEST(AnsiNames, PutsAQuestionMarkWhereTheCodePageHasNoCharacter) {
  ASSERT_EQ(::GetACP(), 1252u) << "the cases are for code page 1252";
  const std::pair<const wchar_t*, const char*> cases[] = {
      {L"Tressik.exe \"Z:\\a\uff02 b.qq\"", "Tressik.exe \"Z:\\a? b.qq\""},
      {L"..\uff3coutside", "..?outside"},
      {L"\u0100dir.bf", "?dir.bf"},
      {L"\u6f22\u5b57", "??"},
      {L"x.\u00e9t\u00e9", "x.\xe9t\xe9"},
      {L"a\u20acb",
       "a\x80"
       "b"},
      {L"", ""},
  };
  for (const auto& [text, ansi] : cases) EXPECT_EQ(ToAnsiCodePage(text), ansi) << ansi;
}

}  // namespace
}  // namespace tressik
