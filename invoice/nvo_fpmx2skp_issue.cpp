// The device-side operations of nvo_fpmx2skp_inherit: the tax-rate table,
// issuing with the read-back check, voiding, the XML helpers and the invoice
// XML export, and the spreadsheet export hand-off. The record codec itself is
// in the class's other sources.
#include "invoice/nvo_fpmx2skp_inherit.h"

#include "device/nvo_skpcmd_inherit.h"
#include "invoice/module_globals.h"
#include "invoice/nvo_fpmx2skp_ancestor.h"
#include "invoice/xml_text.h"
#include "runtime/messagebox.h"
#include "runtime/text.h"

namespace {
constexpr std::size_t kRateEntry = 174;   // one entry of record "04": 87 bytes
} // namespace

namespace fiinvoice {

std::string taxControlCode(const std::string& answer, std::size_t tail)
{
    return answer.size() > tail ? answer.substr(0, answer.size() - tail) : std::string();
}

bool readBackMatches(const std::string& back, const std::string& record, const std::string& skm)
{
    constexpr std::size_t kReadBackHead = 14; // the device's head before the record read back
    if (back.size() <= kReadBackHead) return false;
    const std::string tail = back.substr(kReadBackHead);
    // The device library hands the code's leading code-version number back
    // filled to the field's whole width, two digits wider than in the issue
    // answer ("03" and the number's digits): the same value with two more
    // leading zeros counts as the same code. Everything else must match exactly.
    if (tail == record + skm) return true;
    return skm.size() >= 2 && tail == record + skm.substr(0, 2) + "00" + skm.substr(2);
}

std::string codeFromReadBack(const std::string& afterRecord)
{
    if (afterRecord.size() >= 4 && afterRecord.compare(2, 2, "00") == 0)
        return afterRecord.substr(0, 2) + afterRecord.substr(4);
    return afterRecord;
}

} // namespace fiinvoice

int nvo_fpmx2skp_inherit::of_read_skp_szsm(const std::string& as_disknumber, int ai_swyy, int ai_fplx,
                                           rt::DataStore& ads_data, bool ab_tip, std::string& as_returninfo)
{
    std::string rec;
    const int r = session().of_public_readmanagedata(true, true, as_disknumber, 0, ai_swyy, ai_fplx, "04", rec, ab_tip,
                                                     as_returninfo);
    if (r != 1) return r;
    ads_data.reset();
    std::string rest = rec.size() > 6 ? rec.substr(6) : std::string();
    while (rest.size() >= kRateEntry) {
        // The device keeps thousandths; the client works in percent (110 -> 11).
        rt::Decimal rate = session().of_other_switch_hex2dec(rest.substr(8, 6), 1);
        if (rate < rt::Decimal(0)) rate = rt::Decimal(0);
        const long row = ads_data.insertrow(0);
        ads_data.setitem(row, "slv", rt::Value(rate));
        rest.erase(0, kRateEntry);
    }
    return 1;
}

