// demo_catalogue <installation folder> [issuing unit's taxpayer id]
// Creates the module's tables when they are missing and adds demo taxpayers
// and fee items of the module's fee-item type; rows already there stay.
#include "invoice/module_globals.h"
#include "invoice/module_settings.h"
#include "runtime/installation.h"
#include "runtime/transaction.h"
#include "services/nvo_auxifunc.h"
#include "services/nvo_database.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

namespace {

struct Taxpayer {
    const char *bm, *name, *id;
};
const Taxpayer kTaxpayers[] = {
    {"001", "广州收货贸易有限公司", "440100000000000002"}, {"002", "深圳华南物流有限公司", "440300000000000003"},
    {"003", "东莞发货制造有限公司", "441900000000000004"}, {"004", "佛山顺达货运有限公司", "440600000000000005"},
    {"005", "珠海海港仓储有限公司", "440400000000000006"},
};

struct FeeItem {
    const char *bm, *name;
};
const FeeItem kFeeItems[] = {
    {"01", "运费"}, {"02", "装卸费"}, {"03", "保险费"}, {"04", "仓储费"}, {"05", "过路费"},
};

bool ok(rt::Transaction& tx)
{
    if (tx.sqlcode >= 0) return true;
    std::cerr << tx.sqlerrtext << "\n";
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::cerr << "usage: demo_catalogue <installation folder> [taxpayer id]\n";
        return 2;
    }
    const std::filesystem::path install = argv[1];
    const std::string unit = argc > 2 ? argv[2] : "440300000000000001A0";
    rt::setInstallDir(install.string());
    std::filesystem::create_directories(install / "database");
    if (!std::filesystem::exists(install / "database" / "tolvmern.mdb"))
        std::ofstream(install / "database" / "tolvmern.mdb").close();

    std::string error;
    const auto settings = fiinvoice::readModuleSettings(error);
    fiinvoice::applyModuleSettings(settings ? *settings : fiinvoice::defaultModuleSettings());

    nvo_database database;
    if (!database.of_database_open() || !database.of_database_create(gstr_datastore)) {
        std::cerr << "the demo database could not be opened\n";
        return 1;
    }
    nvo_auxifunc aux;
    rt::Transaction& tx = rt::sqlca();
    bool good = true;
    for (const Taxpayer& t : kTaxpayers) {
        tx.execute("INSERT INTO tn000201 (kpfdm, bm, pyjm, nsrmc, nsrdm, sycs, xzbz) SELECT ?, ?, ?, ?, ?, 0, '0' "
                   "WHERE NOT EXISTS (SELECT 1 FROM tn000201 WHERE kpfdm = ? AND bm = ?)",
                   {unit, t.bm, aux.of_get_initialspell(std::string(t.name)), t.name, t.id, unit, t.bm});
        good = good && ok(tx);
    }
    for (const FeeItem& f : kFeeItems) {
        tx.execute("INSERT INTO tn000203 (kpfdm, xmlx, bm, pyjm, xmmc, sycs, xzbz) SELECT ?, ?, ?, ?, ?, 0, '0' "
                   "WHERE NOT EXISTS (SELECT 1 FROM tn000203 WHERE kpfdm = ? AND xmlx = ? AND bm = ?)",
                   {unit, gs_xmlx_qtxm1, f.bm, aux.of_get_initialspell(std::string(f.name)), f.name, unit,
                    gs_xmlx_qtxm1, f.bm});
        good = good && ok(tx);
    }
    if (good)
        tx.commit();
    else
        tx.rollback();
    database.of_database_close(gstr_datastore, false);
    return good ? 0 : 1;
}
