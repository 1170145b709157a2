#include "runtime/gui/qt_message_service.h"

#include "runtime/gui/application.h"
#include "runtime/gui/dialog_owner.h"

#include <QMessageBox>
#include <QPushButton>
#include <vector>

namespace rt {

namespace {


std::vector<QMessageBox::StandardButton> buttonsOf(Buttons b)
{
    switch (b) {
    case Buttons::OK: return {QMessageBox::Ok};
    case Buttons::OKCancel: return {QMessageBox::Ok, QMessageBox::Cancel};
    case Buttons::YesNo: return {QMessageBox::Yes, QMessageBox::No};
    case Buttons::YesNoCancel: return {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
    case Buttons::RetryCancel: return {QMessageBox::Retry, QMessageBox::Cancel};
    case Buttons::AbortRetryIgnore: return {QMessageBox::Abort, QMessageBox::Retry, QMessageBox::Ignore};
    }
    return {QMessageBox::Ok};
}

QMessageBox::Icon iconOf(Icon i)
{
    switch (i) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Exclamation: return QMessageBox::Warning;
    case Icon::StopSign: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    case Icon::None: return QMessageBox::NoIcon;
    }
    return QMessageBox::NoIcon;
}

// Chinese captions, as the system's boxes show them.
QString captionOf(QMessageBox::StandardButton b)
{
    switch (b) {
    case QMessageBox::Ok: return QString::fromUtf8("确定");
    case QMessageBox::Cancel: return QString::fromUtf8("取消");
    case QMessageBox::Yes: return QString::fromUtf8("是(&Y)");
    case QMessageBox::No: return QString::fromUtf8("否(&N)");
    case QMessageBox::Retry: return QString::fromUtf8("重试(&R)");
    case QMessageBox::Abort: return QString::fromUtf8("中止(&A)");
    case QMessageBox::Ignore: return QString::fromUtf8("忽略(&I)");
    default: return {};
    }
}

} // namespace

int QtMessageService::show(const MessageRequest& request)
{
    ensureApplication();
    QWidget* owner = dialogOwner();
    OwnedDialog<QMessageBox> box(owner);
    box->setWindowTitle(QString::fromStdString(request.title));
    box->setText(QString::fromStdString(request.text));
    box->setIcon(iconOf(request.icon));
    box->setWindowFlag(Qt::WindowStaysOnTopHint);
    standInFrontOf(*box, owner);
    const auto set = buttonsOf(request.buttons);
    std::vector<QAbstractButton*> made;
    for (auto b : set) {
        QPushButton* pb = box->addButton(b);
        pb->setText(captionOf(b));
        made.push_back(pb);
    }
    const int def = (request.defaultButton >= 1 && request.defaultButton <= static_cast<int>(made.size()))
                        ? request.defaultButton
                        : 1;
    box->setDefaultButton(static_cast<QPushButton*>(made[def - 1]));
    // Closing the box without a button answers the last (cancelling) one when
    // the set has Cancel, else the default.
    box->setEscapeButton(made.back());
    box->exec();
    // A box whose window went while it was up answers as if closed.
    if (!box.alive()) return static_cast<int>(made.size());
    QAbstractButton* clicked = box->clickedButton();
    for (size_t i = 0; i < made.size(); ++i)
        if (made[i] == clicked) return static_cast<int>(i) + 1;
    return def;
}

void installQtMessageService()
{
    static QtMessageService service;
    setMessageService(&service);
}

} // namespace rt
