#include "report/clipboard_copy.h"

#include <cstring>

#include "platform/clipboard.h"

namespace tressik {
namespace {

// Everything that happens while the clipboard is open.
bool PlaceTextOnOpenClipboard(const std::string& text) {
  if (!EmptyClipboard()) return false;
  const std::size_t size = text.size() + 1;  // with the terminating NUL
  GlobalHandle memory = GlobalAlloc(kGmemMoveable | kGmemZeroInit | kGmemDdeShare, size);
  if (memory == nullptr) return false;
  void* bytes = GlobalLock(memory);
  if (bytes == nullptr) {
    GlobalFree(memory);
    return false;
  }
  std::memcpy(bytes, text.c_str(), size);
  GlobalUnlock(memory);
  if (!SetClipboardData(kClipboardText, memory)) {
    GlobalFree(memory);  // refused: the object is still ours
    return false;
  }
  return true;  // the object now belongs to the clipboard
}

}  // namespace

bool CopyTextToClipboard(const std::string& text) {
  if (!OpenClipboard()) return false;
  const bool placed = PlaceTextOnOpenClipboard(text);
  CloseClipboard();
  return placed;
}

}  // namespace tressik
