#include "invoice/nvo_fpmx2skp_ancestor.h"

#include "invoice/management_record.h"

#include "device/nvo_skpcmd_inherit.h"
#include "invoice/module_globals.h"
#include "invoice/nvo_fpmx2skp_inherit.h"
#include "invoice/xml_text.h"
#include "runtime/gui/datawindow.h"
#include "runtime/messagebox.h"
#include "runtime/text.h"
#include "runtime/transaction.h"

#include <cctype>
#include <unistd.h>

namespace fiinvoice {

const char* const kMonitoringDataFault = "税控盘中的监控管理数据异常！";

bool monitoringRecordUsable(const std::string& record)
{
    if (record.size() < 90) return false;
    auto date = [&](std::size_t start) {
        const std::string d = record.substr(start - 1, 8);
        for (char c : d)
            if (c < '0' || c > '9') return false;
        return rt::Date::isValid(std::stoi(d.substr(0, 4)), std::stoi(d.substr(4, 2)), std::stoi(d.substr(6, 2)));
    };
    auto hex = [&](std::size_t start, std::size_t n) {
        for (char c : record.substr(start - 1, n))
            if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
        return true;
    };
    return date(7) && date(53) && date(61) && hex(15, 36) && hex(87, 4);
}

namespace {
SpreadsheetExport& exporterSlot()
{
    static SpreadsheetExport exporter;
    return exporter;
}
} // namespace

void setSpreadsheetExport(SpreadsheetExport exporter) { exporterSlot() = std::move(exporter); }
const SpreadsheetExport& spreadsheetExport() { return exporterSlot(); }

std::string packExportHeader(const std::vector<std::string>& pairs)
{
    auto item = [](const std::string& text) {
        std::string t = rt::lena(text) > 9999 ? rt::lefta(text, 9999) : text;
        std::string field = std::to_string(rt::lena(t));
        field.append(4 - field.size(), ' ');
        return field + t;
    };
    std::string packed;
    for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) packed = item(pairs[i]) + item(pairs[i + 1]) + packed;
    return packed;
}

bool buildVoidRecord(nvo_skpcmd_inherit& session, const std::optional<rt::Decimal>& adc_hjje,
                     const std::optional<rt::DateTime>& adt_zfrq, const std::optional<std::string>& as_zfr,
                     const std::string& as_fpdm, const std::string& as_fphm, bool trimName, std::string& record)
{
    const rt::Decimal amount = adc_hjje.value_or(rt::Decimal(0));
    std::string name = as_zfr.value_or(std::string());
    if (trimName) name = rt::trim(name);
    // The field holds 20 bytes; a name cut there keeps whole characters only
    // (the conversion fills the rest with blanks), never the first half of one.
    name = rt::lefta(name, 20);

    std::string amountHex = session.of_other_switch_dec2hex(amount, 2, 12);
    // A negative amount comes back as sixteen digits of two's complement; the
    // device reads fixed twelve-digit fields, so keep the low 48 bits, which
    // are the same number in twelve digits.
    if (amount < rt::Decimal(0) && amountHex.size() == 16 && amountHex.compare(0, 4, "ffff") == 0 &&
        amountHex[4] >= '8')
        amountHex = amountHex.substr(4);
    if (amountHex.size() != 12) return false;

    std::string r;
    const std::string dateText = adt_zfrq ? adt_zfrq->format("YYYY-MM-DD  HH:MM:SS") : std::string();
    if (dateText.size() >= 10) r += dateText.substr(0, 4) + dateText.substr(5, 2) + dateText.substr(8, 2);
    r += amountHex + amountHex;
    const std::string zero = session.of_other_switch_dec2hex(rt::Decimal(0), 2, 12);
    for (int i = 0; i < 5; ++i) r += zero;
    r += session.of_other_switch_asc2hex(name, 40);
    r += as_fpdm + as_fphm;
    record = std::move(r);
    return true;
}

