// How many descriptors a walk and its helpers may take: the one place that
// reads the process's limit.
#pragma once

#include <cstddef>

namespace tressik {

struct DescriptorShares {
  std::size_t walk = 0;     // folders of a walk that may hold a descriptor at once
  std::size_t helpers = 0;  // helper threads, each holding at most one
};

// The shares of the process's current limit on descriptors.
DescriptorShares CurrentDescriptorShares();

}  // namespace tressik
