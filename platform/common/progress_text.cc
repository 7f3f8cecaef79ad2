// The counts of a running walk as words.
#include "platform/common/progress_text.h"

namespace tressik {
namespace {

// Only a count of exactly one takes the singular; zero takes the plural, as in "0 folders".
std::string Counted(std::uint64_t count, const char* one, const char* many) {
  return GroupDigits(count) + ' ' + (count == 1 ? one : many);
}

}  // namespace

std::string GroupDigits(std::uint64_t count) {
  std::string digits = std::to_string(count);
  // Works from the right, inserting before the last three digits and stepping left, so each insert
  // leaves earlier positions intact: "1234567" gets a comma at 4, then at 1, giving "1,234,567".
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, 1, ',');
  return digits;
}

std::string DescribeProgress(std::uint64_t folders, std::uint64_t files, std::uint64_t extensions) {
  return Counted(folders, "folder", "folders") + ", " + Counted(files, "file", "files") + ", " +
         Counted(extensions, "extension", "extensions");
}

}  // namespace tressik
