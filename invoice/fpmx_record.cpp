// The record writer, the record reader and the reading of invoices back
// from the tax-control disk.
#include "device/nvo_skpcmd_inherit.h"
#include "invoice/fpmx_codec_internal.h"
#include "invoice/nvo_fpmx2skp_inherit.h"
#include "runtime/messagebox.h"
#include "runtime/text.h"
#include "runtime/transaction.h"
#include "services/table_directory.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

using namespace fpmxcodec;

namespace {

const char* const kTipTitle = "提示信息";
const char* const kBadData = "数据异常！";

// The caption of a column of the invoice tables, for messages.
std::string caption(const char* table, const std::string& column)
{
    for (const svc::FieldDef& f : svc::moduleTableFields(table))
        if (column == f.name) return f.explain;
    return column;
}

const char* tableOf(size_t store) { return store == 0 ? "ta000101" : store == 1 ? "ta000102" : "ta000103"; }

std::string listName(size_t store) { return store == 1 ? "费用明细" : store == 2 ? "货物明细" : "明细"; }

void tip(bool ab_tip, const std::string& text)
{
    if (ab_tip) rt::messagebox(kTipTitle, text, rt::Icon::Exclamation, rt::Buttons::OK);
}

}  // namespace

// ---- writer ------------------------------------------------------------------------

bool nvo_fpmx2skp_inherit::of_fpmx2skp_switch_fpmx(int ai_len_jddm, int ai_len_jdhm, int ai_len_tpdm,
                                                   int ai_len_tphm, DataStores ads_data, const std::string& as_dkbz,
                                                   std::string& as_fpmx)
{
    std::string info;
    return of_fpmx2skp_switch_fpmx(ai_len_jddm, ai_len_jdhm, ai_len_tpdm, ai_len_tphm, ads_data, as_dkbz, as_fpmx,
                                   true, info);
}

bool nvo_fpmx2skp_inherit::of_fpmx2skp_switch_fpmx(int ai_len_jddm, int ai_len_jdhm, int ai_len_tpdm,
                                                   int ai_len_tphm, DataStores ads_data, const std::string& as_dkbz,
                                                   std::string& as_fpmx, bool ab_tip, std::string& as_returninfo)
{
    of_fpmx2skp_initial_fpmx(ai_len_jddm, ai_len_jdhm, ai_len_tpdm, ai_len_tphm);
    as_returninfo.clear();
    if (ads_data.empty()) return false;
    for (rt::DataStore* ds : ads_data)
        if (!ds) throw std::logic_error("nvo_fpmx2skp_inherit: a data store of the invoice is missing");

    std::string record;
    std::optional<rt::DateTime> dt;
    std::string str;
    rt::Decimal dec;
    std::string why;

    // Every field is checked before anything goes to the device: a cut text
    // or a wrapped number would issue an invoice other than the one saved.
    auto refuse = [&](const std::string& text) {
        as_returninfo = text;
        tip(ab_tip, text);
        return false;
    };

    rt::DataStore& header = *ads_data[0];
    for (int k = 0; k < 3; ++k) {
        const long row = header.getrow();
        while (!is_field[k].empty()) {
            const std::string entry = is_field[k].substr(0, 20);
            const std::string param = is_param[k].substr(0, 6);
            of_fpmx2skp_write_readdata(header, row, entry, dt, str, dec, as_dkbz);
            record += piece(Field::parse(entry, param), dt, str, dec, &why);
            if (!why.empty()) {
                const Field f = Field::parse(entry, param);
                return refuse("发票的“" + caption("ta000101", f.column) + "”" + why + "，不能开具！");
            }
            is_field[k] = is_field[k].size() > 20 ? is_field[k].substr(20) : std::string();
            is_param[k] = is_param[k].size() > 6 ? is_param[k].substr(6) : std::string();
        }
    }

    for (size_t i = 2; i <= ads_data.size(); ++i) {
        const size_t countIndex = 2 * i - 1, lineIndex = 2 * i;
        if (lineIndex >= is_field.size()) break;
        rt::DataStore& lines = *ads_data[i - 1];
        const Field count = Field::parse(is_field[countIndex].substr(0, 20), is_param[countIndex].substr(0, 6));
        const long n = lines.rowcount();
        str.clear();
        dec = rt::Decimal(static_cast<long long>(n));
        record += piece(count, dt, str, dec, &why);
        if (!why.empty()) return refuse(listName(i - 1) + "超过" + std::to_string(255) + "行，不能开具！");
        for (long j = 1; j <= n; ++j) {
            std::string fields = is_field[lineIndex], params = is_param[lineIndex];
            while (!fields.empty()) {
                const std::string entry = fields.substr(0, 20), param = params.substr(0, 6);
                of_fpmx2skp_write_readdata(lines, j, entry, dt, str, dec, as_dkbz);
                record += piece(Field::parse(entry, param), dt, str, dec, &why);
                if (!why.empty()) {
                    const Field f = Field::parse(entry, param);
                    return refuse(listName(i - 1) + "第" + std::to_string(j) + "行的“" +
                                  caption(tableOf(i - 1), f.column) + "”" + why + "，不能开具！");
                }
                fields = fields.size() > 20 ? fields.substr(20) : std::string();
                params = params.size() > 6 ? params.substr(6) : std::string();
            }
        }
    }
    as_fpmx = record;
    return true;
}

