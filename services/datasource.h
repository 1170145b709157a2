#pragma once
// The data sources of the installation: what the ODBC data-source name of a
// connect string ("tolvmern" + database-version text) stands for.
//
// They live in "ini/datasource.ini" under the installation folder, one
// section per data-source name (letter case does not count):
//
//   [tolvmern]
//   Database=database/tolvmern.mdb     ; SQLite file, relative to the installation
//   PWD=abcdefgh12345                  ; the database password
//
// The file holds the database password, so it must be readable by its owner
// only: a file open to group or others is refused (nothing is read from it).
// A data source without a section, or without `Database`, is the
// installation's own database file "database/tolvmern.mdb". The password is
// never part of an error text.
#include "runtime/transaction.h"

#include <optional>
#include <string>
#include <string_view>

namespace svc {

struct DataSource {
    std::string name;
    std::string database;   // absolute path of the SQLite file
    std::string password;
};

// Relative path of the settings file inside the installation.
inline constexpr const char* kDataSourceFile = "ini/datasource.ini";
inline constexpr const char* kDefaultDatabase = "database/tolvmern.mdb";

// The data source of that name; nullopt with *error set when the settings
// cannot be used.
std::optional<DataSource> lookupDataSource(std::string_view name, std::string* error = nullptr);

// Stores a data source (the settings file is created owner-only). `database`
// relative to the installation folder, or absolute.
bool setDataSource(std::string_view name, std::string_view database, std::string_view password);

// Connects the transaction as the ODBC driver did for a connect string of the
// form "DSN=<name>;UID=<user>;PWD=<password>": the named data source's file
// must exist, and a password given in the string must be the data source's.
// Sets sqlcode/sqlerrtext like every connect (the text never holds a password).
bool connectDataSource(rt::Transaction& tx, std::string_view connectString);

// True when a settings file of the installation is readable by its owner
// only (mode 0600 or narrower) and is a regular file.
bool isOwnerOnlyFile(const std::string& path);

} // namespace svc
