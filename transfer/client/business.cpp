// The business transactions of the transfer client. Every one runs the same
// frame: guard, settings, check, proxy, reachability, request, exchange,
// reply, return code, invoice type, what the member does with the reply,
// clean-up. A member is given by what it puts into that frame.
#include "transfer/client/uo_internet.h"

#include "device/nvo_skpcmd_inherit.h"
#include "runtime/messagebox.h"
#include "transfer/documents/business_document.h"

#include <array>
#include <filesystem>
#include <memory>
#include <functional>
#include <system_error>

namespace {

const char* kErrorTitle = "错误信息";
const char* kTipTitle = "提示信息";

void stopBox(const std::string& text) { rt::messagebox(kErrorTitle, text, rt::Icon::StopSign); }
void tipBox(const std::string& text) { rt::messagebox(kTipTitle, text, rt::Icon::Exclamation); }

// One transaction's working values.
struct Work {
    std::string up, upzip, down, downzip, dir;
    std::string skph, nsrsbh;
    int taxapp = 0, fplx = 0;
    int replyType = fitransfer::kNoInvoiceType;
    std::string code, message;
};

struct Member {
    bool guard = true;      // F1
    bool refresh = true;    // F2
    bool send = true;       // F10, F11
    bool reply = true;      // F12, F13
    bool typeCheck = true;  // F14
    std::function<bool(Work&)> gather;   // F9
    std::function<bool(Work&)> write;    // F10
    std::function<bool(Work&)> read;     // F12
    std::function<bool(Work&)> after;    // F15
};

void removeQuietly(const std::string& path)
{
    std::error_code ec;
    std::filesystem::remove(path, ec);
}

bool initialised(const uo_internet& c)
{
    if (!c.ib_initial)
        stopBox("OCX参数未被初始化！");   // whatever the message flags say
    return c.ib_initial;
}

// What a composite runs before its members: the guard, nothing when nothing
// is asked for, and the settings read afresh.
bool compositeStart(uo_internet& c, bool up, bool down)
{
    if (!initialised(c) || (!up && !down))
        return false;
    c.of_read_config_program(true);
    return true;
}

bool run(uo_internet& c, const Member& m, bool tip1, bool tip2)
{
    if (m.guard && !initialised(c))                                   // F1
        return false;
    if (m.refresh)                                                    // F2
        c.of_read_config_program(tip1);
    Work w;                                                           // F3
    auto path = [&](const std::string& name) { return c.exchangeFile(name).value_or(c.exchangeFolder() + "/" + name); };
    w.up = path(c.is_uploadxml);
    w.upzip = path(c.is_uploadzip);
    w.down = path(c.is_downloadxml);
    w.downzip = path(c.is_downloadzip);
    w.dir = c.exchangeFolder();
    // What an earlier exchange left behind must never pass for this one's reply.
    for (const std::string* f : {&w.up, &w.upzip, &w.down, &w.downzip})
        removeQuietly(*f);
    if (!c.of_checkparameter(tip1))                                   // F4
        return false;
    const std::string type = c.is_uploadtype.value_or("");            // F5
    if (!c.of_setproxyservertype(c.is_proxytype, c.is_proxyhost, c.is_proxyport, c.is_username, c.is_userpasswd,
                                 tip1, tip2))                         // F6
        return false;
    if (!c.of_ocx_isservercanconnect(c.is_uploadhost.value_or(""), fitransfer::numberOf(c.is_uploadport.value_or("")),
                                     tip1, tip2))                     // F7
        return false;
    w.taxapp = c.ii_swyy;                                             // F8
    w.skph = c.is_skpbh;
    w.nsrsbh = c.is_dkdwdm;
    w.fplx = c.ii_fpbm;
    if (m.gather && !m.gather(w))                                     // F9
        return false;
    if (m.send) {
        if (!m.write(w))                                              // F10
            return false;
        bool exchanged = false;                                       // F11
        if (type == "1")
            exchanged = c.of_interactivehttpdata(w.up, w.upzip, w.downzip, w.dir, tip1, tip2);
        else if (type == "2")
            exchanged = c.of_interactivessldata(w.up, w.upzip, w.downzip, w.dir, tip1, tip2);
        else if (tip1)
            stopBox("参数错误！");
        if (!exchanged)
            return false;
    }
    if (m.reply) {
        if (!m.read(w))                                               // F12
            return false;
        if (w.code != "00") {                                         // F13
            if (tip1)
                stopBox(w.message);
            return false;
        }
        if (m.typeCheck && w.replyType != w.fplx) {                   // F14
            if (tip1)
                stopBox("返回的发票类型代码错误！");
            return false;
        }
        if (m.after && !m.after(w))                                   // F15
            return false;
    }
    for (const std::string* f : {&w.up, &w.upzip, &w.down, &w.downzip})   // F16
        removeQuietly(*f);
    return true;
}

// Last number minus first number plus one; texts that are no whole number read as 0.
long invoiceCount(const std::string& first, const std::string& last)
{
    return fitransfer::numberOf(last) - fitransfer::numberOf(first) + 1;
}

Member upload(uo_internet& c, std::function<bool(Work&, std::string (&)[6])> blocks, bool tip1)
{
    Member m;
    m.refresh = false;
    auto data = std::make_shared<std::array<std::string, 6>>();
    m.gather = [data, blocks](Work& w) {
        std::string b[6];
        if (!blocks(w, b))
            return false;
        std::copy(std::begin(b), std::end(b), data->begin());
        return true;
    };
    m.write = [&c, data, tip1](Work& w) {
        const auto& d = *data;
        return c.of_xml_write_uploadfpmx(w.up, w.skph, w.nsrsbh, w.fplx, d[0], d[1], d[2], d[3], d[4], d[5], tip1);
    };
    m.read = [&c, tip1](Work& w) {
        return c.of_xml_read_uploadfpmx(w.down, w.skph, w.nsrsbh, w.replyType, w.code, w.message, tip1);
    };
    return m;
}

// A query: the caller's value changes only when the whole transaction succeeded.
template <class Value, class Write, class Read>
bool query(uo_internet& c, Value& value, Write write, Read read, bool tip1, bool tip2)
{
    Value found{};
    Member m;
    m.write = write;
    m.read = [&](Work& w) { return read(w, found); };
    m.after = [&](Work&) {
        value = found;
        return true;
    };
    return run(c, m, tip1, tip2);
}

} // namespace