bool nvo_fpmx2skp_inherit::of_fpmx_encrypt(rt::DataStore&) { return true; }
bool nvo_fpmx2skp_inherit::of_fpmx_decrypt(rt::DataStore&) { return true; }
std::optional<std::string> nvo_fpmx2skp_inherit::of_string_encrypt(const std::optional<std::string>& as_data)
{
    return as_data;
}
std::optional<std::string> nvo_fpmx2skp_inherit::of_string_decrypt(const std::optional<std::string>& as_data)
{
    return as_data;
}

// ---- one field, read -------------------------------------------------------------------

bool nvo_fpmx2skp_inherit::readField(Cursor& c, rt::DataStore* ds, long row, const std::string& entry,
                                     const std::string& param, bool counted)
{
    const Field f = Field::parse(entry, param);
    std::string pc;
    if (counted) {
        std::string count;
        if (!c.take(2, count) || !isHex(count)) return false;
        if (!c.take(static_cast<size_t>(hexValue(count)) * 2, pc)) return false;
    } else if (!c.take(static_cast<size_t>(std::max(f.length, 0)), pc)) {
        return false;
    }

    rt::Value v;
    switch (f.kind) {
    case '1':
    case '2': {
        if (pc == std::string(pc.size(), '0') && pc.size() == (f.kind == '1' ? 8u : 6u)) break;  // no date / time
        const auto dt = f.kind == '1' ? dateFromDigits(pc) : timeFromDigits(pc);
        if (!dt) return false;
        v = *dt;
        break;
    }
    case '3': {
        if (pc.size() % 2 != 0 || !isHex(pc)) return false;
        const auto bytes = rt::fromHex(pc);
        if (!bytes || !rt::tryFromGbk(*bytes)) return false;
        v = session().of_other_switch_hex2asc(pc);
        break;
    }
    case '4':
        if (!isHex(pc)) return false;
        v = session().of_other_switch_hex2dec(pc, f.decimals);
        break;
    case '5':
        v = rt::trim(pc);
        break;
    case '6':
    case '8':
        v = pc;
        break;
    case '7': {
        if (pc.empty() || !isHex(pc.substr(0, 1))) return false;
        const long z = hexValue(pc.substr(0, 1));
        const long keep = static_cast<long>(pc.size()) - 1 - z;
        if (keep < 0) return false;
        v = pc.substr(pc.size() - static_cast<size_t>(keep));
        break;
    }
    case '9':
        v = pc.empty() ? std::string() : pc.substr(pc.size() - 1);
        break;
    default:
        return true;
    }
    if (!ds || f.f1 == '0') return true;
    switch (f.f2) {
    case '1':
        ds->setitem(row, f.column, v);
        break;
    case '2':
        ds->setitem(row, f.column, v.isNull() ? rt::Value(std::string()) : rt::Value(v.toString()));
        break;
    case '3':
        ds->setitem(row, f.column, v.toDecimal());
        break;
    default:
        break;
    }
    return true;
}

