// The rules for named paths and the forms the system calls take them in.
#include "platform/win32/named_paths.h"

#include <gtest/gtest.h>

namespace tressik {
namespace {

TEST(NamedPaths, TakesTheLookupsWildcardsForWhatTheyAre) {
  const std::pair<const char*, bool> cases[] = {
      {"C:\\t\\a>txt", true},  {"READM<", true},     {"a\"txt", true},
      {"*.txt", true},         {"C:\\a?.txt", true}, {"C:\\a.txt", false},
      {"\\\\?\\C:\\a", true},  // a typed extended-length path
      {"a|b", false},          {"", false},          {"\xe6\xbc\xa2\xe5\xad\x97", false},
      {"\xef\xbc\x82", false},  // a fullwidth quote in UTF-8
  };
  for (const auto& [path, holds] : cases) EXPECT_EQ(HoldsWildcard(path), holds) << path;
}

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
  EXPECT_EQ(ChildOf(L"\\\\?\\C:\\", L"a"), L"\\\\?\\C:\\a");
  EXPECT_EQ(ChildOf(L"\\\\?\\C:\\Docs", L"a"), L"\\\\?\\C:\\Docs\\a");
}

}  // namespace
}  // namespace tressik
