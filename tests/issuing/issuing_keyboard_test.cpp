// The positive issuing window filled in as a clerk fills it on screen: keys
// typed into whatever holds the window's focus, clicks on the forms' cells
// and on the rows of an open list.
#include "tests/issuing/issuing_fixture.h"
#include "tests/support/focus_keys.h"

#include "invoice/module_globals.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QTest>
#include <QTreeView>

using namespace issuingtest;

namespace {

struct KeyboardEntry : IssuingTest {
    KeyboardEntry()
    {
        addTaxpayer("001", "广州收货贸易有限公司", "440100000000000002", "GZSHMYYXGS");
        addTaxpayer("002", "深圳华南物流有限公司", "440300000000000003", "SZHNWLYXGS");
        addTaxpayer("003", "东莞发货制造有限公司", "441900000000000004", "DGFHZZYXGS");
        addTaxpayer("004", "广州运输有限公司", "440100000000000005", "GZYSYXGS");
        addFeeItem("01", "运费", "YF");
        addFeeItem("02", "装卸费", "ZXF");
        addFeeItem("03", "保险费", "BXF");
    }

    // Opens the positive window and runs `body` on it as the active window.
    void onScreen(const std::function<void(w_dzkj_zskj&)>& body)
    {
        Probe<w_dzkj_zskj> w;
        ASSERT_TRUE(openAndLook<w_dzkj_zskj>(w, [&](w_dzkj_zskj& win) {
            QApplication::setActiveWindow(win.widget());
            QApplication::processEvents();
            body(win);
        }));
    }

    static QWidget* viewport(rt::DataWindow& dw) { return dw.widget()->findChild<QWidget*>("qt_scrollarea_viewport"); }
    static void clickCell(rt::DataWindow& dw, const char* column, long row = 1)
    {
        QTest::mouseClick(viewport(dw), Qt::LeftButton, {}, dw.cellRect(row, dw.store().columnNumber(column)).center());
    }
    // The rows an open list shows, by the texts of its visible columns.
    static std::vector<std::string> shownRows(QComboBox* cb)
    {
        auto* view = qobject_cast<QTreeView*>(cb->view());
        std::vector<std::string> rows;
        for (int r = 0; r < cb->count(); ++r) {
            std::string text;
            for (int c = 0; c < cb->model()->columnCount(); ++c)
                if (!view->isColumnHidden(c)) text += (text.empty() ? "" : "|") + cb->model()->index(r, c).data().toString().toStdString();
            rows.push_back(text);
        }
        return rows;
    }
    static QComboBox* dropDown(rt::DataWindow& dw) { return qobject_cast<QComboBox*>(dw.editorWidget()); }
};

using focuskeys::key;
using focuskeys::type;

} // namespace

TEST_F(KeyboardEntry, PinyinInitialsTypedIntoAPartyNarrowItsListAsItOpens)
{
    onScreen([&](w_dzkj_zskj& w) {
        rt::DataWindow& h = w.dw_data1;
        // The cursor stands in the consignee's name when the window opens.
        ASSERT_EQ(h.getcolumnname(), "shrmc");
        QComboBox* name = dropDown(h);
        ASSERT_NE(name, nullptr);
        ASSERT_EQ(focuskeys::focused(), name);
        type("gz");
        EXPECT_TRUE(name->view()->isVisible());
        EXPECT_EQ(shownRows(name), (std::vector<std::string>{"440100000000000002    广州收货贸易有限公司",
                                                             "440100000000000005    广州运输有限公司"}));
        key(Qt::Key_Down);
        key(Qt::Key_Return);
        EXPECT_EQ(h.getitemstring(1, "shrmc"), "广州收货贸易有限公司");
        EXPECT_EQ(h.getitemstring(1, "shrdm"), "440100000000000002");

        // The consignor's name: typed, then picked from the open list by the mouse.
        key(Qt::Key_Tab);
        key(Qt::Key_Tab);
        ASSERT_EQ(h.getcolumnname(), "fhrmc");
        QComboBox* consignor = dropDown(h);
        type("dg");
        ASSERT_EQ(shownRows(consignor), (std::vector<std::string>{"441900000000000004    东莞发货制造有限公司"}));
        QAbstractItemView* view = consignor->view();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(consignor->model()->index(0, 0)).center());
        EXPECT_EQ(h.getitemstring(1, "fhrmc"), "东莞发货制造有限公司");
        EXPECT_EQ(h.getitemstring(1, "fhrdm"), "441900000000000004");
    });
}