void nvo_fpmx2skp_inherit::of_fpmx2skp_read_switchdata(rt::DataStore& ads_data, long al_row,
                                                       const std::string& as_column, const std::string& as_parameter,
                                                       std::string& as_fpmx)
{
    Cursor c{as_fpmx};
    if (!readField(c, &ads_data, al_row, as_column, as_parameter, false)) {
        // What could be cut is cut: the rest of the text stays in step.
        const Field f = Field::parse(as_column, as_parameter);
        c.pos = std::min(as_fpmx.size(), static_cast<size_t>(std::max(f.length, 0)));
    }
    as_fpmx = c.rest();
}

void nvo_fpmx2skp_inherit::of_fpmx2skp_read_writedata(rt::DataStore& ads_data, long al_row,
                                                      const std::string& as_column, const std::string& as_parameter,
                                                      std::string& as_fpmx)
{
    Cursor c{as_fpmx};
    if (!readField(c, &ads_data, al_row, as_column, as_parameter, true)) {
        const std::string count = as_fpmx.substr(0, 2);
        c.pos = std::min(as_fpmx.size(), 2 + (isHex(count) ? static_cast<size_t>(hexValue(count)) * 2 : 0));
    }
    as_fpmx = c.rest();
}

long nvo_fpmx2skp_inherit::of_fpmx2skp_read_qtxmnum(const std::string& as_column, const std::string& as_parameter,
                                                    std::string& as_fpmx)
{
    const Field f = Field::parse(as_column, as_parameter);
    const size_t n = std::min(as_fpmx.size(), static_cast<size_t>(std::max(f.length, 0)));
    const std::string pc = as_fpmx.substr(0, n);
    as_fpmx = as_fpmx.substr(n);
    if (f.kind != '4') return 0;
    return static_cast<long>(session().of_other_switch_hex2dec(pc, f.decimals).toLongLong());
}

// ---- reader --------------------------------------------------------------------------

bool nvo_fpmx2skp_inherit::walkRecord(Cursor& c, DataStores ads, const std::string& state, bool store,
                                      std::string& jddm, std::string& jdhm)
{
    rt::DataStore* header = store ? ads[0] : nullptr;
    const long hrow = store ? header->insertrow(0) : 0;
    auto walk = [&](size_t k, rt::DataStore* ds, long row, bool counted) {
        std::string fields = is_field[k], params = is_param[k];
        while (!fields.empty()) {
            if (!readField(c, ds, row, fields.substr(0, 20), params.substr(0, 6), counted)) return false;
            fields = fields.size() > 20 ? fields.substr(20) : std::string();
            params = params.size() > 6 ? params.substr(6) : std::string();
        }
        return true;
    };
    if (!walk(0, header, hrow, false)) return false;
    if (store) {
        jddm = header->getitemstring(hrow, "jddm");
        jdhm = header->getitemstring(hrow, "jdhm");
    }
    if (state == "02") return true;
    if (!walk(1, header, hrow, false) || !walk(2, header, hrow, true)) return false;
    for (size_t i = 2; i <= ads.size(); ++i) {
        const size_t countIndex = 2 * i - 1, lineIndex = 2 * i;
        if (lineIndex >= is_field.size()) break;
        const Field count = Field::parse(is_field[countIndex].substr(0, 20), is_param[countIndex].substr(0, 6));
        long n = 0;
        if (count.kind == '4') {
            std::string pc;
            if (!c.take(static_cast<size_t>(std::max(count.length, 0)), pc) || !isHex(pc)) return false;
            n = hexValue(pc);
        }
        for (long j = 1; j <= n; ++j) {
            rt::DataStore* ds = store ? ads[i - 1] : nullptr;
            const long row = store ? ds->insertrow(0) : 0;
            if (!walk(lineIndex, ds, row, true)) return false;
            if (store) {
                ds->setitem(row, "jddm", jddm);
                ds->setitem(row, "jdhm", jdhm);
                ds->setitem(row, "xh", static_cast<long long>(j));
            }
        }
    }
    return true;
}

