// The field cipher of the invoice tables, saving and reading through the real
// SQLite file.
#include "services/module_globals.h"
#include "services/nvo_database.h"
#include "services/control_adapter.h"
#include "services/nvo_datades.h"
#include "services/port_cipher.h"
#include "services/str_message.h"
#include "services/table_directory.h"

#include "installation_fixture.h"

#include "runtime/gui/application.h"
#include "runtime/gui/datawindow.h"
#include "runtime/transaction.h"

#include <sys/stat.h>

namespace {

// A layout over a whole invoice table, as the save and read paths use them.
rt::DataWindowDefPtr tableLayout(const std::string& table)
{
    rt::DataWindowDef def;
    def.name = "test_" + table;
    std::string cols;
    for (const svc::FieldDef& f : svc::moduleTableFields(table)) {
        std::string type = f.type;
        rt::ColumnDef c;
        if (type.rfind("VARCHAR", 0) == 0 || type.rfind("CHAR", 0) == 0)
            c = rt::ColumnDef::text(f.name, 255);
        else if (type == "CURRENCY")
            c = rt::ColumnDef::decimal(f.name, 2);
        else if (type == "DOUBLE")
            c = rt::ColumnDef::number(f.name);
        else if (type == "INTEGER")
            c = rt::ColumnDef::integer(f.name);
        else if (type == "TIMESTAMP")
            c = rt::ColumnDef::datetime(f.name);
        else {
            c.name = f.name;
            c.type = rt::ColType::Blob;
        }
        c.db(table + "." + f.name);
        if (f.key)
            c.asKey();
        def.columns.push_back(c);
        cols += (cols.empty() ? "" : ", ") + std::string(f.name);
    }
    def.select = "select " + cols + " from " + table + " where jddm = ?";
    def.arguments = {{"as_jddm", rt::ColType::String}};
    def.updateTable = table;
    return rt::makeDef(std::move(def));
}

std::vector<std::string> flagged(const std::string& table)
{
    std::vector<std::string> r;
    for (const svc::FieldDef& f : svc::moduleTableFields(table))
        if (f.encrypt)
            r.push_back(f.name);
    return r;
}

class FieldCipherTest : public InstallationTest {
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        gs_database_version.clear();
        rt::Transaction create;
        ASSERT_TRUE(create.connect(path("database/tolvmern.mdb").string(), rt::Transaction::OpenMode::Create));
        create.disconnect();
        ASSERT_TRUE(db.of_database_open());
        ASSERT_TRUE(db.of_database_modify());
        for (int i = 0; i < 3; ++i) {
            stores[i] = std::make_unique<rt::DataStore>(tableLayout(kTables[i]));
            stores[i]->settransobject(rt::sqlca());
        }
    }
    void TearDown() override
    {
        rt::sqlca().disconnect();
        InstallationTest::TearDown();
    }

    // An invoice with a plain text in every column of its tables.
    void fillInvoice(long feeRows, long itemRows)
    {
        rt::DataStore& h = *stores[0];
        long r = h.insertrow(0);
        h.setitem(r, "jddm", "1100");
        h.setitem(r, "jdhm", "00000001");
        for (const std::string& col : flagged("ta000101"))
            h.setitem(r, col, plainOf(col, 1));
        h.setitem(r, "kpr", "张三");
        h.setitem(r, "hjje", rt::Value(rt::Decimal::parse("1000.00").value()));
        for (int k = 1; k <= 2; ++k)
            for (long i = 0; i < (k == 1 ? feeRows : itemRows); ++i) {
                rt::DataStore& s = *stores[k];
                long n = s.insertrow(0);
                s.setitem(n, "jddm", "1100");
                s.setitem(n, "jdhm", "00000001");
                s.setitem(n, "xh", rt::Value(n));
                s.setitem(n, "xmmc", plainOf("xmmc", n));
            }
    }
    static std::string plainOf(const std::string& col, long row) { return col + "：北京市朝阳区 " + std::to_string(row); }

    std::vector<rt::DataStore*> all() { return {stores[0].get(), stores[1].get(), stores[2].get()}; }

