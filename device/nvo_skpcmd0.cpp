// The device command object: binding, failure texts, PIN cache, opening and
// closing, working state, clock members, information queries, conversions.
// The operation members of invoices and data transfers are in
// nvo_skpcmd0_operations.cpp.
#include "device/nvo_skpcmd0.h"

#include "device/skpcmd_internal.h"
#include "runtime/dwdef.h"
#include "runtime/predicate.h"

#include <cstring>
#include <string_view>

using namespace fidevice::skp;

namespace {

// Texts appended to "操作<device>错误：<title>时，" for the codes of sense key
// 09, by their last four characters. C001 names the device before its text.
struct CodeText {
    const char* code;
    const char* text;
};
constexpr CodeText kDeviceCodes[] = {
    {"2000", "非法的命令代码！"},
    {"2100", "读写大容量存储介质时超过介质容量！"},
    {"2400", "命令中的参数有错！"},
    {"2700", "大容量存储介质写保护！"},
    {"C000", "权限不够！"},
    {"C001", "未个性化！"},
    {"C002", "数据未完全读取！"},
    {"D101", "已超过单张发票开票金额限额！"},
    {"D102", "已超过开票累计金额限额！"},
    {"D103", "发票已用完！"},
    {"D104", "此发票已作废票处理！"},
    {"D105", "未找到对应的发票明细数据！"},
    {"D106", "没有找到指定的数据！"},
    {"D107", "日期有误！"},
    {"D108", "开票信息中的发票号码、代码不合法！"},
    {"D109", "已到开票截止日期，禁止开票！"},
    {"D10A", "开票信息中的纳税人识别号错误！"},
    {"D10B", "PIN锁定！"},
    {"D10C", "报税盘保存的税控盘数据类型已满！"},
    {"D10D", "税控盘中的发票领购信息已满！"},
    {"D10E", "开票金额不等于分类金额的合计！"},
    {"D10F", "发票类型已存在！"},
    {"D110", "发票类型错误、发票类型不存在！"},
    {"D111", "存储介质已满，不能增加新的数据！"},
    {"D112", "开负数发票时原发票不存在！"},
    {"D113", "子用户不存在！"},
    {"D114", "税务应用类型不存在！"},
    {"D115", "存储介质已满，且发票明细数据不能自动滚存！"},
    {"D116", "税控盘保存的发票类型已满！"},
    {"D117", "未选择发票类型！"},
    {"D118", "时钟校准因子失效，重新报税！"},
    {"D119", "发票领购信息已存在！"},
    {"D11A", "开票信息中的主管税务机关错误！"},
    {"D11B", "汇总签名日期有误！"},
    {"D11C", "此发票已报税不能作废！"},
    {"E102", "命令执行超时！"},
    {"E103", "卡片操作错误！"},
};

const char* deviceName(int type)
{
    return type == 0 ? "税控盘" : type == 1 ? "报税盘" : "税控盘或报税盘";
}

// State flags of the working state: character (1-based) of the 16-digit
// status text, its text, and whether it stops work with the device.
struct StatusFlag {
    int character;
    const char* text;
    bool blocking;
};
constexpr int kEndOfExamination = 8;   // tax-control disk: the rest is not looked at
constexpr int kUsedUp = 16;            // tax-control disk: a warning only
constexpr StatusFlag kTaxControlFlags[] = {
    {4, "未通过ＰＩＮ认证！", true},
    {6, "无监控管理数据状态！", true},
    {7, "未选择发票类型状态！", true},
    {kEndOfExamination, nullptr, false},
    {9, "时钟异常！", true},
    {10, "电池低于警戒线！", true},
    {11, "存储介质损坏状态！", true},
    {12, "未个性化状态！没有用户基本登记信息和用户一般登记信息！", true},
    {13, "存储区数据满状态！", true},
    {14, "税控盘ＰＩＮ锁死！", true},
    {kUsedUp, "发票用完、无未开发票状态！", false},
    {15, "不能开票状态！", true},
};
constexpr StatusFlag kReportingFlags[] = {
    {4, "未通过ＰＩＮ认证！", true},
    {9, "时钟异常！", true},
    {10, "电池低于警戒线！", true},
    {11, "存储介质损坏状态！", true},
    {12, "未个性化状态！没有用户基本登记信息和用户一般登记信息！", true},
    {13, "存储区数据满状态！", true},
    {14, "报税盘ＰＩＮ锁死！", true},
};

// Overwrites a text cell in place before its row is dropped or freed.
void wipeCell(const rt::Value& v)
{
    if (const auto* s = std::get_if<std::string>(&v.storage())) {
        auto& text = const_cast<std::string&>(*s);
        if (!text.empty()) explicit_bzero(text.data(), text.size());
    }
}

void wipeRows(rt::DataStore& ds, rt::Buffer b)
{
    for (long r = 1; r <= ds.bufferCount(b); ++r)
        for (const rt::Value& v : ds.rowValues(r, b)) wipeCell(v);
}

const rt::DataWindowDefPtr& pinCacheDef()
{
    static const rt::DataWindowDefPtr def = [] {
        auto d = rt::makeDef(rt::DataWindowDef{
            .name = "d_diskno_data",
            .columns = {
                rt::ColumnDef::text("disknumber", 255),
                rt::ColumnDef::integer("disktype"),
                rt::ColumnDef::integer("taxapp"),
                rt::ColumnDef::text("passwd", 255),
            },
            .presentation = rt::Presentation::Freeform,
            .objects = {
                rt::ObjectDef::label("disknumber_t", "detail", "Disknumber:", 5, 4, 300, 64),
                rt::ObjectDef::column("disknumber", "detail", 320, 4, 600, 64),
                rt::ObjectDef::label("disktype_t", "detail", "Disktype:", 5, 84, 300, 64),
                rt::ObjectDef::column("disktype", "detail", 320, 84, 300, 64),
                rt::ObjectDef::label("taxapp_t", "detail", "Taxapp:", 5, 164, 300, 64),
                rt::ObjectDef::column("taxapp", "detail", 320, 164, 300, 64),
                rt::ObjectDef::label("passwd_t", "detail", "Passwd:", 5, 244, 300, 64),
                rt::ObjectDef::column("passwd", "detail", 320, 244, 600, 64),
            },
        });
        rt::registerDef(d);
        return d;
    }();
    return def;
}

}  // namespace

