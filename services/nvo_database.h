#pragma once
// The module program's database service: the shared database service over the
// module's own directory (invoice and catalogue tables), with the module's
// shared lookup lists opened after the tables and freed before the close.
#include "services/database_service.h"

#include <memory>
#include <string_view>

struct str_message;

class nvo_database : public svc::DatabaseService {
public:
    nvo_database();                                // works on rt::sqlca()
    explicit nvo_database(rt::Transaction& tx);

    // Frees the lookup lists, rolls back what is pending, disconnects; with
    // ab_halt the program ends (see setHaltHandler) and the call does not return.
    void of_database_close(str_message& astr_datastore, bool ab_halt);
    bool of_database_create(str_message& astr_datastore);

    // --- shared lookup lists -----------------------------------------------
    bool of_datastore_open(str_message& astr_datastore);
    bool of_datastore_create(std::unique_ptr<rt::DataStore>& ads_data, std::string_view as_datawindow,
                             std::string_view as_table = {});
    bool of_datastore_destroy(std::unique_ptr<rt::DataStore>& ads_data);
    bool of_datastore_close(str_message& astr_datastore);
};
