// Read-ahead for a walk that waits on the disk: helper threads list the
// folders the walk will list next, a bounded number ahead of it and in its own
// depth-first order, with FindFirstFileExW and a large fetch, and throw what
// they read away; the walk's own searches then find the folders in the
// system's caches. The helpers share with the walk only the queue of folders
// still to warm and a count of the folders the walk has listed. They do not
// enter reparse points, which the walk checks before it follows them.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tressik {

enum class ReadAheadPolicy {
  kWhenSlow,  // once the walk's own listing calls show that it waits on the disk
  kAlways,    // from the first folder on
  kNever,
};

// The policy of the walks that start from now on; kWhenSlow unless changed.
void SetReadAheadPolicy(ReadAheadPolicy policy);

// A folder for the helpers to warm, by its path as the walker spells it:
// all its subfolders, or only those it lists after the entry `after`.
struct FolderToWarm {
  std::string path;
  std::string after;
};

class ReadAhead;

// What one walk keeps for its read-ahead; the search of the named folder owns
// it, and its helpers end with it.
struct WalkWarming {
  WalkWarming();
  ~WalkWarming();
  ReadAheadPolicy policy;
  int weight = 0;  // of the recent listing calls that waited
  std::unique_ptr<ReadAhead> helpers;
};

// After a listing call of the walk that took `nanoseconds`: true when the
// helpers are to start now; running helpers learn that the walk went on.
bool NoteListing(WalkWarming& warming, long long nanoseconds);

// Starts the helpers with the walk's open folders, outermost first, each
// after the entry the walk is in, and the folder it has just begun.
void StartReadAhead(WalkWarming& warming, std::vector<FolderToWarm> folders);

class ReadAhead {
 public:
  explicit ReadAhead(const std::vector<FolderToWarm>& seeds);
  ~ReadAhead();  // stops the helpers and waits for them
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  void FolderListed();

 private:
  struct Pending {
    std::wstring path;
    std::wstring after;
    std::string order;  // its place in the walk's order, as on Linux
  };
  static std::size_t BytesOf(const Pending& pending);
  static bool LaterInWalk(const Pending& a, const Pending& b);

  void RunHelper();
  bool TakeNext(std::vector<Pending>& found, Pending& folder);
  std::size_t Push(std::vector<Pending>& found);  // with the lock held
  void Warm(const Pending& pending, std::vector<Pending>& found);

  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<Pending> pending_;  // a heap: the folder the walk reaches first on top
  std::size_t pending_bytes_ = 0;
  unsigned long long warmed_ = 0;
  std::atomic<bool> stopping_{false};  // set under the lock; read without it in a long listing
  std::atomic<unsigned long long> walked_{0};
  std::atomic<int> helpers_waiting_{0};
  std::vector<std::thread> helpers_;
};

}  // namespace tressik
