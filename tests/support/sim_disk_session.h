#pragma once
// A simulated disk pair in a temporary folder, used by this test process, and
// a device session that already holds the disks' PINs, so nothing asks for
// one; message boxes are scripted. Tests derive from it next to
// ::testing::Test and add the objects they put over the session.
#include "device/nvo_skpcmd_inherit.h"
#include "device/skpcmd_library.h"
#include "runtime/messagebox.h"
#include "sim/disk/setup.h"

#include <cstdint>

namespace fitest {

inline constexpr const char* kPin = "88888888";
inline constexpr const char* kTaxDisk = "661000000001";       // the disk numbers of a default DiskSpec
inline constexpr const char* kReportingDisk = "671000000001";
inline constexpr const char* kInvoiceCode = "144031100001";
inline constexpr const char* kTaxpayer = "440300000000000001A0";

// Disks holding `stock` invoices of kInvoiceCode from number 1.
simdisk::DiskSpec stockedDisks(uint32_t stock = 10);

// Puts the PINs of the spec's disks in the session's cache (the reporting
// disk's only when there is one); a PIN window that would still open is
// cancelled.
void cachePins(nvo_skpcmd_inherit& session, const simdisk::DiskSpec& spec);

// `Library` is the device library the session calls: the real one, or a
// test's descendant that changes some of its answers.
template <class Library = fidevice::SkpLibrary>
struct SimDiskSession {
    explicit SimDiskSession(const simdisk::DiskSpec& spec = stockedDisks()) : disks(spec)
    {
        disks.useForThisProcess();
        cachePins(session, spec);
    }

    simdisk::TempSimDisk disks;
    rt::ScriptedMessageService boxes;
    rt::ScopedMessageService scope{boxes};
    Library library;
    nvo_skpcmd_inherit session{library};
};

} // namespace fitest
