// The program's own walk, its named folder's search begun with a test's
// settings, or by a test's own start.
#include "platform/common/testing/walk_with_settings.h"

#include "collect/walk_path.h"

namespace tressik::testing {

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
  WalkHooks hooks;
  hooks.start_named_search = start;
  hooks.after_each_call = after_each_call;
  ExtensionSet set;
  WalkPath(set, path, hooks);
  return set;
}

}  // namespace tressik::testing
