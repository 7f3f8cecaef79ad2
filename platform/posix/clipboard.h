// The clipboard of a system without a desktop, which a desktop layer falls
// back on when it finds no display.
#pragma once

#include <cstddef>

#include "platform/clipboard.h"

namespace tressik::posix {

// There is no clipboard: it can never be opened, so a copy ends at its first
// step. The rest keeps the calls well defined.
bool OpenClipboard();
bool EmptyClipboard();
bool SetClipboardData(unsigned format, GlobalHandle memory);
void CloseClipboard();
std::size_t MultiByteToWideChar(const char* text, std::size_t size, char16_t* units,
                                std::size_t capacity);

}  // namespace tressik::posix
