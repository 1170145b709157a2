// The device command object's operation members: invoices, stock and
// read-back, invoice types and templates, declaration data, monitoring data,
// reporting-disk transfers and the clock module's invoice data.
#include "device/nvo_skpcmd0.h"

#include "device/skpcmd_internal.h"

#include <algorithm>

using namespace fidevice::skp;

// ================================================================== invoices

bool nvo_skpcmd0::of_skp_makeoutinvo(const std::string& as_nsrdm, OptInt ai_fplx, const std::string& as_dkbz,
                                     const std::string& as_fpmx, std::string& as_skm, bool ab_tip,
                                     std::string& as_returninfo)
{
    const int kind = ai_fplx && (*ai_fplx == 0 || *ai_fplx == 1) ? *ai_fplx : -1;
    const int deductible = as_dkbz == "1" ? 1 : 0;
    return clockGuarded(0, as_nsrdm, ab_tip, as_returninfo, [&] {
        return wrap(0, "开具发票", false, ab_tip, as_returninfo, 1024,
                    [&](std::string& room) { return lib_.makeoutinvo(kind, deductible, gbk(as_fpmx), room); },
                    &as_skm);
    });
}

bool nvo_skpcmd0::of_skp_blankoutinvo(const std::string& as_nsrdm, const std::string& as_fpmx, bool ab_tip,
                                      std::string& as_returninfo)
{
    return clockGuarded(0, as_nsrdm, ab_tip, as_returninfo, [&] {
        return wrap(0, "作废发票", false, ab_tip, as_returninfo, 0,
                    [&](std::string&) { return lib_.blankoutinvo(gbk(as_fpmx)); }, nullptr);
    });
}

bool nvo_skpcmd0::of_skp_recordinvo(const std::string& as_fpxx, bool ab_tip, std::string& as_returninfo)
{
    return wrap(0, "录入发票信息", false, ab_tip, as_returninfo, 0,
                [&](std::string&) { return lib_.recordinvo(0, gbk(as_fpxx)); }, nullptr);
}

// ===================================================== stock, read-back, usage

bool nvo_skpcmd0::of_skp_getinvostatus(const std::string& as_fpdm, const std::string& as_fphm,
                                       std::string& as_fpstatus, bool ab_tip, std::string& as_returninfo)
{
    return wrap(0, "查询发票状态", false, ab_tip, as_returninfo, 1024,
                [&](std::string& room) { return lib_.getinvostatus(gbk(as_fpdm), gbk(as_fphm), room); },
                &as_fpstatus);
}

bool nvo_skpcmd0::of_skp_queryinvosection(std::string& as_fpdxx, bool ab_null, bool ab_tip,
                                          std::string& as_returninfo)
{
    as_returninfo.clear();
    std::string room(65536, ' ');
    const int r = lib_.queryinvosection(room);
    if (r == 0) {
        if (auto text = rt::tryFromGbk(room)) {
            as_fpdxx = std::move(*text);
            return true;
        }
        as_fpdxx.clear();
        of_public_show_error_code(0, ab_tip, -3, false, "查询发票段信息", as_returninfo);
        return false;
    }
    as_fpdxx.clear();
    if (r == -1 && ab_null) {
        // No section on the disk is an empty stock, not an error, when asked so.
        std::string err(1024, ' ');
        lib_.getlasterr(err);
        if (rt::upper(err) == "09D106") return true;
    }
    of_public_show_error_code(0, ab_tip, r, false, "查询发票段信息", as_returninfo);
    return false;
}

bool nvo_skpcmd0::of_skp_queryinvoused(OptDate adate_qs, OptDate adate_zz, std::string& as_fpsyxx, bool ab_tip,
                                       std::string& as_returninfo)
{
    const std::string from = ymd(adate_qs), to = ymd(adate_zz);
    return wrap(0, "查询发票使用信息", false, ab_tip, as_returninfo, 65536,
                [&](std::string& room) { return lib_.queryinvoused(from, to, room); }, &as_fpsyxx);
}

bool nvo_skpcmd0::of_skp_querylastinvodetail(std::string& as_fpmx, bool ab_tip, std::string& as_returninfo)
{
    return wrap(0, "查询最近一张已开发票的发票明细数据", false, ab_tip, as_returninfo, 65536,
                [&](std::string& room) { return lib_.querylastinvodetail(room); }, &as_fpmx);
}

