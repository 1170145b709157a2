// Where an invoice lands on the sample picture in the three forms that show
// one: the issuing form, the invoice view and the blank-void form. Each is
// drawn offscreen over the installation's sample with one invoice; a field's
// text, found as the pixels its value changes, must lie inside the field's
// cell of the sample and clear of every caption, within what the control
// shows, and fit its box in the font it is drawn with.
#include "functions/batch/plkj_issuing.h"
#include "functions/function_window.h"
#include "functions/issuing/w_dzkj_zskj.h"
#include "functions/queries/w_fpcx_fpmx.h"
#include "functions/voiding/w_fpzf_zfzz.h"
#include "invoice/issuing/issuing_forms.h"
#include "invoice/module_globals.h"
#include "runtime/gui/fonts.h"
#include "runtime/gui/layout_painter.h"
#include "runtime/gui/units.h"
#include "runtime/transaction.h"
#include "services/nvo_auxifunc.h"
#include "services/nvo_datades.h"
#include "tests/functions/function_window_fixture.h"
#include "tests/support/programs.h"

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QStyleHints>
#include <QWidget>

#include <map>
#include <string>
#include <vector>

using namespace fifunctions;

namespace {

const char* const kCode = "144031100001";
const char* const kNumber = "00000009";
// The disk's tax-control code as an issue answers it.
const char* const kSkm = "0300000000010302>0<++93<3/1038439+*><-*2<-69321*862605-+13</35>+7*5**++>><6<><+++6877-6599"
                         "*<5*35/>-23*<*6/51601<1>9815+977207//6>2+88*84-2*3149*01<0--0887+-";

// The stored invoice, every field of the face filled as wide as an invoice
// fills it.
std::map<std::string, rt::Value> invoiceHeader()
{
    const rt::Value none{std::string()};
    const rt::Value zero{rt::Decimal(0)};
    const rt::Date day(2026, 12, 18);
    auto money = [](const char* t) { return rt::Value(rt::Decimal::fromString(t)); };
    return {
        {"jddm", kCode}, {"jdhm", kNumber}, {"jqbh", "661000000001"}, {"kprq", rt::DateTime(day, rt::Time())},
        {"kpsj", rt::DateTime(day, rt::Time(10, 0, 0))}, {"skm", kSkm}, {"shrmc", "广州收货贸易有限公司"},
        {"shrdm", "440100000000000002"}, {"fhrmc", "东莞发货制造有限公司"}, {"fhrdm", "441900000000000004"},
        {"spfmc", "深圳华南物流有限公司"}, {"spfdm", "440300000000000003"}, {"cyrmc", "深圳示例运输有限公司"},
        {"cyrdm", fwtest::kTaxpayer}, {"dkdwmc", "深圳示例运输有限公司"}, {"dkdwdm", fwtest::kTaxpayer},
        {"swjgmc", "深圳市国家税务局"}, {"swjgdm", "14403000000"}, {"qyd", none}, {"jyd", none}, {"ddd", none},
        {"dz", "深圳－东莞－广州"}, {"qtxm1", "钢材 20.5吨"}, {"qtxm2", none}, {"xmje1", zero}, {"xmje2", zero},
        {"hjje", money("12500.00")}, {"slv", rt::Decimal(11)}, {"se", money("1375.00")}, {"jshj", money("13875.00")},
        {"czch", "粤B12345"}, {"ccdw", "20吨"}, {"bz", "月结"}, {"skr", "王五"}, {"fhr", "赵六"}, {"kpr", "张三"},
        {"wspzhm", none}, {"tzdh", none}, {"dkbz", "0"}, {"fpbz", "0"}, {"fplx", "0"}, {"kplx", "0"}, {"zfr", none},
        {"tpdm", none}, {"tphm", none}, {"fpbm", 9}, {"xzbz", "0"},
    };
}

QRect onScreen(int x, int y, int w, int h) { return rt::layoutToScreen(x, y, w, h); }

std::string rectText(const QRect& r)
{
    return "(" + std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height()) + ")";
}

// The pixels in which two pictures of the same form differ.
QRect changed(const QImage& before, const QImage& after)
{
    QRect r;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y)) r |= QRect(x, y, 1, 1);
    return r;
}

class InvoiceFormPlacement : public fwtest::FunctionWindowTest {
protected:
    InvoiceFormPlacement() : fwtest::FunctionWindowTest(fwtest::stockedDisk())
    {
        // The sample the installation ships, drawn by the demo's picture program.
        const fitest::ProgramRun run =
            fitest::runProgram(fitest::builtProgram("demo_images"), {(install / "image").string()});
        EXPECT_EQ(run.status, 0) << run.out;
        // A caret that blinks would change pixels between two pictures.
        QGuiApplication::styleHints()->setCursorFlashTime(0);
    }