const char* const nvo_skpcmd0::kPinCacheDataObject = "d_diskno_data";

void PinCacheDeleter::operator()(rt::DataStore* ds) const
{
    if (!ds) return;
    for (rt::Buffer b : {rt::Buffer::Primary, rt::Buffer::Filter, rt::Buffer::Delete}) wipeRows(*ds, b);
    delete ds;
}

nvo_skpcmd0::nvo_skpcmd0(fidevice::SkpLibrary& library) : lib_(library) {}

// ===================================================================== texts

void nvo_skpcmd0::of_public_show_error_code(OptInt ai_type, bool ab_tip, int ai_state, bool ab_msg,
                                            const std::string& as_err, std::string& as_returninfo)
{
    as_returninfo.clear();
    const int type = unit(ai_type);
    const std::string& t = as_err;
    std::string text;
    switch (ai_state) {
    case -1: {
        // The last error describes the failed call only until the next call.
        std::string err(1024, ' ');
        lib_.getlasterr(err);
        std::string code = err;
        if (rt::upper(err) == "09E103" && exeResultDepth_ == 0) {
            // A card error: the command's own result says what the card answered.
            ++exeResultDepth_;
            std::string result;
            of_public_getexeresult(type, result, ab_tip, as_returninfo);
            --exeResultDepth_;
            code = err + ":" + result;
        }
        of_public_getlasterr_code(type, ab_tip, t, code, as_returninfo);
        // Taken after the nested result read, which reports through here too.
        lastCode_ = rt::upper(rt::trim(err));
        return;
    }
    case -2:
        // A broken connection is always named in as_returninfo; ab_msg decides
        // whether the user is told at once.
        as_returninfo = t + "，通讯错误！";
        if (ab_msg && ab_tip) box(kTipTitle, as_returninfo);
        return;
    case -3:
        text = t + "时，参数错误！";
        break;
    default:
        text = t + "时，" + deviceName(type) + "操作异常(" + std::to_string(ai_state) + ")！";
        break;
    }
    as_returninfo = text;
    if (ab_tip) box(kTipTitle, text);
}

