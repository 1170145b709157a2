#include "runtime/transaction.h"

#include "runtime/text.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <type_traits>
#include <variant>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace rt {

namespace {

constexpr const char* kCurrencyType = "CURRENCY TEXT";
constexpr const char* kDecimalCollation = "DECIMAL";
constexpr std::size_t kCacheLimit = 512;

bool isWordChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || (static_cast<unsigned char>(c) & 0x80);
}

// Skips blanks and comments from position i.
std::size_t skipSpace(std::string_view s, std::size_t i)
{
    while (i < s.size()) {
        if (std::isspace(static_cast<unsigned char>(s[i]))) {
            ++i;
        } else if (s.compare(i, 2, "--") == 0) {
            while (i < s.size() && s[i] != '\n')
                ++i;
        } else if (s.compare(i, 2, "/*") == 0) {
            std::size_t e = s.find("*/", i + 2);
            i = e == std::string_view::npos ? s.size() : e + 2;
        } else {
            break;
        }
    }
    return i;
}

std::string firstKeyword(std::string_view sql)
{
    std::size_t i = skipSpace(sql, 0);
    std::size_t j = i;
    while (j < sql.size() && isWordChar(sql[j]))
        ++j;
    return rt::upper(sql.substr(i, j - i));
}

struct Token {
    enum Kind { Word, Quoted, Punct } kind;
    std::size_t begin, end;
};

// Splits SQL text into words, quoted strings/identifiers and punctuation,
// leaving out blanks and comments.
std::vector<Token> tokenize(std::string_view s)
{
    std::vector<Token> out;
    std::size_t i = 0;
    while ((i = skipSpace(s, i)) < s.size()) {
        char c = s[i];
        if (c == '\'' || c == '"' || c == '`' || c == '[') {
            char close = c == '[' ? ']' : c;
            std::size_t j = i + 1;
            while (j < s.size()) {
                if (s[j] == close) {
                    if (close != ']' && j + 1 < s.size() && s[j + 1] == close) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            std::size_t e = std::min(j + 1, s.size());
            out.push_back({Token::Quoted, i, e});
            i = e;
        } else if (isWordChar(c)) {
            std::size_t j = i;
            while (j < s.size() && isWordChar(s[j]))
                ++j;
            out.push_back({Token::Word, i, j});
            i = j;
        } else {
            out.push_back({Token::Punct, i, i + 1});
            ++i;
        }
    }
    return out;
}

// CURRENCY in the type position of a column definition (after the column
// name, which follows "(", "," or ADD [COLUMN]) becomes a text column with
// decimal collation; a column merely named "currency" stays as it is.
std::string widenCurrency(std::string_view sql)
{
    std::vector<Token> t = tokenize(sql);
    // Only column definitions: CREATE [TEMP] TABLE with a column list, ALTER TABLE.
    auto word = [&](std::size_t k) {
        return k < t.size() && t[k].kind == Token::Word ? rt::upper(sql.substr(t[k].begin, t[k].end - t[k].begin))
                                                        : std::string();
    };
    std::string w0 = word(0);
    bool table = (w0 == "ALTER" && word(1) == "TABLE") ||
                 (w0 == "CREATE" && (word(1) == "TABLE" || (word(2) == "TABLE" && (word(1) == "TEMP" ||
                                                                                    word(1) == "TEMPORARY"))));
    if (!table)
        return std::string(sql);
    for (std::size_t k = 0; k < t.size(); ++k)
        if (word(k) == "SELECT")
            return std::string(sql);   // CREATE TABLE ... AS SELECT takes its types from the select
    std::string out;
    std::size_t copied = 0;
    for (std::size_t k = 2; k < t.size(); ++k) {
        const Token& tok = t[k];
        if (tok.kind != Token::Word || rt::upper(sql.substr(tok.begin, tok.end - tok.begin)) != "CURRENCY")
            continue;
        const Token& name = t[k - 1];
        const Token& before = t[k - 2];
        if (name.kind == Token::Punct)
            continue;
        std::string b = rt::upper(sql.substr(before.begin, before.end - before.begin));
        if (!(b == "(" || b == "," || b == "ADD" || b == "COLUMN"))
            continue;
        out.append(sql.substr(copied, tok.begin - copied));
        out.append(kCurrencyType);
        out.append(" COLLATE ");
        out.append(kDecimalCollation);
        copied = tok.end;
    }
    if (copied == 0)
        return std::string(sql);
    out.append(sql.substr(copied));
    return out;
}

bool onlySpaceLeft(const char* tail)
{
    if (!tail)
        return true;
    std::string_view rest(tail);
    std::size_t i = skipSpace(rest, 0);
    while (i < rest.size() && rest[i] == ';')
        i = skipSpace(rest, i + 1);
    return i >= rest.size();
}

bool validName(const std::string& n)
{
    if (n.empty() || std::isdigit(static_cast<unsigned char>(n[0])))
        return false;
    return std::all_of(n.begin(), n.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    });
}

// ---- SQL functions -------------------------------------------------------

void caseFunction(sqlite3_context* ctx, int, sqlite3_value** argv, bool toUpper)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const unsigned char* p = sqlite3_value_text(argv[0]);
    int n = sqlite3_value_bytes(argv[0]);
    std::string_view text(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n));
    const std::string s = toUpper ? rt::upper(text) : rt::lower(text);
    sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

