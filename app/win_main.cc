// One run: the set, the walk of each path, the report, the teardown.
#include "app/win_main.h"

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

int WinMain(void* /*hInstance*/, void* /*hPrevInstance*/, const char* lpCmdLine, int /*nCmdShow*/) {
  ExtensionSet set;
  WalkProgress progress;
  const bool walked = RunWalk(progress, kCaption, [&] {
    SplitCommandTail(lpCmdLine,
                     [&](std::string token) { WalkPath(set, std::move(token), progress); });
  });
  // Cancelled: the clipboard stays as it was, and there is no box.
  if (!walked) return 0;
  // Declared after the set, so it is released before the set is destroyed.
  const std::string report = BuildReportText(set);
  CopyTextToClipboard(report);  // a failed copy changes nothing that follows
  ShowReportBox(report);
  return 0;
}

}  // namespace tressik
