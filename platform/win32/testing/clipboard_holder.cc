// For the end-to-end tests: holds the clipboard open, as another program
// may, while Tressik tries to copy its list.
//
// Usage: clipboard_holder MILLISECONDS READY_FILE
// Opens the clipboard, then creates READY_FILE; once Tressik's clipboard
// owner window exists (it tries to open the clipboard right after making it),
// or after 60 s, holds on MILLISECONDS more and closes the clipboard.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: clipboard_holder MILLISECONDS READY_FILE\n");
    return 2;
  }
  const HWND own = ::CreateWindowExW(0, L"STATIC", L"holder", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                     nullptr, nullptr);
  if (!::OpenClipboard(own)) return 1;
  std::FILE* ready = std::fopen(argv[2], "wb");
  if (ready != nullptr) std::fclose(ready);
  for (int waited = 0; waited < 60000; waited += 5) {
    if (::FindWindowExW(HWND_MESSAGE, nullptr, L"Static", L"Tressik clipboard owner") != nullptr)
      break;
    ::Sleep(5);
  }
  ::Sleep(static_cast<DWORD>(std::atoi(argv[1])));
  ::CloseClipboard();
  return 0;
}
