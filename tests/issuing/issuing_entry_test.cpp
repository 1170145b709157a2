// Typing an invoice into the issuing windows: the lookup lists narrowed as
// they open and at each keystroke, a party completed from the list, the row
// under the pointer in an open list, live totals and the deletion of a line.
#include "tests/issuing/issuing_fixture.h"
#include "tests/support/keys.h"

#include "invoice/module_globals.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>

using namespace issuingtest;

namespace {

rt::Decimal dec(const char* s) { return rt::Decimal::fromString(s); }

struct Taxpayer {
    const char *bm, *name, *id, *pyjm;
};
const Taxpayer kTaxpayers[] = {
    {"003", "张四贸易", "440100000000000013", "ZSMY"},
    {"001", "张三物流", "440100000000000011", "ZSWL"},
    {"002", "李四运输", "440100000000000012", "LSYS"},
    {"004", "引号公司", "440100000000000014", "Q'X"},
    {"005", "百分公司", "440100000000000015", "Q%X"},
    {"006", "下划公司", "440100000000000016", "Q_X"},
    {"007", "同名公司", "440100000000000017", "TMGS"},
    {"008", "同名公司", "440100000000000018", "TMGS"},
    {"009", "普通公司", "440100000000000019", "QAX"},
};

struct EntryTest : IssuingTest {
    EntryTest()
    {
        for (const Taxpayer& t : kTaxpayers) addTaxpayer(t.bm, t.name, t.id, t.pyjm);
        addFeeItem("02", "装卸费", "ZXF");
        addFeeItem("01", "运费", "YF");
        addFeeItem("03", "保险费", "BXF");
    }

    template <class W>
    void inWindow(const std::function<void(IssuingWindow&)>& body)
    {
        Probe<W> w;
        ASSERT_TRUE(openAndLook<W>(w, [&](W& win) { body(win); }));
    }
};

// The drop-down field over a column of a form, made current.
QComboBox* dropDownOf(rt::DataWindow& dw, const char* column, long row = 1)
{
    dw.setrow(row);
    dw.setcolumn(column);
    dw.setfocus();
    return qobject_cast<QComboBox*>(dw.editorWidget());
}

// Narrowed rows of a list, by one column.
std::vector<std::string> column(rt::DataStore& ds, const char* name)
{
    std::vector<std::string> out;
    for (long r = 1; r <= ds.rowcount(); ++r) out.push_back(ds.getitemstring(r, name));
    return out;
}

void backspaces(QWidget* w, int n)
{
    for (int i = 0; i < n; ++i) testkeys::key(w, Qt::Key_Backspace);
}

} // namespace

TEST_F(EntryTest, TypedInitialsNarrowEveryPartyListThatSharesTheCatalogue)
{
    inWindow<w_dzkj_zskj>([&](IssuingWindow& w) {
        const long all = static_cast<long>(std::size(kTaxpayers));
        ASSERT_EQ(w.ids_nsr->rowcount(), all);
        QComboBox* name = dropDownOf(w.dw_data1, "shrmc");
        ASSERT_NE(name, nullptr);
        testkeys::type(name->lineEdit(), "zs");
        for (rt::DataStore* child : {w.idwc_shrmc, w.idwc_shrdm, w.idwc_fhrmc, w.idwc_fhrdm})
            EXPECT_EQ(column(*child, "nsrmc"), (std::vector<std::string>{"张三物流", "张四贸易"})) << "sorted by bm";
        EXPECT_EQ(gstr_datastore.l_nsr_rowcount, 0);
        EXPECT_EQ(name->count(), 2) << "the open field shows the narrowed rows";

        backspaces(name->lineEdit(), 2);
        EXPECT_EQ(w.idwc_fhrdm->rowcount(), all);
        EXPECT_EQ(gstr_datastore.l_nsr_rowcount, 1);

        // Quote, percent sign and underscore are plain characters.
        struct Literal {
            const char* typed;
            std::vector<std::string> ids;
        } literals[] = {
            {"'", {"440100000000000014"}},
            {"q%", {"440100000000000015"}},
            {"q_", {"440100000000000016"}},
            {"qax", {"440100000000000019"}},
            {"x'", {}},
        };
        for (const Literal& l : literals) {
            testkeys::type(name->lineEdit(), l.typed);
            EXPECT_EQ(column(*w.idwc_shrdm, "nsrdm"), l.ids) << l.typed;
            backspaces(name->lineEdit(), static_cast<int>(std::strlen(l.typed)));
        }

        // An id column narrows on the taxpayer id.
        QComboBox* id = dropDownOf(w.dw_data1, "fhrdm");
        ASSERT_NE(id, nullptr);
        testkeys::type(id->lineEdit(), "0012");
        EXPECT_EQ(column(*w.idwc_shrmc, "nsrdm"), (std::vector<std::string>{"440100000000000012"}));
    });
    // The narrowing belongs to the module's list and outlives the window.
    EXPECT_EQ(gstr_datastore.ds_nsr->rowcount(), 1);
    EXPECT_EQ(gstr_datastore.l_nsr_rowcount, 0);
}

