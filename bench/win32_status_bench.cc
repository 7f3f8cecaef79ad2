// Times two walks of one tree through the Windows layer: the program's own,
// which takes each entry's status from the record its folder's search has
// just delivered, and the same walk asking a lookup of every entry's path for
// its status, as each entry cost before. Prints the medians as a Markdown
// table, and fails when the lookups find an extension the program does not.
// Usage: win32_status_bench FOLDER RUNS
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "collect/extension_set.h"
#include "collect/walk_path.h"
#include "platform/file_system.h"

namespace tressik {
namespace {

bool IsDotOrDotDot(const char* name) {
  return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

// Depth first like the program's walk; only the status query is given no
// parent, so that it looks the path up. The search still gets its parent.
void WalkWithLookups(ExtensionSet& set, const std::string& path, FolderSearch* parent) {
  switch (QueryPathStatus(path, nullptr)) {
    case PathStatus::kFailed:
      return;
    case PathStatus::kFile:
      AddExtension(set, path);
      return;
    case PathStatus::kFolder:
      break;
  }
  FolderEntry entry;
  FolderSearch* search = StartFolderSearch(path + "\\*.*", entry, parent);
  if (search == nullptr) return;
  do {
    if (!IsDotOrDotDot(entry.name)) WalkWithLookups(set, path + "\\" + entry.name, search);
  } while (ContinueFolderSearch(*search, entry));
  CloseFolderSearch(search);
}

template <typename Walk>
double SecondsOf(Walk walk) {
  const auto start = std::chrono::steady_clock::now();
  walk();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> seconds) {
  std::sort(seconds.begin(), seconds.end());
  const std::size_t middle = seconds.size() / 2;
  return seconds.size() % 2 != 0 ? seconds[middle] : (seconds[middle - 1] + seconds[middle]) / 2;
}

}  // namespace
}  // namespace tressik

int main(int argc, char** argv) {
  using namespace tressik;
  if (argc != 3 || std::atoi(argv[2]) < 1) {
    std::fprintf(stderr, "usage: win32_status_bench FOLDER RUNS\n");
    return 2;
  }
  const std::string folder = argv[1];
  const int runs = std::atoi(argv[2]);
  ExtensionSet from_record;
  ExtensionSet from_lookups;
  // One walk of each to warm the caches; then the two alternate.
  WalkPath(from_record, folder);
  WalkWithLookups(from_lookups, folder, nullptr);
  std::vector<double> record_seconds;
  std::vector<double> lookup_seconds;
  for (int run = 0; run < runs; ++run) {
    record_seconds.push_back(SecondsOf([&] {
      ExtensionSet set;
      WalkPath(set, folder);
    }));
    lookup_seconds.push_back(SecondsOf([&] {
      ExtensionSet set;
      WalkWithLookups(set, folder, nullptr);
    }));
  }
  const double record = Median(record_seconds);
  const double lookup = Median(lookup_seconds);
  std::printf("| walk of %s under Wine, %d runs | median (s) | ratio |\n", folder.c_str(), runs);
  std::printf("| --- | ---: | ---: |\n");
  std::printf("| status from the search's record (tressik) | %.3f | 1.00 |\n", record);
  std::printf("| status from a lookup of each entry | %.3f | %.2f |\n", lookup, lookup / record);
  // The record also answers for a name that the lookup cannot find as
  // itself, such as one ending in a dot; the lookup must find nothing more.
  std::printf("\n- extensions found: %zu from the record, %zu from the lookups\n",
              from_record.size(), from_lookups.size());
  bool lookups_within_record = true;
  for (const std::string& extension : from_lookups)
    lookups_within_record = lookups_within_record && from_record.count(extension) != 0;
  for (const std::string& extension : from_record)
    if (from_lookups.count(extension) == 0)
      std::printf("- only from the record: [%s]\n", extension.c_str());
  std::printf("- every extension of the lookups also from the record: %s\n",
              lookups_within_record ? "yes" : "NO");
  return lookups_within_record ? 0 : 1;
}
