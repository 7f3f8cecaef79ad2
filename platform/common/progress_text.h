// The counts of a running walk as a person reads them, the same in a window
// and on a terminal.
#pragma once

#include <cstdint>
#include <string>

namespace tressik {

// `count` in digits grouped by threes with commas: 1234567 gives "1,234,567".
std::string GroupDigits(std::uint64_t count);

// One line: "12,345 folders, 678,901 files, 42 extensions", each noun in
// the singular for a count of one.
std::string DescribeProgress(std::uint64_t folders, std::uint64_t files, std::uint64_t extensions);

}  // namespace tressik