TEST_F(EntryTest, OpeningAListNarrowsItToWhatTheFieldHolds)
{
    inWindow<w_dzkj_fskj>([&](IssuingWindow& w) {
        rt::DataWindow& h = w.dw_data1;
        h.setitem(1, "fhrmc", std::string(" 张四贸易 "));
        QComboBox* list = dropDownOf(h, "fhrmc");
        ASSERT_NE(list, nullptr);
        list->showPopup();
        EXPECT_EQ(column(*w.ids_nsr, "nsrdm"), (std::vector<std::string>{"440100000000000013"}));
        list->hidePopup();

        h.setitem(1, "shrdm", std::string("440100000000000011 "));
        dropDownOf(h, "shrdm")->showPopup();
        EXPECT_EQ(column(*w.ids_nsr, "nsrmc"), (std::vector<std::string>{"张三物流"}));
        qobject_cast<QComboBox*>(h.editorWidget())->hidePopup();

        // An empty field shows the whole catalogue in code order.
        h.setitem(1, "shrmc", std::string());
        dropDownOf(h, "shrmc")->showPopup();
        EXPECT_EQ(w.ids_nsr->rowcount(), static_cast<long>(std::size(kTaxpayers)));
        EXPECT_EQ(w.ids_nsr->getitemstring(1, "bm"), "001");
        EXPECT_EQ(gstr_datastore.l_nsr_rowcount, 1);
        qobject_cast<QComboBox*>(h.editorWidget())->hidePopup();

        // The fee items open in full, by name.
        QComboBox* item = dropDownOf(w.dw_data2, "xmmc");
        ASSERT_NE(item, nullptr);
        testkeys::type(item->lineEdit(), "f");
        EXPECT_EQ(column(*w.idwc_qtxm1, "xmmc"), (std::vector<std::string>{"运费", "装卸费", "保险费"}))
            << "narrowed rows sorted by code";
        backspaces(item->lineEdit(), 1);
        testkeys::type(item->lineEdit(), "x");
        EXPECT_EQ(column(*w.idwc_qtxm1, "xmmc"), (std::vector<std::string>{"装卸费", "保险费"}));
        item->showPopup();
        EXPECT_EQ(column(*w.idwc_qtxm1, "xmmc"), (std::vector<std::string>{"保险费", "装卸费", "运费"}))
            << "every item, by name";
        item->hidePopup();
    });
}

TEST_F(EntryTest, ReceivingPartyListOffersConsigneeThenConsignor)
{
    struct Case {
        const char *shrmc, *shrdm, *fhrmc, *fhrdm;
        std::vector<std::string> names;
    } cases[] = {
        {"张三物流", "440100000000000011", " 李四运输 ", "440100000000000012", {"张三物流", "李四运输"}},
        {"张三物流", "440100000000000011", "张三物流", "440100000000000011", {"张三物流"}},
        {"张三物流", "440100000000000011", "张三物流", "440100000000000099", {"张三物流", "张三物流"}},
        {"张三物流", "", "李四运输", "440100000000000012", {"李四运输"}},
        {"", "", "", "", {}},
    };
    inWindow<w_dzkj_zskj>([&](IssuingWindow& w) {
        rt::DataWindow& h = w.dw_data1;
        // Typed before the list was ever opened: nothing to complete from.
        h.setitem(1, "shrmc", std::string("张三物流"));
        h.setitem(1, "shrdm", std::string("440100000000000011"));
        QComboBox* spf = dropDownOf(h, "spfmc");
        ASSERT_NE(spf, nullptr);
        testkeys::type(spf->lineEdit(), "x");
        EXPECT_EQ(w.ids_spf->rowcount(), 0);
        testkeys::key(spf->lineEdit(), Qt::Key_Tab);
        EXPECT_EQ(h.getitemstring(1, "spfdm"), "");

        for (const Case& c : cases) {
            h.setitem(1, "shrmc", std::string(c.shrmc));
            h.setitem(1, "shrdm", std::string(c.shrdm));
            h.setitem(1, "fhrmc", std::string(c.fhrmc));
            h.setitem(1, "fhrdm", std::string(c.fhrdm));
            h.setitem(1, "spfmc", std::string());
            QComboBox* list = dropDownOf(h, "spfdm");
            list->showPopup();
            EXPECT_EQ(column(*w.idwc_spfmc, "nsrmc"), c.names) << c.shrmc << "/" << c.fhrmc;
            list->hidePopup();
        }
        // Choosing the consignor's name fills both receiving-party fields; a
        // name shared by two rows takes the first row's id.
        h.setitem(1, "shrmc", std::string("张三物流"));
        h.setitem(1, "shrdm", std::string("440100000000000011"));
        h.setitem(1, "fhrmc", std::string("李四运输"));
        h.setitem(1, "fhrdm", std::string("440100000000000012"));
        h.setitem(1, "spfdm", std::string());
        QComboBox* name = dropDownOf(h, "spfmc");
        name->showPopup();
        name->view()->setCurrentIndex(name->model()->index(1, name->modelColumn()));
        testkeys::key(name->view(), Qt::Key_Return);
        EXPECT_EQ(h.getitemstring(1, "spfmc"), "李四运输");
        EXPECT_EQ(h.getitemstring(1, "spfdm"), "440100000000000012");
    });
}