int voidInvoice(nvo_skpcmd_inherit& session, const std::string& as_nsrdm, const std::string& as_disknumber,
                int ai_swyy, int ai_fplx, const std::string& as_fpdm, const std::string& as_fphm,
                const std::optional<rt::Decimal>& adc_hjje, const std::optional<rt::DateTime>& adt_zfrq,
                const std::optional<std::string>& as_zfr, bool trimName, bool ab_tip, std::string& as_returninfo)
{
    std::string record;
    if (!buildVoidRecord(session, adc_hjje, adt_zfrq, as_zfr, as_fpdm, as_fphm, trimName, record)) {
        as_returninfo = "作废发票时，发票金额超出范围！";
        if (ab_tip) rt::messagebox("提示信息", as_returninfo, rt::Icon::Exclamation);
        return 0;
    }
    if (session.of_skp_blankoutinvo(true, true, as_nsrdm, as_disknumber, ai_swyy, ai_fplx, record, ab_tip,
                                    as_returninfo) == 1)
        return kVoided;
    // A refusal, or a void that never went out, leaves the number as it was.
    // Without an answer the disk may have voided it: ask it what it holds.
    const auto end = session.lastCallEnd();
    if (end != nvo_skpcmd0::CallEnd::Lost && end != nvo_skpcmd0::CallEnd::Failed) return kNotVoided;
    const rt::Date day = adt_zfrq ? adt_zfrq->date() : rt::Date::today();
    const NumberOnDisk held = askDisk(session, as_disknumber, ai_swyy, ai_fplx, as_fpdm, as_fphm, day);
    if (held.kind == NumberOnDisk::Present && (held.state() == "02" || held.state() == "03" || held.state() == "04")) {
        as_returninfo.clear();
        return kVoided;
    }
    if (held.kind != NumberOnDisk::Unknown) {
        // A broken transfer is shown by nobody: say what broke and what the
        // disk holds, asked again.
        if (end == nvo_skpcmd0::CallEnd::Lost) {
            as_returninfo += "税控盘中发票代码为：" + as_fpdm + "  发票号码为：" + as_fphm + " 的发票未作废！";
            if (ab_tip) rt::messagebox("提示信息", as_returninfo, rt::Icon::Exclamation);
        }
        return kNotVoided;
    }
    as_returninfo = "作废发票时未收到税控盘的应答，也未能从税控盘查明发票（代码：" + as_fpdm + "，号码：" + as_fphm +
                    "）是否已作废" + (held.why.empty() ? std::string() : "（" + held.why + "）") +
                    "，请核对后再继续！";
    if (ab_tip) rt::messagebox("提示信息", as_returninfo, rt::Icon::Exclamation);
    return kVoidInDoubt;
}

NumberOnDisk askDisk(nvo_skpcmd_inherit& session, const std::string& disknumber, int swyy, int fplx,
                     const std::string& fpdm, const std::string& fphm, const rt::Date& day)
{
    NumberOnDisk held;
    if (session.of_skp_readinvodetail(true, true, disknumber, swyy, fplx, 0, day, day, fpdm, fphm, fphm,
                                      held.readBack, false, held.why) == 1) {
        held.kind = held.readBack.size() >= 14 ? NumberOnDisk::Present : NumberOnDisk::Absent;
        held.why.clear();
    } else if (session.lastCallEnd() == nvo_skpcmd0::CallEnd::NoData) {
        held.kind = NumberOnDisk::Absent;
        held.why.clear();
    }
    return held;
}

int checkIssueArguments(const std::optional<std::string>& as_fplx, std::span<rt::DataStore* const> ads_data,
                        bool ab_tip, std::string& as_returninfo, IssueHeader& h)
{
    auto refuse = [&](const char* text) {
        as_returninfo = text;
        if (ab_tip) rt::messagebox("提示信息", as_returninfo, rt::Icon::Exclamation);
        return -1;
    };
    if (as_fplx && *as_fplx == "0")
        h.kind = 0;
    else if (as_fplx && *as_fplx == "2")
        h.kind = 1;
    else
        return refuse("参数错误！！");
    if (ads_data.empty()) return refuse("参数错误！！");
    for (rt::DataStore* ds : ads_data)
        if (!ds) return refuse("参数错误！！");
    rt::DataStore& head = *ads_data[0];
    long row = head.getrow();
    if (row < 1 && head.rowcount() > 0) row = 1;
    h.jddm = head.getitemstring(row, "jddm");
    h.jdhm = head.getitemstring(row, "jdhm");
    h.jqbh = head.getitemstring(row, "jqbh");
    const rt::Value kprq = head.getitem(row, "kprq");
    h.kprq = kprq.isNull() ? rt::Date() : kprq.toDateTime().date();
    const rt::Value dkbz = head.getitem(row, "dkbz");
    h.dkbz = dkbz.isNull() ? std::string() : dkbz.toString();
    if (dkbz.isNull() || (h.dkbz != "0" && h.dkbz != "1")) return refuse("抵扣标志错误！！");
    return 1;
}

} // namespace fiinvoice

