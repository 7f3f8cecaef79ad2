// The conversions of names. The tests run in the code page 1252 that Wine
// gives a program without a UTF-8 manifest, as older Windows keeps it.
#include "platform/win32/wide_text.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace tressik {
namespace {

TEST(WideText, PutsAQuestionMarkWhereTheCodePageHasNoCharacter) {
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

TEST(WideText, KeepsEveryNameInUtf8) {
  const std::wstring names[] = {L"\u6f22\u5b57", L"x.\u00e9t\u00e9", L"\U0001f4c4.txt",
                                std::wstring(255, L'\u6f22')};
  for (const std::wstring& name : names) EXPECT_EQ(FromUtf8(ToUtf8(name)), name);
  EXPECT_EQ(ToUtf8(std::wstring(255, L'\u6f22')).size(), 765u);
}

}  // namespace
}  // namespace tressik
