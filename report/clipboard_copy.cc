// Placing the report on the clipboard, as 8-bit and Unicode text.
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

// A program that pastes Unicode would otherwise get the 8-bit text converted
// with the code page of the clipboard's locale rather than the one the text
// is in. Whether this succeeds changes nothing: the 8-bit text is in place.
void PlaceUnicodeTextOnOpenClipboard(const std::string& text) {
  const std::size_t size = text.size() + 1;  // the NUL becomes the units' own
  const std::size_t units = MultiByteToWideChar(text.c_str(), size, nullptr, 0);
  if (units == 0) return;
  GlobalHandle memory =
      GlobalAlloc(kGmemMoveable | kGmemZeroInit | kGmemDdeShare, units * sizeof(char16_t));
  if (memory == nullptr) return;
  void* bytes = GlobalLock(memory);
  if (bytes == nullptr) {
    GlobalFree(memory);
    return;
  }
  const bool converted =
      MultiByteToWideChar(text.c_str(), size, static_cast<char16_t*>(bytes), units) == units;
  GlobalUnlock(memory);
  if (!converted || !SetClipboardData(kClipboardUnicodeText, memory))
    GlobalFree(memory);  // not the clipboard's: still ours
}

}  // namespace

bool CopyTextToClipboard(const std::string& text) {
  if (!OpenClipboard()) return false;
  const bool placed = PlaceTextOnOpenClipboard(text);
  if (placed) PlaceUnicodeTextOnOpenClipboard(text);
  CloseClipboard();
  return placed;
}

}  // namespace tressik