int nvo_fpmx2skp_inherit::of_fpkj_makeoutinvo(const std::string& as_nsrdm, const std::string& as_disknumber,
                                              int ai_swyy, int ai_fplx, const std::optional<std::string>& as_fplx,
                                              DataStores ads_data, std::string& as_skm, bool ab_tip,
                                              std::string& as_returninfo)
{
    fiinvoice::IssueHeader h;
    if (fiinvoice::checkIssueArguments(as_fplx, ads_data, ab_tip, as_returninfo, h) != 1) return kIssueRefused;

    nvo_fpmx2skp_ancestor invo_fpmx2skp(session());
    int lc = 0, ln = 0, ltc = 0, ltn = 0;
    if (invo_fpmx2skp.of_read_skp_fpmb(as_disknumber, ai_swyy, ai_fplx, lc, ln, ltc, ltn, ab_tip, as_returninfo) != 1)
        return kIssueNotDone;

    // The codec refuses a value that does not fit its field and names it.
    std::string record;
    if (!of_fpmx2skp_switch_fpmx(lc, ln, ltc, ltn, ads_data, h.dkbz, record, ab_tip, as_returninfo))
        return kIssueNotBuilt;

    std::string answer;
    if (session().of_skp_makeoutinvo(true, true, as_nsrdm, as_disknumber, ai_swyy, ai_fplx, h.kind, h.dkbz, record,
                                     answer, ab_tip, as_returninfo) != 1) {
        // A refusal, or an issue that never went out, issued nothing.
        const auto end = session().lastCallEnd();
        if (end != nvo_skpcmd0::CallEnd::Lost && end != nvo_skpcmd0::CallEnd::Failed) return kIssueNotDone;
        return settleLostIssue(as_disknumber, ai_swyy, ai_fplx, h, record, end == nvo_skpcmd0::CallEnd::Lost, as_skm,
                               ab_tip, as_returninfo);
    }

    // The answer is the tax-control code followed by the invoice code and number.
    const std::size_t tail = static_cast<std::size_t>(std::max(lc, 0) + std::max(ln, 0));
    const std::string skm = fiinvoice::taxControlCode(answer, tail);
    as_skm = skm;

    // From here the invoice is on the device: nothing below may undo it.
    std::string back;
    if (session().of_skp_readinvodetail(true, true, as_disknumber, ai_swyy, ai_fplx, 0, h.kprq, h.kprq, h.jddm, h.jdhm,
                                        h.jdhm, back, false, as_returninfo) != 1) {
        if (session().lastCallEnd() != nvo_skpcmd0::CallEnd::NoData) {
            // The check could not be made: the invoice stands, and the report
            // file keeps a trace that it went unchecked.
            if (!invo_fpmx2skp.invo_auxifunc.of_write_report_note(gs_fpbm, h.jqbh, h.kprq, h.jddm, h.jdhm,
                                                                  "开具后未能从税控盘读回核对：" + as_returninfo))
                as_returninfo += "\r\n核对记录未能写入 report 文件夹！";
            return kIssued;
        }
        // The disk answered that it holds no such invoice: nothing came back.
        back.clear();
        as_returninfo.clear();
    }
    const std::string sent = record + skm;
    if (!fiinvoice::readBackMatches(back, record, skm)) {
        const bool reported =
            invo_fpmx2skp.invo_auxifunc.of_write_report(gs_fpbm, h.jqbh, h.kprq, h.jddm, h.jdhm, sent, back);
        as_returninfo = "税控盘内部数据异常，请迅速与厂商联系！";
        // The vendor needs the comparison: say so when it could not be kept.
        if (!reported) as_returninfo += "\r\n比对报告文件未能写入 report 文件夹！";
        if (ab_tip) rt::messagebox("提示信息", as_returninfo, rt::Icon::Exclamation);
        return kIssuedReadBackDiffers;
    }
    return kIssued;
}

int nvo_fpmx2skp_inherit::settleLostIssue(const std::string& as_disknumber, int ai_swyy, int ai_fplx,
                                          const fiinvoice::IssueHeader& h, const std::string& record, bool lost,
                                          std::string& as_skm, bool ab_tip, std::string& as_returninfo)
{
    const fiinvoice::NumberOnDisk held =
        fiinvoice::askDisk(session(), as_disknumber, ai_swyy, ai_fplx, h.jddm, h.jdhm, h.kprq);
    if (held.kind == fiinvoice::NumberOnDisk::Absent) {
        // A broken transfer is shown by nobody: say what broke and that the
        // disk, asked again, holds nothing under the number.
        if (lost) {
            as_returninfo += "税控盘中没有发票代码为：" + h.jddm + "  发票号码为：" + h.jdhm + " 的发票，此张发票未开具！";
            if (ab_tip) rt::messagebox("提示信息", as_returninfo, rt::Icon::Exclamation);
        }
        return kIssueNotDone;
    }
    constexpr std::size_t kHead = 14;
    if (held.kind == fiinvoice::NumberOnDisk::Present && held.readBack.size() > kHead + record.size() &&
        held.readBack.compare(kHead, record.size(), record) == 0) {
        // The disk holds exactly the invoice sent: it was issued.
        as_skm = fiinvoice::codeFromReadBack(held.readBack.substr(kHead + record.size()));
        as_returninfo.clear();
        return kIssued;
    }
    // Unknown, or another invoice under this number: neither "issued" nor
    // "not issued" can be told.
    as_returninfo = "开具发票时未收到税控盘的应答，也未能从税控盘查明发票（代码：" + h.jddm + "，号码：" + h.jdhm +
                    "）是否已开具" + (held.why.empty() ? std::string() : "（" + held.why + "）") +
                    "，请核对后再继续开票！";
    if (ab_tip) rt::messagebox("提示信息", as_returninfo, rt::Icon::Exclamation);
    return kIssueInDoubt;
}

