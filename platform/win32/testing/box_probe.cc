// For the end-to-end tests: finds the box captioned "Tressik" and writes
// down what a user sees of it, and what the clipboard holds while it shows.
//
// Usage: box_probe FOLDER
//        box_probe --clipboard FOLDER
// Waits up to 60 s for the box, then writes in FOLDER: "box", lines of
// "name left top right bottom" for the box, the OK button and the work area
// of the box's monitor, in screen pixels; "text", the box's text in UTF-8;
// "clipboard-text", the clipboard's 8-bit text as it is, read as a program
// that is not Unicode reads it; "clipboard-unicode", its Unicode text in
// UTF-8. Exits with 1 when no box shows. With --clipboard it writes only
// the clipboard's two texts, at once.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

bool WriteFile(const std::string& folder, const char* name, const std::string& bytes) {
  std::FILE* file = std::fopen((folder + "\\" + name).c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size,
                        nullptr, nullptr);
  return bytes;
}

std::string RectLine(const char* name, const RECT& rect) {
  char line[128];
  std::snprintf(line, sizeof line, "%s %ld %ld %ld %ld\n", name, rect.left, rect.top, rect.right,
                rect.bottom);
  return line;
}

std::wstring WindowText(HWND window) {
  const LRESULT size = ::SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
  std::wstring text(static_cast<std::size_t>(size) + 1, L'\0');
  const LRESULT got =
      ::SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(got));
  return text;
}

// The clipboard's two texts; the box's program may hold it for a moment.
void ReadClipboard(std::string& text, std::wstring& unicode) {
  for (int attempt = 0; attempt < 100 && !::OpenClipboard(nullptr); ++attempt) ::Sleep(20);
  if (HANDLE memory = ::GetClipboardData(CF_TEXT)) {
    if (const char* bytes = static_cast<const char*>(::GlobalLock(memory))) {
      text = bytes;
      ::GlobalUnlock(memory);
    }
  }
  if (HANDLE memory = ::GetClipboardData(CF_UNICODETEXT)) {
    if (const wchar_t* units = static_cast<const wchar_t*>(::GlobalLock(memory))) {
      unicode = units;
      ::GlobalUnlock(memory);
    }
  }
  ::CloseClipboard();
}

}  // namespace

bool WriteClipboard(const std::string& folder) {
  std::string text;
  std::wstring unicode;
  ReadClipboard(text, unicode);
  return WriteFile(folder, "clipboard-text", text) &&
         WriteFile(folder, "clipboard-unicode", Utf8(unicode));
}

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--clipboard") return WriteClipboard(argv[2]) ? 0 : 1;
  if (argc != 2) {
    std::fprintf(stderr, "usage: box_probe [--clipboard] FOLDER\n");
    return 2;
  }
  // The box is the dialog with OK; a long walk's window, shown before it
  // under the same caption, has Cancel instead.
  HWND box = nullptr;
  for (int attempt = 0; attempt < 600 && box == nullptr; ++attempt) {
    box = ::FindWindowW(L"#32770", L"Tressik");
    if (box == nullptr || !::IsWindowVisible(box) || ::GetDlgItem(box, IDOK) == nullptr) {
      box = nullptr;
      ::Sleep(100);
    }
  }
  if (box == nullptr) return 1;
  ::Sleep(200);  // laid out and shown
  RECT box_rect;
  RECT ok_rect;
  ::GetWindowRect(box, &box_rect);
  ::GetWindowRect(::GetDlgItem(box, IDOK), &ok_rect);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  ::GetMonitorInfoW(::MonitorFromWindow(box, MONITOR_DEFAULTTONEAREST), &monitor);
  const std::string folder = argv[1];
  const bool written =
      WriteClipboard(folder) &&
      WriteFile(folder, "box",
                RectLine("box", box_rect) + RectLine("ok", ok_rect) +
                    RectLine("work", monitor.rcWork) + RectLine("screen", monitor.rcMonitor)) &&
      WriteFile(folder, "text", Utf8(WindowText(::GetDlgItem(box, 0xFFFF))));
  return written ? 0 : 1;
}
