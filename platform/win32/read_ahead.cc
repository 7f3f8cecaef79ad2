#include "platform/win32/read_ahead.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "platform/common/entry_rules.h"

namespace tressik {
namespace {

constexpr std::size_t kHelpers = 16;
// A cold search waits for the disk; a warm one on Windows takes tens of
// microseconds.
constexpr long long kSlowListingNanoseconds = 200'000;
// How many folders the helpers have to show that the walk's searches got
// faster.
constexpr int kFoldersOnProbation = 64;

std::wstring Wide(const std::string& text, UINT code_page) {
  if (text.empty()) return {};
  const int size =
      ::MultiByteToWideChar(code_page, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(std::max(size, 0)), L'\0');
  if (size > 0)
    ::MultiByteToWideChar(code_page, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                          size);
  return wide;
}

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(std::max(size, 0)), '\0');
  if (size > 0)
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(),
                          size, nullptr, nullptr);
  return narrow;
}

bool IsFolderToEnter(const WIN32_FIND_DATAW& found) {
  return (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
         (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0 &&
         !IsDotOrDotDot(found.cFileName);
}

}  // namespace

void WarmFolder(const FolderInWalkOrder& entry, std::vector<FolderInWalkOrder>& found,
                const std::atomic<bool>& stopping) {
  const std::wstring path = Wide(entry.folder.path, CP_UTF8);
  const std::wstring after = Wide(entry.folder.after, CP_UTF8);
  if (path.size() + 2 >= MAX_PATH) return;  // deeper than the walk's own searches go
  const bool ends_in_separator = !path.empty() && (path.back() == L'\\' || path.back() == L'/');
  const std::wstring prefix_path = ends_in_separator ? path : path + L"\\";
  WIN32_FIND_DATAW found_entry;
  const HANDLE search =
      ::FindFirstFileExW((prefix_path + L"*").c_str(), FindExInfoBasic, &found_entry,
                         FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (search == INVALID_HANDLE_VALUE) return;
  // The rest of a folder the walk is in stands where its next subfolder
  // will, and its subfolders follow on from there.
  const bool rest = !after.empty();
  const std::string prefix =
      entry.order.substr(0, entry.order.size() - (rest ? kOrderIndexSize : 0));
  std::uint32_t index = rest ? LastOrderIndex(entry.order) : 0;
  bool skipping = rest;
  do {
    if (skipping) {
      skipping = after != found_entry.cFileName;
      continue;
    }
    if (!IsFolderToEnter(found_entry)) continue;
    std::string order = prefix;
    AppendOrderIndex(order, index++);
    found.push_back({{Utf8(prefix_path + found_entry.cFileName), {}, 0, 0}, std::move(order)});
  } while (!stopping.load(std::memory_order_relaxed) && ::FindNextFileW(search, &found_entry));
  ::FindClose(search);
}

namespace {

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

WalkWarming::WalkWarming(ReadAheadPolicy walk_policy) : policy(walk_policy) {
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

std::vector<FolderToWarm> FoldersToWarm(const std::vector<WalkFolder>& folders) {
  std::vector<FolderToWarm> converted;
  for (const WalkFolder& folder : folders)
    converted.push_back({Utf8(Wide(folder.path, CP_ACP)), Utf8(Wide(folder.after, CP_ACP)), 0, 0});
  return converted;
}

void StartReadAhead(WalkWarming& warming, const std::vector<WalkFolder>& folders) {
  ReadAheadLimits limits;
  limits.helpers = kHelpers;
  warming.helpers =
      std::make_unique<ReadAheadPool>(InWalkOrder(FoldersToWarm(folders)), limits, WarmFolder);
}

}  // namespace tressik