    static constexpr const char* kTables[] = {"ta000101", "ta000102", "ta000103"};
    nvo_database db;
    nvo_datades des;
    std::unique_ptr<rt::DataStore> stores[3];
};

TEST_F(FieldCipherTest, SavedColumnsAreEncipheredInTheFileAndReadBackPlain)
{
    fillInvoice(2, 3);
    // The save path enciphers copies, so the window keeps showing plain text.
    std::unique_ptr<rt::DataStore> save[3];
    std::vector<rt::DataStore*> saves;
    for (int i = 0; i < 3; ++i) {
        save[i] = std::make_unique<rt::DataStore>(tableLayout(kTables[i]));
        save[i]->settransobject(rt::sqlca());
        ASSERT_EQ(stores[i]->rowscopy(1, stores[i]->rowcount(), rt::Buffer::Primary, *save[i], 1, rt::Buffer::Primary), 1);
        saves.push_back(save[i].get());
    }
    ASSERT_TRUE(des.of_datastore_enc(saves));
    for (auto* s : saves)
        ASSERT_EQ(s->update(), 1) << s->errorText();
    ASSERT_EQ(rt::sqlca().commit(), 0);
    EXPECT_EQ(stores[0]->getitemstring(1, "jqbh"), plainOf("jqbh", 1));

    // In the file: every flagged column holds another text, the rest as typed.
    auto& tx = rt::sqlca();
    for (const std::string& col : flagged("ta000101")) {
        auto v = tx.selectInto("select " + col + " from ta000101");
        ASSERT_TRUE(v) << col;
        std::string stored = (*v)[0].toString();
        EXPECT_NE(stored, plainOf(col, 1)) << col;
        EXPECT_EQ(stored.find("北京"), std::string::npos) << col;
        EXPECT_EQ(svc::portDecipher(stored), plainOf(col, 1)) << col;
    }
    auto kpr = tx.selectInto("select kpr, hjje from ta000101");
    ASSERT_TRUE(kpr);
    EXPECT_EQ((*kpr)[0].toString(), "张三");
    auto items = tx.query("select xmmc from ta000103 order by xh");
    while (items.next())
        EXPECT_EQ(items.value(0).toString().find("北京"), std::string::npos);

    // The read path deciphers right after the retrieve.
    for (int i = 0; i < 3; ++i)
        stores[i]->retrieve("1100");
    ASSERT_EQ(stores[2]->rowcount(), 3);
    ASSERT_TRUE(des.of_datastore_dec(all()));
    for (const std::string& col : flagged("ta000101"))
        EXPECT_EQ(stores[0]->getitemstring(1, col), plainOf(col, 1)) << col;
    for (long r = 1; r <= 3; ++r)
        EXPECT_EQ(stores[2]->getitemstring(r, "xmmc"), plainOf("xmmc", r));
}

TEST_F(FieldCipherTest, SameTextSameStoredTextSoSelectionsFindIt)
{
    fillInvoice(1, 0);
    ASSERT_TRUE(des.of_datastore_enc(all()));
    ASSERT_EQ(stores[0]->update(), 1);
    ASSERT_EQ(rt::sqlca().commit(), 0);

    auto arg = des.portenc(plainOf("dkdwdm", 1));
    ASSERT_TRUE(arg);
    EXPECT_EQ(des.portenc(plainOf("dkdwdm", 1)), arg);
    EXPECT_NE(des.portenc(plainOf("dkdwdm", 2)), arg);
    auto found = rt::sqlca().selectInto("select jdhm from ta000101 where dkdwdm = ?", {rt::Value(*arg)});
    ASSERT_TRUE(found);
    EXPECT_EQ((*found)[0].toString(), "00000001");
    // Stored texts fit the columns' printable text: no NUL, no line breaks.
    EXPECT_EQ(arg->find_first_of(std::string("\0\r\n", 3)), std::string::npos);
}