bool nvo_skpcmd0::of_public_getlasterr_code(OptInt ai_type, bool ab_tip, const std::string& as_err,
                                            const std::string& as_code, std::string& as_returninfo)
{
    as_returninfo.clear();
    const std::string d = deviceName(unit(ai_type));
    const std::string T = as_err.empty() ? std::string() : as_err + "时，";
    if (as_code.empty()) {
        as_returninfo = T + d + "返回错误代码为空 ！";
        if (ab_tip) box(kTipTitle, as_returninfo);
        return false;
    }
    const std::string C = rt::upper(as_code);
    const std::string plain = T + d + "操作错误！错误代码为：" + C + " ！";
    if (rt::len(C) != 6) {
        as_returninfo = plain;
        if (ab_tip) box(kTipTitle, as_returninfo);
        return false;
    }
    const std::string klass = C.substr(0, 2);
    const std::string last4 = C.substr(2);
    std::string m;
    if (klass == "04") {
        m = T + "硬件错误！读写大容量存储介质时发生错误！";
    } else if (klass == "05") {
        m = T + "非法请求！命令有错或不支持！";
    } else if (klass == "09") {
        m = "操作" + d + "错误：" + T;
        if (last4.compare(0, 3, "D1C") == 0) {
            const char r = last4[3];
            if (r >= '1' && r <= '9')
                m += std::string("口令输入错误，还有 ") + r + " 次输入口令机会！";
            else if (r >= 'A' && r <= 'F')
                m += "口令输入错误，还有 " + std::to_string(10 + (r - 'A')) + " 次输入口令机会！";
            else
                m += "口令输入错误，盘已被锁死，不能继续输入口令！";
        } else {
            const CodeText* hit = nullptr;
            for (const CodeText& c : kDeviceCodes)
                if (last4 == c.code) hit = &c;
            if (hit)
                m += (last4 == "C001" ? d : std::string()) + hit->text;
            else if (last4[0] == 'D' && last4[1] >= '2' && last4[1] <= '5')
                m += "级联操作错误！";
            else
                m = plain;
        }
    } else {
        m = plain;
    }
    as_returninfo = m;
    if (ab_tip) box(std::string(kTipTitle) + "－－" + C, m);
    return false;
}

bool nvo_skpcmd0::of_public_getexeresult(OptInt ai_type, std::string& as_result, bool ab_tip,
                                         std::string& as_returninfo)
{
    const int t = unit(ai_type);
    return wrap(ai_type, "读取命令执行结果", false, ab_tip, as_returninfo, 65536,
                [&](std::string& room) { return lib_.getexeresult(t, room); }, &as_result);
}

bool nvo_skpcmd0::wrap(OptInt errType, const char* title, bool abMsg, bool ab_tip, std::string& as_returninfo,
                       size_t room, const std::function<int(std::string&)>& call, std::string* out,
                       bool clearOnFailure, Answer kind)
{
    as_returninfo.clear();
    std::string buf(room, ' ');
    std::string answer;
    int r;
    // The one guard for the arguments: each call converts its own texts to
    // GBK on the way in, and one that cannot be is the library's -3.
    try {
        r = call(buf);
    } catch (const rt::EncodingError&) {
        r = -3;
    }
    if (r == 0 && out) {
        if (kind == Answer::Raw)
            answer = std::move(buf);
        else if (auto text = rt::tryFromGbk(buf))
            answer = std::move(*text);
        else
            r = -3;   // an answer that is no GBK text
    }
    if (r != 0) {
        if (out && clearOnFailure) out->clear();
        lastCode_.clear();
        of_public_show_error_code(errType, ab_tip, r, abMsg, title, as_returninfo);
        if (r == -1)
            lastEnd_ = lastCode_ == "09D105" || lastCode_ == "09D106" ? CallEnd::NoData : CallEnd::Refused;
        else
            lastEnd_ = r == -2 ? CallEnd::Lost : CallEnd::Failed;
        return false;
    }
    lastEnd_ = CallEnd::Done;
    if (out) *out = std::move(answer);
    return true;
}

// ================================================================= PIN cache

void nvo_skpcmd0::of_other_initial_datastore(PinCache& ads_disk)
{
    if (ads_disk) return;
    ads_disk.reset(new rt::DataStore(pinCacheDef()));
}

