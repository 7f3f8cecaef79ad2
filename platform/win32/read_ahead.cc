// The helpers that warm the folders ahead of a walk, and when they run.
#include "platform/win32/read_ahead.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "platform/common/entry_rules.h"
#include "platform/win32/folder_listing.h"
#include "platform/win32/named_paths.h"
#include "platform/win32/wide_text.h"

namespace tressik {
namespace {

constexpr std::size_t kHelpers = 16;
// A cold search waits for the disk; a warm one on Windows takes tens of
// microseconds.
constexpr long long kSlowListingNanoseconds = 200'000;
// How many folders the helpers have to show that the walk's searches got
// faster.
constexpr int kFoldersOnProbation = 64;

bool IsFolderToEnter(const ListedEntry& entry) {
  return IsFolder(entry) && !LeadsElsewhere(entry) && !IsDotOrDotDot(entry.name);
}

}  // namespace

void WarmFolder(const FolderInWalkOrder& entry, std::vector<FolderInWalkOrder>& found,
                const std::atomic<bool>& stopping) {
  const std::wstring path = FromUtf8(entry.folder.path);
  const std::wstring after = FromUtf8(entry.folder.after);
  ListingBuffer buffer;
  FolderListing listing;
  if (!OpenListing(path, RecordKind::kExtended, buffer, listing)) return;
  // The rest of a folder the walk is in stands where its next subfolder
  // will, and its subfolders follow on from there.
  const bool rest = !after.empty();
  const std::string prefix =
      entry.order.substr(0, entry.order.size() - (rest ? kOrderIndexSize : 0));
  std::uint32_t index = rest ? LastOrderIndex(entry.order) : 0;
  bool skipping = rest;
  ListedEntry listed;
  while (!stopping.load(std::memory_order_relaxed) && NextEntry(listing, buffer, listed)) {
    if (skipping) {
      skipping = after != listed.name;
      continue;
    }
    if (!IsFolderToEnter(listed)) continue;
    std::string order = prefix;
    AppendOrderIndex(order, index++);
    found.push_back({{ToUtf8(ChildOf(path, listed.name)), {}, 0, 0}, std::move(order)});
  }
  CloseListing(listing);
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

void StartReadAhead(WalkWarming& warming, std::vector<FolderToWarm> folders) {
  ReadAheadLimits limits;
  limits.helpers = kHelpers;
  warming.helpers =
      std::make_unique<ReadAheadPool>(InWalkOrder(std::move(folders)), limits, WarmFolder);
}

}  // namespace tressik
