#pragma once
// For a test of a list export: the save dialog answers from a script and
// "look at it now" is recorded instead of starting the desktop's program.
// The workbook writer's test hook is cleared when the test ends.
#include "runtime/default_program.h"
#include "runtime/file_dialog.h"
#include "services/spreadsheet_export.h"

struct ScriptedExportDialogs {
    ScriptedExportDialogs() = default;
    ScriptedExportDialogs(const ScriptedExportDialogs&) = delete;
    ScriptedExportDialogs& operator=(const ScriptedExportDialogs&) = delete;
    ~ScriptedExportDialogs() { fiservices::setBeforeReplaceHook(nullptr); }

    rt::ScriptedFileDialogService files;
    rt::RecordingDocumentViewer viewer;

private:
    rt::ScopedFileDialogService dialogs_{rt::fileDialogService(), files};
    rt::ScopedDocumentViewer viewing_{rt::documentViewer(), viewer};
};