TEST_F(EntryTest, AChosenNameFillsItsIdFromTheRowsTheListShows)
{
    inWindow<w_dzkj_zskj>([&](IssuingWindow& w) {
        rt::DataWindow& h = w.dw_data1;
        QComboBox* name = dropDownOf(h, "shrmc");
        ASSERT_NE(name, nullptr);
        name->showPopup();
        testkeys::type(name->lineEdit(), "tm");
        ASSERT_EQ(name->count(), 2);
        // The row under the pointer becomes the list's current row.
        QAbstractItemView* view = name->view();
        const QRect second = view->visualRect(name->model()->index(1, 0));
        QMouseEvent move(QEvent::MouseMove, QPointF(second.center()), view->viewport()->mapToGlobal(second.center()),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &move);
        EXPECT_EQ(w.idwc_shrmc->getrow(), 2);
        EXPECT_EQ(view->currentIndex().row(), 1);
        // Chosen there: both rows carry the name, the first one's id is taken.
        testkeys::key(view, Qt::Key_Return);
        EXPECT_EQ(h.getitemstring(1, "shrmc"), "同名公司");
        EXPECT_EQ(h.getitemstring(1, "shrdm"), "440100000000000017");

        // An id chosen by typing it whole fills the name.
        QComboBox* id = dropDownOf(h, "fhrdm");
        testkeys::type(id->lineEdit(), "440100000000000012");
        testkeys::key(id->lineEdit(), Qt::Key_Tab);
        EXPECT_EQ(h.getitemstring(1, "fhrmc"), "李四运输");
        EXPECT_EQ(h.getitemstring(1, "fhrdm"), "440100000000000012");

        // A row the filter hides is not found, nor an id in other letters;
        // the other field keeps what it held.
        struct Miss {
            const char *col, *typed, *other, *kept;
        } misses[] = {
            {"shrmc", "张三物流", "shrdm", "440100000000000017"},
            {"fhrdm", "440100000000000012x", "fhrmc", "李四运输"},
            {"shrmc", "", "shrdm", "440100000000000017"},
        };
        for (const Miss& m : misses) {
            QComboBox* f = dropDownOf(h, m.col);
            f->lineEdit()->selectAll();
            testkeys::key(f->lineEdit(), Qt::Key_Delete);
            testkeys::type(f->lineEdit(), QString::fromStdString(m.typed));
            testkeys::key(f->lineEdit(), Qt::Key_Tab);
            EXPECT_EQ(h.getitemstring(1, m.other), m.kept) << m.typed;
            EXPECT_EQ(h.getitemstring(1, m.col), m.typed) << "what is not in the list stays as typed";
        }
        // Found when the list shows it again.
        w.ids_nsr->setfilter("");
        w.ids_nsr->filter();
        h.setitem(1, "shrdm", std::string());
        EXPECT_EQ(w.dw_data1_itemchanged(1, "shrmc", "张三物流"), 0);
        EXPECT_EQ(h.getitemstring(1, "shrdm"), "440100000000000011");
        EXPECT_EQ(w.dw_data1_itemchanged(1, "shrmc", "张三物流'"), 0);
        EXPECT_EQ(h.getitemstring(1, "shrdm"), "440100000000000011");
    });
}

