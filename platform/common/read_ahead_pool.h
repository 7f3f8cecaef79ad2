// Helper threads that warm the folders a walk will list next, and the queue
// of folders they share: the part of a read-ahead that is the same on every
// system. Each system's layer says how to warm one folder.
//
// Helpers take the folder the walk reaches first, warm it, and put the
// subfolders it lists in the queue, each with its place in the walk's order.
// They stay at most a window of folders ahead of the walk, which tells them
// of each folder it lists, and the queue holds at most a few MiB.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tressik {

// A folder for the helpers to warm, by the path the layer opens it by. For
// the rest of a folder the walk is in, where that rest begins: after the
// entry `after`, or at the listing's own position `offset`, whichever the
// layer uses; neither for a whole folder.
struct FolderToWarm {
  std::string path;
  std::string after;
  std::int64_t offset = 0;
  std::uint64_t parent_device = 0;  // the device of the folder that listed it, where known
};

// A folder and its place in the walk's order: a string of indices, four
// bytes each, most significant first, so that comparing the strings compares
// the places. A subfolder's place is its folder's followed by its own index
// among the folder's subfolders.
struct FolderInWalkOrder {
  FolderToWarm folder;
  std::string order;
};

constexpr std::size_t kOrderIndexSize = 4;
void AppendOrderIndex(std::string& order, std::uint32_t index);
std::uint32_t LastOrderIndex(const std::string& order);

// The walk's open folders, outermost first, each placed in the walk's order:
// the walk lists the innermost, which it has just begun, first, then the
// rest of its parent from the parent's next subfolder on, then the rest of
// the parent's parent, and so on outwards.
std::vector<FolderInWalkOrder> InWalkOrder(std::vector<FolderToWarm> open_folders);

// Weighs the walk's listing calls: true once enough of the recent ones
// waited on the disk. Each that waited counts two, each other one takes one
// off, so that a wait now and then does not start helpers, and a cold tree
// starts them within a dozen or so folders.
bool WeighListing(bool waited, int& weight);

// Warms one folder and appends to `found` the subfolders it lists, in the
// walk's order; a long listing ends early once `stopping` is set.
using FolderWarmer =
    std::function<void(const FolderInWalkOrder& folder, std::vector<FolderInWalkOrder>& found,
                       const std::atomic<bool>& stopping)>;

struct ReadAheadLimits {
  std::size_t helpers = 0;
  // Far enough ahead to keep every helper busy, near enough that what they
  // read is still in memory when the walk comes.
  unsigned long long window = 4096;
  // The folders in the queue together; past it, the subfolders that the
  // walk reaches last are left to the walk alone.
  std::size_t most_queued_bytes = 2 * 1024 * 1024;
};

// The helpers of one walk. The walk's thread is the only one that calls its
// members; the destructor stops the helpers, each within the folder it is
// warming, and waits for them.
class ReadAheadPool {
 public:
  ReadAheadPool(std::vector<FolderInWalkOrder> seeds, const ReadAheadLimits& limits,
                FolderWarmer warm);
  ~ReadAheadPool();
  ReadAheadPool(const ReadAheadPool&) = delete;
  ReadAheadPool& operator=(const ReadAheadPool&) = delete;

  // The walk has begun listing another folder.
  void FolderListed();

 private:
  void RunHelper();
  bool TakeNext(std::vector<FolderInWalkOrder>& found, FolderInWalkOrder& folder);
  std::size_t Push(std::vector<FolderInWalkOrder>& found);

  const ReadAheadLimits limits_;
  const FolderWarmer warm_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<FolderInWalkOrder> queue_;  // a heap: the folder the walk reaches first on top
  std::size_t queued_bytes_ = 0;
  unsigned long long warmed_ = 0;      // folders the helpers have taken
  std::atomic<bool> stopping_{false};  // set under the lock; read without it in a long listing
  std::atomic<unsigned long long> walked_{0};
  std::atomic<int> helpers_waiting_{0};  // changed under the lock, read without it
  std::vector<std::thread> helpers_;
};

}  // namespace tressik
