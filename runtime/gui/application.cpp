#include "runtime/gui/application.h"

#include "runtime/gui/dialog_owner.h"
#include "runtime/gui/fonts.h"
#include "runtime/gui/runtime_error.h"
#include "runtime/print_target.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QLibraryInfo>
#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QPrinterInfo>
#include <QTranslator>

namespace rt {

namespace {

const QEvent::Type kPostedType = static_cast<QEvent::Type>(QEvent::registerEventType());

struct PostedEvent : QEvent {
    PostedEvent() : QEvent(kPostedType) {}
    std::function<void()> handler;
    std::string windowMenu, object, event;
    std::weak_ptr<void> alive;
    bool watched = false;
};

// Receives the posted events; one per thread of the GUI (only the GUI thread).
class Dispatcher : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (e->type() != kPostedType) return QObject::event(e);
        auto* p = static_cast<PostedEvent*>(e);
        if (p->watched && p->alive.expired()) return true;
        runGuarded(p->windowMenu, p->object, p->event, p->handler);
        return true;
    }
};

Dispatcher& dispatcher()
{
    static Dispatcher* d = new Dispatcher;   // lives as long as the program
    return *d;
}

// Data windows name the desktop's default printer when no other is chosen.
void installPrinterLookup()
{
    setDefaultPrinterLookup([] { return QPrinterInfo::defaultPrinterName().toStdString(); });
}

int gArgc = 1;
char gArg0[] = "fi";
char* gArgv[] = {gArg0, nullptr};

} // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    installPrinterLookup();
    followActiveWindows();
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        raiseSystemError(describeCurrentException(ScriptScope::current()));
        return false;
    }
}

QApplication* ensureApplication()
{
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        installPrinterLookup();
        followActiveWindows();
        return app;
    }
    auto* app = new Application(gArgc, gArgv);
    return app;
}

bool installQtTranslations()
{
    QApplication* app = ensureApplication();
    static QPointer<QTranslator> installed;
    if (installed) return true;
    auto* translator = new QTranslator(app);
    if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), "qtbase", "_",
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return true;
}

void post(std::function<void()> handler, std::string windowMenu, std::string object,
          std::string event, std::weak_ptr<void> alive)
{
    auto* e = new PostedEvent;
    e->handler = std::move(handler);
    e->windowMenu = std::move(windowMenu);
    e->object = std::move(object);
    e->event = std::move(event);
    // A default weak pointer (no owner at all) means "not tied to a window".
    const std::weak_ptr<void> none;
    e->watched = alive.owner_before(none) || none.owner_before(alive);
    e->alive = std::move(alive);
    QCoreApplication::postEvent(&dispatcher(), e);
}

void processPosted()
{
    // Handlers may post further handlers; run until the queue is quiet.
    for (int i = 0; i < 50; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (!QCoreApplication::instance()) return;
    }
}

} // namespace rt