void ucaseFunc(sqlite3_context* c, int n, sqlite3_value** v) { caseFunction(c, n, v, true); }
void lcaseFunc(sqlite3_context* c, int n, sqlite3_value** v) { caseFunction(c, n, v, false); }

// Exact sum. Whole numbers sum to a whole number as the built-in does; decimal
// texts (CURRENCY columns) sum exactly and answer the decimal as text; as soon
// as a binary double takes part the result is the usual double sum.
struct SumState {
    long long count;
    long long reals;
    long long texts;
    Decimal* exact;
    double approx;
};

SumState* sumState(sqlite3_context* ctx, bool create)
{
    auto* st = static_cast<SumState*>(sqlite3_aggregate_context(ctx, create ? sizeof(SumState) : 0));
    if (st && create && !st->exact)
        st->exact = new Decimal();
    return st;
}

void sumAdd(sqlite3_context* ctx, sqlite3_value* v, int sign)
{
    int type = sqlite3_value_type(v);
    if (type == SQLITE_NULL)
        return;
    SumState* st = sumState(ctx, true);
    if (!st) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    st->count += sign;
    if (type == SQLITE_INTEGER) {
        long long i = sqlite3_value_int64(v);
        *st->exact += sign > 0 ? Decimal(i) : -Decimal(i);
        st->approx += sign * static_cast<double>(i);
    } else if (type == SQLITE_FLOAT) {
        st->reals += sign;
        st->approx += sign * sqlite3_value_double(v);
    } else {
        st->texts += sign;
        const char* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
        std::optional<Decimal> d = Decimal::parse(p ? std::string_view(p) : std::string_view());
        if (d)
            *st->exact += sign > 0 ? *d : -*d;
        st->approx += sign * (d ? d->toDouble() : 0.0);
    }
}

void sumStep(sqlite3_context* ctx, int, sqlite3_value** argv) { sumAdd(ctx, argv[0], 1); }
void sumInverse(sqlite3_context* ctx, int, sqlite3_value** argv) { sumAdd(ctx, argv[0], -1); }

void sumResult(sqlite3_context* ctx, SumState* st)
{
    if (!st || st->count <= 0) {
        sqlite3_result_null(ctx);
        return;
    }
    if (st->reals > 0) {
        sqlite3_result_double(ctx, st->approx);
    } else if (st->texts > 0) {
        std::string s = st->exact->toString();
        sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    } else {
        __int128 c = st->exact->coefficient();
        if (st->exact->scale() != 0 || c > INT64_MAX || c < INT64_MIN)
            sqlite3_result_error(ctx, "integer overflow", -1);
        else
            sqlite3_result_int64(ctx, static_cast<long long>(c));
    }
}

