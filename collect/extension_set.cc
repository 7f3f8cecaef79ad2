// Adding the extension of a path to the set.
#include "collect/extension_set.h"

namespace tressik {

void AddExtension(ExtensionSet& set, std::string_view path) {
  const std::size_t dot = path.rfind('.');
  const std::string_view extension =
      dot == std::string_view::npos ? std::string_view("(null)") : path.substr(dot + 1);
  // Look up before copying: almost every file brings an extension the set has.
  // The first member not below it is equal exactly when it is not above it.
  const auto at = set.lower_bound(extension);
  if (at == set.end() || set.key_comp()(extension, *at)) set.emplace_hint(at, extension);
}

}  // namespace tressik