// ---------------------------------------------------------------- uploads

bool uo_internet::of_uploadfpmx(const std::string& as_fpmx)
{
    const bool tip1 = false, tip2 = false;
    return run(*this, upload(*this, [&](Work&, std::string (&b)[6]) {
                   b[1] = as_fpmx;   // period, sections, summary, block and other data stay empty
                   return true;
               }, tip1),
               tip1, tip2);
}

bool uo_internet::of_uploadfpmx(bool ab_tip1, bool ab_tip2)
{
    return run(*this, upload(*this, [&](Work& w, std::string (&b)[6]) {
                   // period, details, sections, other data, monitoring block, summary
                   return of_read_uploadfpmx_sq(b[0], ab_tip1) && of_read_uploadfpmx_fpmx(b[1], ab_tip1)
                       && of_read_uploadfpmx_fpdxx(b[2], ab_tip1)
                       && of_read_uploadfpmx_qtxx(w.fplx, w.skph, b[5], ab_tip1)
                       && of_read_uploadfpmx_szfphz(w.taxapp, w.fplx, b[4], ab_tip1)
                       && of_read_uploadfpmx_fphz(b[3], ab_tip1);
               }, ab_tip1),
               ab_tip1, ab_tip2);
}

bool uo_internet::of_internet_download_tzlb(bool, bool) { return true; }

bool uo_internet::of_internet_download_tzmx(const std::string&, const std::string&, const std::string&,
                                            const std::string&, const std::string&, bool, bool)
{
    return true;
}

// ---------------------------------------------------------------- queries

