// Shares of RLIMIT_NOFILE for the walk and its helpers.
#include "platform/posix/descriptor_limit.h"

#include <sys/resource.h>

#include <algorithm>

namespace tressik {

// A quarter of the descriptors the process may have each, so that the rest
// of the program and the system's libraries find theirs; enough for any
// real walk, since only the folders on the way down to the entry at hand
// need one. Helpers only where the limit leaves them a full share: with a
// few descriptors to spare, a helper holding one would leave the walk short.
DescriptorShares CurrentDescriptorShares() {
  constexpr std::size_t kHelpers = 16;
  struct rlimit limit;
  rlim_t descriptors = 1024;
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
    descriptors = limit.rlim_cur;
  const auto quarter = static_cast<std::size_t>(descriptors / 4);
  return {std::clamp<std::size_t>(quarter, 4, 64), quarter >= kHelpers ? kHelpers : 0};
}

}  // namespace tressik
