#pragma once
// A device session of class S on a fresh pair of simulated disks. Its PIN
// window is scripted: it records each request's disk number and the hint it
// was given, and confirms `typed` (caching it) or, when that is empty,
// cancels. Both units are closed when the test ends.
#include "runtime/messagebox.h"
#include "sim/disk/setup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

template <typename S>
struct SessionOnSimDisks : ::testing::Test {
    SessionOnSimDisks() { disks.useForThisProcess(); }
    void SetUp() override
    {
        session.of_initial_datastore();
        session.setPinPrompt([this](str_opendisk& r, const std::string& hint) {
            asked.push_back(r.disknumber);
            hints.push_back(hint);
            if (typed.empty()) return;
            session.of_insert_row(r.disknumber, r.disktype, r.taxapp, typed);
            r.passwd = typed;
            r.value = 0;
        });
    }
    void TearDown() override
    {
        session.nvo_skpcmd0::of_public_closedisk(0);
        session.nvo_skpcmd0::of_public_closedisk(1);
    }
    // True when the unit was still open (the close found it open).
    bool wasOpen(int type) { return session.nvo_skpcmd0::of_public_closedisk(type); }

    simdisk::TempSimDisk disks;
    S session;
    rt::ScriptedMessageService boxes;
    rt::ScopedMessageService scope{boxes};
    std::vector<std::string> asked;   // disk numbers the PIN window was opened for
    std::vector<std::string> hints;
    std::string typed;
};