namespace {

// Characters start..start+n-1 (1-based) of a device text, as far as it reaches.
std::string cut(const std::string& s, std::size_t start, std::size_t n)
{
    if (start < 1 || start > s.size()) return {};
    return s.substr(start - 1, n);
}

std::string dateText(const std::string& d8) { return fiinvoice::hyphenDate(d8); }

// A date made from device text; text that is no date is 1900-01-01.
rt::DateTime dayOf(const std::string& d8)
{
    return rt::DateTime(rt::Date::fromString(dateText(d8)), rt::Time());
}

void tipBox(bool show, const char* title, const std::string& text, rt::Icon icon)
{
    if (show) rt::messagebox(title, text, icon);
}

} // namespace

nvo_fpmx2skp_ancestor::nvo_fpmx2skp_ancestor() : session_(&gnvo_skpcmd()) {}
nvo_fpmx2skp_ancestor::nvo_fpmx2skp_ancestor(nvo_skpcmd_inherit& session) : session_(&session) {}

// ------------------------------------------------------------ clock, template

int nvo_fpmx2skp_ancestor::of_read_skp_clock(const std::string& as_disknumber, int ai_swyy, int ai_fplx,
                                             rt::DateTime& adt_date, rt::DateTime& adt_time, bool ab_tip,
                                             std::string& as_returninfo)
{
    std::string clock, raw;
    const int r =
        session().of_public_getclock(true, true, as_disknumber, 0, ai_swyy, ai_fplx, clock, raw, ab_tip, as_returninfo);
    if (r != 1) return r;
    const auto d = rt::Date::parse(rt::left(clock, 10));
    const auto t = rt::Time::parse(rt::right(clock, 8));
    if (!d || !t || rt::left(clock, 10).size() != 10) {
        as_returninfo = "税控盘时钟异常：" + raw + " ！！";
        tipBox(ab_tip, "错误信息", as_returninfo, rt::Icon::StopSign);
        return 0;
    }
    adt_date = rt::DateTime(*d, rt::Time());
    adt_time = rt::DateTime(*d, *t);
    return 1;
}

int nvo_fpmx2skp_ancestor::of_read_skp_fpmb(const std::string& as_disknumber, int ai_swyy, int ai_fplx,
                                            int& ai_len_jddm, int& ai_len_jdhm, int& ai_len_tpdm, int& ai_len_tphm,
                                            bool ab_tip, std::string& as_returninfo)
{
    std::string tpl;
    const int r =
        session().of_skp_querycurinvotemp(true, true, as_disknumber, ai_swyy, ai_fplx, tpl, ab_tip, as_returninfo);
    if (r != 1) return r;
    // The issuing read-back reads the same widths: one reading for both, so a
    // short or damaged template is refused here too instead of giving widths 0.
    if (!nvo_fpmx2skp_inherit::of_template_widths(tpl, ai_len_jddm, ai_len_jdhm, ai_len_tpdm, ai_len_tphm)) {
        as_returninfo = "税控盘中的发票模板数据异常！";
        tipBox(ab_tip, "提示信息", as_returninfo, rt::Icon::Exclamation);
        return 0;
    }
    return 1;
}

int nvo_fpmx2skp_ancestor::of_read_skp_fphm(const std::string& as_disknumber, int ai_swyy, int ai_fplx,
                                            std::string& as_fpdm, std::string& as_fphm, bool ab_null, bool ab_tip,
                                            std::string& as_returninfo)
{
    int lc = 0, ln = 0, ltc = 0, ltn = 0;
    int r = of_read_skp_fpmb(as_disknumber, ai_swyy, ai_fplx, lc, ln, ltc, ltn, ab_tip, as_returninfo);
    if (r != 1) return r;
    std::string list;
    r = session().of_skp_queryinvosection(true, true, as_disknumber, ai_swyy, ai_fplx, list, ab_null, ab_tip,
                                          as_returninfo);
    if (r != 1) return r;
    const std::string code = cut(list, 1, static_cast<std::size_t>(std::max(lc, 0)));
    const std::string number = cut(list, 1 + code.size(), static_cast<std::size_t>(std::max(ln, 0)));
    const long long count =
        session().of_other_switch_hex2dec(cut(list, 1 + code.size() + number.size(), 8), 0).toLongLong();
    if (count == 0) {
        as_fpdm.clear();
        as_fphm.clear();
        as_returninfo = "没有可以使用的发票，请购买发票！";
        tipBox(ab_tip, "提示信息", as_returninfo, rt::Icon::Exclamation);
        return -1;
    }
    as_fpdm = code;
    as_fphm = number;
    return 1;
}

