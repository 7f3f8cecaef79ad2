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
// How many folders the helpers have to show that the walk's searches got
// faster.
constexpr int kFoldersOnProbation = 64;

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

// Wine reads every folder of a process under one lock, so that helpers only
// make the walk's own searches, and its status queries, wait their turn.
bool ListsOneFolderAtATime() {
  const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// Whether the helpers have made the walk's searches faster, once they have
// had a few dozen folders to show it. They may not: where the system serves
// one listing at a time, they only make the walk wait for them. Then they
// stop, and do not start again in this walk.
void JudgeHelpers(WalkWarming& warming) {
  if (++warming.listed_with_helpers != kFoldersOnProbation) return;
  if (warming.average_nanoseconds >= warming.average_before_helpers) {
    warming.helpers.reset();
    warming.policy = ReadAheadPolicy::kNever;
  }
}

}  // namespace

WalkWarming::WalkWarming() : policy(CurrentReadAheadPolicy()) {
  if (policy == ReadAheadPolicy::kWhenSlow && ListsOneFolderAtATime())
    policy = ReadAheadPolicy::kNever;
}
WalkWarming::~WalkWarming() = default;

bool NoteListing(WalkWarming& warming, long long nanoseconds) {
  // An average over the last few dozen searches, from the first on.
  const double weight = warming.average_nanoseconds == 0 ? 1 : 1.0 / 32;
  warming.average_nanoseconds +=
      (static_cast<double>(nanoseconds) - warming.average_nanoseconds) * weight;
  if (warming.helpers != nullptr) {
    warming.helpers->FolderListed();
    if (warming.policy == ReadAheadPolicy::kWhenSlow) JudgeHelpers(warming);
    return false;
  }
  bool start = false;
  switch (warming.policy) {
    case ReadAheadPolicy::kNever:
      return false;
    case ReadAheadPolicy::kAlways:
      start = true;
      break;
    case ReadAheadPolicy::kWhenSlow:
      start = WeighListing(nanoseconds >= kSlowListingNanoseconds, warming.weight);
      break;
  }
  if (start) warming.average_before_helpers = warming.average_nanoseconds;
  return start;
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
