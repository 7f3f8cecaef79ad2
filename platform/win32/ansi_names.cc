#include "platform/win32/ansi_names.h"

#include <windows.h>

namespace tressik {

LeadBytes LeadBytesOf(unsigned code_page) {
  LeadBytes lead;
  CPINFO info;
  if (!::GetCPInfo(code_page, &info)) return lead;
  // Ranges of lead bytes in pairs, ended by a pair of zeros.
  for (int i = 0; i + 1 < MAX_LEADBYTES && info.LeadByte[i] != 0; i += 2)
    for (unsigned byte = info.LeadByte[i]; byte <= info.LeadByte[i + 1]; ++byte) lead.set(byte);
  return lead;
}

bool HoldsWildcard(std::string_view path) {
  return path.find_first_of("*?<>\"") != std::string_view::npos;
}

bool CanBeEntryName(std::string_view name, const LeadBytes& lead) {
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto byte = static_cast<unsigned char>(name[i]);
    if (lead[byte]) {
      ++i;  // the second byte of the character, whatever it is
    } else if (byte < 0x20 ||
               std::string_view("\\/:*?\"<>|").find(byte) != std::string_view::npos) {
      return false;
    }
  }
  return true;
}

std::string ToAnsiCodePage(const wchar_t* text) {
  const UINT code_page = ::GetACP();
  // UTF-8 holds every character, and the conversion takes no flag for it.
  const DWORD flags = code_page == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const int size = ::WideCharToMultiByte(code_page, flags, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return {};
  std::string converted(static_cast<std::size_t>(size), '\0');
  if (::WideCharToMultiByte(code_page, flags, text, -1, converted.data(), size, nullptr, nullptr) !=
      size)
    return {};
  converted.pop_back();  // the NUL the conversion wrote
  return converted;
}

}  // namespace tressik