    // The invoice as the issuing windows leave it in the database.
    void storeInvoice()
    {
        OwnedRowSet s;
        createRowSet(s);
        const long r = s[0]->insertrow(0);
        for (const auto& [column, value] : invoiceHeader()) ASSERT_EQ(s[0]->setitem(r, column, value), 1) << column;
        long xh = 0;
        for (const auto& [name, amount] : {std::pair{"运费", "10000.00"}, std::pair{"装卸费", "2500.00"}}) {
            const long f = s[1]->insertrow(0);
            s[1]->setitem(f, "jddm", kCode);
            s[1]->setitem(f, "jdhm", kNumber);
            s[1]->setitem(f, "xh", static_cast<long long>(++xh));
            s[1]->setitem(f, "xmmc", name);
            s[1]->setitem(f, "sjje", rt::Decimal::fromString(amount));
            s[1]->setitem(f, "sfhs", "1");
            s[1]->setitem(f, "bhsje", rt::Decimal::fromString(amount));
        }
        nvo_datades cipher;
        ASSERT_TRUE(cipher.of_datastore_enc(rowSet(s)));
        ASSERT_EQ(s[0]->update(), 1);
        ASSERT_EQ(s[1]->update(), 1);
        ASSERT_EQ(rt::sqlca().commit(), 0);
    }

    // Writes the invoice onto a form as its window shows one: the columns,
    // the code block in lines and the total in words.
    static void fill(rt::DataWindow& form)
    {
        const long row = form.getrow();
        for (const auto& [column, value] : invoiceHeader())
            if (form.store().columnNumber(column) > 0) form.setitem(row, column, value);
        const nvo_auxifunc aux;
        form.store().setObjectProperty("t_skm", "text", aux.of_get_string(kSkm, gi_skm_width));
        form.store().setObjectProperty("t_jshj", "text", aux.of_numtocap(rt::Decimal::fromString("13875.00")));
    }

    // The form's one row drawn field by field: every field of a cell of the
    // sample in turn, the others empty, against the form with all of them
    // empty. `feeList` is the control laid over the fee area, if any.
    static void checkPlacement(rt::DataWindow& form, QWidget* feeList, const char* which)
    {
        SCOPED_TRACE(which);
        auto* area = qobject_cast<QAbstractScrollArea*>(form.widget());
        ASSERT_NE(area, nullptr);
        QWidget* viewport = area->viewport();
        // The face shows whole: no bar takes its bottom row or its right side.
        const QRect shown(QPoint(0, 0), viewport->size());
        EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
        EXPECT_FALSE(area->verticalScrollBar()->isVisible());
        ASSERT_EQ(form.rowcount(), 1);
        const long row = form.getrow();
        rt::DataStore& store = form.store();
        const rt::LayoutPainter painter(store);
        // Setting a text object's text renews the layout: objects are found
        // again by name every time.
        auto object = [&store](const std::string& name) { return *store.def().findObject(name); };

        struct Field {
            const fiinvoice::SampleBox* cell;
            std::string name;
            bool column;
            rt::Value value;   // a column's
            std::string text;  // a text object's
        };
        std::vector<Field> fields;
        std::vector<QRect> captions;
        for (const fiinvoice::SampleBox& b : fiinvoice::invoiceSampleBoxes()) {
            if (*b.caption) captions.push_back(onScreen(b.x, b.y, b.w, b.h));
            if (!b.field || std::string(b.field) == "dw_data2") continue;
            const rt::ObjectDef* o = store.def().findObject(b.field);
            ASSERT_NE(o, nullptr) << b.field;
            EXPECT_TRUE(o->visible) << b.field;
            const bool column = o->kind == rt::ObjectKind::Column;
            fields.push_back({&b, b.field, column, column ? form.getitem(row, b.field) : rt::Value(),
                              column ? std::string() : painter.objectText(*o, row)});
        }
        ASSERT_EQ(fields.size(), 28u);

        auto empty = [&](const Field& f) {
            if (f.column) form.setitem(row, f.name, rt::Value());
            else store.setObjectProperty(f.name, "text", "");
        };
        auto restore = [&](const Field& f) {
            if (f.column) form.setitem(row, f.name, f.value);
            else store.setObjectProperty(f.name, "text", f.text);
        };
        for (const Field& f : fields) empty(f);
        const QImage bare = viewport->grab().toImage();

        for (const Field& f : fields) {
            const std::string& name = f.name;
            const QRect cell = onScreen(f.cell->x, f.cell->y, f.cell->w, f.cell->h);
            const rt::ObjectDef o = object(name);
            const QRect box = onScreen(o.x, o.y, o.width, o.height);
            EXPECT_TRUE(shown.contains(cell)) << name << "'s cell " << rectText(cell) << " beyond what the control shows";

            restore(f);
            const std::string text = painter.objectText(object(name), row);
            const QRect drawn = changed(bare, viewport->grab().toImage());
            empty(f);
            ASSERT_FALSE(text.empty()) << name;
            EXPECT_FALSE(drawn.isEmpty()) << name << " shows nothing of \"" << text << "\"";
            EXPECT_TRUE(cell.contains(drawn)) << name << " drawn at " << rectText(drawn) << ", its cell is " << rectText(cell);
            for (const QRect& c : captions)
                EXPECT_FALSE(c.intersects(drawn)) << name << " drawn at " << rectText(drawn) << " over the caption at " << rectText(c);

            // The whole text in the box's font: the painter clips a pixel beyond the box.
            const QFont font = rt::makeFont({o.font.face, double(o.font.size), o.font.weight});
            const QRectF need = QFontMetricsF(font).boundingRect(QRectF(0, 0, box.width(), 100000),
                                                                 int(Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap),
                                                                 QString::fromStdString(text).replace("\r\n", "\n"));
            EXPECT_LE(need.width(), box.width() + 2) << name << " \"" << text << "\" wider than its box";
            EXPECT_LE(need.height(), box.height() + 2) << name << " \"" << text << "\" taller than its box";
        }
        for (const Field& f : fields) restore(f);

        if (feeList) {
            const fiinvoice::SampleBox* feeCell = nullptr;
            for (const fiinvoice::SampleBox& b : fiinvoice::invoiceSampleBoxes())
                if (b.field && std::string(b.field) == "dw_data2") feeCell = &b;
            ASSERT_NE(feeCell, nullptr);
            const QRect list(viewport->mapFromGlobal(feeList->mapToGlobal(QPoint(0, 0))), feeList->size());
            EXPECT_TRUE(onScreen(feeCell->x, feeCell->y, feeCell->w, feeCell->h).contains(list))
                << "fee list at " << rectText(list);
        }
    }
};