TEST_F(FieldCipherTest, ChangedStoredTextFailsToDecipher)
{
    fillInvoice(1, 0);
    ASSERT_TRUE(des.of_datastore_enc(all()));
    ASSERT_EQ(stores[0]->update(), 1);
    ASSERT_EQ(rt::sqlca().commit(), 0);

    auto& tx = rt::sqlca();
    auto v = tx.selectInto("select shrmc from ta000101");
    ASSERT_TRUE(v);
    std::string stored = (*v)[0].toString();
    std::string changed = stored;
    changed[changed.size() / 2] = changed[changed.size() / 2] == 'A' ? 'B' : 'A';
    EXPECT_FALSE(svc::portDecipher(changed));
    tx.execute("update ta000101 set shrmc = ?", {rt::Value(changed)});
    ASSERT_EQ(tx.commit(), 0);

    stores[0]->retrieve("1100");
    EXPECT_FALSE(des.of_datastore_dec(all()));
    // Plain text that never went through the cipher does not pass either.
    EXPECT_FALSE(des.portdec("某某运输公司"));
    EXPECT_FALSE(des.portdec("QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVo="));
}

TEST_F(FieldCipherTest, AnEmptyListDoesNotLeaveTheNextOneInClearText)
{
    fillInvoice(0, 2);
    ASSERT_TRUE(des.of_datastore_enc(all()));
    for (long r = 1; r <= 2; ++r) {
        std::string s = stores[2]->getitemstring(r, "xmmc");
        EXPECT_NE(s, plainOf("xmmc", r));
        EXPECT_EQ(svc::portDecipher(s), plainOf("xmmc", r));
    }
    ASSERT_TRUE(des.of_datastore_dec(all()));
    EXPECT_EQ(stores[2]->getitemstring(2, "xmmc"), plainOf("xmmc", 2));
}

TEST_F(FieldCipherTest, AStoreIsNeverEncipheredTwice)
{
    fillInvoice(1, 1);
    ASSERT_TRUE(des.of_datastore_enc(all()));
    std::string once = stores[0]->getitemstring(1, "cyrmc");
    ASSERT_TRUE(des.of_datastore_enc(all()));
    EXPECT_EQ(stores[0]->getitemstring(1, "cyrmc"), once);
    ASSERT_TRUE(des.of_datastore_dec(all()));
    EXPECT_EQ(stores[0]->getitemstring(1, "cyrmc"), plainOf("cyrmc", 1));
    EXPECT_EQ(stores[1]->getitemstring(1, "xmmc"), plainOf("xmmc", 1));
}

TEST_F(FieldCipherTest, MissingElementStopsWithFalse)
{
    fillInvoice(1, 1);
    std::vector<rt::DataStore*> firstMissing = {nullptr, stores[1].get()};
    EXPECT_FALSE(des.of_datastore_enc(firstMissing));
    EXPECT_EQ(stores[1]->getitemstring(1, "xmmc"), plainOf("xmmc", 1));

    std::vector<rt::DataStore*> secondMissing = {stores[0].get(), nullptr, stores[2].get()};
    EXPECT_FALSE(des.of_datastore_enc(secondMissing));
    EXPECT_NE(stores[0]->getitemstring(1, "jqbh"), plainOf("jqbh", 1));
    EXPECT_EQ(stores[2]->getitemstring(1, "xmmc"), plainOf("xmmc", 1));
    EXPECT_TRUE(des.of_datastore_enc(std::vector<rt::DataStore*>{}));
}

TEST_F(FieldCipherTest, NullAndEmptyItemsBecomeEmptyWithoutTheCipher)
{
    fillInvoice(0, 0);
    stores[0]->setitem(1, "jqbh", rt::Value());
    stores[0]->setitem(1, "shrmc", "");
    ASSERT_TRUE(des.of_datastore_enc(all()));
    EXPECT_EQ(stores[0]->getitem(1, "jqbh"), rt::Value(""));
    EXPECT_EQ(stores[0]->getitemstring(1, "shrmc"), "");
    ASSERT_TRUE(des.of_datastore_dec(all()));
    EXPECT_EQ(stores[0]->getitem(1, "jqbh"), rt::Value(""));
    EXPECT_EQ(des.of_portenc(rt::Value()), "");
    EXPECT_EQ(des.of_portdec(rt::Value("")), "");
}

