#include "functions/w_skcx_fpdxx.h"

#include "device/nvo_skpcmd_inherit.h"
#include "invoice/management_record.h"
#include "invoice/module_globals.h"
#include "invoice/nvo_fpmx2skp_ancestor.h"

namespace fifunctions {

namespace {

// Hands out the text field by field from the left; past the end a field is
// whatever is left, and `whole` says whether every field so far was complete.
struct Cutter {
    const std::string& text;
    std::size_t at = 0;
    bool whole = true;
    std::string next(std::size_t n)
    {
        if (at + n > text.size()) whole = false;
        std::string f = at < text.size() ? text.substr(at, n) : std::string();
        at = std::min(text.size(), at + n);
        return f;
    }
};

} // namespace

SegmentList cutSegmentText(nvo_skpcmd_inherit& s, const std::string& text, int c, int n)
{
    const std::size_t lc = static_cast<std::size_t>(std::max(c, 0));
    const std::size_t ln = static_cast<std::size_t>(std::max(n, 0));
    SegmentList out;
    Cutter cut{text};
    out.code = cut.next(lc);
    out.number = cut.next(ln);
    out.total = s.of_other_switch_hex2dec(cut.next(8), 0).format("###,##0");
    if (out.total == "0") out.code = out.number = "发票已用完";
    out.count = static_cast<long>(s.of_other_switch_hex2dec(cut.next(2), 0).toLongLong());
    for (long i = 1; i <= out.count && cut.whole; ++i) {
        SegmentRow r;
        r.lgrq = fiinvoice::hyphenDate(cut.next(8));
        r.lgry = s.of_other_switch_hex2asc(cut.next(40));
        r.fpdm = cut.next(lc);
        r.fphm = cut.next(ln);
        r.fpfs = s.of_other_switch_hex2dec(cut.next(4), 0).format("###,##0");
        r.fpsys = s.of_other_switch_hex2dec(cut.next(4), 0).format("###,##0");
        if (!cut.whole) break;
        out.rows.push_back(std::move(r));
    }
    return out;
}

} // namespace fifunctions

rt::DataWindowDefPtr d_skcx_fpdxx()
{
    static const rt::DataWindowDefPtr def = [] {
        struct Col { const char* name; const char* heading; int width; };
        const Col cols[] = {{"xh", "序号", 180},           {"lgrq", "领购日期", 360}, {"lgry", "领购人员", 480},
                            {"fpdm", "发票代码", 480},      {"fphm", "发票起始号码", 420},
                            {"fpfs", "发票份数", 320},      {"fpsys", "剩余发票数", 360}};
        rt::DataWindowDef d;
        d.name = "d_skcx_fpdxx";
        d.presentation = rt::Presentation::Grid;
        d.bands = {{"header", 80}, {"detail", 72}, {"summary", 0}, {"footer", 0}};
        int x = 9;
        for (const Col& c : cols) {
            d.columns.push_back(rt::ColumnDef::text(c.name, 0).protectedCol().header(c.heading));
            d.objects.push_back(rt::ObjectDef::label(std::string(c.name) + "_t", "header", c.heading, x, 8, c.width, 64)
                                    .aligned(rt::Align::Center));
            d.objects.push_back(rt::ObjectDef::column(c.name, "detail", x, 4, c.width, 64));
            x += c.width + 9;
        }
        return rt::makeDef(std::move(d));
    }();
    return def;
}

w_skcx_fpdxx::w_skcx_fpdxx() : w_skcx_fpdxx(gnvo_skpcmd()) {}

w_skcx_fpdxx::w_skcx_fpdxx(nvo_skpcmd_inherit& session)
    : w_ancestor("w_skcx_fpdxx"), p_back(*this, "p_back"), dw_data(*this, "dw_data"),
      st_wkfpdm_0(*this, "st_wkfpdm_0"), st_wkfpdm(*this, "st_wkfpdm"), st_wkfphm_0(*this, "st_wkfphm_0"),
      st_wkfphm(*this, "st_wkfphm"), st_syfpzs_0(*this, "st_syfpzs_0"), st_syfpzs(*this, "st_syfpzs"),
      st_fpds_0(*this, "st_fpds_0"), st_fpds(*this, "st_fpds"), session_(session)
{
    setWindowType(rt::WindowType::Response);
    setMinBox(false);
    setMaxBox(false);
    setResizable(false);
    setSize(2720, 1500);
    p_back.place(0, 0, 2720, 1420);
    p_back.setOriginalSize(false);
    p_back.setPicture(".\\image\\p_税控盘信息查询_发票段查询.jpg");
    dw_data.place(40, 40, 2640, 1000);
    dw_data.setDataObject(d_skcx_fpdxx());
    const struct { uo_statictext& label; uo_statictext& value; const char* text; int x; int y; } fields[] = {
        {st_wkfpdm_0, st_wkfpdm, "当前未开发票代码：", 40, 1100},
        {st_syfpzs_0, st_syfpzs, "当前剩余发票总数：", 1380, 1100},
        {st_wkfphm_0, st_wkfphm, "当前未开发票号码：", 40, 1220},
        {st_fpds_0, st_fpds, "发票段数：", 1380, 1220},
    };
    for (const auto& f : fields) {
        f.label.place(f.x, f.y, 560, 72);
        f.label.setText(f.text);
        f.value.place(f.x + 580, f.y, 700, 72);
        f.value.setText("");
    }
}

long w_skcx_fpdxx::open()
{
    w_ancestor::open();
    setTitle(gs_fpmc + gs_linkchar + is_title);
    postUeOpen();
    return 0;
}

void w_skcx_fpdxx::ue_open()
{
    int c = 0, n = 0, tc = 0, tn = 0;
    std::string info;
    nvo_fpmx2skp_ancestor anc(session_);
    if (anc.of_read_skp_fpmb(gs_skpbh, gi_swyy, gi_fpbm, c, n, tc, tn, true, info) != 1) return;
    std::string text;
    if (session_.of_skp_queryinvosection(true, true, gs_skpbh, gi_swyy, gi_fpbm, text, false, false, info) != 1)
        return;
    const fifunctions::SegmentList list = fifunctions::cutSegmentText(session_, text, c, n);
    st_wkfpdm.setText(list.code);
    st_wkfphm.setText(list.number);
    st_syfpzs.setText(list.total);
    st_fpds.setText(std::to_string(list.count));
    long i = 0;
    for (const auto& r : list.rows) {
        const long row = dw_data.insertrow(0);
        dw_data.setitem(row, "xh", std::to_string(++i));
        dw_data.setitem(row, "lgrq", r.lgrq);
        dw_data.setitem(row, "lgry", r.lgry);
        dw_data.setitem(row, "fpdm", r.fpdm);
        dw_data.setitem(row, "fphm", r.fphm);
        dw_data.setitem(row, "fpfs", r.fpfs);
        dw_data.setitem(row, "fpsys", r.fpsys);
    }
}
