// The Windows clipboard and the global memory objects it takes text in.
#include "platform/clipboard.h"

#include <windows.h>

#include <climits>
#include <cstring>
#include <string>

#include "platform/win32/clipboard_code_page.h"
#include "platform/win32/clipboard_owner.h"

namespace tressik {
namespace {

// A new memory object holding `text` and its NUL, or null.
HGLOBAL GlobalText(const std::string& text) {
  const HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, text.size() + 1);
  if (memory == nullptr) return nullptr;
  void* bytes = ::GlobalLock(memory);
  if (bytes == nullptr) {
    ::GlobalFree(memory);
    return nullptr;
  }
  std::memcpy(bytes, text.c_str(), text.size() + 1);
  ::GlobalUnlock(memory);
  return memory;
}

// The text that `memory` holds, up to its NUL; false when it cannot be read.
bool TextOf(HGLOBAL memory, std::string& text) {
  const SIZE_T size = ::GlobalSize(memory);
  const auto* bytes = static_cast<const char*>(::GlobalLock(memory));
  if (bytes == nullptr) return false;
  const void* end = std::memchr(bytes, '\0', size);
  text.assign(bytes, end != nullptr ? static_cast<const char*>(end) - bytes : size);
  ::GlobalUnlock(memory);
  return true;
}

// Names the locale of the 8-bit text, which the system would otherwise take
// from the keyboard's current language. Whether this succeeds changes
// nothing: the text is in place.
void SetClipboardLocale(LCID locale) {
  const HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, sizeof locale);
  if (memory == nullptr) return;
  if (void* bytes = ::GlobalLock(memory)) {
    std::memcpy(bytes, &locale, sizeof locale);
    ::GlobalUnlock(memory);
    if (::SetClipboardData(CF_LOCALE, memory) != nullptr) return;
  }
  ::GlobalFree(memory);
}

// The 8-bit text, in the program's code page in `memory`, goes on in the
// code page of the clipboard's locale: a copy in that code page where the
// two differ, which the clipboard takes in the place of `memory`, freed
// here.
bool SetTextInClipboardLocale(HGLOBAL memory) {
  const LCID locale = ClipboardLocale();
  const UINT code_page = AnsiCodePageOf(locale);
  HGLOBAL placed = memory;
  if (code_page != CP_ACP && code_page != ::GetACP()) {
    std::string text;
    std::string converted;
    if (!TextOf(memory, text) || !ConvertCodePage(text, CP_ACP, code_page, converted)) return false;
    placed = GlobalText(converted);
    if (placed == nullptr) return false;
  }
  if (::SetClipboardData(CF_TEXT, placed) == nullptr) {
    if (placed != memory) ::GlobalFree(placed);
    return false;
  }
  if (placed != memory) ::GlobalFree(memory);
  SetClipboardLocale(locale);
  return true;
}

}  // namespace

bool OpenClipboard() { return OpenClipboardForProgram(); }

bool EmptyClipboard() { return ::EmptyClipboard() != 0; }

GlobalHandle GlobalAlloc(unsigned flags, std::size_t size) { return ::GlobalAlloc(flags, size); }

void* GlobalLock(GlobalHandle memory) { return ::GlobalLock(memory); }

void GlobalUnlock(GlobalHandle memory) { ::GlobalUnlock(memory); }

bool SetClipboardData(unsigned format, GlobalHandle memory) {
  if (format == CF_TEXT) return SetTextInClipboardLocale(memory);
  return ::SetClipboardData(format, memory) != nullptr;
}

void GlobalFree(GlobalHandle memory) { ::GlobalFree(memory); }

void CloseClipboard() { ::CloseClipboard(); }

std::size_t MultiByteToWideChar(const char* text, std::size_t size, char16_t* units,
                                std::size_t capacity) {
  static_assert(sizeof(wchar_t) == sizeof(char16_t), "UTF-16 units on Windows");
  if (size > INT_MAX || capacity > INT_MAX) return 0;
  const int written =
      ::MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(size),
                            reinterpret_cast<wchar_t*>(units), static_cast<int>(capacity));
  return written > 0 ? static_cast<std::size_t>(written) : 0;
}

}  // namespace tressik