void sumValue(sqlite3_context* ctx) { sumResult(ctx, sumState(ctx, false)); }

void sumFinal(sqlite3_context* ctx)
{
    SumState* st = sumState(ctx, false);
    sumResult(ctx, st);
    if (st) {
        delete st->exact;
        st->exact = nullptr;
    }
}

// Orders decimal texts by value; texts that are no number sort after every
// number, by their bytes, so the order stays total.
int decimalCollate(void*, int n1, const void* p1, int n2, const void* p2)
{
    std::string_view a(static_cast<const char*>(p1), static_cast<std::size_t>(n1));
    std::string_view b(static_cast<const char*>(p2), static_cast<std::size_t>(n2));
    std::optional<Decimal> da = Decimal::parse(a);
    std::optional<Decimal> db = Decimal::parse(b);
    if (da && db) {
        auto c = *da <=> *db;
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    if (da)
        return -1;
    if (db)
        return 1;
    int c = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
    if (c != 0)
        return c;
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

void registerFunctions(sqlite3* db)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function(db, "UCASE", 1, flags, nullptr, ucaseFunc, nullptr, nullptr);
    sqlite3_create_function(db, "LCASE", 1, flags, nullptr, lcaseFunc, nullptr, nullptr);
    sqlite3_create_window_function(db, "sum", 1, flags, nullptr, sumStep, sumFinal, sumValue, sumInverse, nullptr);
    sqlite3_create_collation(db, kDecimalCollation, SQLITE_UTF8, nullptr, decimalCollate);
}

std::string columnText(sqlite3_stmt* st, int i)
{
    const unsigned char* p = sqlite3_column_text(st, i);
    int n = sqlite3_column_bytes(st, i);
    return p ? std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n)) : std::string();
}

Value readUntyped(sqlite3_stmt* st, int i)
{
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER: return Value(static_cast<long long>(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT: return Value(sqlite3_column_double(st, i));
    case SQLITE_TEXT: return Value(columnText(st, i));
    case SQLITE_BLOB: {
        const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(st, i));
        int n = sqlite3_column_bytes(st, i);
        return Value(Blob(p, p + n));
    }
    default: return Value();
    }
}

Value readTyped(sqlite3_stmt* st, int i, ColType t)
{
    int storage = sqlite3_column_type(st, i);
    if (storage == SQLITE_NULL)
        return Value();
    switch (t) {
    case ColType::String:
        return Value(columnText(st, i));
    case ColType::Long:
        if (storage == SQLITE_INTEGER)
            return Value(static_cast<long long>(sqlite3_column_int64(st, i)));
        if (storage == SQLITE_FLOAT)
            return Value(static_cast<long long>(sqlite3_column_double(st, i)));
        if (auto d = Decimal::parse(columnText(st, i)))
            return Value(d->toLongLong());
        return Value();
    case ColType::Decimal:
        if (storage == SQLITE_INTEGER)
            return Value(Decimal(static_cast<long long>(sqlite3_column_int64(st, i))));
        // A double reads through SQLite's 15-digit rendering, which is the
        // value a user typed into a DOUBLE column.
        if (auto d = Decimal::parse(columnText(st, i)))
            return Value(*d);
        return Value();
    case ColType::Number: {
        if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT)
            return Value(sqlite3_column_double(st, i));
        std::string s = columnText(st, i);
        char* end = nullptr;
        double d = std::strtod(s.c_str(), &end);
        if (s.empty() || (end && *end != '\0'))
            return Value();
        return Value(d);
    }
    case ColType::Date:
        if (auto d = Date::parse(columnText(st, i)))
            return Value(*d);
        return Value();
    case ColType::DateTime:
        if (auto d = DateTime::parse(columnText(st, i)))
            return Value(*d);
        return Value();
    case ColType::Time: {
        std::string s = columnText(st, i);
        std::size_t sp = s.find_last_of(' ');
        if (auto d = Time::parse(sp == std::string::npos ? s : s.substr(sp + 1)))
            return Value(*d);
        return Value();
    }
    case ColType::Blob: {
        const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(st, i));
        int n = sqlite3_column_bytes(st, i);
        return Value(p ? Blob(p, p + n) : Blob());
    }
    }
    return Value();
}

} // namespace

