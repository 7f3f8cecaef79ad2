#include "platform/win32/read_ahead.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace tressik {
namespace {

constexpr std::size_t kHelpers = 16;
// A cold search waits for the disk; a warm one on Windows takes tens of
// microseconds.
constexpr long long kSlowListingNanoseconds = 200'000;

std::wstring Wide(const std::string& text) {
  if (text.empty()) return {};
  const int size =
      ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(std::max(size, 0)), L'\0');
  if (size > 0)
    ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

bool IsDotOrDotDot(const wchar_t* name) {
  return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

using Entry = ReadAheadPool<WideFolderToWarm>::Entry;

// The walk's open folders, outermost first, with their places in its order.
std::vector<Entry> InOrder(const std::vector<FolderToWarm>& folders) {
  std::vector<Entry> entries;
  for (std::size_t depth = 0; depth < folders.size(); ++depth)
    entries.push_back({{Wide(folders[depth].path), Wide(folders[depth].after)},
                       OpenFolderOrder(depth, folders.size())});
  return entries;
}

bool IsFolderToEnter(const WIN32_FIND_DATAW& found) {
  return (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
         (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0 &&
         !IsDotOrDotDot(found.cFileName);
}

// Lists the folder, which is all the warming there is, and leaves its
// subfolders in `found`, in the order the walk lists them.
void Warm(const Entry& entry, std::vector<Entry>& found, const std::atomic<bool>& stopping) {
  const WideFolderToWarm& folder = entry.folder;
  if (folder.path.size() + 2 >= MAX_PATH) return;  // deeper than the walk's own searches go
  const bool ends_in_separator =
      !folder.path.empty() && (folder.path.back() == L'\\' || folder.path.back() == L'/');
  const std::wstring prefix_path = ends_in_separator ? folder.path : folder.path + L"\\";
  WIN32_FIND_DATAW found_entry;
  const HANDLE search =
      ::FindFirstFileExW((prefix_path + L"*").c_str(), FindExInfoBasic, &found_entry,
                         FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (search == INVALID_HANDLE_VALUE) return;
  // The rest of a folder the walk is in stands where its next subfolder
  // will, and its subfolders follow on from there.
  const bool rest = !folder.after.empty();
  const std::string prefix =
      entry.order.substr(0, entry.order.size() - (rest ? kOrderIndexSize : 0));
  std::uint32_t index = rest ? LastOrderIndex(entry.order) : 0;
  bool skipping = rest;
  do {
    if (skipping) {
      skipping = folder.after != found_entry.cFileName;
      continue;
    }
    if (!IsFolderToEnter(found_entry)) continue;
    std::string order = prefix;
    AppendOrderIndex(order, index++);
    found.push_back({{prefix_path + found_entry.cFileName, std::wstring()}, std::move(order)});
  } while (!stopping.load(std::memory_order_relaxed) && ::FindNextFileW(search, &found_entry));
  ::FindClose(search);
}

}  // namespace

WalkWarming::WalkWarming() : policy(CurrentReadAheadPolicy()) {}
WalkWarming::~WalkWarming() = default;

bool NoteListing(WalkWarming& warming, long long nanoseconds) {
  if (warming.helpers != nullptr) {
    warming.helpers->FolderListed();
    return false;
  }
  switch (warming.policy) {
    case ReadAheadPolicy::kNever:
      return false;
    case ReadAheadPolicy::kAlways:
      return true;
    case ReadAheadPolicy::kWhenSlow:
      break;
  }
  return WeighListing(nanoseconds >= kSlowListingNanoseconds, warming.weight);
}

void StartReadAhead(WalkWarming& warming, std::vector<FolderToWarm> folders) {
  warming.helpers = std::make_unique<ReadAhead>(folders);
}

std::size_t BytesOf(const WideFolderToWarm& folder) {
  return (folder.path.capacity() + folder.after.capacity()) * sizeof(wchar_t);
}

ReadAhead::ReadAhead(const std::vector<FolderToWarm>& seeds)
    : pool_(InOrder(seeds), kHelpers, Warm) {}

}  // namespace tressik