// ------------------------------------------------------------ management data

int nvo_fpmx2skp_ancestor::readRecord(const std::string& disk, int type, int swyy, int fplx, const char* no,
                                      std::string& record, bool ab_tip, std::string& as_returninfo)
{
    return session().of_public_readmanagedata(true, true, disk, type, swyy, fplx, no, record, ab_tip, as_returninfo);
}

int nvo_fpmx2skp_ancestor::of_read_skp_jksj(const std::string& as_disknumber, int ai_swyy, int ai_fplx,
                                            rt::DateTime& adt_kpzzrq, rt::Decimal& adc_dzfpkpjexe,
                                            rt::Decimal& adc_zcfpljjexe, rt::Decimal& adc_tpljjexe,
                                            rt::DateTime& adt_sbsjqsrq, long& al_tpxdts, int& ai_jcypbz,
                                            bool ab_tip, std::string& as_returninfo)
{
    std::string rec;
    const int r = readRecord(as_disknumber, 0, ai_swyy, ai_fplx, "01", rec, ab_tip, as_returninfo);
    if (r != 1) return r;
    if (!fiinvoice::monitoringRecordUsable(rec)) {
        as_returninfo = fiinvoice::kMonitoringDataFault;
        tipBox(ab_tip, "错误信息", as_returninfo, rt::Icon::StopSign);
        return 0;
    }
    auto& s = session();
    auto field = [&](const char* column) { return fiinvoice::recordField(rec, "01", column); };
    adt_kpzzrq = dayOf(field("kpzzrq"));
    adc_dzfpkpjexe = fiinvoice::recordNumber(s, rec, "01", "dzfpkpjexe", 2);
    adc_zcfpljjexe = fiinvoice::recordNumber(s, rec, "01", "zcfpljjexe", 2);
    adc_tpljjexe = fiinvoice::recordNumber(s, rec, "01", "tpljjexe", 2);
    adt_sbsjqsrq = dayOf(field("sbsjqsrq"));
    al_tpxdts = static_cast<long>(fiinvoice::recordNumber(s, rec, "01", "tpxdts", 0).toLongLong());
    const long long flags = fiinvoice::recordNumber(s, rec, "01", "kxgnbz1", 0).toLongLong();
    ai_jcypbz = ((flags / 2) % 2 == 0) ? 0 : 1;
    return 1;
}

int nvo_fpmx2skp_ancestor::of_check_skp_qysj(const std::string& as_disknumber, int ai_swyy, int ai_fplx,
                                             const std::optional<rt::DateTime>& adt_date,
                                             const std::optional<rt::DateTime>&, bool ab_tip,
                                             std::string& as_returninfo)
{
    std::string rec, reason;
    const int r = readRecord(as_disknumber, 0, ai_swyy, ai_fplx, "01", rec, true, reason);
    if (r != 1) return r;
    const std::string start = fiinvoice::recordField(rec, "01", "sbsjqsrq");
    const std::string text = dateText(start);
    const rt::DateTime enabled = dayOf(start);
    if (adt_date && enabled > *adt_date) {
        as_returninfo = "未到启用时间(" + text + ")！";
        tipBox(ab_tip, "提示信息", as_returninfo, rt::Icon::Exclamation);
        return -1;
    }
    return 1;
}

int nvo_fpmx2skp_ancestor::of_read_skp_sbrq(const std::string& as_disknumber, int ai_swyy, int ai_fplx,
                                            std::string& as_qsrq, std::string& as_zzrq)
{
    std::string rec, reason;
    const int r = readRecord(as_disknumber, 0, ai_swyy, ai_fplx, "01", rec, true, reason);
    if (r != 1) return r;
    // The period texts are compared as dates: a short or damaged record
    // would give texts such as "--".
    if (!fiinvoice::monitoringRecordUsable(rec)) {
        tipBox(true, "错误信息", fiinvoice::kMonitoringDataFault, rt::Icon::StopSign);
        return 0;
    }
    std::string qs = dateText(fiinvoice::recordField(rec, "01", "sbsjqsrq"));
    std::string zz = dateText(fiinvoice::recordField(rec, "01", "sbsjzzrq"));
    as_qsrq = qs;
    as_zzrq = zz;
    return 1;
}