TEST_F(KeyboardEntry, TheFeeItemListOffersTheItemsByName)
{
    onScreen([&](w_dzkj_zskj& w) {
        rt::DataWindow& l = w.dw_data2;
        clickCell(l, "xmmc");
        QComboBox* item = dropDown(l);
        ASSERT_NE(item, nullptr);
        key(Qt::Key_F4);
        ASSERT_TRUE(item->view()->isVisible());
        EXPECT_EQ(shownRows(item), (std::vector<std::string>{"运费", "装卸费", "保险费"})) << "the whole list, as it stands";
        key(Qt::Key_Escape);
        type("zx");
        EXPECT_EQ(shownRows(item), (std::vector<std::string>{"装卸费"}));
        key(Qt::Key_Down);
        key(Qt::Key_Return);
        EXPECT_EQ(l.getitemstring(1, "xmmc"), "装卸费");
    });
}

TEST_F(KeyboardEntry, HeaderFieldsTypedByTabKeepWhatWasTyped)
{
    onScreen([&](w_dzkj_zskj& w) {
        rt::DataWindow& h = w.dw_data1;
        QWidget* form = viewport(h);
        auto fieldsShown = [&] {
            int n = 0;
            for (QWidget* c : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) n += c->isVisible() ? 1 : 0;
            return n;
        };
        // From the consignee's name to the remarks, in tab order.
        for (int i = 0; i < 8; ++i) key(Qt::Key_Tab);
        struct Field {
            const char* column;
            const char* typed;
        } fields[] = {{"czch", "粤B12345"}, {"ccdw", "10吨"}, {"skr", "张三"}, {"fhr", "李四"},
                      {"kpr", "王五"},      {"qtxm1", "装车"}, {"bz", "备注文字"}};
        for (const Field& f : fields) {
            SCOPED_TRACE(f.column);
            ASSERT_EQ(h.getcolumnname(), f.column);
            EXPECT_EQ(fieldsShown(), 1) << "one edit field, over the current cell";
            type(QString::fromUtf8(f.typed));
            key(Qt::Key_Tab);
        }
        h.accepttext();
        for (const Field& f : fields) EXPECT_EQ(h.getitemstring(1, f.column), f.typed) << f.column;
        // Back to the car by Shift+Tab: what is typed replaces it.
        for (int i = 0; i < 10 && h.getcolumnname() != "czch"; ++i) key(Qt::Key_Tab, Qt::ShiftModifier);
        ASSERT_EQ(h.getcolumnname(), "czch");
        type("粤B12345");
        key(Qt::Key_Tab);
        EXPECT_EQ(h.getitemstring(1, "czch"), "粤B12345");
        EXPECT_EQ(fieldsShown(), 1);
    });
}

TEST_F(KeyboardEntry, LettersInAnAmountAreRefusedInTheChecksWordsAndTheTotalsFollow)
{
    focuskeys::FocusTakingBoxes shown;
    rt::ScopedMessageService onTop(shown);
    onScreen([&](w_dzkj_zskj& w) {
        rt::DataWindow& l = w.dw_data2;
        clickCell(l, "xmmc");
        key(Qt::Key_Tab);
        ASSERT_EQ(l.getcolumnname(), "sjje");
        type("12a");
        ASSERT_EQ(shown.callCount(), 1u) << "one key, one box, also when the box takes the focus";
        EXPECT_EQ(shown.lastCall().title, "错误信息");
        EXPECT_EQ(shown.lastCall().text, "费用项目金额错误！");
        EXPECT_EQ(focuskeys::focused(), l.editorWidget()) << "the amount has the keyboard again";
        EXPECT_EQ(l.gettext(), "12");
        EXPECT_EQ(w.dw_data1.getitem(1, "jshj").toDecimal(), rt::Decimal(12));
        type(".5");
        key(Qt::Key_Tab);
        EXPECT_EQ(l.getitem(1, "sjje").toDecimal(), rt::Decimal::fromString("12.5"));
        EXPECT_EQ(w.dw_data1.getitem(1, "jshj").toDecimal(), rt::Decimal::fromString("12.5"));
    });
}
