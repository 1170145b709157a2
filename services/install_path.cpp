#include "services/install_path.h"

#include "runtime/installation.h"

namespace svc {

std::optional<std::string> installOrAbsolutePath(std::string_view name)
{
    if (!name.empty() && name.front() == '/')
        return std::string(name);
    return rt::installPath(name);
}

} // namespace svc
