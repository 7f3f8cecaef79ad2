// Finds the desktop module beside the program or in its installed folder,
// and opens the display through it.
#include "platform/gtk/desktop_loader.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace tressik {
namespace {

bool IsSet(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && value[0] != '\0';
}

// The folder of the running program, with its trailing "/"; "" when unknown.
std::string ProgramFolder() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof path) return "";
  const std::string program(path, static_cast<std::size_t>(length));
  return program.substr(0, program.rfind('/') + 1);
}

// The module lies beside the program in the build tree; once installed, it is
// found by the path from the program's folder to the module's folder that the
// build computed from the install folders, whatever the prefix.
void* LoadModule() {
  const std::string folder = ProgramFolder();
  if (folder.empty()) return nullptr;
  for (const char* place : {TRESSIK_MODULE_NAME, TRESSIK_INSTALLED_MODULE}) {
    // GTK cannot be unloaded safely, so a module once loaded stays for the run.
    void* module = dlopen((folder + place).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module != nullptr) return module;
  }
  return nullptr;
}

const TressikDesktop* OpenDesktop() {
  if (!IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY")) return nullptr;
  void* module = LoadModule();
  if (module == nullptr) return nullptr;
  using OpenFunction = const TressikDesktop* (*)();
  const auto open = reinterpret_cast<OpenFunction>(dlsym(module, TRESSIK_OPEN_DESKTOP_SYMBOL));
  return open != nullptr ? open() : nullptr;
}

}  // namespace

const TressikDesktop* Desktop() {
  static const TressikDesktop* const desktop = OpenDesktop();
  return desktop;
}

}  // namespace tressik
