// brenlo: the calendar tool with lunar dates, a program of its own.
#include "runtime/gui/application.h"
#include "tools/calendar/mainform.h"

int main(int argc, char** argv)
{
    rt::Application app(argc, argv);
    rt::installQtTranslations();
    QApplication::setApplicationName(QStringLiteral("brenlo"));
    calendar::TMainform form;
    form.show();
    return QApplication::exec();
}
