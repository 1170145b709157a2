#pragma once
// File names the services take from settings and callers: an absolute path
// stands as it is, anything else is a path of the installation folder.
#include <optional>
#include <string>
#include <string_view>

namespace svc {

// nullopt for a relative name that would climb out of the installation folder.
std::optional<std::string> installOrAbsolutePath(std::string_view name);

} // namespace svc
