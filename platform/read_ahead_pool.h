// The helper threads of a read-ahead, and the queue of folders they share:
// the part that is the same on every system. Each system's layer says what a
// folder to warm is and how to warm one.
//
// Helpers take the folder the walk reaches first, warm it, and put the
// subfolders it lists in the queue, each with its place in the walk's order.
// They stay at most a window of folders ahead of the walk, which tells them
// of each folder it lists, and the queue holds at most a few MiB.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace tressik {

enum class ReadAheadPolicy {
  kWhenSlow,  // once the walk's own listing calls show that it waits on the disk
  kAlways,    // from the first folder on
  kNever,
};

inline std::atomic<ReadAheadPolicy>& ReadAheadPolicySetting() {
  static std::atomic<ReadAheadPolicy> policy{ReadAheadPolicy::kWhenSlow};
  return policy;
}

// The policy of the walks that start from now on. kWhenSlow unless changed;
// the tests set the others to compare walks with and without helpers.
inline void SetReadAheadPolicy(ReadAheadPolicy policy) { ReadAheadPolicySetting().store(policy); }
inline ReadAheadPolicy CurrentReadAheadPolicy() { return ReadAheadPolicySetting().load(); }

// Weighs the walk's listing calls: true once enough of the recent ones
// waited on the disk. Each that waited counts two, each other one takes one
// off, so that a wait now and then does not start helpers, and a cold tree
// starts them within a dozen or so folders.
inline bool WeighListing(bool waited, int& weight) {
  constexpr int kWeightToStart = 24;
  if (waited)
    weight += 2;
  else if (weight > 0)
    --weight;
  return weight >= kWeightToStart;
}

// Places in the walk's order are strings of indices, four bytes each, most
// significant first, so that comparing the strings compares the places: a
// subfolder's place is its folder's followed by its own index among the
// folder's subfolders.
constexpr std::size_t kOrderIndexSize = 4;

inline void AppendOrderIndex(std::string& order, std::uint32_t index) {
  for (int shift = 24; shift >= 0; shift -= 8) order.push_back(static_cast<char>(index >> shift));
}

inline std::uint32_t LastOrderIndex(const std::string& order) {
  std::uint32_t index = 0;
  for (std::size_t at = order.size() - kOrderIndexSize; at < order.size(); ++at)
    index = index << 8 | static_cast<unsigned char>(order[at]);
  return index;
}

// The places of the walk's open folders when the helpers start, `depth` 0
// the outermost of `count`: the walk lists the innermost, which it has just
// begun, first, then the rest of its parent from the parent's next subfolder
// on, then the rest of the parent's parent, and so on outwards.
inline std::string OpenFolderOrder(std::size_t depth, std::size_t count) {
  std::string order;
  for (std::size_t level = 0; level < depth; ++level) AppendOrderIndex(order, 0);
  if (depth + 1 < count) AppendOrderIndex(order, 1);
  return order;
}

// `Folder` is the layer's own; BytesOf(const Folder&) tells what it holds.
template <typename Folder>
class ReadAheadPool {
 public:
  struct Entry {
    Folder folder;
    std::string order;
  };
  // Warms one folder and appends its subfolders to `found`, in the walk's
  // order; a long listing ends early once `stopping` is set.
  using Warm = std::function<void(const Entry&, std::vector<Entry>& found,
                                  const std::atomic<bool>& stopping)>;

  ReadAheadPool(std::vector<Entry> seeds, std::size_t helpers, Warm warm) : warm_(std::move(warm)) {
    std::vector<Entry> found = std::move(seeds);
    Push(found);
    for (std::size_t i = 0; i < helpers; ++i) {
      try {
        helpers_.emplace_back(&ReadAheadPool::RunHelper, this);
      } catch (const std::system_error&) {
        break;  // fewer helpers; the walk goes on all the same
      }
    }
  }

