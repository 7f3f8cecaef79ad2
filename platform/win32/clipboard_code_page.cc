// The clipboard's locale and the conversion of its 8-bit text.
#include "platform/win32/clipboard_code_page.h"

#include <climits>

namespace tressik {

LCID ClipboardLocale() { return ::GetSystemDefaultLCID(); }

UINT AnsiCodePageOf(LCID locale) {
  DWORD code_page = 0;
  if (::GetLocaleInfoW(locale, LOCALE_IDEFAULTANSICODEPAGE | LOCALE_RETURN_NUMBER,
                       reinterpret_cast<LPWSTR>(&code_page), sizeof code_page / sizeof(WCHAR)) == 0)
    return CP_ACP;
  return code_page;
}

bool ConvertCodePage(std::string_view text, UINT from, UINT to, std::string& converted) {
  converted.clear();
  if (text.empty()) return true;
  if (text.size() > INT_MAX) return false;
  const int bytes = static_cast<int>(text.size());
  const int units = ::MultiByteToWideChar(from, 0, text.data(), bytes, nullptr, 0);
  if (units <= 0) return false;
  std::wstring wide(static_cast<std::size_t>(units), L'\0');
  if (::MultiByteToWideChar(from, 0, text.data(), bytes, wide.data(), units) != units) return false;
  // No best fit: "Ā" as "A" would be another name.
  const DWORD flags = to == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const char* unknown = to == CP_UTF8 ? nullptr : "?";
  const int size =
      ::WideCharToMultiByte(to, flags, wide.data(), units, nullptr, 0, unknown, nullptr);
  if (size <= 0) return false;
  converted.resize(static_cast<std::size_t>(size));
  return ::WideCharToMultiByte(to, flags, wide.data(), units, converted.data(), size, unknown,
                               nullptr) == size;
}

}  // namespace tressik
