// The code page of the clipboard's 8-bit text. A program that reads CF_TEXT
// reads it in the code page of the locale that CF_LOCALE names, the one of
// the system's programs that are not Unicode; the program's own code page
// may be another (UTF-8, which its manifest asks for). The 8-bit text is
// then put on the clipboard in the locale's code page, with "?" for what
// that cannot hold, never a look-alike; the Unicode text stays exact.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace tressik {

// The locale that the clipboard's 8-bit text is put in: that of the
// programs that are not Unicode.
LCID ClipboardLocale();

// The ANSI code page of `locale`; CP_ACP where the locale has none.
UINT AnsiCodePageOf(LCID locale);

// `text`, in the code page `from`, in the code page `to`: "?" for each
// character that `to` cannot hold. False where it cannot be converted.
bool ConvertCodePage(std::string_view text, UINT from, UINT to, std::string& converted);

}  // namespace tressik
