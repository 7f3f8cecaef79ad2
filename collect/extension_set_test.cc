// Extensions of paths, and the order and uniqueness of the set.
#include "collect/extension_set.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tressik {
namespace {

std::vector<std::string> Members(const ExtensionSet& set) { return {set.begin(), set.end()}; }

TEST(AddExtension, TakesTheTextAfterTheLastDotOfTheWholePath) {
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\Docs\\report.txt", "txt"},
      {"C:\\Docs\\Report.TXT", "TXT"},
      {"C:\\Docs\\archive.tar.gz", "gz"},
      {"C:\\Docs\\.profile", "profile"},
      {"C:\\Docs\\draft.", ""},
      {"C:\\Docs\\README", "(null)"},
      {"C:\\Docs\\old.(null)", "(null)"},
      {"C:\\My.Docs\\README", "Docs\\README"},
      {"C:\\My.Docs\\notes.md", "md"},
      {".\\Makefile", "\\Makefile"},
      {"", "(null)"},
      {"a b.t x", "t x"},
  };
  for (const auto& [path, extension] : cases) {
    ExtensionSet set;
    AddExtension(set, path);
    EXPECT_EQ(Members(set), std::vector<std::string>{extension}) << "path: " << path;
  }
}

TEST(ExtensionSet, KeepsOneCopyOfEachInUnsignedByteOrder) {
  ExtensionSet set;
  for (const char* extension : {"txt", "TXT", "gz", "(null)", "", "Docs\\README", "cpp", "c", "h",
                                "txt", "(null)", "7z", "_bak", "~1", "\\Makefile", "Txt", "C"}) {
    AddExtension(set, std::string("x.") + extension);
  }
  EXPECT_EQ(Members(set),
            (std::vector<std::string>{"", "(null)", "7z", "C", "Docs\\README", "TXT", "Txt",
                                      "\\Makefile", "_bak", "c", "cpp", "gz", "h", "txt", "~1"}));

  // Bytes from 0x80 up sort after every ASCII byte.
  ExtensionSet high;
  for (const char* path : {"a.\xe9", "a.z", "a.\x7f", "a.\x80x", "a.A"}) AddExtension(high, path);
  EXPECT_EQ(Members(high), (std::vector<std::string>{"A", "z", "\x7f", "\x80x", "\xe9"}));
}

TEST(ExtensionSet, OwnsItsMembers) {
  ExtensionSet set;
  {
    std::string path = "C:\\Docs\\a.txt";
    AddExtension(set, path);
    path.assign(path.size(), 'x');
  }
  EXPECT_EQ(Members(set), std::vector<std::string>{"txt"});
}

}  // namespace
}  // namespace tressik