void nvo_skpcmd0::of_other_insert_row(rt::DataStore& ads_disk, const std::string& as_disknumber, OptInt ai_type,
                                      OptInt ai_taxapp, const std::string& as_passwd)
{
    const long row = ads_disk.insertrow(0);
    ads_disk.setitem(row, "disknumber", rt::Value(as_disknumber));
    ads_disk.setitem(row, "disktype", ai_type ? rt::Value(*ai_type) : rt::Value());
    ads_disk.setitem(row, "taxapp", ai_taxapp ? rt::Value(*ai_taxapp) : rt::Value());
    ads_disk.setitem(row, "passwd", rt::Value(as_passwd));
}

int nvo_skpcmd0::of_other_get_row(rt::DataStore& ads_disk, const std::string& as_disknumber, OptInt /*ai_type*/,
                                  OptInt ai_taxapp)
{
    using namespace rt::pred;
    // The disk number comes from the device: it is compared as data, never
    // pasted into a find expression.
    const rt::Value app = ai_taxapp ? rt::Value(*ai_taxapp) : rt::Value();
    const long n = ads_disk.rowcount();
    if (n < 1) return 0;
    return static_cast<int>(ads_disk.find(eq("disknumber", rt::Value(as_disknumber)) && eq("taxapp", app), 1, n));
}

bool nvo_skpcmd0::of_other_get_passwd(rt::DataStore& ads_disk, const std::string& as_disknumber, OptInt ai_type,
                                      OptInt ai_taxapp, std::string& as_passwd)
{
    as_passwd.clear();
    const int row = of_other_get_row(ads_disk, as_disknumber, ai_type, ai_taxapp);
    if (row < 1) return false;
    as_passwd = ads_disk.getitemstring(row, "passwd");
    return true;
}

bool nvo_skpcmd0::of_other_delete_passwd(rt::DataStore& ads_disk, const std::string& as_disknumber, OptInt ai_type,
                                         OptInt ai_taxapp)
{
    const int row = of_other_get_row(ads_disk, as_disknumber, ai_type, ai_taxapp);
    if (row < 1) return false;
    // The store is never saved, so the deleted row is dropped at once and its
    // PIN overwritten rather than kept in the delete buffer.
    for (const rt::Value& v : ads_disk.rowValues(row)) wipeCell(v);
    ads_disk.deleterow(row);
    wipeRows(ads_disk, rt::Buffer::Delete);
    ads_disk.resetupdate();
    return true;
}

// ========================================================= open, PIN, tax app

int nvo_skpcmd0::of_public_opendisk(rt::DataStore& ads_disk, OptInt ai_type, const std::string& as_disknumber_current,
                                    OptInt ai_taxapp, OptInt ai_fplx, std::string& as_disknumber_open, bool ab_tip,
                                    std::string& as_returninfo)
{
    if (!ai_type || (*ai_type != 0 && *ai_type != 1)) return -1;
    if (!ai_taxapp || (*ai_taxapp != 1 && *ai_taxapp != 2)) return -1;
    const int type = *ai_type;
    const std::string expected = rt::trim(as_disknumber_current);

    std::string room(1024, ' ');
    const int r = lib_.opendisk(type, room);
    std::string opened;
    if (r == 0) {
        if (auto text = rt::tryFromGbk(room)) opened = rt::trim(rt::left(*text, 12));
    }
    if (r != 0 || opened.empty()) {
        if (ab_tip) {
            as_returninfo = type == 0 ? "无法连接税控盘！" : "无法连接报税盘！";
            box(kTipTitle, as_returninfo);
        }
        return -1;
    }
    if (!expected.empty() && expected != opened) {
        // Another disk is plugged in: it is not left open for operations
        // meant for the expected one.
        of_public_closedisk(type);
        if (ab_tip) {
            as_returninfo = "请联接编号为的 " + expected + (type == 0 ? " 税控盘！" : " 报税盘！");
            box(kTipTitle, as_returninfo);
        }
        return -1;
    }

    std::string work;   // the inner members' texts stay here
    if (!of_public_selecttaxapp(type, ai_taxapp, ab_tip, work)) {
        of_public_closedisk(type);
        return -1;
    }
    std::string pin;
    if (of_other_get_passwd(ads_disk, opened, type, ai_taxapp, pin)) {
        const bool accepted = of_public_checkpin(type, pin, ab_tip, work);
        wipe(pin);
        if (accepted) {
            if (type == 0 && !of_skp_selectinvotype(ai_fplx, ab_tip, work)) {
                of_public_closedisk(type);
                return -1;
            }
            as_disknumber_open = opened;
            return 1;
        }
        of_other_delete_passwd(ads_disk, opened, type, ai_taxapp);
    }

    of_public_closedisk(type);
    str_opendisk request;
    request.disktype = type;
    request.taxapp = *ai_taxapp;
    request.disknumber = opened;
    request.value = -1;
    if (pinWindow_) pinWindow_(request, ads_disk);
    wipe(request.passwd);
    as_disknumber_open = request.disknumber;
    return request.value;
}

