#pragma once
// Putting an unpacked package in place: the files come from a staging folder
// and replace the installed ones only as a whole.
#include <filesystem>
#include <string>

namespace upgrade {

// True when everything under `staging` is a plain file or folder (no link,
// device, pipe or socket).
bool stagingIsPlain(const std::filesystem::path& staging);

// Moves every file under `staging` to the same place under `target` by
// rename. Each replaced file is kept aside in `aside` until the whole package
// is in; when any move fails, every moved file is taken out again, every
// replaced one put back and every folder made for the package removed, so
// the installation is as it was. `aside` is emptied first and afterwards.
bool moveIntoPlace(const std::filesystem::path& staging, const std::filesystem::path& target,
                   const std::filesystem::path& aside, std::string* why = nullptr);

} // namespace upgrade
