#pragma once
// The program's shared transaction (`sqlca`) over one SQLite connection.
//
// Auto-commit is off: the first statement that changes the database (DML or
// DDL) after connect, commit or rollback opens a unit of work (BEGIN
// IMMEDIATE) that every later statement joins until commit() or rollback()
// ends it. A select while no unit of work is pending reads on its own and
// leaves no lock behind, so an idle program never blocks the other program
// that shares the file. After every statement `sqlcode` holds 0 (success),
// 100 (a select found no row) or -1 (error, text in `sqlerrtext`), and
// `sqlnrows` the rows affected or returned.
//
// Values always travel as bound `?` parameters; SQL text is only ever a
// constant of the code.
//
// Column types. A CREATE TABLE text written with the system's type words is
// executed as it stands, except that the type word CURRENCY in a column
// definition (CREATE TABLE column list, ALTER TABLE ADD) is widened on the
// way in (see currencyDeclaredType): SQLite would give CURRENCY numeric
// affinity and turn "12.50" into a binary double. Create such tables through
// this class, not through dbhandle(). A CURRENCY column therefore holds the
// exact decimal as text, carries the DECIMAL collation so that `=`, `<`,
// ORDER BY, GROUP BY, MIN and MAX compare by value ("100" > "99.5"), and
// sum() is replaced by an exact decimal sum for such texts (integer inputs
// still sum to an integer, any double input gives the usual double sum).
// Arithmetic written in SQL on CURRENCY columns (`hjje + se`) goes through
// doubles: do money arithmetic in C++ with rt::Decimal.
//   TIMESTAMP  text "YYYY-MM-DD HH:MM:SS"
//   LONGBINARY BLOB
//   DOUBLE     REAL
//   INTEGER    64-bit integer
//   VARCHAR(n), CHAR(n)  text (TEXT affinity keeps "0012" as typed)
// UCASE(x) and LCASE(x) are available beside upper()/lower() (ASCII letters
// change, other characters stay).
#include "runtime/value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace rt {

using Row = std::vector<Value>;
using Params = std::vector<Value>;

// One column of a table as the database declares it.
struct ColumnInfo {
    std::string name;
    std::string type;      // declared type as written in the CREATE TABLE text ("VARCHAR(40)", "CURRENCY")
    bool notNull = false;
    int primaryKey = 0;    // position in the primary key, 1-based; 0 when not a key column
    std::optional<std::string> defaultValue;
};

// The value type a declared column type reads back as (CURRENCY -> Decimal,
// TIMESTAMP -> DateTime, LONGBINARY -> Blob ...); nullopt for an unknown word.
std::optional<ColType> colTypeForDeclared(std::string_view declaredType);

class Transaction;

// Iterates the rows of one select. Movable, not copyable; the statement goes
// back to the transaction's cache when the cursor ends or is destroyed. Do
// not keep a cursor open across commit()/rollback().
class Cursor {
public:
    Cursor() = default;
    Cursor(Cursor&& o) noexcept;
    Cursor& operator=(Cursor&& o) noexcept;
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;
    ~Cursor();

    // False when the select could not be prepared (see the transaction's sqlcode).
    bool valid() const { return stmt_ != nullptr || done_; }
    // Steps to the next row: true when there is one. At the end the
    // transaction's sqlcode becomes 100, on an error -1.
    bool next();
    int columnCount() const { return columnCount_; }
    std::string columnName(int col) const;        // 0-based
    ColType columnType(int col) const;            // requested or declared type of the column
    Value value(int col) const;                   // of the current row, typed as columnType(col)
    bool isNull(int col) const;
    Row row() const;                              // every column of the current row
    void close();                                 // ends the cursor early

private:
    friend class Transaction;
    Transaction* tx_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
    std::string sql_;
    int columnCount_ = 0;
    std::vector<ColType> types_;
    std::vector<bool> typed_;                     // false: value by storage class (expression columns)
    bool done_ = false;
    unsigned gen_ = 0;                            // connection the statement belongs to
};

