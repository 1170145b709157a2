#pragma once
// The frame's own steps around the database when its main window opens and
// closes: the backup folder of the installation (a row of tn000021), and the
// backup at closing, which compacts the working database into "backup.mdb"
// there and puts the checked copy back in place.
#include <functional>
#include <string>

namespace rt {
class Window;
}

namespace frm {

// The backup folder stored under the frame's key (letter case aside); "" when
// there is no row or it cannot be read.
std::string of_get_pathname();

// Whether `path` (as stored, backslashes and all; relative to the
// installation folder unless absolute) names an existing folder.
bool backupFolderExists(const std::string& path);

// What the closing window does before compacting: hides `frame`, closes the
// shared connection, and waits (`pause`, one second by default, so that the
// file is released). Then, when `is_pathname` names an existing folder and
// the working database exists, compacts it into `is_pathname`/backup.mdb and
// writes the compacted copy back. True only when both were done; a failure
// leaves the working file and the previous backup as they were.
bool of_backup_database(rt::Window* frame, const std::string& is_pathname,
                        const std::function<void()>& pause = {});

} // namespace frm
