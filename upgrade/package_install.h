#pragma once
// Putting an unpacked package in place: the files come from a staging folder
// and replace the installed ones only as a whole, also across a crash.
//
// An install keeps its own folder (`installFolder`): the journal of the moves
// it is about to make, written and flushed to disk before the first of them,
// and `replaced/`, where every installed file it replaces waits until the
// whole package is in. Removing the journal commits the install. A journal
// found later belongs to an install that never finished: it is undone before
// anything else is installed.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

namespace upgrade {

// True when everything under `staging` is a plain file or folder (no link,
// device, pipe or socket).
bool stagingIsPlain(const std::filesystem::path& staging);

// The points an install passes that change the disk: the journal laid, each
// rename done (`renames` counts them from 1), the install committed.
enum class InstallStep { Journalled, Renamed, Committed };
using InstallSteps = std::function<void(InstallStep step, std::size_t renames)>;

// Moves every file under `staging` to the same place under `target` by
// rename. An interrupted install left in `installFolder` is undone first;
// when that fails nothing is moved. When any move fails, every moved file is
// taken out again, every replaced one put back and every folder made for the
// package removed, so the installation is as it was. `steps`, when set, is
// called at each point of InstallStep.
bool moveIntoPlace(const std::filesystem::path& staging, const std::filesystem::path& target,
                   const std::filesystem::path& installFolder, std::string* why = nullptr,
                   const InstallSteps& steps = {});

enum class Undone { Nothing, Undone, Failed };
// Undoes the install whose journal is in `installFolder`: every file it
// replaced goes back to its place under `target`, every file and folder it
// brought is removed, then the journal and the folder are cleared. Nothing
// when there was no journal (a folder left by a finished install is
// cleared). Failed, with the reason, when a file could not be put back or the
// journal cannot be read: the journal and the kept files then stay for the
// next try.
Undone undoInterruptedInstall(const std::filesystem::path& target, const std::filesystem::path& installFolder,
                              std::string* why = nullptr);

} // namespace upgrade
