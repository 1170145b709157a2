#pragma once
// The folder in which the frame leaves its database backup: shown from
// tn000021, chosen with the folder dialog, stored under the frame's key. The
// window does not close while the stored folder is unusable, so the frame's
// start does not go on without one.
//
// Only the administrator changes the folder; anyone else may have the window
// only while the stored folder is unusable (the frame's start-up case).
#include "base/uo_picture.h"
#include "base/uo_singlelineedit.h"
#include "base/w_ancestor.h"

#include <optional>
#include <string>

class w_system_backuppath : public w_ancestor {
public:
    w_system_backuppath();

    uo_singlelineedit sle_path;
    uo_picture p_back;
    uo_picture p_brower;
    uo_picture p_exit;
    uo_picture p_save;

    long open() override;
    void ue_open() override;
    long closequery() override;

    // The stored folder: nullopt for a NULL path, "" when there is no row or
    // the read failed.
    std::optional<std::string> wf_get_pathname();

    long p_brower_clicked();
    long p_save_clicked();
    long p_exit_clicked();

    // Whether `path` names an existing folder (a null or empty one does not).
    static bool usableFolder(const std::optional<std::string>& path);

private:
    struct Stored {
        long sqlcode = 0;
        std::optional<std::string> path;
    };
    Stored readStored();
};