std::optional<ColType> colTypeForDeclared(std::string_view declared)
{
    std::string d = rt::upper(declared);
    std::size_t paren = d.find('(');
    if (paren != std::string::npos)
        d = d.substr(0, paren);
    while (!d.empty() && d.back() == ' ')
        d.pop_back();
    if (d.rfind("CURRENCY", 0) == 0 || d == "DECIMAL" || d == "NUMERIC" || d == "MONEY")
        return ColType::Decimal;
    if (d == "TIMESTAMP" || d == "DATETIME")
        return ColType::DateTime;
    if (d == "DATE")
        return ColType::Date;
    if (d == "TIME")
        return ColType::Time;
    if (d == "LONGBINARY" || d == "BLOB" || d == "BINARY" || d == "VARBINARY" || d == "IMAGE")
        return ColType::Blob;
    if (d == "DOUBLE" || d == "REAL" || d == "FLOAT" || d == "DOUBLE PRECISION")
        return ColType::Number;
    if (d == "INTEGER" || d == "INT" || d == "LONG" || d == "SMALLINT" || d == "BIGINT" || d == "COUNTER" ||
        d == "BYTE" || d == "TINYINT")
        return ColType::Long;
    if (d == "VARCHAR" || d == "CHAR" || d == "TEXT" || d == "NVARCHAR" || d == "NCHAR" || d == "MEMO" ||
        d == "LONGTEXT" || d == "CHARACTER")
        return ColType::String;
    return std::nullopt;
}

// ---- Cursor ----------------------------------------------------------------

Cursor::Cursor(Cursor&& o) noexcept { *this = std::move(o); }

Cursor& Cursor::operator=(Cursor&& o) noexcept
{
    if (this != &o) {
        close();
        tx_ = o.tx_;
        stmt_ = o.stmt_;
        sql_ = std::move(o.sql_);
        columnCount_ = o.columnCount_;
        types_ = std::move(o.types_);
        typed_ = std::move(o.typed_);
        done_ = o.done_;
        gen_ = o.gen_;
        o.tx_ = nullptr;
        o.stmt_ = nullptr;
        o.done_ = false;
    }
    return *this;
}

Cursor::~Cursor() { close(); }

void Cursor::close()
{
    if (stmt_ && tx_ && tx_->generation_ == gen_)
        tx_->releaseStmt(sql_, stmt_);
    stmt_ = nullptr;
}

bool Cursor::next()
{
    if (!stmt_ || !tx_)
        return false;
    if (tx_->generation_ != gen_) {
        stmt_ = nullptr;
        tx_->setError("the connection was closed while a cursor was open");
        return false;
    }
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) {
        tx_->sqlcode = 0;
        ++tx_->sqlnrows;
        return true;
    }
    if (rc == SQLITE_DONE) {
        tx_->sqlcode = 100;
        tx_->sqlerrtext.clear();
    } else {
        tx_->setSqliteError();
    }
    done_ = true;
    close();
    return false;
}

std::string Cursor::columnName(int col) const
{
    if (!stmt_ || col < 0 || col >= columnCount_)
        return {};
    const char* n = sqlite3_column_name(stmt_, col);
    return n ? n : "";
}