bool nvo_skpcmd0::of_public_closedisk(OptInt ai_type) { return lib_.closedisk(unit(ai_type)) == 0; }

bool nvo_skpcmd0::of_public_getdiskno(OptInt ai_type, std::string& as_diskno, bool ab_tip, std::string& as_returninfo)
{
    std::string room(1024, ' ');
    if (lib_.opendisk(unit(ai_type), room) == 0) {
        if (auto text = rt::tryFromGbk(room)) {
            as_diskno = rt::left(*text, 12);
            return true;
        }
    }
    if (ab_tip) {
        as_returninfo = ai_type && *ai_type == 0 ? "无法连接税控盘！" : "无法连接报税盘！";
        box(kTipTitle, as_returninfo);
    }
    return false;
}

namespace {
bool pinLengthOk(const std::string& pin)
{
    const size_t n = rt::len(pin);
    if (n >= 1 && n <= 8) return true;
    box(kTipTitle, "口令字符串长度为１－８位字符！");
    return false;
}
}  // namespace

bool nvo_skpcmd0::of_public_checkpin(OptInt ai_type, const std::string& as_password, bool ab_tip,
                                     std::string& as_returninfo)
{
    as_returninfo.clear();
    if (!pinLengthOk(as_password)) return false;
    const int t = unit(ai_type);
    return wrap(ai_type, "认证使用口令", true, ab_tip, as_returninfo, 0,
                [&](std::string&) { return lib_.checkpin(t, gbk(as_password)); }, nullptr);
}

bool nvo_skpcmd0::of_public_modifypin(OptInt ai_type, const std::string& as_old_password,
                                      const std::string& as_new_password, bool ab_tip, std::string& as_returninfo)
{
    as_returninfo.clear();
    if (!pinLengthOk(as_old_password) || !pinLengthOk(as_new_password)) return false;
    const int t = unit(ai_type);
    return wrap(ai_type, "修改使用口令", true, ab_tip, as_returninfo, 0,
                [&](std::string&) { return lib_.modifypin(t, gbk(as_old_password), gbk(as_new_password)); },
                nullptr);
}

namespace {
int taxApp(std::optional<int> a) { return a && (*a == 1 || *a == 2) ? *a : -1; }
}  // namespace

bool nvo_skpcmd0::of_public_selecttaxapp(OptInt ai_type, OptInt ai_taxapp, bool ab_tip, std::string& as_returninfo)
{
    const int t = unit(ai_type), a = taxApp(ai_taxapp);
    return wrap(ai_type, "选择税务应用", true, ab_tip, as_returninfo, 0,
                [&](std::string&) { return lib_.selecttaxapp(t, a); }, nullptr);
}

bool nvo_skpcmd0::of_public_selecttaxapp(OptInt ai_type, OptInt ai_taxapp)
{
    return lib_.selecttaxapp(unit(ai_type), taxApp(ai_taxapp)) == 0;
}

bool nvo_skpcmd0::of_public_querycurtaxapp(OptInt ai_type, int& ai_taxapp, bool ab_tip, std::string& as_returninfo)
{
    ai_taxapp = 0;
    const int t = unit(ai_type);
    std::string answer;
    if (!wrap(ai_type, "查询当前税务应用", false, ab_tip, as_returninfo, 1024,
              [&](std::string& room) { return lib_.querycurtaxapp(t, room); }, &answer))
        return false;
    ai_taxapp = static_cast<int>(of_other_switch_hex2dec(answer, 0).toLongLong());
    return true;
}

// ============================================================== working state

