// Builds the benchmark tree: FILES empty files in about FILES / 20 folders, at
// most 7 levels below the top, with a fixed seed, so every run on every
// machine builds the same tree. Usage: make_tree DIR FILES
//
// The tree holds what real trees hold and the walk must get right: about 60
// extensions of very different frequency (case variants, a double extension,
// a name ending in a dot, a byte above 0x7F), hidden files, files without a
// dot, and folders with a dot in their name. Folders with a dot hold files but
// no folders, and the files without a dot are a few common names, so the
// extensions that run into a folder name stay few, as in real trees.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// splitmix64: small, fast and the same everywhere, unlike the standard
// library's distributions.
struct Random {
  std::uint64_t state;
  std::uint64_t Next() {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  std::size_t Below(std::size_t bound) { return static_cast<std::size_t>(Next() % bound); }
};

constexpr int kMaxDepth = 7;
constexpr std::size_t kFilesPerFolder = 20;

// Common ones first: a file takes index min(a, b) of two uniform draws, so
// the first extensions are far more frequent than the last.
const char* const kExtensions[] = {
    "txt",  "c",      "h",   "cc",  "py",   "js",   "html", "css", "json", "md",  "png",     "jpg",
    "JPG",  "gif",    "svg", "xml", "yaml", "toml", "sh",   "o",   "a",    "so",  "rs",      "go",
    "java", "class",  "cpp", "hpp", "pdf",  "doc",  "docx", "xls", "csv",  "log", "ini",     "cfg",
    "conf", "tar.gz", "zip", "7z",  "mp3",  "mp4",  "wav",  "TXT", "Txt",  "bak", "tmp",     "old",
    "orig", "rej",    "pyc", "d",   "mk",   "in",   "am",   "m4",  "pl",   "rb",  "caf\xe9", "",
};
constexpr std::size_t kExtensionCount = sizeof kExtensions / sizeof kExtensions[0];

// Names without an index: each appears at most once in a folder.
const char* const kDotlessNames[] = {"README", "Makefile", "LICENSE", "CHANGES"};
const char* const kDottedFolders[] = {"My.Docs", "lib.d", ".config", "v1.2"};
const char* const kHiddenExtensions[] = {"profile", "gitignore", "bashrc", "swp"};

struct Folder {
  std::string path;
  int depth;
  unsigned used_dotless = 0;  // bit i: kDotlessNames[i] is taken here
  unsigned used_dotted = 0;   // bit i: kDottedFolders[i] is taken here
};

// Takes a name of `names` that `used` does not hold yet; -1 when it is taken.
int TakeName(Random& random, unsigned& used) {
  const int pick = static_cast<int>(random.Below(4));
  if (used & (1u << pick)) return -1;
  used |= 1u << pick;
  return pick;
}

std::string FileName(Random& random, Folder& folder, std::size_t index) {
  const std::size_t kind = random.Below(100);
  if (kind < 3) {
    const int dotless = TakeName(random, folder.used_dotless);
    if (dotless >= 0) return kDotlessNames[dotless];
  }
  if (kind >= 3 && kind < 5)
    return ".h" + std::to_string(index) + "." + kHiddenExtensions[random.Below(4)];
  const std::size_t a = random.Below(kExtensionCount), b = random.Below(kExtensionCount);
  return "file_" + std::to_string(index) + "." + kExtensions[a < b ? a : b];
}

std::vector<Folder> PlanFolders(Random& random, const std::string& top, std::size_t count) {
  std::vector<Folder> folders{{top, 0}};
  folders.reserve(count);               // parents are referred to while children are added
  std::vector<std::size_t> parents{0};  // folders that may hold folders
  for (std::size_t i = 1; i < count; ++i) {
    Folder& parent = folders[parents[random.Below(parents.size())]];
    const int dotted = random.Below(20) == 0 ? TakeName(random, parent.used_dotted) : -1;
    const std::string name = dotted >= 0 ? kDottedFolders[dotted] : "dir_" + std::to_string(i);
    folders.push_back({parent.path + "/" + name, parent.depth + 1});
    if (dotted < 0 && folders.back().depth < kMaxDepth) parents.push_back(i);
  }
  return folders;
}

bool MakeFolders(const std::vector<Folder>& folders) {
  for (const Folder& folder : folders)
    if (mkdir(folder.path.c_str(), 0755) != 0) return false;
  return true;
}

bool MakeFiles(Random& random, std::vector<Folder>& folders, std::size_t files) {
  for (std::size_t i = 0; i < files; ++i) {
    Folder& folder = folders[random.Below(folders.size())];
    const std::string path = folder.path + "/" + FileName(random, folder, i);
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    close(fd);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_tree DIR FILES\n");
    return 2;
  }
  const std::string top = argv[1];
  const std::size_t files = std::strtoull(argv[2], nullptr, 10);
  const std::size_t folder_count = files / kFilesPerFolder > 0 ? files / kFilesPerFolder : 1;
  Random random{20261212};
  std::vector<Folder> folders = PlanFolders(random, top, folder_count);
  if (!MakeFolders(folders) || !MakeFiles(random, folders, files)) {
    std::perror("make_tree");
    return 1;
  }
  return 0;
}