int nvo_fpmx2skp_inherit::of_fpkj_blankoutinvo(const std::string& as_nsrdm, const std::string& as_disknumber,
                                               int ai_swyy, int ai_fplx, const std::string& as_fpdm,
                                               const std::string& as_fphm, const std::optional<rt::Decimal>& adc_hjje,
                                               const std::optional<rt::DateTime>& adt_zfrq,
                                               const std::optional<std::string>& as_zfr, bool ab_tip,
                                               std::string& as_returninfo)
{
    return fiinvoice::voidInvoice(session(), as_nsrdm, as_disknumber, ai_swyy, ai_fplx, as_fpdm, as_fphm, adc_hjje,
                                  adt_zfrq, as_zfr, true, ab_tip, as_returninfo);
}

// ------------------------------------------------------------ XML

bool nvo_fpmx2skp_inherit::of_xml_fpmx_write(rt::DataStore* ads_data1, rt::DataStore* ads_data2,
                                             rt::DataStore* ads_data3, std::string& as_xml)
{
    struct Element {
        const char* tag;
        const char* column;
        int kind;
    };
    static const Element kHeader[] = {
        {"jddm", "jddm", 3},     {"jdhm", "jdhm", 3},     {"jqbh", "jqbh", 3},     {"kprq", "kprq", 1},
        {"kpsj", "kpsj", 2},     {"skm", "skm", 3},       {"shrmc", "shrmc", 3},   {"shrsbh", "shrsbh", 3},
        {"fhrmc", "fhrmc", 3},   {"fhrsbh", "fhrsbh", 3}, {"spfmc", "spfmc", 3},   {"spfsbh", "spfsbh", 3},
        {"cyrmc", "cyrmc", 3},   {"cyrsbh", "cyrsbh", 3}, {"swjgmc", "swjgmc", 3}, {"swjgdm", "swjgdm", 3},
        {"dzmc", "dz", 3},       {"yshwxx", "qtxm1", 3},  {"hjje", "hjje", 4},     {"slv", "slv", 4},
        {"se", "se", 4},         {"jshj", "jshj", 4},     {"czch", "czch", 3},     {"ccdw", "ccdw", 3},
        {"bz", "bz", 3},         {"skr", "skr", 3},       {"fhr", "fhr", 3},       {"kpr", "kpr", 3},
        {"fpbz", "fpbz", 3},     {"zfrq", "zfrq", 1},     {"zfsj", "zfsj", 2},     {"zfr", "zfr", 3},
        {"tpdm", "tpdm", 3},     {"tphm", "tphm", 3},
    };
    static const Element kItem[] = {{"xmmc", "xmmc", 3}, {"bhsje", "bhsje", 4}, {"sjje", "sjje", 4}, {"sfhs", "sfhs", 3}};

    as_xml.clear();
    if (!ads_data1 || !ads_data2 || !ads_data3) return false;
    auto element = [&](const Element& e, const rt::DataStore& ds, long row) {
        as_xml += std::string("<") + e.tag + ">" + of_xml_getstring(e.kind, ds, row, e.column) + "</" + e.tag + ">\r";
    };
    as_xml += "<?xml version=\"1.0\" encoding=\"gb2312\" ?> \r\r";
    as_xml += "<fpmx>\r";
    const long headers = ads_data1->rowcount();
    const long items = ads_data2->rowcount();
    for (long r = 1; r <= headers; ++r) {
        const std::string code = ads_data1->getitemstring(r, "jddm");
        const std::string number = ads_data1->getitemstring(r, "jdhm");
        as_xml += "<fpmx_row>\r";
        for (const Element& e : kHeader) element(e, *ads_data1, r);
        as_xml += "<child_row_qtxm>\r";
        // An item belongs to the invoice whose code and number it carries; a
        // null code or number matches nothing.
        for (long k = 1; k <= items; ++k) {
            const rt::Value c = ads_data2->getitem(k, "jddm"), n = ads_data2->getitem(k, "jdhm");
            if (c.isNull() || n.isNull() || c.toString() != code || n.toString() != number) continue;
            as_xml += "<child_qtxm>\r";
            for (const Element& e : kItem) element(e, *ads_data2, k);
            as_xml += "</child_qtxm>\r";
        }
        as_xml += "</child_row_qtxm>\r";
        as_xml += "</fpmx_row>\r";
    }
    as_xml += "</fpmx>\r";
    return true;
}

std::optional<std::string> nvo_fpmx2skp_inherit::of_xml_fpmx_bytes(const std::string& as_xml)
{
    return rt::tryToGb2312(as_xml);
}

int nvo_fpmx2skp_inherit::of_fpmx_saveexcel(rt::DataStore& ads_data, const std::string& as_title,
                                            const std::vector<std::string>& as_param)
{
    return fiinvoice::saveListToSpreadsheet(ads_data, as_title, as_param, false);
}
