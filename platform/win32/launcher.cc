// Starts a program with an exact command line, as Explorer or a shortcut
// would, through CreateProcessW, waits for it and exits with its exit code.
// For the end-to-end tests.
//
// Usage: launcher PROGRAM COMMAND_LINE_FILE FOLDER
// The command line is the whole content of COMMAND_LINE_FILE, read as UTF-8,
// so that it can hold any character a dropped name holds; FOLDER becomes the
// program's current folder. Exits with 125 when the program cannot be
// started or the file is not UTF-8, and 124 when the program runs longer
// than three minutes.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr DWORD kLongestRunMs = 180 * 1000;

bool ReadWholeFile(const char* path, std::string& bytes) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return false;
  char buffer[4096];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
  std::fclose(file);
  return true;
}

// `bytes` as UTF-16; false when they are not UTF-8.
bool FromUtf8(const std::string& bytes, std::wstring& text) {
  if (bytes.empty()) return true;
  const int size = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(),
                                         static_cast<int>(bytes.size()), nullptr, 0);
  if (size <= 0) return false;
  text.resize(static_cast<std::size_t>(size));
  return ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(),
                               static_cast<int>(bytes.size()), text.data(), size) == size;
}

// An argument of this program, in the ANSI code page, as UTF-16.
std::wstring FromAnsi(const char* text) {
  const int size = ::MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size > 0 ? size : 1), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), size);
  wide.pop_back();  // the NUL
  return wide;
}

}  // namespace

int main(int argc, char** argv) {
  std::string bytes;
  std::wstring command_line;
  if (argc != 4 || !ReadWholeFile(argv[2], bytes) || !FromUtf8(bytes, command_line)) {
    std::fprintf(stderr, "usage: launcher PROGRAM COMMAND_LINE_FILE FOLDER (a UTF-8 file)\n");
    return 125;
  }
  std::vector<wchar_t> writable(command_line.begin(), command_line.end());
  writable.push_back(L'\0');  // CreateProcessW may write into the command line
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(FromAnsi(argv[1]).c_str(), writable.data(), nullptr, nullptr, FALSE, 0,
                        nullptr, FromAnsi(argv[3]).c_str(), &startup, &process)) {
    std::fprintf(stderr, "launcher: cannot start %s (error %lu)\n", argv[1], ::GetLastError());
    return 125;
  }
  ::CloseHandle(process.hThread);
  DWORD exit_code = 124;
  if (::WaitForSingleObject(process.hProcess, kLongestRunMs) == WAIT_OBJECT_0) {
    ::GetExitCodeProcess(process.hProcess, &exit_code);
  } else {
    ::TerminateProcess(process.hProcess, 124);
  }
  ::CloseHandle(process.hProcess);
  return static_cast<int>(exit_code);
}
