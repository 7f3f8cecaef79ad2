// Where the desktop module lies, and with it the files it brings along.
#pragma once

#include <string>

namespace tressik {

// The folder of the loaded desktop module, with its trailing "/"; "" when it
// cannot be told. In the build tree as where it is installed, the keeper
// lies there too.
std::string ModuleFolder();

}  // namespace tressik
