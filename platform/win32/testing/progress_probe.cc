// For the tests of a long walk: watches the windows captioned "Tressik" and
// writes down what a user sees of them.
//
// Usage: progress_probe FOLDER ACTION
// Waits up to 60 s for a window captioned "Tressik". ACTION:
//   counts  the progress window (the one with Cancel): writes "counts" in
//           FOLDER, its three counts now and 0.8 s later, one set a line.
//   click   the same, then clicks Cancel.
//   close   the same, then closes the window as its close button does.
//   watch   writes "ready" in FOLDER at once, then watches until the
//           report's box (the one with OK) shows, and writes "watched": "progress" when a progress
//           window showed before it, "box alone" otherwise.
// Exits with 1 when no such window shows.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

constexpr int kCountIds[] = {101, 102, 103};

bool WriteFile(const std::string& folder, const char* name, const std::string& bytes) {
  std::FILE* file = std::fopen((folder + "\\" + name).c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

// The visible window captioned "Tressik" that has a button `button`, or null.
HWND FindWithButton(int button) {
  for (HWND window = ::FindWindowW(nullptr, L"Tressik"); window != nullptr;
       window = ::FindWindowExW(nullptr, window, nullptr, L"Tressik")) {
    if (::IsWindowVisible(window) && ::GetDlgItem(window, button) != nullptr) return window;
  }
  return nullptr;
}

HWND AwaitWithButton(int button) {
  for (int tick = 0; tick < 6000; ++tick) {
    if (HWND window = FindWithButton(button)) return window;
    ::Sleep(10);
  }
  return nullptr;
}

std::string Counts(HWND window) {
  std::string line;
  for (int id : kCountIds) {
    char text[64] = "";
    ::GetDlgItemTextA(window, id, text, sizeof text);
    line += std::string(line.empty() ? "" : " ") + text;
  }
  return line + "\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::string folder = argv[1], action = argv[2];
  if (action == "watch") {
    if (!WriteFile(folder, "ready", "")) return 1;
    bool saw_progress = false;
    for (int tick = 0; tick < 6000; ++tick) {
      saw_progress = saw_progress || FindWithButton(IDCANCEL) != nullptr;
      if (FindWithButton(IDOK) != nullptr)
        return WriteFile(folder, "watched", saw_progress ? "progress" : "box alone") ? 0 : 1;
      ::Sleep(1);
    }
    return 1;
  }
  const HWND window = AwaitWithButton(IDCANCEL);
  if (window == nullptr) return 1;
  std::string counts = Counts(window);
  ::Sleep(800);
  counts += Counts(window);
  if (!WriteFile(folder, "counts", counts)) return 1;
  if (action == "click") ::SendMessageW(::GetDlgItem(window, IDCANCEL), BM_CLICK, 0, 0);
  if (action == "close") ::PostMessageW(window, WM_CLOSE, 0, 0);
  return 0;
}