ColType Cursor::columnType(int col) const
{
    return col >= 0 && col < columnCount_ ? types_[static_cast<std::size_t>(col)] : ColType::String;
}

Value Cursor::value(int col) const
{
    if (!stmt_ || col < 0 || col >= columnCount_)
        return Value();
    auto c = static_cast<std::size_t>(col);
    return typed_[c] ? readTyped(stmt_, col, types_[c]) : readUntyped(stmt_, col);
}

bool Cursor::isNull(int col) const
{
    return !stmt_ || col < 0 || col >= columnCount_ || sqlite3_column_type(stmt_, col) == SQLITE_NULL;
}

Row Cursor::row() const
{
    Row r;
    r.reserve(static_cast<std::size_t>(columnCount_));
    for (int i = 0; i < columnCount_; ++i)
        r.push_back(value(i));
    return r;
}

// ---- Savepoint ---------------------------------------------------------------

namespace {
std::atomic<unsigned> g_savepointCounter{0};
}

Savepoint::Savepoint(Transaction& tx)
    : tx_(&tx), name_("rt_sp_" + std::to_string(++g_savepointCounter))
{
    active_ = tx_->savepoint(name_);
}

Savepoint::Savepoint(Savepoint&& o) noexcept : tx_(o.tx_), name_(std::move(o.name_)), active_(o.active_)
{
    o.active_ = false;
}

Savepoint::~Savepoint()
{
    if (!active_)
        return;
    // Undo quietly: the caller's view of the last statement stays as it was.
    long code = tx_->sqlcode, nrows = tx_->sqlnrows, dbcode = tx_->sqldbcode;
    std::string text = tx_->sqlerrtext;
    if (tx_->inTransaction())
        tx_->rollbackTo(name_);
    tx_->sqlcode = code;
    tx_->sqlnrows = nrows;
    tx_->sqldbcode = dbcode;
    tx_->sqlerrtext = text;
}

bool Savepoint::release()
{
    if (!active_)
        return false;
    active_ = false;
    return tx_->release(name_);
}

bool Savepoint::rollback()
{
    if (!active_)
        return false;
    active_ = false;
    return tx_->rollbackTo(name_);
}

// ---- Transaction -------------------------------------------------------------

Transaction::Transaction() = default;

Transaction::~Transaction()
{
    if (db_)
        disconnect();
}

const char* Transaction::currencyDeclaredType() { return kCurrencyType; }

void Transaction::setOk(long nrows)
{
    sqlcode = 0;
    sqlnrows = nrows;
    sqlerrtext.clear();
    sqldbcode = 0;
}

void Transaction::setError(std::string text, int dbcode)
{
    sqlcode = -1;
    sqlnrows = 0;
    sqldbcode = dbcode;
    sqlerrtext = std::move(text);
}

void Transaction::setSqliteError()
{
    setError(db_ ? sqlite3_errmsg(db_) : "not connected to a database",
             db_ ? sqlite3_extended_errcode(db_) : SQLITE_MISUSE);
}

void Transaction::setBusyTimeout(int ms)
{
    busyTimeoutMs_ = ms;
    if (db_)
        sqlite3_busy_timeout(db_, ms);
}

bool Transaction::connect(const std::string& path, OpenMode mode)
{
    if (db_)
        disconnect();
    int flags = SQLITE_OPEN_READWRITE | (mode == OpenMode::Create ? SQLITE_OPEN_CREATE : 0);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        int code = db ? sqlite3_extended_errcode(db) : rc;
        sqlite3_close_v2(db);
        setError(msg + ": " + path, code);
        return false;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, busyTimeoutMs_);
    registerFunctions(db);
    // Reading the schema now tells a damaged or foreign file from a database.
    char* err = nullptr;
    rc = sqlite3_exec(db, "PRAGMA foreign_keys=OFF; SELECT count(*) FROM sqlite_master;", nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        std::string msg = err ? err : sqlite3_errstr(rc);
        sqlite3_free(err);
        int code = sqlite3_extended_errcode(db);
        sqlite3_close_v2(db);
        setError(msg + ": " + path, code);
        return false;
    }
    db_ = db;
    path_ = path;
    setOk(0);
    return true;
}