int nvo_fpmx2skp_ancestor::of_read_skp_nsrxx(const std::string& as_disknumber, int ai_swyy, int ai_fplx,
                                             std::string& as_dkdwmc, std::string& as_dkdwdm,
                                             std::string& as_swjgmc, std::string& as_swjgdm, bool ab_tip,
                                             std::string& as_returninfo)
{
    std::string rec;
    int r = readRecord(as_disknumber, 0, ai_swyy, ai_fplx, "02", rec, ab_tip, as_returninfo);
    if (r != 1) return r;
    using fiinvoice::managementRecordField;
    using fiinvoice::recordDisplay;
    auto& s = session();
    if (rt::trim(fiinvoice::recordField(rec, "02", "skpbh")) != as_disknumber) {
        // A window that closes on this answer must not close without a word.
        as_returninfo = "税控盘中的企业信息不属于本税控盘（" + as_disknumber + "），不能使用！";
        if (ab_tip) rt::messagebox("错误信息", as_returninfo, rt::Icon::StopSign);
        return -1;
    }
    as_dkdwdm = recordDisplay(s, managementRecordField("02", "nsrsbh"), rec, 0, "");
    r = readRecord(as_disknumber, 0, ai_swyy, ai_fplx, "03", rec, ab_tip, as_returninfo);
    if (r != 1) return r;
    as_dkdwmc = recordDisplay(s, managementRecordField("03", "nsrmc"), rec, 0, "");
    as_swjgdm = recordDisplay(s, managementRecordField("03", "zgswjg_dm"), rec, 0, "");
    as_swjgmc = recordDisplay(s, managementRecordField("03", "zgswjg_mc"), rec, 0, "");
    return 1;
}

int nvo_fpmx2skp_ancestor::of_read_csp_nsrxx(const std::string& as_disknumber, int ai_swyy, int ai_fplx,
                                             std::string& as_nsrdm, bool ab_tip, std::string& as_returninfo)
{
    std::string rec;
    const int r = readRecord(as_disknumber, 1, ai_swyy, ai_fplx, "11", rec, ab_tip, as_returninfo);
    if (r != 1) return r;
    if (rt::trim(cut(rec, 7, 12)) != as_disknumber) return -1;
    as_nsrdm = rt::trim(cut(rec, 19, 20));
    return 1;
}

// ------------------------------------------------------------ report data

int nvo_fpmx2skp_ancestor::writeReport(const std::string& nsrdm, const std::string& skpbh, const std::string& cspbh,
                                       int swyy, int fplx, const rt::Date& from, const rt::Date& to,
                                       const std::string* sjqm, bool stopOnFailedDay, bool ab_tip,
                                       std::string& as_returninfo)
{
    auto& s = session();
    const std::string type = s.of_other_switch_dec2hex(rt::Decimal(fplx), 0, 2);
    long block = 0;
    reportBlocks_ = 0;
    auto write = [&](const std::string& payload) {
        std::string text = skpbh + type + s.of_other_switch_dec2hex(rt::Decimal(block), 0, 8) + payload;
        std::string why;
        const int r = s.of_csp_writedeclaredata(true, true, nsrdm, cspbh, swyy, fplx, 0, text, true, why);
        if (r != 1 && stopOnFailedDay) as_returninfo = why;
        if (r == 1) ++reportBlocks_;
        return r;
    };
    if (sjqm) {
        const int r = write(*sjqm);
        if (r != 1) return r;
    }
    block = 1;
    for (rt::Date day = from; day <= to; day = day.addDays(1)) {
        std::string details, why;
        const int r = s.of_skp_readinvodetail(true, true, skpbh, swyy, fplx, 1, day, day, "", "", "", details, false,
                                              why);
        if (r != 1) {
            // A day without invoice details is no failure of the report.
            if (stopOnFailedDay && s.lastCallEnd() != nvo_skpcmd0::CallEnd::NoData) {
                as_returninfo = "读取" + day.format("YYYY-MM-DD") + "的发票明细失败：" + why;
                tipBox(ab_tip, "错误信息", as_returninfo, rt::Icon::StopSign);
                return 0;
            }
            continue;
        }
        if (details.size() <= 14) continue;
        const int w = write(details);
        if (w != 1) return w;
        ++block;
    }
    return 1;
}

