// The shared lookup lists of the module program: made empty at the database
// start, freed at its close. Loading them is the lookup-list service's work.
#include "services/nvo_database.h"

#include "services/lookup_layouts.h"
#include "services/str_message.h"

nvo_database::nvo_database() : nvo_database(rt::sqlca()) {}
nvo_database::nvo_database(rt::Transaction& tx) : svc::DatabaseService(tx, svc::moduleDirectory()) {}

void nvo_database::of_database_close(str_message& astr_datastore, bool ab_halt)
{
    of_datastore_close(astr_datastore);
    closeConnection(ab_halt);
}

bool nvo_database::of_database_create(str_message& astr_datastore)
{
    if (!createTables())
        return false;
    of_datastore_open(astr_datastore);
    return true;
}

bool nvo_database::of_datastore_open(str_message& astr_datastore)
{
    svc::registerLookupLayouts();
    astr_datastore.l_nsr_rowcount = -1;
    astr_datastore.l_slv_rowcount = -1;
    astr_datastore.l_qtxm1_rowcount = -1;
    astr_datastore.l_qtxm2_rowcount = -1;
    if (!of_datastore_create(astr_datastore.ds_nsr, "d_datastore_nsr", "tn000201"))
        return false;
    if (!of_datastore_create(astr_datastore.ds_qtxm1, "d_datastore_xmlb", "tn000203"))
        return false;
    if (!of_datastore_create(astr_datastore.ds_qtxm2, "d_datastore_xmlb", "tn000203"))
        return false;
    if (!of_datastore_create(astr_datastore.ds_slv, "d_datastore_slv"))
        return false;
    return true;
}

bool nvo_database::of_datastore_create(std::unique_ptr<rt::DataStore>& ads_data, std::string_view as_datawindow,
                                       std::string_view /*as_table*/)
{
    // A store the reference held before goes with it (the lists are owned by
    // the structure, so nothing else can still refer to it); its sharing ends first.
    if (ads_data)
        ads_data->sharedataoff();
    auto store = std::make_unique<rt::DataStore>();
    if (!as_datawindow.empty()) {
        if (store->setDataObject(as_datawindow) != 1)
            return false;
        store->settransobject(transaction());
        store->reset();
    }
    ads_data = std::move(store);
    return true;
}

bool nvo_database::of_datastore_destroy(std::unique_ptr<rt::DataStore>& ads_data)
{
    if (ads_data) {
        ads_data->sharedataoff();
        ads_data.reset();
    }
    return true;
}

bool nvo_database::of_datastore_close(str_message& astr_datastore)
{
    of_datastore_destroy(astr_datastore.ds_nsr);
    of_datastore_destroy(astr_datastore.ds_slv);
    of_datastore_destroy(astr_datastore.ds_qtxm1);
    of_datastore_destroy(astr_datastore.ds_qtxm2);
    return true;
}
