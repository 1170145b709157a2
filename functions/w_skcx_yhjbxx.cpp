#include "functions/w_skcx_yhjbxx.h"

#include "device/nvo_skpcmd_inherit.h"
#include "invoice/management_record.h"
#include "invoice/module_globals.h"

namespace {

using fifunctions::ViewRow;

constexpr ViewRow kRows[] = {
    {"qysj", "启用时间：", 188},
    {"skpbh", "税控盘编号：", 352},
    {"nsrsbh", "纳税人识别号：", 516},
    {"nsrmc", "纳税人名称：", 680},
    {"zgswjg_dm", "税务机关代码：", 844},
    {"zgswjg_mc", "税务机关名称：", 1008},
    {"qtkzxx", "其他的控制信息：", 1172},
    {"nsrbm", "纳税人编码：", 1700},   // below the band: filled, not shown
};

struct Source {
    const char* no;
    const char* column;
};
// The order in which the row is filled.
constexpr Source kSetOrder[] = {{"02", "skpbh"},     {"02", "nsrsbh"}, {"02", "qysj"},  {"03", "zgswjg_dm"},
                                {"03", "zgswjg_mc"}, {"03", "nsrmc"},  {"03", "nsrbm"}, {"03", "qtkzxx"}};

} // namespace

rt::DataWindowDefPtr d_skcx_yhjbxx()
{
    static const rt::DataWindowDefPtr def =
        fifunctions::freeformView({"d_skcx_yhjbxx", 1484, 100, 576, 700, 2322, 72, 9}, kRows);
    return def;
}

w_skcx_yhjbxx::w_skcx_yhjbxx() : w_skcx_yhjbxx(gnvo_skpcmd()) {}

w_skcx_yhjbxx::w_skcx_yhjbxx(nvo_skpcmd_inherit& session)
    : w_skcx_view("w_skcx_yhjbxx", "用户信息查询", ".\\image\\p_税控盘信息查询_用户信息查询.jpg", session)
{
    setSize(3200, 1700);
    p_1.place(0, 0, 3200, 1700);
    dw_data.place(0, 60, 3200, 1560);
    dw_data.setDataObject(d_skcx_yhjbxx());
}

void w_skcx_yhjbxx::ue_open()
{
    const long row = dw_data.insertrow(0);
    std::string basic, general, info;
    if (session_.of_public_readmanagedata(true, true, gs_skpbh, 0, gi_swyy, gi_fpbm, "02", basic, true, info) != 1)
        return;
    if (session_.of_public_readmanagedata(true, true, gs_skpbh, 0, gi_swyy, gi_fpbm, "03", general, true, info) != 1)
        return;
    for (const Source& s : kSetOrder) {
        const std::string& record = std::string(s.no) == "02" ? basic : general;
        dw_data.setitem(row, s.column,
                        fiinvoice::recordDisplay(session_, fiinvoice::managementRecordField(s.no, s.column), record,
                                                 gi_fpbm, gs_fpmc));
    }
}