int nvo_fpmx2skp_ancestor::of_write_bssj_fpmx(const std::string& as_nsrdm, const std::string& as_skpbh,
                                              const std::string& as_cspbh, int ai_swyy, int ai_fplx,
                                              const std::optional<rt::Date>& adate_qs,
                                              const std::optional<rt::Date>& adate_zz,
                                              const std::optional<std::string>& as_sjqm, bool ab_tip,
                                              std::string& as_returninfo)
{
    reportBlocks_ = 0;
    if (!adate_qs || !adate_zz || !as_sjqm || as_sjqm->empty()) return 0;
    return writeReport(as_nsrdm, as_skpbh, as_cspbh, ai_swyy, ai_fplx, *adate_qs, *adate_zz, &*as_sjqm, true, ab_tip,
                       as_returninfo);
}

int nvo_fpmx2skp_ancestor::of_write_fpmx_csp(const std::string& as_nsrdm, const std::string& as_disknumber,
                                             int ai_swyy, int ai_fplx, const std::optional<rt::Date>& adate_qs,
                                             const std::optional<rt::Date>& adate_zz, bool b_tip,
                                             std::string& as_returninfo)
{
    if (!adate_qs || !adate_zz) return 0;
    return writeReport(as_nsrdm, as_disknumber, as_disknumber, ai_swyy, ai_fplx, *adate_qs, *adate_zz, nullptr, true,
                       b_tip, as_returninfo);
}

// ------------------------------------------------------------ usage hints

bool nvo_fpmx2skp_ancestor::of_read_hint_info(const std::string& as_yhmc, long& al_fpsyzs, long& al_bssyts)
{
    rt::Transaction& tx = rt::sqlca();
    const auto row = tx.selectInto("SELECT fpsyzs, bssyts FROM tn000003 WHERE upper(yhmc) = upper(?)", {as_yhmc},
                                   {rt::ColType::Long, rt::ColType::Long});
    if (tx.sqlcode != 0 || !row) return false;
    auto value = [](const rt::Value& v) {
        const long n = v.isNull() ? 0 : static_cast<long>(v.toLong());
        return n < 0 ? 0 : n;
    };
    al_fpsyzs = value((*row)[0]);
    al_bssyts = value((*row)[1]);
    return true;
}

bool nvo_fpmx2skp_ancestor::of_hint_info(const std::string& as_disknumber, int ai_swyy, int ai_fplx, long al_fpsyzs,
                                         bool ab_fpsyzs, long al_bssyts, bool ab_kpzzsj)
{
    auto& s = session();
    std::string why;
    int lc = 0, ln = 0, ltc = 0, ltn = 0;
    if (of_read_skp_fpmb(as_disknumber, ai_swyy, ai_fplx, lc, ln, ltc, ltn, false, why) != 1) return false;

    std::string invoices;
    if (ab_fpsyzs) {
        std::string list;
        if (s.of_skp_queryinvosection(true, true, as_disknumber, ai_swyy, ai_fplx, list, false, false, why) != 1)
            return false;
        const std::size_t skip = static_cast<std::size_t>(std::max(lc, 0) + std::max(ln, 0));
        const long long left = s.of_other_switch_hex2dec(cut(list, skip + 1, 8), 0).toLongLong();
        if (left <= al_fpsyzs) invoices = "发票剩余张数为 " + std::to_string(left) + " 张！";
    }

    std::string days;
    if (ab_kpzzsj) {
        std::string rec;
        if (readRecord(as_disknumber, 0, ai_swyy, ai_fplx, "01", rec, false, why) != 1) return false;
        const rt::Date end = rt::Date::fromString(dateText(fiinvoice::recordField(rec, "01", "kpzzrq")));
        std::string clock, raw;
        if (s.of_public_getclock(true, true, as_disknumber, 0, ai_swyy, ai_fplx, clock, raw, false, why) != 1)
            return false;
        const auto d = rt::Date::parse(rt::left(clock, 10));
        if (!d || !rt::Time::parse(rt::right(clock, 8)))
            rt::messagebox("错误信息", "税控盘时钟异常：" + raw + " ！！", rt::Icon::StopSign);
        const rt::Date today = d.value_or(rt::Date());
        const long left = today.daysUntil(end);
        if (left >= 0 && left <= al_bssyts)
            days = "现在离开票终止时间 " + end.format("YYYY年MM月DD日") + " 还有 " + std::to_string(left) + " 天！";
    }
    const std::string text = invoices + days;
    if (!text.empty()) rt::messagebox("提示信息", text, rt::Icon::Exclamation);
    return true;
}

