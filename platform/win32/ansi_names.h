// Names as they reach the program through the ANSI calls, and the bytes that
// Windows treats specially in them.
#pragma once

#include <bitset>
#include <string>
#include <string_view>

namespace tressik {

// The bytes that begin a character of two bytes in a code page. The second
// byte of such a character may be "\" or "|", so a name is read with them.
using LeadBytes = std::bitset<256>;
LeadBytes LeadBytesOf(unsigned code_page);

// Whether the Windows lookup would read `path` as a pattern: besides "*" and
// "?" it takes "<", ">" and "\"" for forms of them.
bool HoldsWildcard(std::string_view path);

// Whether `name` can be the name of an entry as it is: no Windows name holds
// "\", "/", ":", "*", "?", "\"", "<", ">", "|" or a byte from 0x01 to 0x1F. A
// search that delivers one has put a look-alike or a "?" in the place of a
// character that the ANSI code page cannot hold.
bool CanBeEntryName(std::string_view name, const LeadBytes& lead);

// `text` in the ANSI code page, with "?" for a character that the code page
// cannot hold, never a look-alike of it; "" when it cannot be converted.
std::string ToAnsiCodePage(const wchar_t* text);

}  // namespace tressik
