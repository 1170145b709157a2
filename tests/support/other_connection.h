#pragma once
// A second connection to an installation's database, as another program on
// the machine would hold it: for tests of locks and of rows changed behind
// the program's back.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

namespace fitest {

struct OtherConnection {
    explicit OtherConnection(const std::filesystem::path& install)
    {
        sqlite3_open((install / "database" / "tolvmern.mdb").c_str(), &db);
    }
    ~OtherConnection() { sqlite3_close(db); }
    OtherConnection(const OtherConnection&) = delete;
    OtherConnection& operator=(const OtherConnection&) = delete;
    void run(const char* sql) { ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; }
    sqlite3* db = nullptr;
};

} // namespace fitest