bool nvo_skpcmd0::of_public_getcurstatus(OptInt ai_type, std::string& as_messg, bool ab_tip,
                                         std::string& as_returninfo)
{
    const int t = unit(ai_type);
    if (!wrap(ai_type, "查询当前税控盘（报税盘）工作状态", false, ab_tip, as_returninfo, 1024,
              [&](std::string& room) { return lib_.getcurstatus(t, room); }, &as_messg))
        return false;
    if (as_messg.size() != 16) return false;

    std::string collected;
    bool blocking = false;
    const bool taxControl = ai_type && *ai_type == 0;
    auto examine = [&](const StatusFlag& f) {
        if (as_messg[size_t(f.character - 1)] != '1') return true;
        if (taxControl && f.character == kEndOfExamination) return false;
        // The used-up warning leads with its mark only when it is the first text.
        const char* lead = (taxControl && f.character == kUsedUp && collected.empty()) ? "#" : " ";
        collected += lead;
        collected += f.text;
        blocking = blocking || f.blocking;
        return true;
    };
    if (taxControl) {
        for (const StatusFlag& f : kTaxControlFlags)
            if (!examine(f)) break;
    } else {
        for (const StatusFlag& f : kReportingFlags) examine(f);
    }
    if (collected.size() > 1) {
        // Shown whatever ab_tip says: the user must know why the disk cannot be used.
        box(kTipTitle, collected.substr(1));
        // "Invoices used up" alone still lets the disk be worked with; together
        // with any blocking state it does not.
        return !blocking;
    }
    return true;
}

// ===================================================================== clock

bool nvo_skpcmd0::of_public_getclock(OptInt ai_type, std::string& as_time, std::string& as_error, bool ab_tip,
                                     std::string& as_returninfo)
{
    const int t = unit(ai_type);
    std::string answer;
    if (!wrap(ai_type, "读取当前日期和时间", false, ab_tip, as_returninfo, 1024,
              [&](std::string& room) { return lib_.getclock(t, room); }, &answer)) {
        as_time.clear();
        as_error.clear();
        return false;
    }
    as_time = rt::mid(answer, 1, 4) + "-" + rt::mid(answer, 5, 2) + "-" + rt::mid(answer, 7, 2) + "  " +
              rt::mid(answer, 9, 2) + ":" + rt::mid(answer, 11, 2) + ":" + rt::right(answer, 2);
    as_error = answer;
    return true;
}

bool nvo_skpcmd0::of_public_queryrtckeystate(OptInt ai_type, std::string& as_rtcstate, bool ab_tip,
                                             std::string& as_returninfo)
{
    const int t = unit(ai_type);
    return wrap(ai_type, "查询时钟模块工作状态", false, ab_tip, as_returninfo, 1024,
                [&](std::string& room) { return lib_.queryrtckeystate(t, room); }, &as_rtcstate, false);
}

bool nvo_skpcmd0::of_public_updateclock(const std::string& as_nsrdm, OptInt ai_type, OptInt ai_mode,
                                        const std::string& as_clock, bool ab_tip, std::string& as_returninfo)
{
    const int t = unit(ai_type), mode = code(ai_mode);
    return wrap(ai_type, "客户端设置时钟", false, ab_tip, as_returninfo, 0,
                [&](std::string&) { return lib_.updateclock(t, mode, gbk(as_nsrdm), gbk(as_clock)); }, nullptr);
}

bool nvo_skpcmd0::of_csp_getrtctime(std::string& as_time, bool ab_tip, std::string& as_returninfo)
{
    return wrap(1, "获取报税盘时钟模块", false, ab_tip, as_returninfo, 1024,
                [&](std::string& room) { return lib_.getrtctime(room); }, &as_time);
}

bool nvo_skpcmd0::of_csp_getrtctime(OptInt /*ai_type*/, OptInt /*ai_taxapp*/, std::string& as_time, bool ab_tip,
                                    std::string& as_returninfo)
{
    return of_csp_getrtctime(as_time, ab_tip, as_returninfo);
}

bool nvo_skpcmd0::of_skp_setrtctime(const std::string& as_time, bool ab_tip, std::string& as_returninfo)
{
    return wrap(0, "通过报税盘校准税控盘时钟", false, ab_tip, as_returninfo, 0,
                [&](std::string&) { return lib_.setrtctime(gbk(as_time)); }, nullptr);
}

