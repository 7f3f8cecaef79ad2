// The walk's calls, call for call, against the recording stand-in.
#include "collect/walk_path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fake/fake_platform.h"

namespace tressik {
namespace {

using Lines = std::vector<std::string>;

class WalkPathTest : public ::testing::Test {
 protected:
  void SetUp() override { fake::Reset(); }
  void TearDown() override { EXPECT_EQ(fake::OpenSearches(), 0); }
  ExtensionSet set;
};

TEST_F(WalkPathTest, WalksAFolderDepthFirstWithOneStatusQueryPerEntry) {
  fake::AddFolder("C:\\Docs", {".", "..", "a.txt", "Sub", "README"});
  fake::AddFile("C:\\Docs\\a.txt");
  fake::AddFolder("C:\\Docs\\Sub", {".", "..", "b.md"});
  fake::AddFile("C:\\Docs\\Sub\\b.md");
  fake::AddFile("C:\\Docs\\README");

  WalkPath(set, "C:\\Docs");

  // Each entry's status query and search are handed the open search of the
  // folder that delivered it; the path named on its own has none.
  const std::string in_docs = " in C:\\Docs\\*.*";
  const std::string in_sub = " in C:\\Docs\\Sub\\*.*";
  EXPECT_EQ(fake::Calls(), (Lines{
                               "QueryPathStatus C:\\Docs",
                               "StartFolderSearch C:\\Docs\\*.*",
                               "ContinueFolderSearch C:\\Docs\\*.*",
                               "ContinueFolderSearch C:\\Docs\\*.*",
                               "QueryPathStatus C:\\Docs\\a.txt" + in_docs,
                               "ContinueFolderSearch C:\\Docs\\*.*",
                               "QueryPathStatus C:\\Docs\\Sub" + in_docs,
                               "StartFolderSearch C:\\Docs\\Sub\\*.*" + in_docs,
                               "ContinueFolderSearch C:\\Docs\\Sub\\*.*",
                               "ContinueFolderSearch C:\\Docs\\Sub\\*.*",
                               "QueryPathStatus C:\\Docs\\Sub\\b.md" + in_sub,
                               "ContinueFolderSearch C:\\Docs\\Sub\\*.*",
                               "CloseFolderSearch C:\\Docs\\Sub\\*.*",
                               "ContinueFolderSearch C:\\Docs\\*.*",
                               "QueryPathStatus C:\\Docs\\README" + in_docs,
                               "ContinueFolderSearch C:\\Docs\\*.*",
                               "CloseFolderSearch C:\\Docs\\*.*",
                           }));
  EXPECT_EQ(set, (ExtensionSet{"(null)", "md", "txt"}));
}

TEST_F(WalkPathTest, AddsAFileUnderThePathAsGiven) {
  fake::AddFile("C:\\My.Docs\\README");
  WalkPath(set, "C:\\My.Docs\\README");
  EXPECT_EQ(fake::Calls(), Lines{"QueryPathStatus C:\\My.Docs\\README"});
  EXPECT_EQ(set, ExtensionSet{"Docs\\README"});
}

TEST_F(WalkPathTest, PassesOverWhatCannotBeExaminedOrListed) {
  fake::AddFolder("D", {".", "..", "locked", "gone", "ok.c", "broken"});
  fake::AddUnlistableFolder("D\\locked");
  fake::AddFile("D\\ok.c");
  fake::AddFolder("D\\broken", {".", "..", "x.h", "y.cc", "z.py"});
  fake::BreakSearchAfter("D\\broken", 3);
  fake::AddFile("D\\broken\\x.h");
  fake::AddFile("D\\broken\\z.py");

  WalkPath(set, "D");
  WalkPath(set, "");
  WalkPath(set, "missing.txt");

  const Lines& calls = fake::Calls();
  // A search that never started is never closed; one that broke off is.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "CloseFolderSearch D\\locked\\*.*"), 0);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "CloseFolderSearch D\\broken\\*.*"), 1);
  EXPECT_EQ(
      std::count(calls.begin(), calls.end(), "QueryPathStatus D\\broken\\z.py in D\\broken\\*.*"),
      0);
  EXPECT_EQ(calls.back(), "QueryPathStatus missing.txt");
  EXPECT_EQ(set, (ExtensionSet{"c", "h"}));
}

TEST_F(WalkPathTest, KeepsEveryByteOfTheFolderPathInPatternAndChildren) {
  // A root ends in a separator already and gets a second one.
  fake::AddFolder("C:\\", {"pagefile.sys", ".profile", "..data"});
  fake::AddFile("C:\\\\pagefile.sys");
  fake::AddFile("C:\\\\.profile");
  fake::AddFile("C:\\\\..data");
  fake::AddFolder("Docs", {".", "..", "a"});
  fake::AddFile("Docs\\a");

  WalkPath(set, "C:\\");
  WalkPath(set, "Docs");

  const Lines& calls = fake::Calls();
  for (const char* call :
       {"StartFolderSearch C:\\\\*.*", "QueryPathStatus C:\\\\pagefile.sys in C:\\\\*.*",
        "QueryPathStatus C:\\\\.profile in C:\\\\*.*", "QueryPathStatus C:\\\\..data in C:\\\\*.*",
        "StartFolderSearch Docs\\*.*", "QueryPathStatus Docs\\a in Docs\\*.*"}) {
    EXPECT_EQ(std::count(calls.begin(), calls.end(), call), 1) << call;
  }
  EXPECT_EQ(set, (ExtensionSet{"(null)", "data", "profile", "sys"}));
}

// A folder tree whose every level a cancel can land in: the files before,
// inside and after a subfolder.
void AddCancelTree() {
  fake::AddFolder("T", {".", "..", "a.txt", "Sub", "z.md"});
  fake::AddFile("T\\a.txt");
  fake::AddFolder("T\\Sub", {".", "..", "b.c", "c.h"});
  fake::AddFile("T\\Sub\\b.c");
  fake::AddFile("T\\Sub\\c.h");
  fake::AddFile("T\\z.md");
}

TEST_F(WalkPathTest, CountsFoldersFilesAndExtensionsFound) {
  AddCancelTree();
  fake::AddFile("again.txt");
  WalkProgress progress;
  WalkPath(set, "T", progress);
  WalkPath(set, "again.txt", progress);
  WalkPath(set, "missing", progress);
  EXPECT_EQ(progress.folders, 2u);
  EXPECT_EQ(progress.files, 5u);
  EXPECT_EQ(progress.extensions, 4u);
  EXPECT_EQ(set.size(), 4u);
}

TEST_F(WalkPathTest, StopsSoonAfterACancelWithEverySearchClosed) {
  struct Case {
    const char* cancel_on;
    ExtensionSet found;
    const char* last_call;  // the walk's last call
  };
  const Case cases[] = {
      {"QueryPathStatus T\\a.txt", {"txt"}, "CloseFolderSearch T\\*.*"},
      {"StartFolderSearch T\\Sub", {"txt"}, "CloseFolderSearch T\\*.*"},
      {"QueryPathStatus T\\Sub\\b.c", {"c", "txt"}, "CloseFolderSearch T\\*.*"},
      {"CloseFolderSearch T\\Sub", {"c", "h", "txt"}, "CloseFolderSearch T\\*.*"},
      {"QueryPathStatus T", {}, "CloseFolderSearch T\\*.*"},
  };
  for (const Case& c : cases) {
    fake::Reset();
    AddCancelTree();
    fake::CancelOnCall(c.cancel_on);
    ExtensionSet found;
    WalkProgress progress;
    EXPECT_FALSE(RunWalk(progress, "Tressik", [&] {
      WalkPath(found, "T", progress);
      WalkPath(found, "T", progress);  // a later path is not walked at all
    }));
    EXPECT_EQ(found, c.found) << c.cancel_on;
    EXPECT_EQ(fake::OpenSearches(), 0) << c.cancel_on;
    const Lines& calls = fake::Calls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[calls.size() - 2], c.last_call) << c.cancel_on;
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "QueryPathStatus T"), 1) << c.cancel_on;
  }
}

}  // namespace
}  // namespace tressik