int nvo_fpmx2skp_inherit::of_read_fpmx_parse(std::optional<int> ai_fpbm, int ai_len_jddm, int ai_len_jdhm,
                                             int ai_len_tpdm, int ai_len_tphm, const std::string& as_disknumber,
                                             const std::string& as_kplx, const std::string& as_dkdwmc,
                                             const std::string& as_dkdwdm, const std::string& as_swjgmc,
                                             const std::string& as_swjgdm, DataStores ads_data,
                                             const std::string& as_fpmx, bool ab_tip, std::string& as_returninfo)
{
    as_returninfo.clear();
    if (ads_data.empty()) return 0;
    for (rt::DataStore* ds : ads_data)
        if (!ds) throw std::logic_error("nvo_fpmx2skp_inherit: a data store for the invoice is missing");

    auto refuse = [&] {
        as_returninfo = kBadData;
        tip(ab_tip, "数据异常！！");
        return 0;
    };
    const std::string& text = as_fpmx;
    if (text.size() < 14) return refuse();
    const std::string count = text.substr(8, 4);
    if (!isHex(count) || static_cast<size_t>(hexValue(count)) * 2 != text.size() - 14) return refuse();
    const std::string state = text.substr(12, 2);
    // A state the device does not give would be stored as a voided invoice
    // with its amounts set to zero: such a record is refused instead.
    static const char* const kStates[] = {"00", "01", "02", "03", "04"};
    if (std::find(std::begin(kStates), std::end(kStates), state) == std::end(kStates)) return refuse();

    of_fpmx2skp_initial_fpmx(ai_len_jddm, ai_len_jdhm, ai_len_tpdm, ai_len_tphm);
    std::string jddm, jdhm;
    Cursor check{text.substr(14)};
    if (!walkRecord(check, ads_data, state, false, jddm, jdhm)) return refuse();
    Cursor c{text.substr(14)};
    walkRecord(c, ads_data, state, true, jddm, jdhm);

    rt::DataStore& h = *ads_data[0];
    const long row = h.rowcount();
    auto join = [&](const char* dateCol, const char* timeCol) {
        const rt::Value d = h.getitem(row, dateCol), t = h.getitem(row, timeCol);
        h.setitem(row, timeCol,
                  d.isNull() || t.isNull() ? rt::Value() : rt::Value(rt::DateTime(d.toDate(), t.toTime())));
    };
    join("kprq", "kpsj");
    h.setitem(row, "skm", c.rest());
    h.setitem(row, "fpbz", state == "00" ? "0" : state == "01" ? "2" : "1");
    h.setitem(row, "kplx", as_kplx);
    h.setitem(row, "fpbm", ai_fpbm ? rt::Value(*ai_fpbm) : rt::Value());
    h.setitem(row, "xzbz", "0");
    for (const char* col : {"string1", "string2", "string3", "string4", "string5"}) h.setitem(row, col, "");
    for (const char* col : {"numeric1", "numeric2", "numeric3"}) h.setitem(row, col, rt::Decimal(0));

    if (state == "02") {
        const std::string voider = h.getitemstring(row, "zfr");
        const struct { const char* column; rt::Value value; } blank[] = {
            {"jqbh", as_disknumber}, {"shrmc", ""}, {"shrdm", ""}, {"fhrmc", ""}, {"fhrdm", ""}, {"spfmc", ""},
            {"spfdm", ""}, {"cyrmc", as_dkdwmc}, {"cyrdm", as_dkdwdm}, {"dkdwmc", as_dkdwmc},
            {"dkdwdm", as_dkdwdm}, {"swjgmc", as_swjgmc}, {"swjgdm", as_swjgdm}, {"qyd", ""}, {"jyd", ""},
            {"ddd", ""}, {"dz", ""}, {"qtxm1", ""}, {"qtxm2", ""}, {"xmje1", rt::Decimal(0)},
            {"xmje2", rt::Decimal(0)}, {"hjje", rt::Decimal(0)}, {"slv", rt::Decimal(0)}, {"se", rt::Decimal(0)},
            {"jshj", rt::Decimal(0)}, {"czch", ""}, {"ccdw", ""}, {"bz", ""}, {"skr", ""}, {"fhr", ""},
            {"kpr", voider}, {"wspzhm", ""}, {"tzdh", ""}, {"dkbz", "0"},
        };
        for (const auto& b : blank) h.setitem(row, b.column, b.value);
    }

    const int factor = state == "01" || state == "04" ? -1 : state == "02" ? 0 : 1;
    for (const char* col : {"xmje1", "xmje2", "hjje", "se", "jshj"})
        h.setitem(row, col, h.getitemdecimal(row, col) * rt::Decimal(factor));

    if (state == "00") {
        const std::string tpdm = h.getitemstring(row, "tpdm"), tphm = h.getitemstring(row, "tphm");
        auto zeros = [](const std::string& s) { return s.find_first_not_of('0') == std::string::npos; };
        if (zeros(tpdm) && zeros(tphm)) {
            h.setitem(row, "tpdm", "");
            h.setitem(row, "tphm", "");
        }
    } else if (state != "01") {
        join("zfrq", "zfsj");
        h.setitem(row, "tpdm", "");
        h.setitem(row, "tphm", "");
    }
    return 1;
}

