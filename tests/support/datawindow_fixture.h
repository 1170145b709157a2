#pragma once
// A data-window control on an open host window, driven headless: the widget
// application exists, message boxes are scripted, the control shows a
// definition with the rows the test puts in and holds the focus.
#include "runtime/gui/application.h"
#include "runtime/gui/datawindow.h"
#include "runtime/gui/window.h"
#include "runtime/messagebox.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace fitest {

// `Control` is the data-window control class (rt::DataWindow or one of the
// system's descendants), `Host` the window class, built from the name "w_host".
template <class Control = rt::DataWindow, class Host = rt::Window>
class DataWindowFixture : public ::testing::Test {
protected:
    // Call from SetUp: the control `name` at (x, y, width, height) in layout
    // units, showing `def`; `fill` puts the rows in before the window opens.
    void open(const rt::DataWindowDefPtr& def, const std::string& name, int x, int y, int width, int height,
              const std::function<void(Control&)>& fill = {})
    {
        rt::ensureApplication();
        rt::setMessageService(&messages);
        dw = std::make_unique<Control>(host, name);
        dw->place(x, y, width, height);
        ASSERT_EQ(dw->setDataObject(def), 1);
        if (fill) fill(*dw);
        rt::open(host);
        dw->setfocus();
    }
    void TearDown() override
    {
        dw.reset();
        rt::setMessageService(nullptr);
    }

    // The values of a column, row by row, joined by commas.
    std::string column(const char* col) const
    {
        std::string s;
        for (long r = 1; r <= dw->rowcount(); ++r) s += dw->getitemstring(r, col) + (r < dw->rowcount() ? "," : "");
        return s;
    }
    // Row number and column name of the current cell ("2sjje").
    std::string position() const { return std::to_string(dw->getrow()) + dw->getcolumnname(); }

    rt::ScriptedMessageService messages;
    Host host{"w_host"};
    std::unique_ptr<Control> dw;
};

} // namespace fitest