bool nvo_skpcmd0::guardOpen(int unit, const std::string& nsrdm, bool ab_tip, std::string& as_returninfo,
                            ClockGuard& g)
{
    g = ClockGuard{};
    std::string state;
    if (!of_public_queryrtckeystate(unit, state, ab_tip, as_returninfo)) return false;
    // C447: the module keeps its date in its own reckoning; the operation must
    // see the civil date, which is written back in the module's form after it.
    if (rt::upper(rt::mid(state, 21, 4)) != "C447") return true;
    std::string display, unused;
    if (!of_public_getclock(unit, display, unused, ab_tip, as_returninfo)) return false;
    g.clock = rt::mid(display, 1, 4) + rt::mid(display, 6, 2) + rt::mid(display, 9, 2) + rt::mid(display, 13, 2) +
              rt::mid(display, 16, 2) + rt::mid(display, 19, 2);
    if (!of_public_updateclock(nsrdm, unit, 0, g.clock, ab_tip, as_returninfo)) return false;
    g.armed = true;
    return true;
}

void nvo_skpcmd0::guardClose(int unit, const std::string& nsrdm, bool ab_tip, std::string& as_returninfo,
                             const ClockGuard& g)
{
    if (!g.armed) return;
    std::string text;
    // A clock left in plain form misleads every later operation: a restore
    // that fails once (a busy or briefly unplugged disk) is tried again
    // before it is reported.
    if (of_public_updateclock(nsrdm, unit, 1, g.clock, false, text)) return;
    if (of_public_updateclock(nsrdm, unit, 1, g.clock, ab_tip, text)) return;
    // The operation's own outcome stands; the clock left in plain form is
    // reported so that the user can set it right before the next operation.
    as_returninfo = as_returninfo.empty() ? text : as_returninfo + "\n" + text;
}

bool nvo_skpcmd0::clockGuarded(int unit, const std::string& nsrdm, bool ab_tip, std::string& as_returninfo,
                               const std::function<bool()>& operation)
{
    as_returninfo.clear();
    ClockGuard g;
    if (!guardOpen(unit, nsrdm, ab_tip, as_returninfo, g)) {
        // The operation never went out. A guard whose own transfer broke is
        // told as a lost transfer all the same: nobody has shown it, and the
        // caller then asks the disk what it holds and says so.
        if (lastEnd_ != CallEnd::Lost) lastEnd_ = CallEnd::NotMade;
        return false;
    }
    const bool ok = operation();
    // The restore's own device calls say nothing about the operation's.
    const CallEnd end = lastEnd_;
    guardClose(unit, nsrdm, ab_tip, as_returninfo, g);
    lastEnd_ = end;
    return ok;
}

// ======================================================= information queries

bool nvo_skpcmd0::of_public_getdiskversion(OptInt ai_type, const std::string& as_disknumber,
                                           std::string& as_edition, bool& ab_new, bool ab_tip,
                                           std::string& as_returninfo)
{
    const int t = unit(ai_type);
    std::string answer;
    const bool ok = wrap(ai_type, "读取盘底层版本号", false, ab_tip, as_returninfo, 1024,
                         [&](std::string& room) { return lib_.getdiskversion(t, gbk(as_disknumber), room); },
                         &answer);
    as_edition = ok ? rt::trim(answer) : std::string();
    ab_new = true;
    if (as_disknumber.compare(0, 2, "88") == 0 && rt::len(as_edition) > 10 &&
        rt::Decimal::fromString(rt::mid(as_edition, 8, 3)) < rt::Decimal::fromString("1.9"))
        ab_new = false;
    // A version that could not be read is a failure, not an answer.
    return ok;
}

bool nvo_skpcmd0::of_public_readmanagedata(OptInt ai_type, const std::string& as_no, std::string& as_glxx,
                                           bool ab_tip, std::string& as_returninfo)
{
    const int t = unit(ai_type);
    std::string no = as_no;
    if (no.size() != 2 || (no[0] != '0' && no[0] != '1')) no = "99";
    auto digit = [](char c) { return c >= '0' && c <= '9' ? c - '0' : 0; };
    const int tag = 16 * digit(no[0]) + digit(no[1]);
    const size_t room = no == "05" ? 1048576 : 65536;
    return wrap(ai_type, "读取管理信息", false, ab_tip, as_returninfo, room,
                [&](std::string& r) { return lib_.readmanagedata(t, tag, r); }, &as_glxx);
}