// ---- reading back from the device ---------------------------------------------------------

bool nvo_fpmx2skp_inherit::readTemplate(const std::string& disknumber, std::optional<int> swyy,
                                        std::optional<int> fplx, int w[4], bool ab_tip, std::string& as_returninfo,
                                        int& result)
{
    std::string fpmb;
    result = session().of_skp_querycurinvotemp(true, true, disknumber, swyy, fplx, fpmb, ab_tip, as_returninfo);
    if (result != 1) return false;
    if (!of_template_widths(fpmb, w[0], w[1], w[2], w[3])) {
        as_returninfo = "税控盘中的发票模板数据异常！";
        tip(ab_tip, as_returninfo);
        result = 0;
        return false;
    }
    return true;
}

long nvo_fpmx2skp_inherit::readAnswer(const std::string& answer, std::optional<int> fplx, const int w[4],
                                      const std::string& disknumber, const std::string& kplx,
                                      const std::string& dkdwmc, const std::string& dkdwdm, const std::string& swjgmc,
                                      const std::string& swjgdm, DataStores ads)
{
    long refused = 0;
    // The answer is walked by position: a day's answer can hold thousands of
    // records, and it is never copied as a whole per record.
    size_t at = 0;
    while (at < answer.size()) {
        const size_t left = answer.size() - at;
        if (left < 14 || !isHex(answer.substr(at + 8, 4))) {
            // Without a readable length the next record cannot be found.
            ++refused;
            break;
        }
        const size_t len = static_cast<size_t>(hexValue(answer.substr(at + 8, 4))) * 2 + 14;
        std::string info;
        if (of_read_fpmx_parse(fplx, w[0], w[1], w[2], w[3], disknumber, kplx, dkdwmc, dkdwdm, swjgmc, swjgdm, ads,
                               answer.substr(at, len), false, info) != 1)
            ++refused;
        at += std::min(len, left);
    }
    return refused;
}

namespace {

bool usable(nvo_fpmx2skp_inherit::DataStores ads)
{
    if (ads.empty()) return false;
    for (rt::DataStore* ds : ads)
        if (!ds) return false;
    return true;
}

std::string refusedText(long refused)
{
    return "税控盘返回的发票数据中有" + std::to_string(refused) + "条记录数据异常，未能读出";
}

}  // namespace

int nvo_fpmx2skp_inherit::of_read_fpmx_date(const std::string& as_disknumber, std::optional<int> ai_swyy,
                                            std::optional<int> ai_fplx, const std::string& as_kplx,
                                            const std::string& as_dkdwmc, const std::string& as_dkdwdm,
                                            const std::string& as_swjgmc, const std::string& as_swjgdm,
                                            std::optional<rt::Date> adate_qs, std::optional<rt::Date> adate_zz,
                                            DataStores ads_data)
{
    std::string info;
    return of_read_fpmx_date(as_disknumber, ai_swyy, ai_fplx, as_kplx, as_dkdwmc, as_dkdwdm, as_swjgmc, as_swjgdm,
                             adate_qs, adate_zz, ads_data, true, info);
}