bool nvo_skpcmd0::of_skp_querycursum(const std::string& as_nsrdm, std::string& as_fpxx, bool ab_tip,
                                     std::string& as_returninfo)
{
    return clockGuarded(0, as_nsrdm, ab_tip, as_returninfo, [&] {
        return wrap(0, "查询本期内的累计金额和发票统计信息", false, ab_tip, as_returninfo, 65536,
                    [&](std::string& room) { return lib_.querycursum(room); }, &as_fpxx);
    });
}

bool nvo_skpcmd0::of_skp_readinvodetail(OptInt ai_mode, OptDate adate_qs, OptDate adate_zz,
                                        const std::string& as_fpdm, const std::string& as_fphm_qs,
                                        const std::string& as_fphm_zz, std::string& as_fpmx, bool ab_tip,
                                        std::string& as_returninfo)
{
    // The length answer is two twelve-digit counts; the details get a room of
    // their declared length with the slack the library has always been given.
    static constexpr size_t kLengthRoom = 1024;
    static constexpr size_t kSlack = 1024;
    as_returninfo.clear();
    const int mode = ai_mode && (*ai_mode == 0 || *ai_mode == 1) ? *ai_mode : -1;
    std::string condition;
    if (mode == 0) {
        const rt::Decimal count =
            rt::Decimal::fromString(as_fphm_zz) - rt::Decimal::fromString(as_fphm_qs) + rt::Decimal(1);
        if (count < rt::Decimal(1)) {
            // A range without a number in it holds nothing to read.
            setLastCallEnd(CallEnd::NoData);
            return false;
        }
        condition = as_fpdm + as_fphm_qs + of_other_switch_dec2hex(count, 0, 4);
    } else {
        condition = ymd(adate_qs) + ymd(adate_zz);
    }
    std::string records;
    const bool ok = wrap(0, "发送“读发票明细数据”命令", false, ab_tip, as_returninfo, 0,
                         [&](std::string&) -> int {
                             const std::string cond = gbk(condition);
                             std::string lengths(kLengthRoom, ' ');
                             const int r = lib_.readinvodetaillength(mode, cond, lengths);
                             if (r != 0) return r;
                             // The last twelve digits give the total length of the details.
                             const long long length =
                                 of_other_switch_hex2dec(rt::right(lengths, 12), 0).toLongLong();
                             records.assign(size_t(std::max(length, 0LL)) + kSlack, ' ');
                             const int r2 = lib_.readinvodetail(mode, cond, records);
                             if (r2 == 0) records = utf8(records);
                             return r2;
                         },
                         nullptr);
    if (ok)
        as_fpmx = std::move(records);
    else
        as_fpmx.clear();
    return ok;
}

// =================================================== invoice types, templates

bool nvo_skpcmd0::of_skp_queryallinvotype(std::string& as_fplx, bool ab_tip, std::string& as_returninfo)
{
    return wrap(0, "查询目前存在的税务应用和发票类型", false, ab_tip, as_returninfo, 2048,
                [&](std::string& room) { return lib_.queryallinvotype(room); }, &as_fplx);
}

bool nvo_skpcmd0::of_skp_queryallinvotype0(std::string& as_data, bool ab_tip, std::string& as_returninfo)
{
    auto fail = [&](const char* text) {
        as_returninfo = text;
        if (ab_tip) rt::messagebox("出错信息", as_returninfo, rt::Icon::StopSign, rt::Buttons::OK);
        return false;
    };
    std::string number(1024, ' ');
    switch (lib_.opendisk(0, number)) {
    case 0: break;
    case -1: return fail(" 找不到税控盘！");
    case -2: return fail("非税控（报税）盘！");
    case -3: return fail("输入参数错误！");
    default: return fail("未知错误！");
    }
    std::string list(1048576, ' ');
    const int r = lib_.queryallinvotype(list);
    lib_.closedisk(0);
    if (r != 0) return fail("操作税控盘错误！");
    auto text = rt::tryFromGbk(list);
    if (!text) return fail("操作税控盘错误！");
    as_data = std::move(*text);
    return true;
}

bool nvo_skpcmd0::of_skp_querycurinvotype(int& ai_fplx, bool ab_tip, std::string& as_returninfo)
{
    std::string answer;
    if (!wrap(0, "查询当前发票类型", false, ab_tip, as_returninfo, 1024,
              [&](std::string& room) { return lib_.querycurinvotype(room); }, &answer)) {
        ai_fplx = -1;
        return false;
    }
    ai_fplx = static_cast<int>(of_other_switch_hex2dec(answer, 0).toLongLong());
    return true;
}

