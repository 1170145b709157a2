#include "functions/w_skcx_jksj.h"

#include "device/nvo_skpcmd_inherit.h"
#include "invoice/management_record.h"
#include "invoice/module_globals.h"

#include <map>

namespace {

using fifunctions::ViewRow;

// Eight rows shown; the six below the detail band are filled all the same.
constexpr ViewRow kRows[] = {
    {"fplx", "发票种类：", 124},
    {"kplx", "开票类型：", 280},
    {"kpzzrq", "开票终止日期：", 436},
    {"dzfpkpjexe", "单张发票开票金额限额（元）：", 592},
    {"sbsjqsrq", "数据报送起始日期：", 748},
    {"sbsjzzrq", "数据报送终止日期：", 904},
    {"fpyjbz", "发票验旧标志：", 1060},
    {"kxgnbz1", "开负数发票时检查原发票是否存在：", 1216},
    {"zcfpljjexe", "正数发票累计金额限额（元）：", 3140},
    {"tpljjexe", "负数发票累计金额限额（元）：", 3256},
    {"tpxdts", "开负数发票限定天数：", 3372},
    {"mxsbbzyskmmybsf", "发票明细报送标志与税控码密钥标识符：", 3488},
    {"kxgnbz2", "开具发票时检查原子用户是否存在：", 3604},
    {"szsy", "税种索引：", 3720},
};

// The order in which the row is filled.
constexpr const char* kSetOrder[] = {"kpzzrq", "dzfpkpjexe", "zcfpljjexe", "tpljjexe", "mxsbbzyskmmybsf",
                                     "sbsjqsrq", "sbsjzzrq", "fplx", "kxgnbz1", "kxgnbz2", "fpyjbz", "szsy",
                                     "tpxdts", "kplx"};

} // namespace

rt::DataWindowDefPtr d_skcx_jksj()
{
    static const rt::DataWindowDefPtr def =
        fifunctions::freeformView({"d_skcx_jksj", 1340, 100, 1115, 1230, 1920, 72, 9}, kRows);
    return def;
}

w_skcx_jksj::w_skcx_jksj() : w_skcx_jksj(gnvo_skpcmd()) {}

w_skcx_jksj::w_skcx_jksj(nvo_skpcmd_inherit& session)
    : w_skcx_view("w_skcx_jksj", "监控数据查询", ".\\image\\p_税控盘信息查询_监控数据查询.jpg", session)
{
    setSize(3365, 1560);
    p_1.place(0, 0, 3365, 1560);
    dw_data.place(0, 80, 3365, 1400);
    dw_data.setDataObject(d_skcx_jksj());
}

void w_skcx_jksj::ue_open()
{
    const long row = dw_data.insertrow(0);
    std::string record, info;
    if (session_.of_public_readmanagedata(true, true, gs_skpbh, 0, gi_swyy, gi_fpbm, "01", record, true, info) != 1)
        return;
    std::map<std::string, std::string> text;
    for (const auto& f : fiinvoice::managementRecordFields("01"))
        text[f.column] = fiinvoice::recordDisplay(session_, f, record, gi_fpbm, gs_fpmc);
    // The cumulative limits line up under the single-invoice limit; it is the
    // one that gets no blanks, so it only takes part in the width.
    std::string single = text["dzfpkpjexe"];
    std::string* group[] = {&single, &text["zcfpljjexe"], &text["tpljjexe"]};
    fiinvoice::alignRight(group);
    for (const char* c : kSetOrder) dw_data.setitem(row, c, text[c]);
}