TEST_F(FieldCipherTest, KeyIsAnOwnerOnlyInstallationSetting)
{
    auto first = des.portenc("jqbh 661234567890");
    ASSERT_TRUE(first);
    struct stat st {};
    ASSERT_EQ(::stat(path(svc::kPortCipherKeyFile).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(readFile(svc::kPortCipherKeyFile).size(), 65u);

    // Opened to others: refused, and a save that needs it fails.
    ASSERT_EQ(::chmod(path(svc::kPortCipherKeyFile).c_str(), 0640), 0);
    EXPECT_FALSE(des.portenc("x"));
    fillInvoice(0, 0);
    EXPECT_FALSE(des.of_datastore_enc(all()));

    // Another installation's key cannot read this one's texts.
    std::filesystem::remove(path(svc::kPortCipherKeyFile));
    writeFile(svc::kPortCipherKeyFile, std::string(64, '7'));
    ASSERT_EQ(::chmod(path(svc::kPortCipherKeyFile).c_str(), 0600), 0);
    EXPECT_FALSE(des.portdec(*first));
}

TEST_F(FieldCipherTest, AFourthElementIsNoInvoiceTable)
{
    fillInvoice(0, 0);
    rt::DataStore extra(tableLayout("ta000102"));
    long r = extra.insertrow(0);
    extra.setitem(r, "xmmc", "plain");
    std::vector<rt::DataStore*> four = {stores[0].get(), stores[1].get(), stores[2].get(), &extra};
    EXPECT_TRUE(des.of_datastore_enc(four));
    EXPECT_EQ(extra.getitemstring(1, "xmmc"), "plain");
    ASSERT_EQ(messages.callCount(), 1u);
    EXPECT_EQ(messages.lastCall().text, "表名错误！");
}

struct RestoreWindow : rt::Window {
    RestoreWindow() : rt::Window("w_xxjh_restore") {}
};

TEST_F(FieldCipherTest, ControlsAreConvertedLikeStores)
{
    rt::ensureApplication();
    RestoreWindow w;
    rt::DataWindow header(w, "dw_1"), fees(w, "dw_2"), items(w, "dw_3");
    rt::DataWindow* controls[] = {&header, &fees, &items};
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(controls[i]->setDataObject(tableLayout(kTables[i])), 1);
        controls[i]->settransobject(rt::sqlca());
    }
    long r = header.insertrow(0);
    header.setitem(r, "jddm", "1100");
    header.setitem(r, "jdhm", "00000002");
    header.setitem(r, "spfmc", "受票方甲");
    r = items.insertrow(0);
    items.setitem(r, "xmmc", "煤炭");

    ASSERT_TRUE(svc::controls::of_datastore_enc(des, std::span<rt::DataWindow* const>(controls)));
    EXPECT_EQ(svc::portDecipher(header.getitemstring(1, "spfmc")), "受票方甲");
    EXPECT_EQ(svc::portDecipher(items.getitemstring(1, "xmmc")), "煤炭");
    ASSERT_TRUE(svc::controls::of_datastore_dec(des, std::span<rt::DataWindow* const>(controls)));
    EXPECT_EQ(items.getitemstring(1, "xmmc"), "煤炭");
    rt::DataWindow* withGap[] = {&header, nullptr};
    EXPECT_FALSE(svc::controls::of_datastore_enc(des, std::span<rt::DataWindow* const>(withGap)));
    EXPECT_TRUE(svc::portDecipher(header.getitemstring(1, "spfmc")));
}

} // namespace

// The key is read once per conversion, never once for the object's life: a
// key file opened up between two saves stops the second.
TEST_F(FieldCipherTest, EachConversionChecksTheKeyAgain)
{
    fillInvoice(0, 0);
    ASSERT_TRUE(des.of_datastore_enc(all()));
    ASSERT_TRUE(des.of_datastore_dec(all()));
    ASSERT_EQ(::chmod(path(svc::kPortCipherKeyFile).c_str(), 0640), 0);
    EXPECT_FALSE(des.of_datastore_enc(all()));
    ASSERT_EQ(::chmod(path(svc::kPortCipherKeyFile).c_str(), 0600), 0);
    EXPECT_TRUE(des.of_datastore_enc(all()));
}