// A nested unit of work inside the pending one. release() keeps its changes
// in the outer unit of work (nothing is committed), rollback() undoes only
// what was done since it began. A savepoint neither released nor rolled back
// is rolled back when it goes out of scope.
class Savepoint {
public:
    Savepoint(Transaction& tx);                   // begins it; check ok()
    Savepoint(Savepoint&& o) noexcept;
    Savepoint(const Savepoint&) = delete;
    Savepoint& operator=(const Savepoint&) = delete;
    Savepoint& operator=(Savepoint&&) = delete;
    ~Savepoint();
    bool ok() const { return active_; }
    bool release();
    bool rollback();
    const std::string& name() const { return name_; }

private:
    Transaction* tx_;
    std::string name_;
    bool active_ = false;
};

class Transaction {
public:
    enum class OpenMode { Existing, Create };

    Transaction();
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Result of the last statement, as the run time's transaction object has them.
    long sqlcode = 0;
    std::string sqlerrtext;
    long sqlnrows = 0;
    long sqldbcode = 0;          // SQLite's extended result code of the last failure (0 when the
                                 // failure was ours: wrong parameter count, not connected ...)

    // Opens the database file (OpenMode::Existing refuses a missing file).
    // A connection already open is disconnected first (its pending work rolled back).
    bool connect(const std::string& path, OpenMode mode = OpenMode::Existing);
    // Rolls back what is pending and closes the connection.
    bool disconnect();
    bool isConnected() const { return db_ != nullptr; }
    const std::string& path() const { return path_; }

    // A statement that returns no rows (insert, update, delete, DDL). Returns sqlcode.
    long execute(std::string_view sql, const Params& params = {});
    // The embedded `select ... into`: the one row, or nullopt with sqlcode 100
    // (no row) or -1 (error; also when more than one row comes back).
    // `types` names the value type of each column; missing entries follow the
    // declared column type.
    std::optional<Row> selectInto(std::string_view sql, const Params& params = {},
                                  const std::vector<ColType>& types = {});
    // A cursor over every row of a select.
    Cursor query(std::string_view sql, const Params& params = {},
                 const std::vector<ColType>& types = {});

    long commit();
    long rollback();
    bool inTransaction() const;   // a unit of work is pending

    // Savepoints by name inside the pending unit of work (begun here when none
    // is pending, so that releasing one never commits). Names are letters,
    // digits and '_'.
    bool savepoint(const std::string& name);
    bool release(const std::string& name);
    bool rollbackTo(const std::string& name);   // undoes and ends the savepoint

    bool tableExists(std::string_view table);
    std::vector<ColumnInfo> columns(std::string_view table);

    // The connection for the SQLite backup API and the like; null when not connected.
    sqlite3* dbhandle() const { return db_; }
    void setBusyTimeout(int milliseconds);

    // The declared type a CURRENCY column receives in the database.
    static const char* currencyDeclaredType();

private:
    friend class Cursor;
    sqlite3_stmt* acquire(const std::string& sql);
    void releaseStmt(const std::string& sql, sqlite3_stmt* stmt);
    void clearCache();
    bool ensureBegun();
    bool bindAll(sqlite3_stmt* stmt, const Params& params);
    void setOk(long nrows);
    void setError(std::string text, int dbcode = 0);
    void setSqliteError();
    long runControl(const std::string& sql);
    long endUnitOfWork(const std::string& sql);
    bool savepointUsable(const std::string& name, bool mustBePending);

    sqlite3* db_ = nullptr;
    std::string path_;
    int busyTimeoutMs_ = 5000;
    std::unordered_map<std::string, std::vector<sqlite3_stmt*>> cache_;
    std::unordered_set<sqlite3_stmt*> inUse_;
    unsigned generation_ = 1;                     // changes on every disconnect
};

// The shared transaction of the program.
Transaction& sqlca();

} // namespace rt
