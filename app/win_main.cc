// One run: the set, the walk of each path, the report, the teardown.
#include "app/win_main.h"

#include <functional>
#include <string>
#include <utility>

#include "app/command_line.h"
#include "collect/extension_set.h"
#include "collect/walk_path.h"
#include "platform/progress.h"
#include "report/clipboard_copy.h"
#include "report/report_box.h"
#include "report/report_text.h"

namespace tressik {
namespace {

// Hands each path of the run to `step`, in order, each before the next is had.
using PathSource = std::function<void(const TokenStep& step)>;

int Run(const PathSource& each_path) {
  ExtensionSet set;
  WalkProgress progress;
  const bool walked = RunWalk(progress, kCaption, [&] {
    each_path([&](std::string path) { WalkPath(set, std::move(path), progress); });
  });
  // Cancelled: the clipboard stays as it was, and there is no box.
  if (!walked) return 0;
  // Declared after the set, so it is released before the set is destroyed.
  const std::string report = BuildReportText(set);
  CopyTextToClipboard(report);  // a failed copy changes nothing that follows
  ShowReportBox(report);
  return 0;
}

}  // namespace

int WinMain(void* /*hInstance*/, void* /*hPrevInstance*/, const char* lpCmdLine, int /*nCmdShow*/) {
  return Run([lpCmdLine](const TokenStep& step) { SplitCommandTail(lpCmdLine, step); });
}

int RunWithPaths(int count, const char* const* paths) {
  return Run([count, paths](const TokenStep& step) {
    for (int at = 0; at < count; ++at) step(paths[at]);
  });
}

}  // namespace tressik
