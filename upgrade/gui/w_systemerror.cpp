#include "upgrade/gui/w_systemerror.h"

#include "base/w_system_error.h"
#include "runtime/dwdef.h"
#include "services/nvo_auxifunc.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdlib>

namespace upgrade {

namespace {

struct Column {
    const char* name;
    const char* label;
    bool multiLine;
};

// The columns of d_systemerror, top to bottom.
constexpr Column kColumns[] = {
    {"errornum", "错误代码：", false}, {"message", "错误信息：", true},  {"where", "对象名称：", false},
    {"object", "部件名称：", false},   {"objectevent", "所在事件：", false}, {"line", "所在行号：", false},
    {"detail", "综合信息：", true},
};

std::string wrap50(const std::string& text) { return nvo_auxifunc().of_get_string(text, 50); }

} // namespace

w_systemerror::w_systemerror(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("系统错误");
    setModal(true);
    resize(int(rt::unitsToPixelsX(2313)), int(rt::unitsToPixelsY(1480)));
    terminate = [] { std::_Exit(1); };
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    for (const Column& c : kColumns) {
        QWidget* w;
        if (c.multiLine) {
            auto* edit = new QPlainTextEdit(this);
            edit->setReadOnly(true);
            edit->setFixedHeight(int(rt::unitsToPixelsY(std::string(c.name) == "message" ? 144 : 336)));
            w = edit;
        } else {
            auto* edit = new QLineEdit(this);
            edit->setReadOnly(true);
            w = edit;
        }
        w->setObjectName(c.name);
        w->setFocusPolicy(Qt::NoFocus);
        auto* label = new QLabel(c.label, this);
        label->setObjectName(QString(c.name) + "_t");
        form->addRow(label, w);
    }
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cb_continue = new QPushButton("继续[&C]", this);
    cb_continue->setToolTip("继续运行程序！");
    cb_exit = new QPushButton("终止[&X]", this);
    cb_exit->setToolTip("终止程序！");
    buttons->addWidget(cb_continue);
    buttons->addWidget(cb_exit);
    layout->addLayout(buttons);
    connect(cb_continue, &QPushButton::clicked, this, &QDialog::accept);
    connect(cb_exit, &QPushButton::clicked, this, [this] { terminate(); });
}

QWidget* w_systemerror::field(const std::string& column) const
{
    return findChild<QWidget*>(QString::fromStdString(column));
}

std::string w_systemerror::item(const std::string& column) const
{
    if (auto* line = qobject_cast<QLineEdit*>(field(column)))
        return line->text().toStdString();
    if (auto* text = qobject_cast<QPlainTextEdit*>(field(column)))
        return text->toPlainText().toStdString();
    return {};
}

void w_systemerror::ue_open(const rt::ErrorInfo& e)
{
    const std::string values[] = {
        std::to_string(e.number), wrap50(e.text), e.windowMenu, e.object, e.event, std::to_string(e.line),
        wrap50(w_system_error::summary(e, true)),
    };
    for (std::size_t i = 0; i < std::size(kColumns); ++i) {
        const QString v = QString::fromStdString(values[i]);
        if (auto* line = qobject_cast<QLineEdit*>(field(kColumns[i].name)))
            line->setText(v);
        else if (auto* text = qobject_cast<QPlainTextEdit*>(field(kColumns[i].name)))
            text->setPlainText(v);
    }
}

void w_systemerror::install()
{
    rt::setSystemErrorHandler([](const rt::ErrorInfo& e) {
        w_systemerror w;
        w.ue_open(e);
        w.exec();
    });
}

} // namespace upgrade
