// The queue of folders to warm and the helper threads that take from it.
#include "platform/common/read_ahead_pool.h"

#include <algorithm>
#include <chrono>
#include <system_error>

namespace tressik {
namespace {

std::size_t BytesOf(const FolderInWalkOrder& entry) {
  return sizeof entry + entry.folder.path.capacity() + entry.folder.after.capacity() +
         entry.order.capacity();
}

bool LaterInWalk(const FolderInWalkOrder& a, const FolderInWalkOrder& b) {
  return a.order > b.order;
}

// The place of the open folder at `depth` (0 the outermost) among `count`.
std::string OpenFolderOrder(std::size_t depth, std::size_t count) {
  std::string order;
  for (std::size_t level = 0; level < depth; ++level) AppendOrderIndex(order, 0);
  if (depth + 1 < count) AppendOrderIndex(order, 1);
  return order;
}

}  // namespace

void AppendOrderIndex(std::string& order, std::uint32_t index) {
  for (int shift = 24; shift >= 0; shift -= 8) order.push_back(static_cast<char>(index >> shift));
}

std::uint32_t LastOrderIndex(const std::string& order) {
  std::uint32_t index = 0;
  for (std::size_t at = order.size() - kOrderIndexSize; at < order.size(); ++at)
    index = index << 8 | static_cast<unsigned char>(order[at]);
  return index;
}

std::vector<FolderInWalkOrder> InWalkOrder(std::vector<FolderToWarm> open_folders) {
  std::vector<FolderInWalkOrder> entries;
  for (std::size_t depth = 0; depth < open_folders.size(); ++depth)
    entries.push_back(
        {std::move(open_folders[depth]), OpenFolderOrder(depth, open_folders.size())});
  return entries;
}

bool WeighListing(bool waited, int& weight) {
  constexpr int kWeightToStart = 24;
  if (waited)
    weight += 2;
  else if (weight > 0)
    --weight;
  return weight >= kWeightToStart;
}

ReadAheadPool::ReadAheadPool(std::vector<FolderInWalkOrder> seeds, const ReadAheadLimits& limits,
                             FolderWarmer warm)
    : limits_(limits), warm_(std::move(warm)) {
  Push(seeds);
  for (std::size_t i = 0; i < limits_.helpers; ++i) {
    try {
      helpers_.emplace_back(&ReadAheadPool::RunHelper, this);
    } catch (const std::system_error&) {
      break;  // fewer helpers; the walk goes on all the same
    }
  }
}

ReadAheadPool::~ReadAheadPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& helper : helpers_) helper.join();
}

void ReadAheadPool::FolderListed() {
  const unsigned long long walked = walked_.fetch_add(1, std::memory_order_relaxed) + 1;
  // Helpers wait when they are a window ahead; a quarter of a window later
  // there is work for them again.
  const unsigned long long quarter = std::max(limits_.window / 4, 1ull);
  if (helpers_waiting_.load(std::memory_order_relaxed) > 0 && walked % quarter == 0) {
    std::lock_guard<std::mutex> lock(mutex_);
    wake_.notify_all();
  }
}

void ReadAheadPool::RunHelper() {
  std::vector<FolderInWalkOrder> found;
  FolderInWalkOrder folder;
  while (TakeNext(found, folder)) warm_(folder, found, stopping_);
}

// Queues what the helper found in the folder it warmed last, and waits for
// the folder the walk reaches first, within the window, or for the end: then
// false. One lock for both, since each helper comes here once a folder.
bool ReadAheadPool::TakeNext(std::vector<FolderInWalkOrder>& found, FolderInWalkOrder& folder) {
  std::unique_lock<std::mutex> lock(mutex_);
  const std::size_t queued = Push(found);
  const int waiting = helpers_waiting_.load(std::memory_order_relaxed);
  for (std::size_t i = 1; i < queued && static_cast<int>(i) <= waiting; ++i) wake_.notify_one();
  for (;;) {
    if (stopping_) return false;
    const bool within_window = warmed_ < walked_.load(std::memory_order_relaxed) + limits_.window;
    if (!queue_.empty() && within_window) break;
    helpers_waiting_.fetch_add(1, std::memory_order_relaxed);
    // The timeout is a backstop: no wake is ever needed to end the wait.
    wake_.wait_for(lock, std::chrono::milliseconds(5));
    helpers_waiting_.fetch_sub(1, std::memory_order_relaxed);
  }
  std::pop_heap(queue_.begin(), queue_.end(), LaterInWalk);
  queued_bytes_ -= BytesOf(queue_.back());  // before the move, which may change capacities
  folder = std::move(queue_.back());
  queue_.pop_back();
  ++warmed_;
  return true;
}

// With the lock held, or before the helpers start. `found` is in the walk's
// order; what does not fit is left out from its end.
std::size_t ReadAheadPool::Push(std::vector<FolderInWalkOrder>& found) {
  std::size_t kept = 0;
  for (; kept < found.size() && queued_bytes_ + BytesOf(found[kept]) <= limits_.most_queued_bytes;
       ++kept) {
    queued_bytes_ += BytesOf(found[kept]);
    queue_.push_back(std::move(found[kept]));
    std::push_heap(queue_.begin(), queue_.end(), LaterInWalk);
  }
  found.clear();
  return kept;
}

}  // namespace tressik
