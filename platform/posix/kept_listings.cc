// The bounded store of listings, and the dropping of those the walk passed.
#include "platform/posix/kept_listings.h"

#include <utility>

namespace tressik {
namespace {

std::uint64_t KeyOf(const FolderVersion& version) {
  return version.inode * 0x9E3779B97F4A7C15ull ^ version.device;
}

bool SameVersion(const FolderVersion& a, const FolderVersion& b) {
  return a.device == b.device && a.inode == b.inode && a.modified_ns == b.modified_ns &&
         a.changed_ns == b.changed_ns;
}

std::size_t BytesOf(const KeptListing& listing) {
  // The listing and its node in the table, with a little for the heap's own
  // bookkeeping.
  return listing.entries.capacity() + sizeof(KeptListings::Kept) + 64;
}

// Drops the listings kept so long ago that the walk has passed their
// folders; at most once every so many lookups, since it looks at them all.
void DropPassed(KeptListings& kept) {
  constexpr std::uint64_t kLookupsBetweenSweeps = 64;
  if (kept.lookups < kept.swept_at + kLookupsBetweenSweeps) return;
  kept.swept_at = kept.lookups;
  for (auto at = kept.by_inode.begin(); at != kept.by_inode.end();) {
    if (at->second.kept_at + kept.most_lookups_since_kept < kept.lookups) {
      kept.bytes -= BytesOf(at->second.listing);
      at = kept.by_inode.erase(at);
    } else {
      ++at;
    }
  }
}

}  // namespace

FolderVersion VersionOf(const struct stat& status) {
  constexpr std::int64_t kBillion = 1'000'000'000;
  return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
          status.st_mtim.tv_sec * kBillion + status.st_mtim.tv_nsec,
          status.st_ctim.tv_sec * kBillion + status.st_ctim.tv_nsec};
}

void KeepListing(KeptListings& kept, const FolderVersion& version, KeptListing listing) {
  const std::size_t bytes = BytesOf(listing);
  const std::uint64_t key = KeyOf(version);
  // The table's node is made before the lock is taken and, when not linked
  // in, freed after it is given back: it is held only to link it.
  std::unordered_map<std::uint64_t, KeptListings::Kept> made;
  made.emplace(key, KeptListings::Kept{version, std::move(listing), 0});
  auto node = made.extract(made.begin());
  std::lock_guard<std::mutex> lock(kept.mutex);
  if (kept.bytes + bytes > kept.most_bytes) DropPassed(kept);
  if (kept.bytes + bytes > kept.most_bytes || kept.by_inode.count(key) != 0) return;
  node.mapped().kept_at = kept.lookups;
  kept.by_inode.insert(std::move(node));
  kept.bytes += bytes;
}

bool TakeListing(KeptListings& kept, const FolderVersion& version, KeptListing& listing) {
  // A helper keeping a listing just now, or one put off by the scheduler
  // while it does, never holds the walk up: it lists the folder itself.
  std::unique_lock<std::mutex> lock(kept.mutex, std::try_to_lock);
  if (!lock.owns_lock()) return false;
  ++kept.lookups;
  const auto at = kept.by_inode.find(KeyOf(version));
  if (at == kept.by_inode.end()) return false;
  const bool same = SameVersion(at->second.version, version);
  kept.bytes -= BytesOf(at->second.listing);
  if (same) listing = std::move(at->second.listing);
  kept.by_inode.erase(at);
  return same;
}

}  // namespace tressik
