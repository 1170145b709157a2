#include "frame/workspace/frame_backup.h"

#include "frame/frame_globals.h"
#include "frame/nvo_database.h"
#include "runtime/gui/window.h"
#include "runtime/transaction.h"
#include "services/datasource.h"
#include "services/nvo_profile.h"
#include "services/install_path.h"
#include "runtime/text.h"

#include <chrono>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

namespace frm {

std::string of_get_pathname()
{
    const auto row = rt::sqlca().selectInto("SELECT path FROM tn000021 WHERE upper(fpbm) = upper(?)",
                                            {rt::Value(gs_backuppath_bm)});
    if (!row || row->empty() || (*row)[0].isNull()) return {};
    return (*row)[0].toString();
}

bool backupFolderExists(const std::string& path)
{
    if (rt::trim(path).empty()) return false;
    std::string folder = path;
    for (char& c : folder)
        if (c == '\\') c = '/';
    const auto dir = svc::installOrAbsolutePath(folder);
    std::error_code ec;
    return dir && fs::is_directory(*dir, ec);
}

bool of_backup_database(rt::Window* frame, const std::string& is_pathname, const std::function<void()>& pause)
{
    const auto source = svc::lookupDataSource("tolvmern" + gs_database_version);
    if (frame) frame->hide();
    nvo_database().of_database_close(false);
    if (pause)
        pause();
    else
        std::this_thread::sleep_for(std::chrono::seconds(1));
    if (!source || !backupFolderExists(is_pathname)) return false;
    std::error_code ec;
    const auto file = svc::installOrAbsolutePath(source->database);
    if (!file || !fs::is_regular_file(*file, ec)) return false;
    return nvo_profile().of_compactandrepairaccessdb(source->database, source->password, is_pathname, "backup.mdb",
                                                     source->password, true, false);
}

} // namespace frm