void Transaction::clearCache()
{
    for (auto& [sql, list] : cache_)
        for (sqlite3_stmt* s : list)
            sqlite3_finalize(s);
    cache_.clear();
}

bool Transaction::disconnect()
{
    if (!db_) {
        setError("not connected to a database");
        return false;
    }
    for (sqlite3_stmt* s : inUse_)
        sqlite3_finalize(s);
    inUse_.clear();
    ++generation_;
    clearCache();
    if (!sqlite3_get_autocommit(db_))
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    int rc = sqlite3_close_v2(db_);
    db_ = nullptr;
    path_.clear();
    if (rc != SQLITE_OK) {
        setError(sqlite3_errstr(rc), rc);
        return false;
    }
    setOk(0);
    return true;
}

bool Transaction::inTransaction() const { return db_ && !sqlite3_get_autocommit(db_); }

bool Transaction::ensureBegun()
{
    if (!db_) {
        setError("not connected to a database");
        return false;
    }
    if (!sqlite3_get_autocommit(db_))
        return true;
    // IMMEDIATE takes the write lock now (waiting up to the busy timeout), so a
    // second program that is writing makes this statement fail cleanly instead
    // of both programs ending up waiting on each other's locks.
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        setSqliteError();
        return false;
    }
    return true;
}

sqlite3_stmt* Transaction::acquire(const std::string& sql)
{
    auto it = cache_.find(sql);
    if (it != cache_.end() && !it->second.empty()) {
        sqlite3_stmt* s = it->second.back();
        it->second.pop_back();
        inUse_.insert(s);
        return s;
    }
    std::string text = widenCurrency(sql);
    sqlite3_stmt* s = nullptr;
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v3(db_, text.c_str(), static_cast<int>(text.size() + 1), SQLITE_PREPARE_PERSISTENT, &s,
                                &tail);
    if (rc != SQLITE_OK) {
        setSqliteError();
        return nullptr;
    }
    if (!s) {
        setError("empty SQL statement");
        return nullptr;
    }
    if (!onlySpaceLeft(tail)) {
        sqlite3_finalize(s);
        setError("only one SQL statement may be run at a time");
        return nullptr;
    }
    inUse_.insert(s);
    return s;
}

