// Starts a program with an exact command line, as Explorer or a shortcut
// would, waits for it and exits with its exit code. For the end-to-end tests.
//
// Usage: launcher PROGRAM COMMAND_LINE_FILE FOLDER
// The command line is the whole content of COMMAND_LINE_FILE, byte for byte;
// FOLDER becomes the program's current folder. Exits with 125 when the
// program cannot be started and 124 when it runs longer than a minute.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr DWORD kLongestRunMs = 60 * 1000;

bool ReadWholeFile(const char* path, std::string& bytes) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return false;
  char buffer[4096];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
  std::fclose(file);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string command_line;
  if (argc != 4 || !ReadWholeFile(argv[2], command_line)) {
    std::fprintf(stderr, "usage: launcher PROGRAM COMMAND_LINE_FILE FOLDER\n");
    return 125;
  }
  std::vector<char> writable(command_line.begin(), command_line.end());
  writable.push_back('\0');  // CreateProcessA may write into the command line
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessA(argv[1], writable.data(), nullptr, nullptr, FALSE, 0, nullptr, argv[3],
                        &startup, &process)) {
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
