#include "stat_fixture.h"

#include "invoice/module_globals.h"
#include "runtime/installation.h"
#include "runtime/transaction.h"
#include "services/module_globals.h"
#include "services/nvo_database.h"
#include "services/port_cipher.h"

#include <stdexcept>
#include <stdlib.h>

namespace fs = std::filesystem;

void StatisticsTest::SetUp()
{
    folder = std::make_unique<fitest::TempInstallation>("fi_fptj_");
    dir = folder->path();
    fs::create_directories(dir / "database");
    rt::setInstallDir(dir.string());
    scopedMessages = std::make_unique<rt::ScopedMessageService>(messages);
    gs_database_version.clear();
    gs_fpmc = "货物运输业增值税专用发票";
    gs_linkchar = "－";
    gs_systemdir = dir.string();
    rt::Transaction create;
    ASSERT_TRUE(create.connect((dir / "database/tolvmern.mdb").string(), rt::Transaction::OpenMode::Create));
    create.disconnect();
    nvo_database db;
    ASSERT_TRUE(db.of_database_open());
    ASSERT_TRUE(db.of_database_modify());
}

void StatisticsTest::TearDown()
{
    rt::sqlca().rollback();
    rt::sqlca().disconnect();
    scopedMessages.reset();
    rt::setInstallDir("");
    folder.reset();
}

std::string StatisticsTest::storedForm(const std::string& plain) const { return svc::portEncipher(plain).value(); }

void StatisticsTest::addInvoice(const InvoiceRow& r)
{
    auto opt = [](const std::optional<std::string>& v) { return v ? rt::Value(*v) : rt::Value(); };
    auto text = [](const std::string& v) { return v.empty() ? rt::Value() : rt::Value(v); };
    const std::string jdhm = r.jdhm.empty() ? std::to_string(10000000 + ++serial) : r.jdhm;
    rt::Transaction& tx = rt::sqlca();
    tx.execute("INSERT INTO ta000101 (jddm, jdhm, kprq, kpsj, fpbz, hjje, se, jshj, shrmc, shrdm, fhrmc, fhrdm, cyrmc, cyrdm) "
               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
               {r.jddm, jdhm, text(r.kprq), text(r.kpsj), opt(r.fpbz), opt(r.hjje), opt(r.se), opt(r.jshj),
                storedForm(r.shrmc), storedForm(r.shrdm), storedForm(r.fhrmc), storedForm(r.fhrdm), storedForm(r.cyrmc),
                storedForm(r.cyrdm)});
    ASSERT_EQ(tx.sqlcode, 0) << tx.sqlerrtext;
    ASSERT_EQ(tx.commit(), 0);
}
