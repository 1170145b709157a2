#pragma once
// Drives a PIN window headless: opens it modally with a request and, once it
// shows, runs the steps one per tick; a window still open afterwards is
// cancelled. Answers the request the window handed back.
#include "device/pin_entry_window.h"
#include "runtime/gui/application.h"
#include "runtime/gui/window.h"
#include "runtime/messagebox.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <any>
#include <functional>
#include <string>
#include <vector>

template <typename W>
str_opendisk runPinWindow(W& w, const str_opendisk& request, std::vector<std::function<void(W&)>> steps)
{
    size_t next = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (!w.isOpen() || !w.visible()) return;
        if (next < steps.size())
            steps[next++](w);
        else
            w.cancel_clicked();
    });
    timer.start(5);
    rt::message().returnValue = {};
    EXPECT_EQ(rt::openwithparm(w, request), 1);
    timer.stop();
    const auto* reply = std::any_cast<str_opendisk>(&rt::message().returnValue);
    return reply ? *reply : str_opendisk{};
}

// A request for disk 661000000001 under tax application 2.
inline str_opendisk pinRequest(int type, std::string passwd = "")
{
    str_opendisk r;
    r.disktype = type;
    r.taxapp = 2;
    r.disknumber = "661000000001";
    r.passwd = std::move(passwd);
    return r;
}

// What a PIN window's cache callback was handed.
struct Cached {
    std::string number;
    int type;
    int taxapp;
    std::string pin;
};

// A fixture for windows of class W: scripted boxes and a recorded cache.
template <typename W>
struct PinWindowTest : ::testing::Test {
    void SetUp() override { rt::ensureApplication(); }

    rt::ScriptedMessageService boxes;
    rt::ScopedMessageService scope{boxes};
    std::vector<Cached> cached;
    pin_entry_window::CachePin cache = [this](const std::string& n, int t, int a, const std::string& p) {
        cached.push_back({n, t, a, p});
    };

    static str_opendisk run(W& w, const str_opendisk& request, std::vector<std::function<void(W&)>> steps)
    {
        return runPinWindow(w, request, std::move(steps));
    }
    static str_opendisk request(int type, std::string passwd = "") { return pinRequest(type, std::move(passwd)); }
};
