// The system clipboard and the movable memory objects it takes text in.
// Each call mirrors one Windows call; other systems provide what takes its
// place.
#pragma once

#include <cstddef>

namespace tressik {

using GlobalHandle = void*;

constexpr unsigned kGmemMoveable = 0x0002;
constexpr unsigned kGmemZeroInit = 0x0040;
constexpr unsigned kGmemDdeShare = 0x2000;
constexpr unsigned kClipboardText = 1;          // plain 8-bit text, NUL-terminated
constexpr unsigned kClipboardUnicodeText = 13;  // UTF-16 text, NUL-terminated

// Opens the clipboard for this program; false when it cannot be had.
bool OpenClipboard();
bool EmptyClipboard();
// A new zero-filled memory object of at least `size` bytes, or null.
GlobalHandle GlobalAlloc(unsigned flags, std::size_t size);
// The object's first byte, or null; valid until GlobalUnlock.
void* GlobalLock(GlobalHandle memory);
void GlobalUnlock(GlobalHandle memory);
// Hands `memory` to the clipboard. True when the clipboard took it over; the
// object then belongs to the clipboard. On Windows the 8-bit text goes on in
// the code page of the clipboard's locale, which may not be the program's.
bool SetClipboardData(unsigned format, GlobalHandle memory);
void GlobalFree(GlobalHandle memory);
// Converts `size` bytes of 8-bit text in the system's ANSI code page into
// UTF-16 units and returns how many it wrote; with a `capacity` of 0 it only
// counts them. 0 on failure, and where the system has no such conversion.
std::size_t MultiByteToWideChar(const char* text, std::size_t size, char16_t* units,
                                std::size_t capacity);
void CloseClipboard();

}  // namespace tressik
