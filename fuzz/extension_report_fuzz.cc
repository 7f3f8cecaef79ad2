// Feeds arbitrary paths to AddExtension and checks the report built from the
// set against a model: the text after the last dot or "(null)" for each path,
// sorted by unsigned bytes, each once with one line feed, or "Drag files"
// when there are none. The input, cut at every NUL, is the list of paths; the
// empty input is no path at all. Each path goes to the code in a heap block of
// exactly its size, so AddressSanitizer reports a read past its end.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "collect/extension_set.h"
#include "report/report_text.h"

namespace {

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "report differs from its model: %s\n", what);
  std::abort();
}

// Scans forwards and keeps what follows the latest dot seen.
std::string ModelExtension(const std::string& path) {
  bool dot = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (path[i] == '.') {
      dot = true;
      start = i + 1;
    }
  }
  return dot ? path.substr(start) : "(null)";
}

bool UnsignedBytesLess(const std::string& a, const std::string& b) {
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

std::string ModelReport(std::vector<std::string> extensions) {
  std::sort(extensions.begin(), extensions.end(), UnsignedBytesLess);
  extensions.erase(std::unique(extensions.begin(), extensions.end()), extensions.end());
  if (extensions.empty()) return "Drag files";
  std::string report;
  for (const std::string& extension : extensions) report += extension + "\n";
  return report;
}

std::vector<std::string> PathsOf(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> paths;
  if (size == 0) return paths;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  for (std::size_t start = 0;;) {
    const std::size_t end = bytes.find('\0', start);
    paths.push_back(bytes.substr(start, end - start));
    if (end == std::string::npos) return paths;
    start = end + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tressik::ExtensionSet set;
  std::vector<std::string> extensions;
  for (const std::string& path : PathsOf(data, size)) {
    const std::unique_ptr<char[]> exact(new char[path.size()]);
    std::memcpy(exact.get(), path.data(), path.size());
    tressik::AddExtension(set, std::string_view(exact.get(), path.size()));
    extensions.push_back(ModelExtension(path));
  }
  const std::string report = tressik::BuildReportText(set);
  Require(report == ModelReport(extensions), "report text");
  return 0;
}
