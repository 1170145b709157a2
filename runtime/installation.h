#pragma once
// The installation folder and the paths inside it.
//
// The folder is, in this order: what setInstallDir() was given; $FI_INSTALL_DIR;
// the folder of the running executable; the current folder. Paths of the
// installation ("database/tolvmern.db", "ini/config.ini", ".\iniA\", ...) are
// written relative to it, with '/' or '\' as separator; installPath() turns
// them into paths with '/' and refuses any that would leave the folder.
#include <optional>
#include <string>
#include <string_view>

namespace rt {

// Fixes the folder for the rest of the run (an empty text goes back to the default).
void setInstallDir(const std::string& dir);
// The folder, absolute, without a trailing '/'.
std::string installDir();

// The installation folder joined with `relative`; nullopt for an absolute
// path, a drive letter, or ".." steps that climb out of the folder.
std::optional<std::string> installPath(std::string_view relative);

// `relative` cleaned up: '/' separators, no "." steps, ".." steps folded in;
// nullopt when it is absolute or climbs out.
std::optional<std::string> normalizeRelativePath(std::string_view relative);

} // namespace rt
