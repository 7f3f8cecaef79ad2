// In-memory dialog templates, in 16-bit words, as the dialog calls of the
// system take them: the box's and the progress window's.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace tressik {

using DialogTemplate = std::vector<WORD>;

// The predefined window classes of dialog items.
constexpr WORD kButtonClass = 0x0080;
constexpr WORD kStaticClass = 0x0082;

void AppendDword(DialogTemplate& words, DWORD value);

// `text` and its terminating NUL.
void AppendText(DialogTemplate& words, const std::wstring& text);

// An item of the predefined class `window_class`, visible, at `place` (left,
// top, width, height in dialog units), on the 4-byte boundary each item
// starts on.
void AppendItem(DialogTemplate& words, DWORD style, const short (&place)[4], WORD id,
                WORD window_class, const std::wstring& text);

}  // namespace tressik