bool nvo_skpcmd0::of_skp_selectinvotype(OptInt ai_fplx, bool ab_tip, std::string& as_returninfo)
{
    const int type = code(ai_fplx);
    return wrap(0, "选择发票类型", true, ab_tip, as_returninfo, 0,
                [&](std::string&) { return lib_.selectinvotype(type); }, nullptr);
}

bool nvo_skpcmd0::of_skp_querycurinvotemp(std::string& as_fpmb, bool ab_tip, std::string& as_returninfo)
{
    return wrap(0, "查询当前发票模板", false, ab_tip, as_returninfo, 65536,
                [&](std::string& room) { return lib_.querycurinvotemp(room); }, &as_fpmb);
}

// ========================================================== declaration data

bool nvo_skpcmd0::of_skp_getsignature(OptDate adate_qs, OptDate adate_zz, std::string& as_sjqm, bool ab_tip,
                                      std::string& as_returninfo)
{
    const std::string from = ymd(adate_qs), to = ymd(adate_zz);
    return wrap(0, "数据报送签名", false, ab_tip, as_returninfo, 65536,
                [&](std::string& room) { return lib_.getsignature(from, to, room); }, &as_sjqm);
}

bool nvo_skpcmd0::of_skp_readlastdeclaredate(std::string& as_time, bool ab_tip, std::string& as_returninfo)
{
    std::string answer;
    if (!wrap(0, "读最新报税日期", false, ab_tip, as_returninfo, 1024,
              [&](std::string& room) { return lib_.readlastdeclaredate(room); }, &answer)) {
        as_time.clear();
        return false;
    }
    as_time = rt::mid(answer, 1, 4) + "-" + rt::mid(answer, 5, 2) + "-" + rt::mid(answer, 7, 2) + "  ";
    return true;
}

// The three members that move declaration data on the tax-control disk name
// the tax-reporting disk in their failure texts (device type 1).
bool nvo_skpcmd0::of_skp_readskpdeclareindex(OptInt ai_datatype, std::string& as_declareindex, bool ab_tip,
                                             std::string& as_returninfo)
{
    const int type = code(ai_datatype);
    return wrap(1, "税控盘读报送数据索引", false, ab_tip, as_returninfo, 1048576,
                [&](std::string& room) { return lib_.readskpdeclareindex(type, room); }, &as_declareindex);
}

bool nvo_skpcmd0::of_skp_readskpdeclaredata(const std::string& as_condition, std::string& as_declaredata,
                                            bool ab_tip, std::string& as_returninfo)
{
    return wrap(1, "税控盘读报送数据", false, ab_tip, as_returninfo, 10485760,
                [&](std::string& room) { return lib_.readskpdeclaredata(gbk(as_condition), room); },
                &as_declaredata, true, Answer::Raw);
}

bool nvo_skpcmd0::of_skp_writeskpdeclaredata(const std::string& as_declaredata, bool ab_tip,
                                             std::string& as_returninfo)
{
    return wrap(1, "税控盘写报送数据", false, ab_tip, as_returninfo, 0,
                [&](std::string&) { return lib_.writeskpdeclaredata(as_declaredata); }, nullptr);
}

bool nvo_skpcmd0::of_csp_writedeclaredata(const std::string& as_nsrdm, OptInt ai_fplx, const std::string& as_bssj,
                                          bool ab_tip, std::string& as_returninfo)
{
    const int flag = code(ai_fplx);
    return clockGuarded(1, as_nsrdm, ab_tip, as_returninfo, [&] {
        return wrap(1, "写报送数据", false, ab_tip, as_returninfo, 0,
                    [&](std::string&) { return lib_.writedeclaredata(flag, as_bssj); }, nullptr);
    });
}

bool nvo_skpcmd0::of_csp_readdeclaredata(const std::string& as_diskno, bool ab_tip, std::string& as_returninfo)
{
    static const char* const kTitle = "读抄报数据";
    as_returninfo.clear();
    std::string room(1048576, ' ');
    const auto condition = rt::tryToGbk(as_diskno + "02" + "00000000");
    const int r = condition ? lib_.readdeclaredata(0, *condition, room) : -3;
    if (r == 0) {
        // Data of type 02 still on the reporting disk: the report must be
        // copied again before monitoring data are written back.
        as_returninfo = "报税盘中的监控管理数据密文已失效，请重新抄报后再反写监控数据！";
        if (ab_tip) box(kTipTitle, as_returninfo);
        return false;
    }
    if (r == -1) {
        std::string err(1024, ' ');
        lib_.getlasterr(err);
        if (rt::upper(err) == "09D106") return true;
        return of_public_getlasterr_code(1, ab_tip, kTitle, err, as_returninfo);
    }
    of_public_show_error_code(1, ab_tip, r, false, kTitle, as_returninfo);
    return false;
}

