// A plain recursive walk over the platform's calls, for the layers' tests.
#include "platform/common/testing/walk_with_settings.h"

#include "platform/common/entry_rules.h"

namespace tressik::testing {
namespace {

constexpr char kPatternSuffix[] = "\\*.*";

void WalkEntries(ExtensionSet& set, const std::string& folder, FolderSearch* search,
                 FolderEntry& entry, const std::function<void()>& after_each_call) {
  do {
    if (IsDotOrDotDot(entry.name)) continue;
    const std::string child = folder + "\\" + entry.name;
    const PathStatus status = QueryPathStatus(child, search);
    after_each_call();
    if (status == PathStatus::kFile) AddExtension(set, child);
    if (status != PathStatus::kFolder) continue;
    FolderEntry first;
    FolderSearch* child_search = StartFolderSearch(child + kPatternSuffix, first, search);
    after_each_call();
    if (child_search == nullptr) continue;
    WalkEntries(set, child, child_search, first, after_each_call);
    CloseFolderSearch(child_search);
    after_each_call();
  } while (ContinueFolderSearch(*search, entry) && (after_each_call(), true));
}

}  // namespace

ExtensionSet WalkWithSettings(const std::string& path, const WalkSettings& settings,
                              const std::function<void()>& after_each_call) {
  return WalkWithStart(
      path,
      [&settings](const std::string& pattern, FolderEntry& first) {
        return StartWalkSearch(pattern, first, settings);
      },
      after_each_call);
}

ExtensionSet WalkWithStart(const std::string& path, const StartOfWalk& start,
                           const std::function<void()>& after_each_call) {
  ExtensionSet set;
  FolderEntry first;
  FolderSearch* search = start(path + kPatternSuffix, first);
  after_each_call();
  if (search == nullptr) return set;
  WalkEntries(set, path, search, first, after_each_call);
  CloseFolderSearch(search);
  after_each_call();
  return set;
}

}  // namespace tressik::testing
