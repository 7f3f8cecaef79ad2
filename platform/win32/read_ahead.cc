#include "platform/win32/read_ahead.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace tressik {
namespace {

constexpr std::size_t kHelpers = 16;
// How far the helpers may run ahead of the walk, in folders.
constexpr unsigned long long kWindow = 4096;
// The folders in the queue together; past it, the subfolders that the walk
// reaches last are left to the walk alone.
constexpr std::size_t kMostPendingBytes = 2 * 1024 * 1024;
// A cold search waits for the disk; a warm one on Windows takes tens of
// microseconds. Each slow call counts two, each fast one takes one off.
constexpr long long kSlowListingNanoseconds = 200'000;
constexpr int kWeightToStart = 24;

std::atomic<ReadAheadPolicy> policy{ReadAheadPolicy::kWhenSlow};

void AppendIndex(std::string& order, std::uint32_t index) {
  for (int shift = 24; shift >= 0; shift -= 8) order.push_back(static_cast<char>(index >> shift));
}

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

bool IsFolderToEnter(const WIN32_FIND_DATAW& found) {
  return (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
         (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0 &&
         !IsDotOrDotDot(found.cFileName);
}

}  // namespace

void SetReadAheadPolicy(ReadAheadPolicy new_policy) { policy.store(new_policy); }

WalkWarming::WalkWarming() : policy(tressik::policy.load()) {}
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
  if (nanoseconds >= kSlowListingNanoseconds)
    warming.weight += 2;
  else if (warming.weight > 0)
    --warming.weight;
  return warming.weight >= kWeightToStart;
}

void StartReadAhead(WalkWarming& warming, std::vector<FolderToWarm> folders) {
  warming.helpers = std::make_unique<ReadAhead>(folders);
}

std::size_t ReadAhead::BytesOf(const Pending& pending) {
  return sizeof pending + (pending.path.capacity() + pending.after.capacity()) * sizeof(wchar_t) +
         pending.order.capacity();
}

bool ReadAhead::LaterInWalk(const Pending& a, const Pending& b) { return a.order > b.order; }

ReadAhead::ReadAhead(const std::vector<FolderToWarm>& seeds) {
  // The walk lists the folder it has just begun first, then the rest of its
  // parent, then the rest of the parent's parent, and so on outwards.
  std::string order;
  for (std::size_t depth = 0; depth < seeds.size(); ++depth) {
    Pending seed{Wide(seeds[depth].path), Wide(seeds[depth].after), order};
    if (depth + 1 < seeds.size()) AppendIndex(seed.order, 1);
    AppendIndex(order, 0);
    pending_bytes_ += BytesOf(seed);
    pending_.push_back(std::move(seed));
  }
  std::make_heap(pending_.begin(), pending_.end(), LaterInWalk);
  for (std::size_t i = 0; i < kHelpers; ++i) {
    try {
      helpers_.emplace_back(&ReadAhead::RunHelper, this);
    } catch (const std::system_error&) {
      break;  // fewer helpers; the walk goes on all the same
    }
  }
}

ReadAhead::~ReadAhead() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& helper : helpers_) helper.join();
}

void ReadAhead::FolderListed() {
  const unsigned long long walked = walked_.fetch_add(1, std::memory_order_relaxed) + 1;
  if (helpers_waiting_.load(std::memory_order_relaxed) > 0 && walked % (kWindow / 4) == 0) {
    std::lock_guard<std::mutex> lock(mutex_);
    wake_.notify_all();
  }
}

void ReadAhead::RunHelper() {
  std::vector<Pending> found;
  Pending folder;
  while (TakeNext(found, folder)) Warm(folder, found);
}

bool ReadAhead::TakeNext(std::vector<Pending>& found, Pending& folder) {
  std::unique_lock<std::mutex> lock(mutex_);
  const std::size_t pushed = Push(found);
  const int waiting = helpers_waiting_.load(std::memory_order_relaxed);
  for (std::size_t i = 1; i < pushed && static_cast<int>(i) <= waiting; ++i) wake_.notify_one();
  for (;;) {
    if (stopping_) return false;
    const bool within_window = warmed_ < walked_.load(std::memory_order_relaxed) + kWindow;
    if (!pending_.empty() && within_window) break;
    helpers_waiting_.fetch_add(1, std::memory_order_relaxed);
    // The timeout is a backstop: no wake is ever needed to end the wait.
    wake_.wait_for(lock, std::chrono::milliseconds(5));
    helpers_waiting_.fetch_sub(1, std::memory_order_relaxed);
  }
  std::pop_heap(pending_.begin(), pending_.end(), LaterInWalk);
  pending_bytes_ -= BytesOf(pending_.back());  // before the move, which may change capacities
  folder = std::move(pending_.back());
  pending_.pop_back();
  ++warmed_;
  return true;
}

std::size_t ReadAhead::Push(std::vector<Pending>& found) {
  std::size_t kept = 0;
  for (; kept < found.size() && pending_bytes_ + BytesOf(found[kept]) <= kMostPendingBytes;
       ++kept) {
    pending_bytes_ += BytesOf(found[kept]);
    pending_.push_back(std::move(found[kept]));
    std::push_heap(pending_.begin(), pending_.end(), LaterInWalk);
  }
  found.clear();
  return kept;
}

// Lists the folder, which is all the warming there is, and leaves its
// subfolders in `found`, in the order the walk lists them.
void ReadAhead::Warm(const Pending& pending, std::vector<Pending>& found) {
  if (pending.path.size() + 2 >= MAX_PATH) return;  // deeper than the walk's own searches go
  const bool ends_in_separator =
      !pending.path.empty() && (pending.path.back() == L'\\' || pending.path.back() == L'/');
  const std::wstring folder = ends_in_separator ? pending.path : pending.path + L"\\";
  WIN32_FIND_DATAW entry;
  const HANDLE search =
      ::FindFirstFileExW((folder + L"*").c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch,
                         nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (search == INVALID_HANDLE_VALUE) return;
  // The rest of a folder the walk is in has the place of its parent's
  // next subfolder, and its subfolders follow on from there.
  const bool rest = !pending.after.empty();
  const std::string prefix = pending.order.substr(0, pending.order.size() - (rest ? 4 : 0));
  std::uint32_t index = rest ? 1 : 0;
  bool skipping = rest;
  do {
    if (skipping) {
      skipping = pending.after != entry.cFileName;
      continue;
    }
    if (!IsFolderToEnter(entry)) continue;
    std::string order = prefix;
    AppendIndex(order, index++);
    found.push_back({folder + entry.cFileName, std::wstring(), std::move(order)});
  } while (!stopping_.load(std::memory_order_relaxed) && ::FindNextFileW(search, &entry));
  ::FindClose(search);
}

}  // namespace tressik