// =========================================================== monitoring data

bool nvo_skpcmd0::of_csp_readctldata(const std::string& as_nsrdm, const std::string& as_diskno, OptInt ai_fplx,
                                     std::string& as_jkglsj, bool ab_tip, std::string& as_returninfo)
{
    const int type = code(ai_fplx);
    return clockGuarded(1, as_nsrdm, ab_tip, as_returninfo, [&] {
        return wrap(1, "读监控管理数据", false, ab_tip, as_returninfo, 65536,
                    [&](std::string& room) { return lib_.readctldata(gbk(as_diskno), type, room); }, &as_jkglsj);
    });
}

bool nvo_skpcmd0::of_skp_sendctldata(const std::string& as_nsrdm, const std::string& as_jkglsj, bool ab_tip,
                                     std::string& as_returninfo)
{
    return clockGuarded(0, as_nsrdm, ab_tip, as_returninfo, [&] {
        return wrap(0, "回送监控管理数据", false, ab_tip, as_returninfo, 0,
                    [&](std::string&) { return lib_.sendctldata(0, gbk(as_jkglsj), "", ""); }, nullptr);
    });
}

// ================================================== reporting-disk transfers

bool nvo_skpcmd0::of_csp_readbuyinvoinfo(const std::string& as_diskno, OptInt ai_fplx, std::string& as_fplgxx,
                                         bool ab_tip, std::string& as_returninfo)
{
    const int type = code(ai_fplx);
    return wrap(1, "读发票领购信息", false, ab_tip, as_returninfo, 65536,
                [&](std::string& room) { return lib_.readbuyinvoinfo(gbk(as_diskno), type, room); }, &as_fplgxx);
}

bool nvo_skpcmd0::of_csp_readlogininfo(const std::string& as_diskno, OptInt ai_fplx, std::string& as_djxx,
                                       bool ab_tip, std::string& as_returninfo)
{
    const int type = code(ai_fplx);
    return wrap(1, "读登记信息更新密文", false, ab_tip, as_returninfo, 65536,
                [&](std::string& room) { return lib_.readlogininfo(gbk(as_diskno), type, room); }, &as_djxx);
}

bool nvo_skpcmd0::of_csp_readrtcdeclaredata(const std::string& as_diskno, OptInt ai_fplx, std::string& as_data,
                                            bool ab_tip, std::string& as_returninfo)
{
    const int type = code(ai_fplx);
    return wrap(1, "读时钟配置数据密文", false, ab_tip, as_returninfo, 1024,
                [&](std::string& room) { return lib_.readrtcdeclaredata(gbk(as_diskno), type, room); }, &as_data);
}

bool nvo_skpcmd0::of_csp_writecheckinvodetail(const std::string& as_nsrdm, const std::string& as_fpmx, bool ab_tip,
                                              std::string& as_returninfo)
{
    return clockGuarded(1, as_nsrdm, ab_tip, as_returninfo, [&] {
        return wrap(1, "写已开具发票明细", false, ab_tip, as_returninfo, 0,
                    [&](std::string&) { return lib_.writecheckinvodetail(gbk(as_fpmx)); }, nullptr);
    });
}

// ============================================== clock-module invoice data

bool nvo_skpcmd0::of_skp_readrtcinvoice(OptInt ai_taxapp, OptInt ai_fplx, std::string& as_fpjkxxk, bool ab_tip,
                                        std::string& as_returninfo)
{
    const int app = code(ai_taxapp), type = code(ai_fplx);
    return wrap(0, "读取发票监控信息块", false, ab_tip, as_returninfo, 1024,
                [&](std::string& room) { return lib_.readrtcinvoice(app, type, room); }, &as_fpjkxxk);
}

// Every refusal of the clock module is reported, the error code A2 included:
// the simulated disks give that code no meaning of "already written", so
// taking it as success would hide a block that never reached the module.
bool nvo_skpcmd0::of_skp_writertcinvoice(const std::string& as_fpjkxxk, bool ab_tip, std::string& as_returninfo)
{
    return wrap(0, "写入发票监控信息块", false, ab_tip, as_returninfo, 0,
                [&](std::string&) { return lib_.writertcinvoice(0, gbk(as_fpjkxxk)); }, nullptr);
}