void Transaction::releaseStmt(const std::string& sql, sqlite3_stmt* stmt)
{
    inUse_.erase(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (cache_.size() >= kCacheLimit && !cache_.count(sql)) {
        // Many distinct texts: start the cache afresh rather than grow without end.
        clearCache();
    }
    auto& list = cache_[sql];
    if (list.size() < 4)
        list.push_back(stmt);
    else
        sqlite3_finalize(stmt);
}

bool Transaction::bindAll(sqlite3_stmt* st, const Params& params)
{
    int expected = sqlite3_bind_parameter_count(st);
    if (expected != static_cast<int>(params.size())) {
        setError("the statement takes " + std::to_string(expected) + " parameters, " +
                 std::to_string(params.size()) + " were given");
        return false;
    }
    for (int i = 0; i < expected; ++i) {
        const Value& v = params[static_cast<std::size_t>(i)];
        int idx = i + 1;
        int rc = std::visit(
            [&](const auto& x) -> int {
                using T = std::decay_t<decltype(x)>;
                if constexpr (std::is_same_v<T, std::monostate>) {
                    return sqlite3_bind_null(st, idx);
                } else if constexpr (std::is_same_v<T, std::string>) {
                    return sqlite3_bind_text64(st, idx, x.data(), x.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
                } else if constexpr (std::is_same_v<T, long long>) {
                    return sqlite3_bind_int64(st, idx, x);
                } else if constexpr (std::is_same_v<T, Decimal>) {
                    std::string s = x.toString();
                    return sqlite3_bind_text64(st, idx, s.data(), s.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
                } else if constexpr (std::is_same_v<T, double>) {
                    return sqlite3_bind_double(st, idx, x);
                } else if constexpr (std::is_same_v<T, Date>) {
                    std::string s = x.format("YYYY-MM-DD");
                    return sqlite3_bind_text64(st, idx, s.data(), s.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
                } else if constexpr (std::is_same_v<T, DateTime>) {
                    std::string s = x.format("YYYY-MM-DD HH:MM:SS");
                    return sqlite3_bind_text64(st, idx, s.data(), s.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
                } else if constexpr (std::is_same_v<T, Time>) {
                    std::string s = x.format("HH:MM:SS");
                    return sqlite3_bind_text64(st, idx, s.data(), s.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
                } else {
                    if (x.empty())
                        return sqlite3_bind_zeroblob(st, idx, 0);
                    return sqlite3_bind_blob64(st, idx, x.data(), x.size(), SQLITE_TRANSIENT);
                }
            },
            v.storage());
        if (rc != SQLITE_OK) {
            setSqliteError();
            return false;
        }
    }
    return true;
}

long Transaction::runControl(const std::string& sql)
{
    if (!db_) {
        setError("not connected to a database");
        return sqlcode;
    }
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        setSqliteError();
    else
        setOk(0);
    return sqlcode;
}

long Transaction::execute(std::string_view sqlView, const Params& params)
{
    std::string sql(sqlView);
    std::string kw = firstKeyword(sql);
    // Statements that manage the unit of work themselves, or that SQLite
    // refuses inside one, run without the implicit BEGIN.
    static const char* const kNoBegin[] = {"BEGIN", "COMMIT", "END", "ROLLBACK", "SAVEPOINT",
                                           "RELEASE", "VACUUM", "ATTACH", "DETACH", "PRAGMA"};
    bool begin = std::none_of(std::begin(kNoBegin), std::end(kNoBegin), [&](const char* k) { return kw == k; });
    if (!db_) {
        setError("not connected to a database");
        return sqlcode;
    }
    sqlite3_stmt* st = acquire(sql);
    if (!st)
        return sqlcode;
    bool readonly = sqlite3_stmt_readonly(st);
    if ((begin && !readonly && !ensureBegun()) || !bindAll(st, params)) {
        releaseStmt(sql, st);
        return sqlcode;
    }
    sqlite3_int64 before = sqlite3_total_changes64(db_);
    long rows = 0;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        ++rows;
    if (rc != SQLITE_DONE) {
        setSqliteError();
        releaseStmt(sql, st);
        return sqlcode;
    }
    releaseStmt(sql, st);
    if (readonly) {
        setOk(rows);
    } else {
        // Rows the statement itself changed: what its triggers wrote elsewhere
        // does not count. sqlite3_changes64 keeps the last insert/update/delete's
        // count through DDL, so it is read only when this statement changed something.
        const bool changed = sqlite3_total_changes64(db_) != before;
        setOk(changed ? static_cast<long>(sqlite3_changes64(db_)) : 0);
    }
    return sqlcode;
}

Cursor Transaction::query(std::string_view sqlView, const Params& params, const std::vector<ColType>& types)
{
    Cursor c;
    std::string sql(sqlView);
    if (!db_) {
        setError("not connected to a database");
        return c;
    }
    sqlite3_stmt* st = acquire(sql);
    if (!st)
        return c;
    if ((!sqlite3_stmt_readonly(st) && !ensureBegun()) || !bindAll(st, params)) {
        releaseStmt(sql, st);
        return c;
    }
    c.tx_ = this;
    c.stmt_ = st;
    c.sql_ = std::move(sql);
    c.gen_ = generation_;
    c.columnCount_ = sqlite3_column_count(st);
    c.types_.resize(static_cast<std::size_t>(c.columnCount_), ColType::String);
    c.typed_.resize(static_cast<std::size_t>(c.columnCount_), false);
    for (int i = 0; i < c.columnCount_; ++i) {
        auto k = static_cast<std::size_t>(i);
        if (k < types.size()) {
            c.types_[k] = types[k];
            c.typed_[k] = true;
        } else if (const char* decl = sqlite3_column_decltype(st, i)) {
            if (auto t = colTypeForDeclared(decl)) {
                c.types_[k] = *t;
                c.typed_[k] = true;
            }
        }
    }
    setOk(0);
    return c;
}

std::optional<Row> Transaction::selectInto(std::string_view sql, const Params& params,
                                           const std::vector<ColType>& types)
{
    Cursor c = query(sql, params, types);
    if (!c.valid())
        return std::nullopt;
    if (!c.next()) {
        if (sqlcode == 100)
            sqlnrows = 0;
        return std::nullopt;
    }
    Row r = c.row();
    if (c.next()) {
        c.close();
        setError("Select returned more than one row");
        return std::nullopt;
    }
    if (sqlcode == -1)
        return std::nullopt;
    setOk(1);
    return r;
}

long Transaction::commit() { return endUnitOfWork("COMMIT"); }

long Transaction::rollback() { return endUnitOfWork("ROLLBACK"); }

long Transaction::endUnitOfWork(const std::string& sql)
{
    if (!db_) {
        setError("not connected to a database");
        return sqlcode;
    }
    if (sqlite3_get_autocommit(db_)) {
        setOk(0);
        return sqlcode;
    }
    return runControl(sql);
}

bool Transaction::savepointUsable(const std::string& name, bool mustBePending)
{
    if (!validName(name)) {
        setError("invalid savepoint name: " + name);
        return false;
    }
    // Releasing outside a unit of work would be a commit in SQLite's terms.
    if (mustBePending && !inTransaction()) {
        setError("no such savepoint: " + name);
        return false;
    }
    return true;
}

bool Transaction::savepoint(const std::string& name)
{
    if (!savepointUsable(name, false) || !ensureBegun())
        return false;
    return runControl("SAVEPOINT " + name) == 0;
}

bool Transaction::release(const std::string& name)
{
    if (!savepointUsable(name, true))
        return false;
    return runControl("RELEASE " + name) == 0;
}

bool Transaction::rollbackTo(const std::string& name)
{
    if (!savepointUsable(name, true) || runControl("ROLLBACK TO " + name) != 0)
        return false;
    return runControl("RELEASE " + name) == 0;
}

bool Transaction::tableExists(std::string_view table)
{
    auto r = selectInto("SELECT count(*) FROM sqlite_master WHERE type IN ('table','view') AND name = ? COLLATE NOCASE",
                        {Value(std::string(table))}, {ColType::Long});
    return r && (*r)[0].toLong() > 0;
}

std::vector<ColumnInfo> Transaction::columns(std::string_view table)
{
    std::vector<ColumnInfo> out;
    Cursor c = query("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?)",
                     {Value(std::string(table))}, {ColType::String, ColType::String, ColType::Long, ColType::String,
                                                   ColType::Long});
    while (c.next()) {
        ColumnInfo ci;
        ci.name = c.value(0).toString();
        ci.type = c.value(1).toString();
        if (rt::upper(ci.type) == kCurrencyType)
            ci.type = "CURRENCY";
        ci.notNull = c.value(2).toLong() != 0;
        if (!c.isNull(3))
            ci.defaultValue = c.value(3).toString();
        ci.primaryKey = static_cast<int>(c.value(4).toLong());
        out.push_back(std::move(ci));
    }
    if (sqlcode == 100)
        setOk(static_cast<long>(out.size()));
    return out;
}

Transaction& sqlca()
{
    static Transaction instance;
    return instance;
}

} // namespace rt