// ------------------------------------------------------------ older forms

int nvo_fpmx2skp_ancestor::of_fpkj_makeoutinvo0000(const std::string& as_nsrdm, const std::string& as_disknumber,
                                                   int ai_swyy, int ai_fplx, const std::optional<std::string>& as_fplx,
                                                   std::span<rt::DataStore* const> ads_data,
                                                   const std::string& as_fpmx, std::string& as_skm, bool ab_tip,
                                                   std::string& as_returninfo)
{
    fiinvoice::IssueHeader h;
    if (fiinvoice::checkIssueArguments(as_fplx, ads_data, ab_tip, as_returninfo, h) != 1) return -1;
    std::string answer;
    const int r = session().of_skp_makeoutinvo(true, true, as_nsrdm, as_disknumber, ai_swyy, ai_fplx, h.kind, h.dkbz,
                                               as_fpmx, answer, ab_tip, as_returninfo);
    if (r != 1) return r;
    as_skm = answer;
    std::string back;
    if (session().of_skp_readinvodetail(true, true, as_disknumber, ai_swyy, ai_fplx, 0, h.kprq, h.kprq, h.jddm, h.jdhm,
                                        h.jdhm, back, false, as_returninfo) != 1)
        return 1;
    // The answer ends with the invoice code and number; the read-back holds
    // the record and the tax-control code before them only.
    const std::string skm = fiinvoice::taxControlCode(answer, h.jddm.size() + h.jdhm.size());
    if (!fiinvoice::readBackMatches(back, as_fpmx, skm)) {
        as_returninfo = "税控盘内部数据异常，请迅速与厂商联系！";
        tipBox(ab_tip, "提示信息", as_returninfo, rt::Icon::Exclamation);
    }
    return 1;
}

int nvo_fpmx2skp_ancestor::of_fpkj_blankoutinvo0000(const std::string& as_nsrdm, const std::string& as_disknumber,
                                                    int ai_swyy, int ai_fplx, const std::string& as_fpdm,
                                                    const std::string& as_fphm,
                                                    const std::optional<rt::Decimal>& adc_hjje,
                                                    const std::optional<rt::DateTime>& adt_zfrq,
                                                    const std::optional<std::string>& as_zfr, bool ab_tip,
                                                    std::string& as_returninfo)
{
    return fiinvoice::voidInvoice(session(), as_nsrdm, as_disknumber, ai_swyy, ai_fplx, as_fpdm, as_fphm, adc_hjje,
                                  adt_zfrq, as_zfr, false, ab_tip, as_returninfo);
}

// ------------------------------------------------------------ spreadsheet export

namespace fiinvoice {
int saveListToSpreadsheet(rt::DataStore& list, const std::string& title, const std::vector<std::string>& pairs,
                          bool restoreDir)
{
    if (rt::messagebox("提示信息", "是否保存为Excel文件？", rt::Icon::Exclamation, rt::Buttons::YesNo, 2) != 1)
        return 0;
    const std::string header = fiinvoice::packExportHeader(pairs);
    if (const auto& exporter = fiinvoice::spreadsheetExport())
        exporter(list, title, header);
    else
        rt::messagebox("出错信息", "保存数据失败：电子表格导出服务不可用！", rt::Icon::StopSign);
    if (restoreDir && !gs_systemdir.empty()) {
        const int ignored = chdir(gs_systemdir.c_str());
        (void)ignored;
    }
    return 1;
}
} // namespace fiinvoice

int nvo_fpmx2skp_ancestor::of_fpmx_saveexcel(rt::DataStore& ads_data, const std::string& as_title,
                                             const std::vector<std::string>& as_param)
{
    return fiinvoice::saveListToSpreadsheet(ads_data, as_title, as_param, true);
}

int nvo_fpmx2skp_ancestor::of_fpmx_saveexcel(rt::DataWindow& adw_data, const std::string& as_title,
                                             const std::vector<std::string>& as_param)
{
    return fiinvoice::saveListToSpreadsheet(adw_data.store(), as_title, as_param, true);
}
