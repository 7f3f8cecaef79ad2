// Where the desktop module lies.
#include "platform/gtk/module_folder.h"

#include <dlfcn.h>

namespace tressik {

std::string ModuleFolder() {
  Dl_info module;
  if (dladdr(reinterpret_cast<const void*>(&ModuleFolder), &module) == 0 ||
      module.dli_fname == nullptr) {
    return "";
  }
  const std::string path = module.dli_fname;
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

}  // namespace tressik
