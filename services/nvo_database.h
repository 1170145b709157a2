#pragma once
// The module program's database service: connection of the shared
// transaction, the table directory, creation and upgrade of the module's
// tables against the version register tn000001, and the shared lookup lists.
//
// Upgrades never lose a row: a rebuild renames the old table, creates the new
// one from its creation text, copies the rows of the columns both share and
// drops the old one, all in one unit of work, so a failure leaves the old
// table as it was. A table of the directory that holds rows but has no
// register row (a file this program did not set up) is kept as it is and
// registered; only an empty leftover is dropped and created anew.
#include "runtime/datastore.h"
#include "runtime/transaction.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct str_message;

class nvo_database {
public:
    nvo_database();                                // works on rt::sqlca()
    explicit nvo_database(rt::Transaction& tx);
    ~nvo_database();
    nvo_database(const nvo_database&) = delete;
    nvo_database& operator=(const nvo_database&) = delete;

    // --- connection --------------------------------------------------------
    // Connects to data source "tolvmern" + gs_database_version with the
    // installation's database password. On failure: "不能连接数据库：" and the
    // driver's text under "出错信息", false.
    bool of_database_open();
    // Frees the lookup lists, rolls back what is pending, disconnects; with
    // ab_halt the program ends (see setHaltHandler) and the call does not return.
    void of_database_close(str_message& astr_datastore, bool ab_halt);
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
    bool of_database_create(str_message& astr_datastore);
    bool of_database_modify();
    // -1 lookup failed or database newer (after a message), 0 up to date,
    // 1 not registered, 2 directory newer.
    int of_table_compare(rt::DataStore& ads_data, long al_row);
    std::string of_get_tablesql_create(rt::DataStore& ads_data, std::string_view as_tablename);
    std::string of_get_tablesql_modify(rt::DataStore& ads_data, std::string_view as_tablename);
    bool of_table_create(std::string_view as_tablename, std::string_view as_sql);
    bool of_table_modify(std::string_view as_tablename, std::string_view as_sql);
    bool of_table_update(rt::DataStore& ads_data, long al_row);

    // --- shared lookup lists -----------------------------------------------
    bool of_datastore_open(str_message& astr_datastore);
    bool of_datastore_create(std::unique_ptr<rt::DataStore>& ads_data, std::string_view as_datawindow,
                             std::string_view as_table = {});
    bool of_datastore_destroy(std::unique_ptr<rt::DataStore>& ads_data);
    bool of_datastore_close(str_message& astr_datastore);

    rt::Transaction& transaction() { return tx_; }
    // The working stores (null until of_database_create).
    rt::DataStore* tableList() { return ids_table.get(); }
    rt::DataStore* fieldList() { return ids_field.get(); }

private:
    bool ensureRegister();
    bool ensureIndexes();

    rt::Transaction& tx_;
    std::unique_ptr<rt::DataStore> ids_table;
    std::unique_ptr<rt::DataStore> ids_field;
};
