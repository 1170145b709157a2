#pragma once
// The database service shared by the module program and the frame: connection
// of the shared transaction, a table directory, and the creation and upgrade
// of the directory's tables against the version register tn000001. The two
// programs differ only in their directory (see svc::TableDirectory) and in
// what they add around it.
//
// Upgrades never lose a row: a rebuild renames the old table, creates the new
// one from its creation text, copies the rows of the columns both share and
// drops the old one, all in one unit of work, so a failure leaves the old
// table as it was. A table of the directory that holds rows but has no
// register row (a file this program did not set up) is kept as it is and
// registered; only an empty leftover is dropped and created anew. A table
// that the register names but the file lacks is created again.
#include "runtime/datastore.h"
#include "runtime/transaction.h"
#include "services/table_directory.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace svc {

class DatabaseService {
public:
    DatabaseService(rt::Transaction& tx, const TableDirectory& directory);
    virtual ~DatabaseService();
    DatabaseService(const DatabaseService&) = delete;
    DatabaseService& operator=(const DatabaseService&) = delete;

    // --- connection --------------------------------------------------------
    // Connects to data source "tolvmern" + gs_database_version with the
    // installation's database password. On failure: "不能连接数据库：" and the
    // driver's text under "出错信息", false.
    bool of_database_open();
    // What ending the program does; by default std::exit(0).
    static void setHaltHandler(std::function<void()> handler);

    // --- table directory ---------------------------------------------------
    bool of_initial_table(rt::DataStore& ads_data);                         // the table list
    bool of_initial_table(rt::DataStore& ads_data, std::optional<std::string_view> as_tablename);
    void of_insertrow_table(rt::DataStore& ads_data, const std::string& as_tablename, const std::string& as_explain,
                            long al_version, const std::string& as_use, const std::string& as_visible,
                            const std::string& as_other);
    void of_insertrow_field(rt::DataStore& ads_data, const std::string& as_fieldname, const std::string& as_fieldtype,
                            const std::string& as_fieldkey, const std::string& as_fieldnull,
                            const std::string& as_encrypt, const std::string& as_use, const std::string& as_visible,
                            const std::string& as_explain, const std::string& as_other);

    // --- schema creation and upgrade ---------------------------------------
    bool of_database_modify();
    // -1 lookup failed or database newer (after a message), 0 up to date,
    // 1 not registered, 2 directory newer.
    int of_table_compare(rt::DataStore& ads_data, long al_row);
    std::string of_get_tablesql_create(rt::DataStore& ads_data, std::string_view as_tablename);
    std::string of_get_tablesql_modify(rt::DataStore& ads_data, std::string_view as_tablename);
    bool of_table_create(std::string_view as_tablename, std::string_view as_sql);
    bool of_table_modify(std::string_view as_tablename, std::string_view as_sql);
    bool of_table_update(rt::DataStore& ads_data, long al_row);

    rt::Transaction& transaction() { return tx_; }
    const TableDirectory& directory() const { return dir_; }
    // The working stores (null until the create run).
    rt::DataStore* tableList() { return ids_table.get(); }
    rt::DataStore* fieldList() { return ids_field.get(); }

protected:
    // Rolls back what is pending and disconnects; with `halt` the program
    // ends (see setHaltHandler) and the call does not return.
    void closeConnection(bool halt);
    // Makes the two working stores anew and runs of_database_modify.
    bool createTables();

private:
    bool ensureRegister();
    bool ensureIndexes();

    rt::Transaction& tx_;
    const TableDirectory& dir_;
    std::unique_ptr<rt::DataStore> ids_table;
    std::unique_ptr<rt::DataStore> ids_field;
};

} // namespace svc
