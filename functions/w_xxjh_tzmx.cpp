#include "functions/w_xxjh_tzmx.h"

#include "invoice/module_globals.h"
#include "runtime/text.h"
#include "runtime/transaction.h"

#include <algorithm>
#include <any>

namespace {

rt::DataWindowDefPtr makeText()
{
    using rt::ColumnDef;
    rt::DataWindowDef d;
    d.name = "d_xxjh_tzmx";
    d.presentation = rt::Presentation::Freeform;
    d.columns = {ColumnDef::text("bt", 255), ColumnDef::datetime("fbsj"), ColumnDef::text("fbjgmc", 255),
                 ColumnDef::text("id", 255), ColumnDef::text("xzbz", 0)};
    d.select = "SELECT bt, fbsj, fbjgmc, id, xzbz FROM tn000012 WHERE id = ?";
    d.arguments = {{"as_id", rt::ColType::String}};
    return rt::makeDef(std::move(d));
}

} // namespace

rt::DataWindowDefPtr d_xxjh_tzmx()
{
    static const rt::DataWindowDefPtr def = makeText();
    return def;
}

std::string noticeText(const std::string& gbk)
{
    std::string out;
    std::size_t i = 0;
    while (i < gbk.size()) {
        const auto b = static_cast<unsigned char>(gbk[i]);
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        // A lead byte takes its trail byte with it; whatever does not decode
        // becomes one replacement character and reading goes on after it.
        const std::size_t n = (b >= 0x81 && b <= 0xFE && i + 1 < gbk.size()) ? 2 : 1;
        if (const auto text = rt::tryFromGbk(std::string_view(gbk).substr(i, n))) {
            out += *text;
            i += n;
        } else {
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return out;
}

void noticeWindowFrame(rt::Window& w, uo_datawindow& dw, rt::DataWindowDefPtr def)
{
    rt::makeFixedResponseWindow(w, 3621, 1724);
    dw.place(0, 0, 3600, 1640);
    dw.setDataObject(std::move(def));
}

w_xxjh_tzmx::w_xxjh_tzmx() : w_ancestor("w_xxjh_tzmx"), dw_data(*this, "dw_data")
{
    noticeWindowFrame(*this, dw_data, d_xxjh_tzmx());
}

long w_xxjh_tzmx::open()
{
    w_ancestor::open();
    hide();
    setTitle(gs_fpmc + gs_linkchar + is_title);
    postUeOpen();
    return 0;
}

void w_xxjh_tzmx::ue_open()
{
    const auto* parm = std::any_cast<std::string>(&this->parm());
    const std::string p = parm ? *parm : std::string();
    std::string fpbm = p.substr(0, std::min<std::size_t>(10, p.size()));
    while (!fpbm.empty() && fpbm.back() == ' ') fpbm.pop_back();
    const std::string id = p.size() > 10 ? p.substr(10) : std::string();
    dw_data.reset();
    const long n = dw_data.retrieve({rt::Value(id)});
    if (n <= 0) {
        rt::close(*this);
        return;
    }
    rt::Transaction& tx = rt::sqlca();
    const auto row = tx.selectInto("SELECT tzmx FROM tn000012 WHERE fpbm = ? AND id = ?",
                                   {rt::Value(fpbm), rt::Value(id)}, {rt::ColType::Blob});
    if (tx.sqlcode == 0 && row) {
        const rt::Value& v = (*row)[0];
        std::string text;
        if (!v.isNull()) {
            const rt::Blob b = v.toBlob();
            text = noticeText(std::string(b.begin(), b.end()));
        }
        dw_data.setitem(n, "xzbz", text);
    }
    show();
}
