// A recording stand-in for the system, linked into the unit tests in place of
// a real platform layer. It serves a scripted file system and clipboard and
// writes down every call it gets, in order.
#pragma once

#include <string>
#include <vector>

namespace tressik::fake {

// Every call so far, one line each: the call's name, then its arguments. A
// call given a parent search ends in " in " and the parent's pattern.
std::vector<std::string>& Calls();

// Forgets the file system, the clipboard script and the calls.
void Reset();

// File system. A folder's entries come in the order given; list "." and ".."
// where the search should deliver them.
void AddFile(const std::string& path);
void AddFolder(const std::string& path, const std::vector<std::string>& entries);
// The folder's search fails to start.
void AddUnlistableFolder(const std::string& path);
// The folder's search breaks off after delivering `entries` entries.
void BreakSearchAfter(const std::string& path, int entries);
// Searches started and not yet closed.
int OpenSearches();

// Progress. The walk runs inline, on the calling thread, and a RunWalk call
// is recorded with the counts the walk left. The user cancels as soon as a
// call that starts with `call` has been recorded.
void CancelOnCall(const std::string& call);

// Clipboard. Each flag says whether that call succeeds: the first group for
// the 8-bit text (the first memory object allocated since Reset), the second
// for the Unicode text (every later one).
struct ClipboardScript {
  bool open = true;
  bool empty = true;
  bool alloc = true;
  bool lock = true;
  bool take = true;     // SetClipboardData
  bool convert = true;  // MultiByteToWideChar
  bool alloc_unicode = true;
  bool lock_unicode = true;
  bool take_unicode = true;
};
ClipboardScript& Clipboard();
// The bytes of the memory object the clipboard took last as 8-bit text, ""
// when none.
std::string ClipboardBytes();
// The units of the memory object the clipboard took last as Unicode text, u""
// when none. The fake's ANSI code page is UTF-8.
std::u16string ClipboardUnits();

}  // namespace tressik::fake
