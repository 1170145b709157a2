#pragma once
// A shown window holding one drawn button, without the focus, counting the
// button's clicks: the ground of the drawn-button tests.
#include "runtime/gui/application.h"
#include "runtime/gui/window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <memory>

struct DrawnHostWindow : rt::Window {
    DrawnHostWindow() : rt::Window("w_host") {}
};

template <class Button>
class DrawnHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rt::ensureApplication();
        host = std::make_unique<DrawnHostWindow>();
        host->widget()->resize(400, 200);
        b = std::make_unique<Button>(*host, "cb_1");
        b->setPosition(0, 0);
        b->onClicked = [this] {
            ++clicks;
            focusedAtClick = b->widget()->hasFocus();
            return 0L;
        };
        host->widget()->show();
        QApplication::processEvents();
        w = b->widget();
        w->clearFocus();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        b.reset();
        host.reset();
    }
    void settle() { rt::processPosted(); }
    QColor at(int x, int y) const { return b->face().pixelColor(x, y); }

    std::unique_ptr<DrawnHostWindow> host;
    std::unique_ptr<Button> b;
    QWidget* w = nullptr;
    int clicks = 0;
    bool focusedAtClick = false;
};
