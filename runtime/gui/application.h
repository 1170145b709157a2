#pragma once
// The Qt application of every program, with the error net at the event loop,
// and the queue of posted events (`post`).
#include <QApplication>
#include <functional>
#include <memory>
#include <string>

namespace rt {

class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    // A C++ exception that escapes any handler Qt delivers ends in the
    // system-error event instead of ending the program.
    bool notify(QObject* receiver, QEvent* event) override;
};

// Makes sure a QApplication exists (tests and tools that start none).
// Returns the running one.
QApplication* ensureApplication();

// Loads Qt's own Chinese texts (standard buttons, the file, print and colour
// dialogs) into the running application; every program calls it at start.
// False when the translation file is not installed: Qt's texts stay English.
bool installQtTranslations();

// Queues a handler behind the current one, as the run time's `post` does.
// It runs under the error guard with the names given. When `alive` is set
// and has expired by then, the handler is dropped (its window has gone).
void post(std::function<void()> handler, std::string windowMenu, std::string object,
          std::string event, std::weak_ptr<void> alive = {});

// Runs every posted handler and pending Qt event (tests and modal loops).
void processPosted();

} // namespace rt
