#pragma once
// The system-error window of the upgrade and companion programs: the run
// time's error record in a read-only form with a summary sentence, and the
// choice to go on or to end the program.
#include "runtime/gui/runtime_error.h"

#include <QDialog>

#include <functional>
#include <string>

class QPushButton;
class QWidget;

namespace upgrade {

class w_systemerror : public QDialog {
public:
    explicit w_systemerror(QWidget* parent = nullptr);

    // Fills the form from an error record (the window's ue_open).
    void ue_open(const rt::ErrorInfo& e);
    // The text a column shows ("errornum", "message", "where", "object",
    // "objectevent", "line", "detail").
    std::string item(const std::string& column) const;

    QPushButton* cb_continue = nullptr;
    QPushButton* cb_exit = nullptr;
    // Ends the program at once (终止[&X]); tests replace it.
    std::function<void()> terminate;

    // Makes this window the program's systemerror event.
    static void install();

private:
    QWidget* field(const std::string& column) const;
};

} // namespace upgrade
