#include "functions/w_skcx_syzk.h"

#include "device/nvo_skpcmd_inherit.h"
#include "invoice/management_record.h"
#include "invoice/module_globals.h"
#include "invoice/nvo_fpmx2skp_ancestor.h"
#include "runtime/datetime.h"
#include "runtime/messagebox.h"
#include "runtime/text.h"

namespace {

using fifunctions::ViewRow;

constexpr ViewRow kRows[] = {
    {"qsrq", "数据报送起始日期：", 96},
    {"zzrq", "当前日期：", 240},
    {"zsfpje", "所属期内已开具正数发票累计金额（元）：", 384},
    {"fsfpje", "所属期内已开具负数发票累计金额（元）：", 528},
    {"zsfpfs", "所属期内已开具正数发票份数：", 672},
    {"fsfpfs", "所属期内已开具负数发票份数：", 816},
    {"zffpfs", "所属期内作废发票份数：", 960},
    {"space", "税控盘中剩余空间：", 1104},
    {"curinvotype", "当前发票类型：", 1248},
    {"curinvotemp", "当前发票模板：", 3392},   // below the band: filled, not shown
};

std::string cut(const std::string& s, std::size_t pos, std::size_t len)
{
    return pos - 1 < s.size() ? s.substr(pos - 1, len) : std::string();
}

} // namespace

namespace fifunctions {

std::string freeSpaceText(long long n)
{
    const rt::Decimal bytes(n);
    const std::string whole = " (" + bytes.format("###,##0") + " 字节)";
    if (n <= 1000) return bytes.format("###,###,###,##0") + " bytes" + whole;
    const rt::Decimal k = bytes / rt::Decimal(1024);
    if (k <= rt::Decimal(1000)) return k.format("###,##0.00") + " KB" + whole;
    return (k / rt::Decimal(1024)).format("###,##0.00") + " MB" + whole;
}

} // namespace fifunctions

rt::DataWindowDefPtr d_skcx_syzk()
{
    static const rt::DataWindowDefPtr def =
        fifunctions::freeformView({"d_skcx_syzk", 1336, 59, 1317, 1445, 1765, 72, 11}, kRows);
    return def;
}

w_skcx_syzk::w_skcx_syzk() : w_skcx_syzk(gnvo_skpcmd()) {}

w_skcx_syzk::w_skcx_syzk(nvo_skpcmd_inherit& session)
    : w_skcx_view("w_skcx_syzk", "税控盘使用状况", ".\\image\\p_税控盘信息查询_税控盘使用状况.jpg", session)
{
    setSize(3621, 1724);
    p_1.place(0, 0, 3611, 1644);
    dw_data.place(128, 100, 3333, 1416);
    dw_data.setDataObject(d_skcx_syzk());
}

void w_skcx_syzk::ue_open()
{
    const long row = dw_data.insertrow(0);
    auto& s = session_;
    std::string mc, nsrdm, swmc, swdm, info;
    nvo_fpmx2skp_ancestor anc(s);
    if (anc.of_read_skp_nsrxx(gs_skpbh, gi_swyy, gi_fpbm, mc, nsrdm, swmc, swdm, true, info) != 1) return;
    std::string record;
    if (s.of_public_readmanagedata(true, true, gs_skpbh, 0, gi_swyy, gi_fpbm, "01", record, true, info) != 1) return;
    std::string clock, raw;
    if (s.of_public_getclock(true, true, gs_skpbh, 0, gi_swyy, gi_fpbm, clock, raw, true, info) != 1) return;
    if (!rt::Date::parse(rt::left(clock, 10)) || !rt::Time::parse(rt::right(clock, 8))) {
        rt::messagebox("错误信息", "税控盘时钟异常：" + raw + " ！！", rt::Icon::StopSign, rt::Buttons::OK);
        return;
    }
    std::string totals;
    if (s.of_skp_querycursum(true, true, nsrdm, gs_skpbh, gi_swyy, gi_fpbm, totals, true, info) != 1) return;
    long long space = 0;
    if (s.of_public_queryspace(true, true, gs_skpbh, 0, gi_swyy, gi_fpbm, space, true, info) != 1) return;
    std::string templ;
    if (s.of_skp_querycurinvotemp(true, true, gs_skpbh, gi_swyy, gi_fpbm, templ, true, info) != 1) return;

    const std::string qsrq = fiinvoice::hyphenDate(fiinvoice::recordField(record, "01", "sbsjqsrq"));
    const std::string zzrq = rt::left(clock, 10);
    auto amount = [&](std::size_t pos) { return s.of_other_switch_hex2dec(cut(totals, pos, 12), 2).format("###,##0.00"); };
    auto count = [&](std::size_t pos) { return s.of_other_switch_hex2dec(cut(totals, pos, 8), 0).format("###,##0"); };
    std::string zsfpje = amount(1), fsfpje = amount(73);
    std::string zsfpfs = count(145), fsfpfs = count(153), zffpfs = count(161);
    std::string* amounts[] = {&zsfpje, &fsfpje};
    fiinvoice::alignRight(amounts);
    std::string* counts[] = {&zsfpfs, &fsfpfs, &zffpfs};
    fiinvoice::alignRight(counts);

    dw_data.setitem(row, "qsrq", qsrq);
    dw_data.setitem(row, "zzrq", zzrq);
    dw_data.setitem(row, "zsfpje", zsfpje);
    dw_data.setitem(row, "fsfpje", fsfpje);
    dw_data.setitem(row, "zsfpfs", zsfpfs);
    dw_data.setitem(row, "fsfpfs", fsfpfs);
    dw_data.setitem(row, "zffpfs", zffpfs);
    dw_data.setitem(row, "curinvotype", gs_fpmc);
    dw_data.setitem(row, "space", fifunctions::freeSpaceText(space));
    dw_data.setitem(row, "curinvotemp", rt::left(templ, 600));
}