  // Stops the helpers, each within the folder it is warming, and waits for them.
  ~ReadAheadPool() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& helper : helpers_) helper.join();
  }

  ReadAheadPool(const ReadAheadPool&) = delete;
  ReadAheadPool& operator=(const ReadAheadPool&) = delete;

  // The walk has begun listing another folder.
  void FolderListed() {
    const unsigned long long walked = walked_.fetch_add(1, std::memory_order_relaxed) + 1;
    // Helpers wait when they are a window ahead; a quarter of a window later
    // there is work for them again.
    if (helpers_waiting_.load(std::memory_order_relaxed) > 0 && walked % (kWindow / 4) == 0) {
      std::lock_guard<std::mutex> lock(mutex_);
      wake_.notify_all();
    }
  }

 private:
  // Far enough ahead to keep every helper busy, near enough that what they
  // read is still in memory when the walk comes.
  static constexpr unsigned long long kWindow = 4096;
  // The folders in the queue together; past it, the subfolders that the walk
  // reaches last are left to the walk alone.
  static constexpr std::size_t kMostQueuedBytes = 2 * 1024 * 1024;

  static std::size_t BytesOfEntry(const Entry& entry) {
    return sizeof entry + BytesOf(entry.folder) + entry.order.capacity();
  }

  static bool LaterInWalk(const Entry& a, const Entry& b) { return a.order > b.order; }

  void RunHelper() {
    std::vector<Entry> found;
    Entry folder;
    while (TakeNext(found, folder)) warm_(folder, found, stopping_);
  }

  // Queues what the helper found in the folder it warmed last, and waits for
  // the folder the walk reaches first, within the window, or for the end:
  // then false. One lock for both, since each helper comes here once a folder.
  bool TakeNext(std::vector<Entry>& found, Entry& folder) {
    std::unique_lock<std::mutex> lock(mutex_);
    const std::size_t queued = Push(found);
    const int waiting = helpers_waiting_.load(std::memory_order_relaxed);
    for (std::size_t i = 1; i < queued && static_cast<int>(i) <= waiting; ++i) wake_.notify_one();
    for (;;) {
      if (stopping_) return false;
      const bool within_window = warmed_ < walked_.load(std::memory_order_relaxed) + kWindow;
      if (!queue_.empty() && within_window) break;
      helpers_waiting_.fetch_add(1, std::memory_order_relaxed);
      // The timeout is a backstop: no wake is ever needed to end the wait.
      wake_.wait_for(lock, std::chrono::milliseconds(5));
      helpers_waiting_.fetch_sub(1, std::memory_order_relaxed);
    }
    std::pop_heap(queue_.begin(), queue_.end(), LaterInWalk);
    queued_bytes_ -= BytesOfEntry(queue_.back());  // before the move, which may change capacities
    folder = std::move(queue_.back());
    queue_.pop_back();
    ++warmed_;
    return true;
  }

  // With the lock held, or before the helpers start. `found` is in the
  // walk's order; what does not fit is left out from its end.
  std::size_t Push(std::vector<Entry>& found) {
    std::size_t kept = 0;
    for (; kept < found.size() && queued_bytes_ + BytesOfEntry(found[kept]) <= kMostQueuedBytes;
         ++kept) {
      queued_bytes_ += BytesOfEntry(found[kept]);
      queue_.push_back(std::move(found[kept]));
      std::push_heap(queue_.begin(), queue_.end(), LaterInWalk);
    }
    found.clear();
    return kept;
  }

  const Warm warm_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<Entry> queue_;  // a heap: the folder the walk reaches first on top
  std::size_t queued_bytes_ = 0;
  unsigned long long warmed_ = 0;      // folders the helpers have taken
  std::atomic<bool> stopping_{false};  // set under the lock; read without it in a long listing
  std::atomic<unsigned long long> walked_{0};
  std::atomic<int> helpers_waiting_{0};  // changed under the lock, read without it
  std::vector<std::thread> helpers_;
};

}  // namespace tressik