TEST_F(InvoiceFormPlacement, IssuingFormPutsEveryFieldInItsCell)
{
    fwtest::Probe<w_dzkj_zskj> w;
    w.act = [](w_dzkj_zskj& win) {
        fill(win.dw_data1);
        checkPlacement(win.dw_data1, win.dw_data2.widget(), "issuing form");
        // The pickers sit in the cells of the names they fill.
        for (const auto& [button, column] : {std::pair{"b_shr", "shrmc"}, std::pair{"b_fhr", "fhrmc"}}) {
            const rt::ObjectDef* b = win.dw_data1.store().def().findObject(button);
            ASSERT_NE(b, nullptr);
            for (const fiinvoice::SampleBox& c : fiinvoice::invoiceSampleBoxes()) {
                if (c.field && std::string(c.field) == column) {
                    EXPECT_TRUE(onScreen(c.x, c.y, c.w, c.h).contains(onScreen(b->x, b->y, b->width, b->height))) << button;
                }
            }
        }
    };
    rt::open(w);
    EXPECT_TRUE(w.acted) << ::testing::PrintToString(messages());
}

TEST_F(InvoiceFormPlacement, InvoiceViewPutsEveryFieldInItsCell)
{
    storeInvoice();
    fwtest::Probe<w_fpcx_fpmx> w;
    w.act = [](w_fpcx_fpmx& view) {
        // The view shows the stored invoice, deciphered.
        EXPECT_EQ(view.dw_data1.getitemstring(1, "shrmc"), "广州收货贸易有限公司");
        EXPECT_EQ(view.dw_data2.rowcount(), 2);
        checkPlacement(view.dw_data1, view.dw_data2.widget(), "invoice view");
    };
    rt::openwithparm(w, std::any(str_fpmx_state{kCode, kNumber}));
    EXPECT_TRUE(w.acted) << ::testing::PrintToString(messages());
}

TEST_F(InvoiceFormPlacement, BlankVoidFormPutsEveryFieldInItsCell)
{
    fwtest::Probe<w_fpzf_zfzz> w;
    w.act = [](w_fpzf_zfzz& win) {
        fill(win.dw_data);
        checkPlacement(win.dw_data, nullptr, "blank-void form");
    };
    rt::open(w);
    EXPECT_TRUE(w.acted) << ::testing::PrintToString(messages());
}

} // namespace