int nvo_fpmx2skp_inherit::of_read_fpmx_date(const std::string& as_disknumber, std::optional<int> ai_swyy,
                                            std::optional<int> ai_fplx, const std::string& as_kplx,
                                            const std::string& as_dkdwmc, const std::string& as_dkdwdm,
                                            const std::string& as_swjgmc, const std::string& as_swjgdm,
                                            std::optional<rt::Date> adate_qs, std::optional<rt::Date> adate_zz,
                                            DataStores ads_data, bool ab_tip, std::string& as_returninfo)
{
    as_returninfo.clear();
    if (ads_data.empty() || !adate_qs || !adate_zz || !usable(ads_data)) return 0;
    for (rt::DataStore* ds : ads_data) ds->reset();

    int w[4] = {0, 0, 0, 0};
    int result = 0;
    if (!readTemplate(as_disknumber, ai_swyy, ai_fplx, w, ab_tip, as_returninfo, result)) return result;

    std::vector<std::string> failedDays;
    std::string reason;
    long refused = 0;
    for (rt::Date day = *adate_qs; day <= *adate_zz; day = day.addDays(1)) {
        std::string answer, info;
        if (session().of_skp_readinvodetail(true, true, as_disknumber, ai_swyy, ai_fplx, 1, day, day, "", "", "",
                                            answer, false, info) != 1) {
            // A day without invoices is read all the same: it simply has no rows.
            if (session().lastCallEnd() == nvo_skpcmd0::CallEnd::NoData) continue;
            failedDays.push_back(day.format("YYYY-MM-DD"));
            if (reason.empty()) reason = info;
            continue;
        }
        refused += readAnswer(answer, ai_fplx, w, as_disknumber, as_kplx, as_dkdwmc, as_dkdwdm, as_swjgmc, as_swjgdm,
                              ads_data);
    }
    if (failedDays.empty() && refused == 0) return 1;

    // A day or a record that did not come back is reported: the rows of the
    // other days stay, but the caller must not take them for the whole range.
    std::string text;
    if (!failedDays.empty()) {
        text = "以下日期的发票未能从税控盘读出：";
        const size_t shown = std::min<size_t>(failedDays.size(), 10);
        for (size_t i = 0; i < shown; ++i) text += (i ? "、" : "") + failedDays[i];
        if (failedDays.size() > shown) text += "等" + std::to_string(failedDays.size()) + "天";
        if (!reason.empty()) text += "（" + reason + "）";
    }
    if (refused) text += (text.empty() ? "" : "；") + refusedText(refused);
    as_returninfo = text + "！";
    tip(ab_tip, as_returninfo);
    return -1;
}

int nvo_fpmx2skp_inherit::of_read_fpmx_code(const std::string& as_disknumber, std::optional<int> ai_swyy,
                                            std::optional<int> ai_fplx, const std::string& as_kplx,
                                            const std::string& as_dkdwmc, const std::string& as_dkdwdm,
                                            const std::string& as_swjgmc, const std::string& as_swjgdm,
                                            const std::string& as_fpdm, const std::string& as_fphm_qs,
                                            const std::string& as_fphm_zz, DataStores ads_data, bool ab_tip,
                                            std::string& as_returninfo)
{
    as_returninfo.clear();
    if (!usable(ads_data)) return 0;
    for (rt::DataStore* ds : ads_data) ds->reset();
    const std::string fpdm = as_fpdm, first = as_fphm_qs, last = as_fphm_zz;

    int w[4] = {0, 0, 0, 0};
    int result = 0;
    if (!readTemplate(as_disknumber, ai_swyy, ai_fplx, w, ab_tip, as_returninfo, result)) return result;

    const rt::Date today = rt::Date::today();
    std::string answer;
    if (session().of_skp_readinvodetail(true, true, as_disknumber, ai_swyy, ai_fplx, 0, today, today, fpdm, first, last,
                                        answer, ab_tip, as_returninfo) != 1) {
        // Numbers the device holds nothing for, or a range without a number
        // in it: the read was made and found no invoice.
        if (session().lastCallEnd() != nvo_skpcmd0::CallEnd::NoData) return -1;
        as_returninfo.clear();
        return 1;
    }
    const long refused = readAnswer(answer, ai_fplx, w, as_disknumber, as_kplx, as_dkdwmc, as_dkdwdm, as_swjgmc,
                                    as_swjgdm, ads_data);
    if (refused == 0) return 1;
    as_returninfo = refusedText(refused) + "！";
    tip(ab_tip, as_returninfo);
    return -1;
}

void nvo_fpmx2skp_inherit::of_change_datastore(std::unique_ptr<rt::DataStore>& ads_data, const std::string&)
{
    ads_data = std::make_unique<rt::DataStore>();
    ads_data->setDataObject("d_qdgl_fpqd_01");
    ads_data->settransobject(rt::sqlca());
}
