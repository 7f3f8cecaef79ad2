// The Win32 layer against the file system that Wine provides. The test run
// gives the drives T:, N: and U: and the share \\server\share small trees of
// their own (see wine_tests.sh), so that they are roots; the trees are only
// read.
#include "platform/file_system.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "collect/walk_path.h"

namespace tressik {
namespace {

TEST(Win32FileSystem, ReportsFoldersFilesRootsAndWhatCannotBeExamined) {
  const std::pair<std::string, PathStatus> cases[] = {
      {"", PathStatus::kFailed},
      {"T:", PathStatus::kFailed},  // a bare drive
      {"T:\\", PathStatus::kFolder},
      {"T:\\\\", PathStatus::kFolder},  // a separator doubled after a root is one
      {"T:/", PathStatus::kFolder},
      {"Q:\\", PathStatus::kFailed},                 // no such drive
      {"\\\\server\\share\\", PathStatus::kFolder},  // a share root, with one separator
      {"\\\\server\\share\\sub\\", PathStatus::kFailed},
      {"\\\\server\\", PathStatus::kFailed},
      {"\\\\nowhere\\share\\", PathStatus::kFailed},
      {"T:\\My.Docs", PathStatus::kFolder},
      {"T:\\My.Docs\\", PathStatus::kFailed},  // ends in a separator without being a root
      {"T:\\My.Docs\\README", PathStatus::kFile},
      {"T:\\\\My.Docs\\notes.md", PathStatus::kFile},
      {"T:\\linked.dir", PathStatus::kFolder},
      {"T:\\.profile", PathStatus::kFile},
      {"T:\\missing", PathStatus::kFailed},
      {"T:\\*", PathStatus::kFailed},
      {"T:\\a.txt", PathStatus::kFile},
      {"T:\\a.tx?", PathStatus::kFailed},
      {"T:\\*.txt", PathStatus::kFailed},
      // The lookup's other wildcards, each of which a.txt or README matches.
      {"T:\\a>txt", PathStatus::kFailed},
      {"T:\\a\"txt", PathStatus::kFailed},
      {"T:\\a<", PathStatus::kFailed},
      {"T:\\My.Docs\\READM<", PathStatus::kFailed},
      {"T:\\My.Docs\\READM>", PathStatus::kFailed},
  };
  for (const auto& [path, status] : cases)
    EXPECT_EQ(QueryPathStatus(path, nullptr), status) << path;
}

TEST(Win32FileSystem, CountsAnEntryWhoseTimesHaveNoCalendarDate) {
  if (QueryPathStatus("U:\\", nullptr) != PathStatus::kFolder)
    GTEST_SKIP() << "no drive U: with times before 1601";
  EXPECT_EQ(QueryPathStatus("U:\\old.x", nullptr), PathStatus::kFile);
  EXPECT_EQ(QueryPathStatus("U:\\ok.z", nullptr), PathStatus::kFile);
  ExtensionSet set;
  WalkPath(set, "U:\\");
  EXPECT_EQ(set, (ExtensionSet{"x", "z"}));
}

// Within one named path each folder is listed once, however many links lead
// to it.
TEST(Win32FileSystem, ListsEachFolderOnceWhateverLeadsToIt) {
  ExtensionSet set;
  WalkPath(set, "T:\\web\\level0");  // 2^14 ways down without that
  ExtensionSet levels;
  for (int level = 0; level <= 14; ++level) levels.insert("e" + std::to_string(level));
  EXPECT_EQ(set, levels);

  ExtensionSet twice;
  WalkPath(twice, "T:\\web\\twice");
  EXPECT_TRUE(twice == ExtensionSet{"a\\plain"} || twice == ExtensionSet{"b\\plain"});

  // "My.Docs" comes either as itself or through linked.dir; through the links
  // that lead back to cycle and to the root nothing is walked again.
  ExtensionSet root;
  WalkPath(root, "T:\\");
  EXPECT_EQ(root.count("Docs\\README") + root.count("dir\\README"), 1u);
  root.erase("Docs\\README");
  root.erase("dir\\README");
  EXPECT_EQ(root, (ExtensionSet{"(null)", "TXT", "cyr", "data", "e0", "e1",      "e10", "e11",
                                "e12",    "e13", "e14", "e2",   "e3", "e4",      "e5",  "e6",
                                "e7",     "e8",  "e9",  "end",  "md", "profile", "txt"}));
  // Each named path starts afresh.
  ExtensionSet again;
  WalkPath(again, "T:\\My.Docs");
  EXPECT_EQ(again, (ExtensionSet{"Docs\\README", "md"}));
}

// N:\ holds names in several scripts, made on Linux (see wine_tests.sh). In
// code page 1252 the walk gets some of them with "?" in the place of a
// character the code page cannot hold, but reaches every entry all the same:
// by the name the system listed, never by the changed one, which leads
// elsewhere ("..\uff3coutside" is not "..\outside") or nowhere.
TEST(Win32FileSystem, ReachesEveryEntryWhateverTheCodePageMakesOfItsName) {
  ASSERT_EQ(::GetACP(), 1252u) << "the cases are for code page 1252";
  ExtensionSet drop;
  WalkPath(drop, "N:\\drop");
  EXPECT_EQ(drop, (ExtensionSet{"ok", "txt"}));  // never "leak" from N:\outside
  ExtensionSet all;
  WalkPath(all, "N:\\");
  EXPECT_EQ(all, (ExtensionSet{"", "bf\\in", "cjk", "leak", "ok", "qq", "txt", "\xe9t\xe9"}));
}

// Paths of any length, without the machine's long-path setting.
TEST(Win32FileSystem, ReachesAFileAtTheEndOfAPathOfAnyLength) {
  ExtensionSet set;
  WalkPath(set, "T:\\deep");
  EXPECT_EQ(set, ExtensionSet{"end"});
  std::string path = "T:\\deep";
  for (int level = 1; level <= 12; ++level)
    path += "\\" + std::string(49, 'd') + std::to_string(level);
  path += "\\at.end";
  ASSERT_GT(path.size(), 600u);
  EXPECT_EQ(QueryPathStatus(path, nullptr), PathStatus::kFile);
  // The ANSI calls do not reach it.
  WIN32_FIND_DATAA found;
  EXPECT_EQ(::FindFirstFileA(path.c_str(), &found), INVALID_HANDLE_VALUE);
}

// The search's record answers for its entries, also for a name that the
// lookup cannot find as itself: "end." made on Linux gives the empty
// extension.
TEST(Win32FileSystem, TakesAnEntrysStatusFromItsSearch) {
  EXPECT_EQ(QueryPathStatus("N:\\end.", nullptr), PathStatus::kFailed);
  FolderEntry entry;
  FolderSearch* search = StartFolderSearch("N:\\\\*.*", entry, nullptr);
  ASSERT_NE(search, nullptr);
  int found = 0;
  do {
    const std::string name = entry.name;
    if (name == "end." || name == "drop" || name == "x.\xe9t\xe9") {
      ++found;
      EXPECT_EQ(QueryPathStatus("N:\\" + name, search),
                name == "drop" ? PathStatus::kFolder : PathStatus::kFile)
          << name;
    }
  } while (ContinueFolderSearch(*search, entry));
  CloseFolderSearch(search);
  EXPECT_EQ(found, 3);
}

TEST(Win32FileSystem, WalksAShare) {
  ExtensionSet set;
  WalkPath(set, "\\\\server\\share");
  EXPECT_EQ(set, (ExtensionSet{"shr", "sub"}));
}

TEST(Win32FileSystem, FormsChildPathsFromTheRootAsTheWalkerSpellsThem) {
  FolderEntry entry;
  FolderSearch* search = StartFolderSearch("T:\\\\*.*", entry, nullptr);
  ASSERT_NE(search, nullptr);
  bool found = false;
  do {
    if (std::string(entry.name) == "a.txt") {
      found = true;
      EXPECT_EQ(QueryPathStatus("T:\\\\a.txt", search), PathStatus::kFile);
    }
  } while (ContinueFolderSearch(*search, entry));
  CloseFolderSearch(search);
  EXPECT_TRUE(found);
}

TEST(Win32FileSystem, StartsNoSearchWhereNoFolderIsNamed) {
  FolderEntry entry;
  for (const char* pattern : {"T:\\missing\\*.*", "T:\\a.txt\\*.*", "T:\\My.Docs", "T:\\*.txt"})
    EXPECT_EQ(StartFolderSearch(pattern, entry, nullptr), nullptr) << pattern;
}

TEST(Win32FileSystem, KeepsRelativePathsRelative) {
  char previous[MAX_PATH];
  ASSERT_NE(::GetCurrentDirectoryA(MAX_PATH, previous), 0u);
  ASSERT_TRUE(::SetCurrentDirectoryA("T:\\"));
  ExtensionSet set;
  WalkPath(set, "My.Docs");
  ::SetCurrentDirectoryA(previous);
  EXPECT_EQ(set, (ExtensionSet{"Docs\\README", "md"}));
}

}  // namespace
}  // namespace tressik
