#pragma once
// The window a dialog of the run time belongs to. Every window of the
// programs stays on top of the desktop, so a dialog opened without its owner
// would land behind the window that asked for it and the program would look
// frozen: each dialog is given the asking window as its parent and, when that
// window stays on top, the same band.
#include <QPointer>

#include <utility>

class QWidget;

namespace rt {

// The window that asks for a dialog now: the given window when there is one,
// else the modal window in front, the active window, or the last window of
// the program that was active and is still shown; nullptr when none is.
QWidget* dialogOwner(QWidget* asking = nullptr);

// Puts `dialog` (a top-level dialog or message box, not yet shown) in front
// of `owner`: its parent the owner's window, and on top of the desktop when
// the owner or any shown window of the program is.
void standInFrontOf(QWidget& dialog, QWidget* owner);

// A dialog made for one run, on the heap: the owner it stands in front of
// may go while it is up and take the dialog with it, which a dialog on the
// stack would not survive. Test with `alive()` after its exec().
template <class Dialog>
class OwnedDialog {
public:
    template <class... Args>
    explicit OwnedDialog(Args&&... args) : dialog_(new Dialog(std::forward<Args>(args)...))
    {
    }
    ~OwnedDialog() { delete dialog_.data(); }
    OwnedDialog(const OwnedDialog&) = delete;
    OwnedDialog& operator=(const OwnedDialog&) = delete;
    Dialog* operator->() const { return dialog_.data(); }
    Dialog& operator*() const { return *dialog_; }
    bool alive() const { return !dialog_.isNull(); }

private:
    QPointer<Dialog> dialog_;
};

// Starts following which window of the program is active (done by the
// program's application object; tests that make their own call it).
void followActiveWindows();

} // namespace rt
