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

TEST(Win32FileSystem, WalksARootButNoFolderInsideItself) {
  ExtensionSet set;
  WalkPath(set, "T:\\");
  // "dir\README" comes through the link linked.dir. Through the links that
  // lead back to cycle and to the root nothing is walked again: "up\plain"
  // and "lnk\cycle\plain" would come from that. A name that the code page
  // cannot hold comes back with "?" and is passed over.
  EXPECT_EQ(set, (ExtensionSet{"(null)", "Docs\\README", "TXT", "data", "dir\\README", "md",
                               "profile", "txt"}));
}

// N:\ holds names in several scripts, made on Linux (see wine_tests.sh). In
// code page 1252 a search delivers some of them changed: "..\uff3coutside" as
// "..\outside", "\u6f22\u5b57" as "??", "a\uff02 b.qq" as "a\" b.qq", each
// of which leads elsewhere or nowhere, and "\u0100dir.bf" as "Adir.bf", which
// names no entry.
TEST(Win32FileSystem, ReachesNothingThroughANameTheCodePageChanged) {
  ASSERT_EQ(::GetACP(), 1252u) << "the cases are for code page 1252";
  ExtensionSet drop;
  WalkPath(drop, "N:\\drop");
  EXPECT_EQ(drop, (ExtensionSet{"txt"}));  // never "leak" from N:\outside
  ExtensionSet all;
  WalkPath(all, "N:\\");
  EXPECT_EQ(all, (ExtensionSet{"", "leak", "txt", "\xe9t\xe9"}));
}

// The search's record answers for its entries, also for a name that the
// lookup cannot find as itself: "end." made on Linux gives the empty
// extension.
TEST(Win32FileSystem, TakesAnEntrysStatusFromItsSearch) {
  EXPECT_EQ(QueryPathStatus("N:\\end.", nullptr), PathStatus::kFailed);
  FolderEntry entry;
  FolderSearch* search = StartFolderSearch("N:\\*.*", entry, nullptr);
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
