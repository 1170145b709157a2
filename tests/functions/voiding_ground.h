#pragma once
// The voiding windows' test ground: the function windows' ground (simulated
// disk with ten blank numbers, installation, database, scripted boxes) with
// a look at what the disk holds under a number, the disk's clock set, the
// invoice header rows as stored, the issue report files and a second
// database connection that holds a lock.
#include "tests/functions/function_window_fixture.h"
#include "tests/support/other_connection.h"

#include <sqlite3.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace voidtest {

extern const char* const kCode;   // the disk's invoice code

using fitest::OtherConnection;

class VoidingTest : public fwtest::FunctionWindowTest {
protected:
    explicit VoidingTest(const simdisk::DiskSpec& spec = fwtest::stockedDisk());

    // Issues the disk's next invoice today and saves its header row as an
    // issue saves it (enciphered, this unit and disk); its number.
    std::string issuedAndSaved();
    // The record kind the disk holds under the number (simdisk::RecordKind), -1 none.
    int onDisk(const std::string& fphm);
    // Sets the disk's clock to "YYYYMMDDhhmmss" now.
    void setDeviceClock(const std::string& ymdhms);
    // The stored header row of the number, every column as text; nullopt when absent.
    std::optional<std::map<std::string, std::string>> stored(const std::string& fphm);
    // The files under report/.
    std::vector<std::string> reports() const;
    // The texts of the boxes shown since `from`.
    std::vector<std::string> messagesSince(std::size_t from) const;
    // Where the disk and the database differ, invoice by invoice: every
    // number the disk holds must be in ta000101 in the state the disk holds
    // it (issued, negative, voided), and ta000101 must hold no other. Empty
    // when they agree.
    std::vector<std::string> disagreements();
};

} // namespace voidtest