TEST_F(EntryTest, AmountsFollowEveryKeystrokeAndEveryLossOfFocus)
{
    inWindow<w_dzkj_fskj>([&](IssuingWindow& w) {
        rt::DataWindow& h = w.dw_data1;
        rt::DataWindow& l = w.dw_data2;
        h.setitem(1, "slv", 3.0);
        l.setrow(1);
        l.setcolumn("sjje");
        l.setfocus();
        auto* amount = qobject_cast<QLineEdit*>(l.editorWidget());
        ASSERT_NE(amount, nullptr);
        amount->selectAll();
        testkeys::type(amount, "10");
        EXPECT_EQ(h.getitem(1, "jshj").toDecimal(), dec("-10.00"));
        testkeys::type(amount, "3");
        EXPECT_EQ(h.getitem(1, "jshj").toDecimal(), dec("-103.00"));
        EXPECT_EQ(h.getitem(1, "hjje").toDecimal(), dec("-100.00"));
        EXPECT_EQ(h.describe("t_jshj.text"), "壹佰零叁元整");
        // The rate's change recalculates with the new rate.
        h.setitem(1, "slv", 11.0);
        EXPECT_EQ(w.dw_data1_itemchanged(1, "slv", "11"), 0);
        EXPECT_EQ(h.getitem(1, "se").toDecimal(), dec("-10.21"));
        // A value the code writes recalculates nothing until a form lets go.
        l.setitem(2, "sjje", dec("100"));
        EXPECT_EQ(h.getitem(1, "hjje").toDecimal(), dec("-92.79"));
        EXPECT_EQ(w.dw_data2_itemchanged(2, "xmmc", "运费"), 0);
        EXPECT_EQ(h.getitem(1, "hjje").toDecimal(), dec("-92.79"));
        l.losefocus();
        EXPECT_EQ(h.getitem(1, "hjje").toDecimal(), dec("-182.88"));
        l.setitem(3, "sjje", dec("1"));
        h.losefocus();
        EXPECT_EQ(h.getitem(1, "jshj").toDecimal(), dec("-204.00"));
        // A negative amount typed is kept as its size.
        l.setrow(3);
        l.setcolumn("sjje");
        auto* third = qobject_cast<QLineEdit*>(l.editorWidget());
        ASSERT_NE(third, nullptr);
        third->selectAll();
        testkeys::type(third, "-8");
        l.losefocus();
        EXPECT_EQ(l.getitem(3, "sjje").toDecimal(), dec("8"));
        EXPECT_EQ(h.getitem(1, "jshj").toDecimal(), dec("-211.00"));
    });
}

TEST_F(EntryTest, DoubleClickDeletesALineAfterTheQuestion)
{
    gi_num_qtxm1 = 5;
    inWindow<w_dzkj_zskj>([&](IssuingWindow& w) {
        rt::DataWindow& l = w.dw_data2;
        w.dw_data1.setitem(1, "slv", 3.0);
        ASSERT_EQ(l.rowcount(), 5);
        const char* names[] = {"a", "b", "c", "d", "e"};
        for (long r = 1; r <= 5; ++r) {
            l.setitem(r, "xmmc", std::string(names[r - 1]));
            l.setitem(r, "sjje", rt::Decimal(r * 10));
        }
        ASSERT_TRUE(w.wf_dzkj_calculate_hjje(w.dw_data1, w.dw_data2, w.dw_data3, 0));
        const int amountColumn = l.store().columnNumber("sjje");
        auto doubleClickLine = [&](long r) { l.clickAt(l.cellRect(r, amountColumn).center(), true); };

        boxes.queueAnswer(2);
        doubleClickLine(2);
        ASSERT_EQ(boxes.callCount(), 1u);
        const rt::MessageRequest q = boxes.lastCall();
        EXPECT_EQ(q.title, "提示信息");
        EXPECT_EQ(q.text, "是否删除所选记录？");
        EXPECT_EQ(q.buttons, rt::Buttons::YesNo);
        EXPECT_EQ(q.defaultButton, 2);
        EXPECT_EQ(l.getitemstring(2, "xmmc"), "b");
        EXPECT_EQ(l.getselectedrow(0), 0) << "no line left highlighted";

        boxes.queueAnswer(1);
        doubleClickLine(2);
        ASSERT_EQ(l.rowcount(), 5);
        EXPECT_EQ(column(l.store(), "xmmc"), (std::vector<std::string>{"a", "c", "d", "e", ""}));
        EXPECT_EQ(w.dw_data1.getitem(1, "jshj").toDecimal(), dec("130.00"));
        EXPECT_EQ(l.getitem(5, "sjje").toDecimal(), dec("0"));
        EXPECT_EQ(l.getselectedrow(0), 0);

        // A list of one line keeps it and asks nothing.
        while (l.rowcount() > 1) l.deleterow(l.rowcount());
        boxes.clear();
        doubleClickLine(1);
        EXPECT_EQ(boxes.callCount(), 0u);
        EXPECT_EQ(l.rowcount(), 1);
    });
}
