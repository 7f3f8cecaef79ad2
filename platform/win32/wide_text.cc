// Text conversions through MultiByteToWideChar and WideCharToMultiByte.
#include "platform/win32/wide_text.h"

#include <windows.h>

#include <climits>

namespace tressik {
namespace {

// Measures first with a null buffer, then converts into a string of exactly that size. The length
// is passed explicitly, so no NUL is counted. An empty input, one longer than an int can give, or
// any failed or short call all come back as an empty string.
std::string Narrow(std::wstring_view text, UINT code_page, DWORD flags) {
  if (text.empty() || text.size() > INT_MAX) return {};
  const int units = static_cast<int>(text.size());
  const int size =
      ::WideCharToMultiByte(code_page, flags, text.data(), units, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return {};
  std::string narrow(static_cast<std::size_t>(size), '\0');
  if (::WideCharToMultiByte(code_page, flags, text.data(), units, narrow.data(), size, nullptr,
                            nullptr) != size)
    return {};
  return narrow;
}

// The same two calls the other way, with no flags.
std::wstring Widen(std::string_view text, UINT code_page) {
  if (text.empty() || text.size() > INT_MAX) return {};
  const int bytes = static_cast<int>(text.size());
  const int size = ::MultiByteToWideChar(code_page, 0, text.data(), bytes, nullptr, 0);
  if (size <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  if (::MultiByteToWideChar(code_page, 0, text.data(), bytes, wide.data(), size) != size) return {};
  return wide;
}

}  // namespace

// Without WC_NO_BEST_FIT_CHARS, a character outside the code page could become a look-alike
// instead of the default character.
std::string ToAnsiCodePage(std::wstring_view text) {
  const UINT code_page = ::GetACP();
  // UTF-8 holds every character, and the conversion takes no flag for it.
  return Narrow(text, code_page, code_page == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS);
}

// CP_ACP names the same code page that GetACP returns.
std::wstring FromAnsiCodePage(std::string_view text) { return Widen(text, CP_ACP); }

std::string ToUtf8(std::wstring_view text) { return Narrow(text, CP_UTF8, 0); }

std::wstring FromUtf8(std::string_view text) { return Widen(text, CP_UTF8); }

}  // namespace tressik
