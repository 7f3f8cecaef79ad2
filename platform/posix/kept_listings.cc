// The bounded store of listings, by folder and by place in the walk.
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
  // The listing, its place twice and the two tables' nodes with a little
  // for the heap's own bookkeeping.
  return listing.entries.capacity() + 2 * listing.order.capacity() + sizeof(KeptListings::Kept) +
         sizeof(std::pair<const std::string, std::uint64_t>) + 64;
}

KeptListing Remove(KeptListings& kept,
                   std::unordered_map<std::uint64_t, KeptListings::Kept>::iterator at) {
  kept.bytes -= BytesOf(at->second.listing);
  kept.by_order.erase(at->second.listing.order);
  KeptListing listing = std::move(at->second.listing);
  kept.by_inode.erase(at);
  return listing;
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
  // The tables' nodes are made before the lock is taken and, when not
  // linked in, freed after it is given back: it is held only to link them.
  std::map<std::string, std::uint64_t> made_by_order;
  made_by_order.emplace(listing.order, key);
  std::unordered_map<std::uint64_t, KeptListings::Kept> made_by_inode;
  made_by_inode.emplace(key, KeptListings::Kept{version, std::move(listing)});
  auto by_order_node = made_by_order.extract(made_by_order.begin());
  auto by_inode_node = made_by_inode.extract(made_by_inode.begin());
  std::lock_guard<std::mutex> lock(kept.mutex);
  if (kept.bytes + bytes > kept.most_bytes || kept.by_inode.count(key) != 0 ||
      kept.by_order.count(by_order_node.key()) != 0)
    return;
  kept.by_inode.insert(std::move(by_inode_node));
  kept.by_order.insert(std::move(by_order_node));
  kept.bytes += bytes;
}

bool TakeListing(KeptListings& kept, const FolderVersion& version, KeptListing& listing) {
  // A helper keeping a listing just now, or one put off by the scheduler
  // while it does, never holds the walk up: it lists the folder itself.
  std::unique_lock<std::mutex> lock(kept.mutex, std::try_to_lock);
  if (!lock.owns_lock()) return false;
  const auto at = kept.by_inode.find(KeyOf(version));
  if (at == kept.by_inode.end()) return false;
  const bool same = SameVersion(at->second.version, version);
  KeptListing found = Remove(kept, at);
  while (!kept.by_order.empty() && kept.by_order.begin()->first < found.order)
    Remove(kept, kept.by_inode.find(kept.by_order.begin()->second));
  if (same) listing = std::move(found);
  return same;
}

}  // namespace tressik