bool uo_internet::of_findfpmx(const std::string& as_cxlb, const std::string& as_fphm, const std::string& as_kjrq,
                              std::string& as_value, bool ab_tip1, bool ab_tip2)
{
    return query(*this, as_value, [&](Work& w) {
        return of_xml_write_findfpmx(w.up, w.skph, w.nsrsbh, w.fplx, as_cxlb, as_fphm, as_kjrq, ab_tip1);
    }, [&](Work& w, std::string& found) {
        return of_xml_read_findfpmx(w.down, w.skph, w.nsrsbh, w.replyType, found, w.code, w.message, ab_tip1);
    }, ab_tip1, ab_tip2);
}

bool uo_internet::of_findfpmx(const rt::Date& adate_qsrq, const rt::Date& adate_zzrq, long& al_value, bool ab_tip1,
                              bool ab_tip2)
{
    return query(*this, al_value, [&](Work& w) {
        return of_xml_write_findfpsl(w.up, w.skph, w.nsrsbh, w.fplx, adate_qsrq, adate_zzrq, ab_tip1);
    }, [&](Work& w, long& count) {
        return of_xml_read_findfpsl(w.down, w.skph, w.nsrsbh, w.replyType, count, w.code, w.message, ab_tip1);
    }, ab_tip1, ab_tip2);
}

bool uo_internet::of_findfpmx(std::optional<rt::Date>& al_value, bool ab_tip1, bool ab_tip2)
{
    return query(*this, al_value, [&](Work& w) {
        return of_xml_write_findfpsj(w.up, w.skph, w.nsrsbh, w.fplx, ab_tip1);
    }, [&](Work& w, std::optional<rt::Date>& date) {
        return of_xml_read_findfpsj(w.down, w.skph, w.nsrsbh, w.replyType, date, w.code, w.message, ab_tip1);
    }, ab_tip1, ab_tip2);
}

// ---------------------------------------------------------------- purchase

bool uo_internet::of_uploadgpgl_request(const std::string& as_fpdm, const std::string& as_qshm,
                                        const std::string& as_zzhm, const std::string& as_lgry, bool ab_upload,
                                        bool ab_download, bool ab_tip1, bool ab_tip2)
{
    if (!ab_upload && !ab_download)
        return false;
    const long fs = invoiceCount(as_qshm, as_zzhm);
    std::string purchase;
    Member m;
    m.guard = m.refresh = false;
    m.send = ab_upload;
    // The reply is judged even when the purchase is only applied for; it is
    // recorded only when the purchase data is to be taken.
    m.write = [&](Work& w) {
        return of_xml_write_uploadgpgl_request(w.up, w.nsrsbh, w.skph, w.fplx, as_fpdm, as_qshm, as_zzhm, fs, as_lgry,
                                               ab_tip1);
    };
    m.read = [&](Work& w) {
        return of_xml_read_uploadgpgl_request(w.down, w.nsrsbh, w.skph, w.replyType, purchase, w.code, w.message,
                                              ab_tip1);
    };
    if (ab_download)
        m.after = [&](Work& w) {
            std::string info;
            return gnvo_skpcmd().of_skp_recordinvo(true, true, is_skpbh, w.taxapp, ii_fpbm, purchase, ab_tip1, info) == 1;
        };
    return run(*this, m, ab_tip1, ab_tip2);
}

bool uo_internet::of_uploadgpgl_response(const std::string& as_fpdm, const std::string& as_qshm,
                                         const std::string& as_zzhm, bool ab_tip1, bool ab_tip2)
{
    const long fs = invoiceCount(as_qshm, as_zzhm);
    Member m;
    m.guard = m.refresh = false;
    m.typeCheck = false;
    m.write = [&](Work& w) {
        return of_xml_write_uploadgpgl_response(w.up, w.nsrsbh, w.skph, w.fplx, as_fpdm, as_qshm, as_zzhm, fs, ab_tip1);
    };
    m.read = [&](Work& w) { return of_xml_read_uploadgpgl_response(w.down, w.code, w.message, ab_tip1); };
    return run(*this, m, ab_tip1, ab_tip2);
}