bool nvo_skpcmd0::of_public_updatelogininfo(OptInt ai_type, const std::string& as_djxx, bool ab_tip,
                                            std::string& as_returninfo)
{
    const int t = unit(ai_type);
    return wrap(ai_type, "更新登记信息", false, ab_tip, as_returninfo, 0,
                [&](std::string&) { return lib_.updatelogininfo(t, 0, gbk(as_djxx)); }, nullptr);
}

bool nvo_skpcmd0::of_public_queryspace(OptInt ai_type, long long& al_space, bool ab_tip, std::string& as_returninfo)
{
    al_space = 0;
    const int t = unit(ai_type);
    std::string answer;
    if (!wrap(ai_type, "查询盘中剩余空间", false, ab_tip, as_returninfo, 1024,
              [&](std::string& room) { return lib_.queryspace(t, room); }, &answer))
        return false;
    al_space = of_other_switch_hex2dec(answer, 0).toLongLong();
    return true;
}

bool nvo_skpcmd0::of_skp_querysubuser(const std::string& as_nsrsbh, std::string& as_yhlx, bool ab_tip,
                                      std::string& as_returninfo)
{
    as_returninfo.clear();
    const auto id = rt::tryToGbk(rt::padRightBytes(as_nsrsbh, 20));
    const int r = id ? lib_.querysubuser(*id) : -3;
    if (r == 0) {
        as_yhlx = "1";
        return true;
    }
    as_yhlx.clear();
    if (r != -1) return false;
    std::string err(1024, ' ');
    lib_.getlasterr(err);
    const std::string last4 = rt::upper(rt::right(err, 4));
    if (last4 == "D106" || last4 == "D113") {
        as_yhlx = "0";
        return true;
    }
    return of_public_getlasterr_code(0, ab_tip, "查询指定子用户", err, as_returninfo);
}

// =============================================================== conversions

bool nvo_skpcmd0::of_hint_info0000(bool, bool, bool) { return true; }
bool nvo_skpcmd0::of_read_skp_data0000() { return true; }

std::string nvo_skpcmd0::of_other_switch_asc2hex(const std::string& as_asc, long al_len)
{
    return fidevice::switchAsc2Hex(lib_, as_asc, al_len);
}

std::string nvo_skpcmd0::of_other_switch_hex2asc(const std::string& as_hex)
{
    return fidevice::switchHex2Asc(lib_, as_hex);
}

std::string nvo_skpcmd0::of_other_switch_dec2hex(const rt::Decimal& adc_number, int ai_decimal, int al_len)
{
    rt::Decimal factor(1);
    for (int i = 1; i <= ai_decimal; ++i) factor *= rt::Decimal(10);
    const std::string deci = rt::trim((adc_number * factor).round(0).toString());
    std::string room(size_t(std::max(al_len, 16)) + 1, ' ');
    lib_.int2hex(deci, al_len, room);
    return rt::tryFromGbk(room).value_or(std::string());
}

rt::Decimal nvo_skpcmd0::of_other_switch_hex2dec(const std::string& as_hex, int ai_decimal)
{
    const std::string hex = rt::trim(as_hex);
    const auto bytes = rt::tryToGbk(hex);
    if (!bytes) return rt::Decimal(0);
    std::string room(std::max<size_t>(2 * hex.size(), 1) + 1, ' ');
    lib_.hex2int(*bytes, room);
    const auto answer = rt::tryFromGbk(room);
    if (!answer) return rt::Decimal(0);
    rt::Decimal factor(1);
    for (int i = 1; i <= ai_decimal; ++i) factor *= rt::Decimal(10);
    return rt::Decimal::fromString(*answer) / factor;
}

// =============================================================== text cipher

bool nvo_skpcmd0::of_other_cipher_enc(std::string& as_password)
{
    const auto text = rt::tryToGbk(as_password);
    if (!text) return false;
    std::string room(1024, ' ');
    if (lib_.desen(*text, room) != 0) return false;
    as_password = room;
    return true;
}

bool nvo_skpcmd0::of_other_cipher_des(std::string& as_password)
{
    const auto text = rt::tryToGbk(as_password);
    if (!text) return false;
    std::string room(1024, ' ');
    if (lib_.desde(*text, room) != 0) return false;
    const auto plain = rt::tryFromGbk(room);
    if (!plain) return false;
    as_password = *plain;
    return true;
}
