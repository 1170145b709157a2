#pragma once
// Stand-in pictures for an installation laid out on this machine: every
// picture file the frame's windows name, at the size the window shows it,
// with its name written on it. Later windows add their files to the table.
#include <string>

namespace frm {

// Writes the pictures into `imageDir` (the installation's image/ folder);
// existing files are left as they are. False when a file cannot be written.
bool writeStandInPictures(const std::string& imageDir);

} // namespace frm