bool uo_internet::of_internet_buy_invoice(const std::string& as_fpdm, const std::string& as_qshm,
                                          const std::string& as_zzhm, const std::string& as_lgry, bool ab_upload,
                                          bool ab_download, bool ab_tip1, bool ab_tip2)
{
    if (!compositeStart(*this, ab_upload, ab_download))
        return false;
    if (ab_upload && !of_uploadgpgl_request(as_fpdm, as_qshm, as_zzhm, as_lgry, ab_upload, ab_download, ab_tip1, ab_tip2))
        return false;
    if (ab_download) {
        const bool confirmed = ab_upload ? of_uploadgpgl_response(as_fpdm, as_qshm, as_zzhm, false, ab_tip2)
                                         : of_uploadgpgl_response("", "", "", false, ab_tip2);
        if (!confirmed) {
            // The stock stays on the disk; only the tax authority has not heard of it.
            stopBox(ab_upload ? "发票领购信息已写入税控盘，但向税务机关确认写盘失败！"
                              : "向税务机关确认发票领购信息失败！");
            return false;
        }
    }
    tipBox(ab_upload && ab_download ? "网上购买发票成功！"
           : ab_upload              ? "申请发票领购信息成功！"
                                    : "下载发票领购信息成功！");
    return true;
}

// ---------------------------------------------------------------- monitoring data

bool uo_internet::of_uploadjksj_request(bool ab_tip1, bool ab_tip2)
{
    halfWritten_ = false;
    std::string fpjkmw, szjkmw;
    Member m;
    m.guard = m.refresh = false;
    m.write = [&](Work& w) {
        // The two summary values are never filled.
        return of_xml_write_uploadjksj_request(w.up, w.nsrsbh, w.skph, w.fplx, std::string(), std::string(), ab_tip1);
    };
    m.read = [&](Work& w) {
        return of_xml_read_uploadjksj_request(w.down, w.nsrsbh, w.skph, w.replyType, fpjkmw, szjkmw, w.code, w.message,
                                              ab_tip1);
    };
    m.after = [&](Work& w) {
        std::string info;
        if (gnvo_skpcmd().of_skp_writertcinvoice(true, true, is_skpbh, ii_swyy, ii_fpbm, szjkmw, ab_tip1, info) != 1)
            return false;
        if (gnvo_skpcmd().of_skp_sendctldata(true, true, w.nsrsbh, is_skpbh, ii_swyy, ii_fpbm, fpjkmw, ab_tip1, info)
            != 1) {
            halfWritten_ = true;
            return false;
        }
        return true;
    };
    return run(*this, m, ab_tip1, ab_tip2);
}

bool uo_internet::of_uploadjksj_response(bool ab_tip1, bool ab_tip2)
{
    Member m;
    m.guard = m.refresh = false;
    m.typeCheck = false;
    m.write = [&](Work& w) { return of_xml_write_uploadjksj_response(w.up, w.nsrsbh, w.skph, w.fplx, ab_tip1); };
    m.read = [&](Work& w) { return of_xml_read_uploadjksj_response(w.down, w.code, w.message, ab_tip1); };
    return run(*this, m, ab_tip1, ab_tip2);
}

bool uo_internet::of_internet_upload_fpmx(bool ab_upload, bool ab_download, bool ab_tip1, bool ab_tip2)
{
    if (!compositeStart(*this, ab_upload, ab_download))
        return false;
    if (ab_upload && !of_uploadfpmx(ab_tip1, ab_tip2))
        return false;
    if (ab_download) {
        if (!of_uploadjksj_request(ab_tip1, ab_tip2)) {
            if (halfWritten_)
                stopBox("发票监控信息块已写入税控盘，但监控管理数据写入失败！");
            return false;
        }
        if (!of_uploadjksj_response(false, ab_tip2)) {
            stopBox("监控管理数据已写入税控盘，但向税务机关确认回传失败！");
            return false;
        }
    }
    tipBox(ab_upload && ab_download ? "网上抄报数据成功！"
           : ab_upload              ? "上传发票明细数据成功！"
                                    : "下载监控管理数据成功！");
    return true;
}
