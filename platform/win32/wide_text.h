// Conversions between the program's 8-bit text, in the ANSI code page (UTF-8
// on Windows 10 version 1903 and later), and the system's UTF-16 names.
#pragma once

#include <string>
#include <string_view>

namespace tressik {

// `text` in the ANSI code page, with "?" for a character that the code page
// cannot hold, never a look-alike of it; "" when it cannot be converted.
std::string ToAnsiCodePage(std::wstring_view text);

// `text`, read in the ANSI code page, as UTF-16.
std::wstring FromAnsiCodePage(std::string_view text);

// UTF-8 and UTF-16, for texts that hold any name whatever the code page.
std::string ToUtf8(std::wstring_view text);
std::wstring FromUtf8(std::string_view text);

}  // namespace tressik
