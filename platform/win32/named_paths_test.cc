// The rules for named paths and the forms the system calls take them in.
#include "platform/win32/named_paths.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace tressik {
namespace {

TEST(NamedPaths, TakesTheLookupsWildcardsForWhatTheyAre) {
  const std::pair<const wchar_t*, bool> cases[] = {
      {L"C:\\t\\a>txt", true}, {L"READM<", true},     {L"a\"txt", true},
      {L"*.txt", true},        {L"C:\\a?.txt", true}, {L"C:\\a.txt", false},
      {L"\\\\?\\C:\\a", true},  // a typed extended-length path
      {L"a|b", false},         {L"", false},          {L"\u6f22\u5b57", false},
      {L"\uff02", false},  // a fullwidth quote
  };
  for (const auto& [path, holds] : cases) EXPECT_EQ(HoldsLookupWildcard(path), holds) << path;
}

// In code page 1252 "日本" is "??": the command line's own spelling is read
// in its place, unless two paths share the spelling.
TEST(NamedPaths, ReadsANamedPathAsTheCommandLineSpelledIt) {
  ASSERT_EQ(::GetACP(), 1252u) << "the cases are for code page 1252";
  RememberCommandLinePaths({L"C:\\\u65e5\u672c", L"D:\\\u5199\u771f\\a.x", L"D:\\\u97f3\u697d\\a.x",
                            L"C:\\a?", L"C:\\\u00e9t\u00e9"});
  // A spelling that was never remembered, such as "C:\other" or a lone "\xe9", falls back to
  // FromAnsiCodePage, which turns 0xE9 into "é".
  const std::pair<const char*, const wchar_t*> cases[] = {
      {"C:\\??", L"C:\\\u65e5\u672c"}, {"D:\\??\\a.x", L"D:\\??\\a.x"},  // two paths spelled alike
      {"C:\\a?", L"C:\\a?"},           {"C:\\\xe9t\xe9", L"C:\\\u00e9t\u00e9"},
      {"C:\\other", L"C:\\other"},     {"\xe9", L"\u00e9"},
  };
  for (const auto& [path, wide] : cases) EXPECT_EQ(WideFormOfNamedPath(path), wide) << path;
  RememberCommandLinePaths({});
  EXPECT_EQ(WideFormOfNamedPath("C:\\??"), L"C:\\??");
}

// "\\server\" is no share root because nothing follows the server, yet its form keeps the trailing
// separator. "\\?\C:\x" starts with two separators and then "?", so it stays unchanged, like a
// device path.
TEST(NamedPaths, TellsRootsAndMakesExtendedLengthForms) {
  const struct {
    const wchar_t* full;
    bool drive_root;
    bool share_root;
    const wchar_t* form;
  } cases[] = {
      {L"C:\\", true, false, L"\\\\?\\C:\\"},
      {L"C:/", true, false, L"\\\\?\\C:\\"},
      {L"C:\\Docs", false, false, L"\\\\?\\C:\\Docs"},
      {L"C:\\\\Docs//a.txt", false, false, L"\\\\?\\C:\\Docs\\a.txt"},
      {L"C:\\Docs\\", false, false, L"\\\\?\\C:\\Docs\\"},
      {L"\\\\server\\share", false, true, L"\\\\?\\UNC\\server\\share"},
      {L"\\\\server\\share\\", false, true, L"\\\\?\\UNC\\server\\share\\"},
      {L"//server/share", false, true, L"\\\\?\\UNC\\server\\share"},
      {L"\\\\server\\share\\\\sub", false, false, L"\\\\?\\UNC\\server\\share\\sub"},
      {L"\\\\server\\", false, false, L"\\\\?\\UNC\\server\\"},
      {L"\\\\.\\C:\\x", false, false, L"\\\\.\\C:\\x"},  // a device path stays
      {L"\\\\?\\C:\\x", false, false, L"\\\\?\\C:\\x"},
  };
  for (const auto& [full, drive_root, share_root, form] : cases) {
    EXPECT_EQ(IsDriveRoot(full), drive_root) << full;
    EXPECT_EQ(IsShareRoot(full), share_root) << full;
    EXPECT_EQ(ExtendedLengthForm(full), form) << full;
  }
  // ChildOf adds "\" only when the folder doesn't already end in one, so the root's own separator
  // is not doubled.
  EXPECT_EQ(ChildOf(L"\\\\?\\C:\\", L"a"), L"\\\\?\\C:\\a");
  EXPECT_EQ(ChildOf(L"\\\\?\\C:\\Docs", L"a"), L"\\\\?\\C:\\Docs\\a");
}

}  // namespace
}  // namespace tressik
