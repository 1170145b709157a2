#include "services/database_service.h"

#include "runtime/messagebox.h"

#include <algorithm>
#include "runtime/text.h"
#include "services/datasource.h"
#include "services/module_globals.h"

#include <sqlite3.h>

#include <cstdlib>

namespace svc {

namespace {

std::function<void()>& haltHandler()
{
    static std::function<void()> h = [] { std::exit(0); };
    return h;
}

// Table names reach SQL text only from the directory; anything else that is
// not a plain identifier is refused rather than pasted into a statement.
bool plainIdentifier(std::string_view s)
{
    if (s.empty())
        return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return !(s.front() >= '0' && s.front() <= '9');
}

std::string quoted(std::string_view id) { return "\"" + std::string(id) + "\""; }

const char* kLookup =
    "select tablename, explain, version, use, visible from tn000001 where Ucase(tablename) = Ucase(?)";

} // namespace

DatabaseService::DatabaseService(rt::Transaction& tx, const TableDirectory& directory) : tx_(tx), dir_(directory) {}
DatabaseService::~DatabaseService() = default;

void DatabaseService::setHaltHandler(std::function<void()> handler)
{
    haltHandler() = handler ? std::move(handler) : [] { std::exit(0); };
}

// ---------------------------------------------------------------- connection

bool DatabaseService::of_database_open()
{
    // The connect string carries the password the way the data source expects
    // it; it is built here and handed on, never shown or kept.
    std::string dsn = "tolvmern" + gs_database_version;
    std::string password;
    if (auto ds = lookupDataSource(dsn))
        password = ds->password;
    std::string connect = "DSN=" + dsn + ";UID=tolvmern;PWD=" + password;
    connectDataSource(tx_, connect);
    if (tx_.sqlcode != 0) {
        rt::messagebox("出错信息", "不能连接数据库：" + tx_.sqlerrtext, rt::Icon::StopSign, rt::Buttons::OK);
        return false;
    }
    return true;
}

void DatabaseService::closeConnection(bool halt)
{
    tx_.rollback();
    tx_.disconnect();
    if (halt)
        haltHandler()();
}

// ----------------------------------------------------------- table directory

void DatabaseService::of_insertrow_table(rt::DataStore& ads_data, const std::string& as_tablename,
                                      const std::string& as_explain, long al_version, const std::string& as_use,
                                      const std::string& as_visible, const std::string& as_other)
{
    long r = ads_data.insertrow(0);
    ads_data.setitem(r, "number", rt::Value(r));
    ads_data.setitem(r, "tablename", rt::Value(as_tablename));
    ads_data.setitem(r, "explain", rt::Value(as_explain));
    ads_data.setitem(r, "version", rt::Value(al_version));
    ads_data.setitem(r, "use", rt::Value(as_use));
    ads_data.setitem(r, "visible", rt::Value(as_visible));
    ads_data.setitem(r, "other", rt::Value(as_other));
}

void DatabaseService::of_insertrow_field(rt::DataStore& ads_data, const std::string& as_fieldname,
                                      const std::string& as_fieldtype, const std::string& as_fieldkey,
                                      const std::string& as_fieldnull, const std::string& as_encrypt,
                                      const std::string& as_use, const std::string& as_visible,
                                      const std::string& as_explain, const std::string& as_other)
{
    long r = ads_data.insertrow(0);
    ads_data.setitem(r, "number", rt::Value(r));
    ads_data.setitem(r, "fieldname", rt::Value(as_fieldname));
    ads_data.setitem(r, "fieldtype", rt::Value(as_fieldtype));
    ads_data.setitem(r, "fieldkey", rt::Value(as_fieldkey));
    ads_data.setitem(r, "fieldnull", rt::Value(as_fieldnull));
    ads_data.setitem(r, "encrypt", rt::Value(as_encrypt));
    ads_data.setitem(r, "use", rt::Value(as_use));
    ads_data.setitem(r, "visible", rt::Value(as_visible));
    ads_data.setitem(r, "explain", rt::Value(as_explain));
    ads_data.setitem(r, "other", rt::Value(as_other));
}

bool DatabaseService::of_initial_table(rt::DataStore& ads_data)
{
    ads_data.reset();
    for (const TableDef& t : dir_.tables)
        of_insertrow_table(ads_data, t.name, tableExplain(t), t.version, "1", dir_.tableVisible, "");
    return true;
}

bool DatabaseService::of_initial_table(rt::DataStore& ads_data, std::optional<std::string_view> as_tablename)
{
    ads_data.reset();
    auto fields = as_tablename ? dir_.columnsOf(*as_tablename) : std::span<const FieldDef>{};
    if (fields.empty()) {
        rt::messagebox("错误信息", "表名错误！", rt::Icon::StopSign, rt::Buttons::OK);
        return false;
    }
    auto flag = [](bool b) { return std::string(b ? "1" : "0"); };
    for (const FieldDef& f : fields)
        of_insertrow_field(ads_data, f.name, f.type, flag(f.key), flag(f.notNull), flag(f.encrypt), "1", "1",
                           f.explain, "");
    return true;
}

// ------------------------------------------------- schema creation and upgrade

bool DatabaseService::createTables()
{
    ids_table = std::make_unique<rt::DataStore>(d_database_table());
    ids_table->settransobject(tx_);
    ids_field = std::make_unique<rt::DataStore>(d_database_field());
    ids_field->settransobject(tx_);
    return of_database_modify();
}

bool DatabaseService::ensureRegister()
{
    // The register normally comes with the database file; a file without one
    // gets it here, so that the first start can record its tables.
    if (tx_.tableExists("tn000001"))
        return true;
    tx_.execute(createTableSql("tn000001", registerFields()));
    if (tx_.sqlcode != 0) {
        tx_.rollback();
        return false;
    }
    return tx_.commit() == 0;
}

bool DatabaseService::of_database_modify()
{
    if (!ids_table) {
        ids_table = std::make_unique<rt::DataStore>(d_database_table());
        ids_table->settransobject(tx_);
    }
    if (!ids_field) {
        ids_field = std::make_unique<rt::DataStore>(d_database_field());
        ids_field->settransobject(tx_);
    }
    if (!ensureRegister())
        return false;
    of_initial_table(*ids_table);
    long n = ids_table->rowcount();
    for (long i = 1; i <= n; ++i) {
        std::string name = rt::trim(ids_table->getitemstring(i, "tablename"));
        std::string use = rt::trim(ids_table->getitemstring(i, "use"));
        if (use == "0")
            continue;
        if (!of_initial_table(*ids_field, name))
            return false;
        int r = of_table_compare(*ids_table, i);
        if (r < 0)
            return false;
        if (r == 0) {
            // The register can outlive a table (a file restored in part, a
            // table dropped by hand): a registered table that is missing is
            // created again, or everything that reads it would fail later.
            if (!tx_.tableExists(name) && !of_table_create(name, of_get_tablesql_create(*ids_field, name)))
                return false;
            continue;
        }
        if (r == 1) {
            if (!of_table_create(name, of_get_tablesql_create(*ids_field, name)))
                return false;
        } else if (r == 2) {
            if (!of_table_modify(name, of_get_tablesql_modify(*ids_field, name)))
                return false;
        }
        if (!of_table_update(*ids_table, i))
            return false;
    }
    return ensureIndexes();
}

bool DatabaseService::ensureIndexes()
{
    for (const IndexDef& index : dir_.indexes) {
        if (!tx_.tableExists(index.table))
            continue;
        // A table kept in an older layout (registered without a version) may
        // lack the columns; it simply goes without the index.
        const std::vector<rt::ColumnInfo> have = tx_.columns(index.table);
        bool complete = true;
        std::string_view cols = index.columns;
        while (!cols.empty()) {
            const size_t comma = cols.find(',');
            const std::string col = rt::trim(std::string(cols.substr(0, comma)));
            complete = complete && std::any_of(have.begin(), have.end(), [&](const rt::ColumnInfo& c) { return c.name == col; });
            cols = comma == std::string_view::npos ? std::string_view() : cols.substr(comma + 1);
        }
        if (!complete)
            continue;
        tx_.execute(createIndexSql(index));
        if (tx_.sqlcode != 0) {
            rt::messagebox("出错信息", "创建数据库索引失败：" + tx_.sqlerrtext, rt::Icon::StopSign, rt::Buttons::OK);
            tx_.rollback();
            return false;
        }
    }
    return tx_.commit() == 0;
}

int DatabaseService::of_table_compare(rt::DataStore& ads_data, long al_row)
{
    std::string name = ads_data.getitemstring(al_row, "tablename");
    rt::Value version = ads_data.getitem(al_row, "version");
    auto row = tx_.selectInto(kLookup, {rt::Value(name)},
                              {rt::ColType::String, rt::ColType::String, rt::ColType::Long, rt::ColType::String,
                               rt::ColType::String});
    if (!row)
        return tx_.sqlcode == 100 ? 1 : -1;
    const rt::Value& registered = (*row)[2];
    if (version.isNull() || registered.isNull())
        return 0;
    long long mine = version.toLong();
    long long theirs = registered.toLong();
    if (mine > theirs)
        return 2;
    if (mine < theirs) {
        rt::messagebox("出错信息", dir_.newerDatabaseText, rt::Icon::StopSign, rt::Buttons::OK);
        return -1;
    }
    return 0;
}

std::string DatabaseService::of_get_tablesql_create(rt::DataStore& ads_data, std::string_view as_tablename)
{
    std::vector<FieldRow> rows;
    long n = ads_data.rowcount();
    for (long i = 1; i <= n; ++i) {
        FieldRow r;
        r.name = ads_data.getitemstring(i, "fieldname");
        r.type = ads_data.getitemstring(i, "fieldtype");
        rt::Value key = ads_data.getitem(i, "fieldkey");
        rt::Value nn = ads_data.getitem(i, "fieldnull");
        if (!key.isNull())
            r.key = key.toString();
        if (!nn.isNull())
            r.notNull = nn.toString();
        rows.push_back(std::move(r));
    }
    return createTableSql(as_tablename, rows);
}

std::string DatabaseService::of_get_tablesql_modify(rt::DataStore& ads_data, std::string_view as_tablename)
{
    return of_get_tablesql_create(ads_data, as_tablename);
}

bool DatabaseService::of_table_create(std::string_view as_tablename, std::string_view as_sql)
{
    std::string name = rt::trim(as_tablename);
    if (!plainIdentifier(name))
        return false;
    if (tx_.tableExists(name)) {
        // Never drop a table that holds rows: it is kept and only registered.
        auto any = tx_.selectInto("select 1 from " + quoted(name) + " limit 1");
        if (any)
            return true;
        if (tx_.sqlcode != 100) {
            tx_.rollback();
            return false;
        }
        tx_.execute("drop table " + quoted(name));
        if (tx_.sqlcode != 0) {
            tx_.rollback();
            return false;
        }
    }
    // The leftover's drop and the creation commit together: a refused creation
    // leaves the database as it was.
    tx_.execute(rt::trim(as_sql));
    if (tx_.sqlcode != 0) {
        tx_.rollback();
        return false;
    }
    return tx_.commit() == 0;
}

bool DatabaseService::of_table_modify(std::string_view as_tablename, std::string_view as_sql)
{
    std::string name = rt::trim(as_tablename);
    if (!plainIdentifier(name))
        return false;
    auto failed = [&] {
        tx_.rollback();
        return false;
    };
    if (!tx_.tableExists(name)) {
        tx_.execute(rt::trim(as_sql));
        if (tx_.sqlcode != 0)
            return failed();
        return tx_.commit() == 0;
    }
    std::string old = name + "_rebuild";
    if (tx_.tableExists(old))
        return false;   // someone else's table: never overwritten
    std::vector<rt::ColumnInfo> before = tx_.columns(name);
    auto countRows = [&](const std::string& t) -> std::optional<long long> {
        auto r = tx_.selectInto("select count(*) from " + quoted(t), {}, {rt::ColType::Long});
        if (!r)
            return std::nullopt;
        return (*r)[0].toLong();
    };
    auto oldCount = countRows(name);
    if (!oldCount)
        return failed();
    // One unit of work from here to the commit: rename, create, copy, drop.
    // Views and triggers of other tables that name this table must go on
    // naming it, not the renamed old one that is dropped below.
    sqlite3_exec(tx_.dbhandle(), "PRAGMA legacy_alter_table=ON", nullptr, nullptr, nullptr);
    tx_.execute("alter table " + quoted(name) + " rename to " + quoted(old));
    sqlite3_exec(tx_.dbhandle(), "PRAGMA legacy_alter_table=OFF", nullptr, nullptr, nullptr);
    if (tx_.sqlcode != 0)
        return failed();
    tx_.execute(rt::trim(as_sql));
    if (tx_.sqlcode != 0 || !tx_.tableExists(name))
        return failed();
    std::vector<rt::ColumnInfo> after = tx_.columns(name);
    std::string cols;
    for (const rt::ColumnInfo& c : after) {
        for (const rt::ColumnInfo& b : before) {
            if (rt::upper(b.name) == rt::upper(c.name)) {
                if (!cols.empty())
                    cols += ", ";
                cols += quoted(c.name);
                break;
            }
        }
    }
    if (!cols.empty()) {
        tx_.execute("insert into " + quoted(name) + " (" + cols + ") select " + cols + " from " + quoted(old));
        if (tx_.sqlcode != 0)
            return failed();
    }
    auto newCount = countRows(name);
    if (!newCount || *newCount != *oldCount)
        return failed();
    tx_.execute("drop table " + quoted(old));
    if (tx_.sqlcode != 0)
        return failed();
    return tx_.commit() == 0;
}

bool DatabaseService::of_table_update(rt::DataStore& ads_data, long al_row)
{
    std::string name = ads_data.getitemstring(al_row, "tablename");
    rt::Params values = {rt::Value(name), ads_data.getitem(al_row, "explain"), ads_data.getitem(al_row, "version"),
                         ads_data.getitem(al_row, "use"), ads_data.getitem(al_row, "visible")};
    auto row = tx_.selectInto(kLookup, {rt::Value(name)});
    if (row) {
        rt::Params p = values;
        p.push_back(rt::Value(name));
        tx_.execute("update tn000001 set tablename = ?, explain = ?, version = ?, use = ?, visible = ? "
                    "where Ucase(tablename) = Ucase(?)",
                    p);
    } else if (tx_.sqlcode == 100) {
        tx_.execute("insert into tn000001 (tablename, explain, version, use, visible) values (?, ?, ?, ?, ?)",
                    values);
    } else {
        return false;
    }
    if (tx_.sqlcode != 0) {
        tx_.rollback();
        return false;
    }
    return tx_.commit() == 0;
}

} // namespace svc
