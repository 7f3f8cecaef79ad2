// The recording stand-in's scripted file system and clipboard.
#include "platform/fake/fake_platform.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>

#include "platform/clipboard.h"
#include "platform/file_system.h"
#include "platform/message_box.h"
#include "platform/progress.h"

namespace tressik {

struct FolderSearch {
  std::vector<std::string> entries;
  std::size_t next = 0;
  std::size_t break_after = 0;
  std::string pattern;
};

namespace fake {
namespace {

struct Node {
  PathStatus status = PathStatus::kFile;
  bool listable = true;
  std::vector<std::string> entries;
  std::size_t break_after = static_cast<std::size_t>(-1);
};

struct Memory {
  std::string bytes;
  bool locked = false;
  bool unicode = false;  // allocated after the 8-bit text's
};

struct State {
  std::vector<std::string> calls;
  std::map<std::string, Node> nodes;
  std::set<const FolderSearch*> open;  // searches started and not yet closed
  ClipboardScript clipboard;
  std::vector<std::unique_ptr<Memory>> memory;  // every object ever allocated
  std::string taken;
  std::u16string taken_units;
  std::string cancel_on;            // "" for never
  WalkProgress* running = nullptr;  // the walk under way, if any
};

State& TheState() {
  static State state;
  return state;
}

void Record(const std::string& line) {
  State& state = TheState();
  state.calls.push_back(line);
  if (state.running != nullptr && !state.cancel_on.empty() && line.rfind(state.cancel_on, 0) == 0)
    state.running->cancelled = true;
}

std::string HandleName(GlobalHandle memory) {
  char name[32];
  std::snprintf(name, sizeof name, "#%p", memory);
  return name;
}

// How a call names the search it was given: by its pattern, and as closed
// when it is no longer open.
std::string InParent(const FolderSearch* parent) {
  if (parent == nullptr) return "";
  if (TheState().open.count(parent) == 0) return " in a closed search";
  return " in " + parent->pattern;
}

// Decodes UTF-8 well enough for the tests: a byte that begins no sequence,
// or a sequence cut short, becomes U+FFFD.
std::u16string DecodeUtf8(const char* text, std::size_t size) {
  std::u16string units;
  for (std::size_t i = 0; i < size; ++i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const int more = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    static constexpr unsigned char kLeadBits[] = {0x7F, 0x1F, 0x0F, 0x07};
    char32_t point = more < 0 ? 0xFFFD : lead & kLeadBits[more];
    for (int k = 1; k <= more; ++k) {
      const auto next = i + 1 < size ? static_cast<unsigned char>(text[i + 1]) : 0;
      if ((next & 0xC0) != 0x80) {
        point = 0xFFFD;
        break;
      }
      point = (point << 6) | (next & 0x3F);
      ++i;
    }
    if (point >= 0x10000) {
      units.push_back(static_cast<char16_t>(0xD800 + ((point - 0x10000) >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + ((point - 0x10000) & 0x3FF)));
    } else {
      units.push_back(static_cast<char16_t>(point));
    }
  }
  return units;
}

bool Fill(FolderSearch& search, FolderEntry& entry) {
  if (search.next >= search.entries.size() || search.next >= search.break_after) return false;
  const std::string& name = search.entries[search.next++];
  std::snprintf(entry.name, sizeof entry.name, "%s", name.c_str());
  return true;
}

}  // namespace

std::vector<std::string>& Calls() { return TheState().calls; }

void Reset() { TheState() = State(); }

void AddFile(const std::string& path) { TheState().nodes[path] = Node(); }

void AddFolder(const std::string& path, const std::vector<std::string>& entries) {
  Node& node = TheState().nodes[path];
  node.status = PathStatus::kFolder;
  node.entries = entries;
}

void AddUnlistableFolder(const std::string& path) {
  AddFolder(path, {});
  TheState().nodes[path].listable = false;
}

void BreakSearchAfter(const std::string& path, int entries) {
  TheState().nodes[path].break_after = static_cast<std::size_t>(entries);
}

int OpenSearches() { return static_cast<int>(TheState().open.size()); }

void CancelOnCall(const std::string& call) { TheState().cancel_on = call; }

ClipboardScript& Clipboard() { return TheState().clipboard; }

std::string ClipboardBytes() { return TheState().taken; }

std::u16string ClipboardUnits() { return TheState().taken_units; }

}  // namespace fake

using fake::Record;
using fake::TheState;

PathStatus QueryPathStatus(const std::string& path, FolderSearch* parent) {
  Record("QueryPathStatus " + path + fake::InParent(parent));
  const auto found = TheState().nodes.find(path);
  return found == TheState().nodes.end() ? PathStatus::kFailed : found->second.status;
}

FolderSearch* StartFolderSearch(const std::string& pattern, FolderEntry& first,
                                FolderSearch* parent) {
  Record("StartFolderSearch " + pattern + fake::InParent(parent));
  const std::string suffix = "\\*.*";
  if (pattern.size() < suffix.size() || pattern.compare(pattern.size() - 4, 4, suffix) != 0)
    return nullptr;
  const auto found = TheState().nodes.find(pattern.substr(0, pattern.size() - 4));
  if (found == TheState().nodes.end() || !found->second.listable ||
      found->second.status != PathStatus::kFolder)
    return nullptr;
  auto search = std::make_unique<FolderSearch>();
  search->entries = found->second.entries;
  search->break_after = found->second.break_after;
  search->pattern = pattern;
  if (!fake::Fill(*search, first)) return nullptr;  // an empty root: nothing to list
  TheState().open.insert(search.get());
  return search.release();
}

bool ContinueFolderSearch(FolderSearch& search, FolderEntry& next) {
  Record("ContinueFolderSearch " + search.pattern);
  return fake::Fill(search, next);
}

void CloseFolderSearch(FolderSearch* search) {
  Record("CloseFolderSearch " + search->pattern);
  TheState().open.erase(search);
  delete search;
}

bool OpenClipboard() {
  Record("OpenClipboard");
  return TheState().clipboard.open;
}

bool EmptyClipboard() {
  Record("EmptyClipboard");
  return TheState().clipboard.empty;
}

GlobalHandle GlobalAlloc(unsigned flags, std::size_t size) {
  const bool unicode = !TheState().memory.empty();
  if (!(unicode ? TheState().clipboard.alloc_unicode : TheState().clipboard.alloc)) {
    Record("GlobalAlloc " + std::to_string(flags) + " " + std::to_string(size) + " -> null");
    return nullptr;
  }
  TheState().memory.push_back(std::make_unique<fake::Memory>());
  fake::Memory* memory = TheState().memory.back().get();
  memory->bytes.assign(size, '\0');
  memory->unicode = unicode;
  Record("GlobalAlloc " + std::to_string(flags) + " " + std::to_string(size) + " -> " +
         fake::HandleName(memory));
  return memory;
}

void* GlobalLock(GlobalHandle handle) {
  Record("GlobalLock " + fake::HandleName(handle));
  auto* memory = static_cast<fake::Memory*>(handle);
  if (!(memory->unicode ? TheState().clipboard.lock_unicode : TheState().clipboard.lock))
    return nullptr;
  memory->locked = true;
  return memory->bytes.data();
}

void GlobalUnlock(GlobalHandle handle) {
  Record("GlobalUnlock " + fake::HandleName(handle));
  static_cast<fake::Memory*>(handle)->locked = false;
}

bool SetClipboardData(unsigned format, GlobalHandle handle) {
  Record("SetClipboardData " + std::to_string(format) + " " + fake::HandleName(handle));
  const std::string& bytes = static_cast<fake::Memory*>(handle)->bytes;
  if (format == kClipboardUnicodeText) {
    if (!TheState().clipboard.take_unicode) return false;
    std::u16string& units = TheState().taken_units;
    units.assign(bytes.size() / sizeof(char16_t), u'\0');
    std::memcpy(units.data(), bytes.data(), units.size() * sizeof(char16_t));
    return true;
  }
  if (!TheState().clipboard.take) return false;
  TheState().taken = bytes;
  return true;
}

void GlobalFree(GlobalHandle handle) { Record("GlobalFree " + fake::HandleName(handle)); }

void CloseClipboard() { Record("CloseClipboard"); }

std::size_t MultiByteToWideChar(const char* text, std::size_t size, char16_t* units,
                                std::size_t capacity) {
  const std::u16string decoded = fake::DecodeUtf8(text, size);
  std::size_t written = decoded.size();
  if (!TheState().clipboard.convert || (capacity != 0 && capacity < written)) written = 0;
  if (written != 0 && capacity != 0) std::memcpy(units, decoded.data(), written * sizeof(char16_t));
  Record("MultiByteToWideChar " + std::to_string(size) + " " + std::to_string(capacity) + " -> " +
         std::to_string(written));
  return written;
}

bool RunWalk(WalkProgress& progress, const char* caption, const std::function<void()>& walk) {
  TheState().running = &progress;
  walk();
  TheState().running = nullptr;
  Record(std::string("RunWalk [") + caption + "] " + std::to_string(progress.folders) +
         " folders " + std::to_string(progress.files) + " files " +
         std::to_string(progress.extensions) + " extensions" +
         (progress.cancelled ? " cancelled" : ""));
  return !progress.cancelled;
}

int MessageBoxA(void* owner, const char* text, const char* caption, unsigned style) {
  Record(std::string("MessageBoxA ") + (owner == nullptr ? "null" : "owner") + " [" + text + "] [" +
         caption + "] " + std::to_string(style));
  return 1;  // OK
}

}  // namespace tressik
