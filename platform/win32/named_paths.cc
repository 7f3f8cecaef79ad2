// The rules for named paths, and their full and extended-length forms.
#include "platform/win32/named_paths.h"

#include <windows.h>

#include <map>

#include "platform/win32/wide_text.h"

namespace tressik {
namespace {

bool IsSeparator(wchar_t unit) { return unit == L'\\' || unit == L'/'; }

// The command line's paths by their spelling in the code page; "" for a
// spelling that two of them share.
std::map<std::string, std::wstring>& CommandLinePaths() {
  static std::map<std::string, std::wstring> paths;
  return paths;
}

}  // namespace

bool HoldsLookupWildcard(std::wstring_view path) {
  return path.find_first_of(L"*?<>\"") != std::wstring_view::npos;
}

void RememberCommandLinePaths(const std::vector<std::wstring>& paths) {
  std::map<std::string, std::wstring>& remembered = CommandLinePaths();
  remembered.clear();
  for (const std::wstring& path : paths) {
    const auto [at, added] = remembered.emplace(ToAnsiCodePage(path), path);
    if (!added && at->second != path) at->second.clear();
  }
}

std::wstring WideFormOfNamedPath(const std::string& path) {
  const std::map<std::string, std::wstring>& remembered = CommandLinePaths();
  const auto found = remembered.find(path);
  if (found != remembered.end() && !found->second.empty()) return found->second;
  return FromAnsiCodePage(path);
}

bool IsBareDrive(std::string_view path) { return path.size() == 2 && path[1] == ':'; }

std::wstring FullPathOf(const std::wstring& path) {
  if (path.empty()) return {};
  // The size may change between the calls, as the current folder does.
  std::wstring full(MAX_PATH, L'\0');
  for (int attempt = 0; attempt < 3; ++attempt) {
    const DWORD size =
        ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (size == 0) return {};
    if (size < full.size()) {
      full.resize(size);
      return full;
    }
    full.resize(size);  // room for the path and its NUL
  }
  return {};
}

bool IsDriveRoot(std::wstring_view full) {
  return full.size() == 3 && full[1] == L':' && IsSeparator(full[2]);
}

bool IsShareRoot(std::wstring_view full) {
  if (full.size() < 2 || !IsSeparator(full[0]) || !IsSeparator(full[1])) return false;
  full.remove_prefix(2);
  const std::size_t server_end = full.find_first_of(L"\\/");
  if (server_end == 0 || server_end == std::wstring_view::npos) return false;
  if (full.substr(0, server_end) == L"." || full.substr(0, server_end) == L"?") return false;
  full.remove_prefix(server_end + 1);
  if (!full.empty() && IsSeparator(full.back())) full.remove_suffix(1);
  return !full.empty() && full.find_first_of(L"\\/") == std::wstring_view::npos;
}

bool EndsInSeparator(std::wstring_view full) { return !full.empty() && IsSeparator(full.back()); }

// The system reads an extended-length path as it is, so every separator is
// made "\\" and a run of them one, as the system makes them in a full path.
std::wstring ExtendedLengthForm(const std::wstring& full) {
  const bool starts_with_two_separators =
      full.size() >= 2 && IsSeparator(full[0]) && IsSeparator(full[1]);
  if (starts_with_two_separators && full.size() >= 3 && (full[2] == L'.' || full[2] == L'?'))
    return full;
  std::wstring form = starts_with_two_separators ? L"\\\\?\\UNC\\" : L"\\\\?\\";
  for (std::size_t at = starts_with_two_separators ? 2 : 0; at < full.size(); ++at) {
    if (!IsSeparator(full[at]))
      form += full[at];
    else if (!EndsInSeparator(form))
      form += L'\\';
  }
  return form;
}

std::wstring ChildOf(const std::wstring& folder, std::wstring_view name) {
  std::wstring child = folder;
  if (!EndsInSeparator(child)) child += L'\\';
  child += name;
  return child;
}

}  // namespace tressik
