#include "invoice/issuing/issuing_shared.h"

#include "device/nvo_skpcmd_inherit.h"
#include "invoice/module_globals.h"
#include "invoice/module_windows.h"
#include "runtime/messagebox.h"
#include "runtime/predicate.h"
#include "runtime/text.h"
#include "runtime/transaction.h"

#include <QAbstractScrollArea>

#include <cctype>
#include <utility>

namespace fiinvoice {

std::string moneyText(const rt::Decimal& amount) { return amount.format("###,##0.00"); }

LineAmounts splitLine(const rt::Decimal& amount, bool includesTax, const rt::Decimal& rate)
{
    LineAmounts l;
    if (includesTax) {
        l.withoutTax = (amount / (rt::Decimal(1) + rate)).round(2);
        l.tax = amount - l.withoutTax;
        l.withTax = amount;
    } else {
        l.withoutTax = amount;
        l.tax = (amount * rate).round(2);
        l.withTax = amount + l.tax;
    }
    return l;
}

namespace {

bool isOneOf(const std::string& s, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (s == n) return true;
    return false;
}

// Characters start..start+n-1 (1-based) of a device text, as far as it reaches.
std::string cut(const std::string& s, std::size_t start, std::size_t n)
{
    if (start < 1 || start > s.size()) return {};
    return s.substr(start - 1, n);
}

// The header's rate as a fraction; none when it is missing or negative.
std::optional<rt::Decimal> rateOf(const rt::DataStore& header, long row)
{
    const rt::Value slv = header.getitem(row, "slv");
    if (slv.isNull()) return std::nullopt;
    const rt::Decimal percent = slv.toDecimal();
    if (percent < rt::Decimal(0)) return std::nullopt;
    return percent / rt::Decimal(100);
}

// A flag that is not "0" counts as including tax.
bool includesTax(const rt::Value& flag) { return flag.isNull() || flag.toString() != "0"; }

// A missing amount counts as 0, a negative one as its size.
rt::Decimal lineAmount(const rt::Value& sjje) { return sjje.isNull() ? rt::Decimal(0) : sjje.toDecimal().abs(); }

struct Totals {
    rt::Decimal hjje, se, jshj;
    void add(const LineAmounts& l)
    {
        hjje += l.withoutTax;
        se += l.tax;
        jshj += l.withTax;
    }
};

void acceptAll(rt::DataWindow& a, rt::DataWindow& b, rt::DataWindow& c)
{
    a.accepttext();
    b.accepttext();
    c.accepttext();
}

} // namespace

// ------------------------------------------------------------------ lookup lists

void shareLookupLists(rt::DataStore*& slv, rt::DataStore*& nsr, rt::DataStore*& qtxm1, rt::DataStore& spf,
                      const LookupChildren& c)
{
    slv = gstr_datastore.ds_slv.get();
    nsr = gstr_datastore.ds_nsr.get();
    qtxm1 = gstr_datastore.ds_qtxm1.get();
    slv->sharedata(*c.slv);
    for (rt::DataStore* child : {c.shrmc, c.shrdm, c.fhrmc, c.fhrdm}) nsr->sharedata(*child);
    spf.sharedata(*c.spfmc);
    spf.sharedata(*c.spfdm);
    qtxm1->sharedata(*c.qtxm1);
}

bool getLookupChildren(rt::DataWindow& header, rt::DataWindow& fees, const LookupChildren& c)
{
    const std::pair<rt::DataWindow*, std::pair<const char*, rt::DataStore**>> children[] = {
        {&header, {"slv", &c.slv}},     {&header, {"shrmc", &c.shrmc}}, {&header, {"shrdm", &c.shrdm}},
        {&header, {"fhrmc", &c.fhrmc}}, {&header, {"fhrdm", &c.fhrdm}}, {&header, {"spfmc", &c.spfmc}},
        {&header, {"spfdm", &c.spfdm}}, {&fees, {"xmmc", &c.qtxm1}},
    };
    for (const auto& [dw, child] : children) {
        if (dw->getchild(child.first, *child.second) < 1) {
            rt::messagebox("错误信息", "读取数据失败！", rt::Icon::StopSign);
            return false;
        }
        (*child.second)->settransobject(rt::sqlca());
    }
    return true;
}

bool initialLookupLists(nvo_datastore& lists, const std::string& dkdwdm)
{
    // A catalogue that cannot be read leaves its drop-downs empty; the clerk
    // hears of it, and the window opens all the same.
    if (!lists.of_data_initial_nsrdm(dkdwdm, *gstr_datastore.ds_nsr, gstr_datastore.l_nsr_rowcount, "pyjm", "bm"))
        rt::messagebox("错误信息", "读取纳税人信息失败！", rt::Icon::StopSign);
    if (!lists.of_data_initial_xmlb(dkdwdm, gs_xmlx_qtxm1, *gstr_datastore.ds_qtxm1, gstr_datastore.l_qtxm1_rowcount,
                                    "pyjm", "bm"))
        rt::messagebox("错误信息", "读取费用项目信息失败！", rt::Icon::StopSign);
    return true;
}

void resetLookupFilters(nvo_datastore& lists)
{
    if (gstr_datastore.ds_nsr)
        lists.of_data_filter(*gstr_datastore.ds_nsr, gstr_datastore.l_nsr_rowcount, "pyjm", std::string(), "bm");
    if (gstr_datastore.ds_qtxm1)
        lists.of_data_filter(*gstr_datastore.ds_qtxm1, gstr_datastore.l_qtxm1_rowcount, "pyjm", std::string(), "bm");
}

void filterTaxpayers(nvo_datastore& lists, const std::string& column, const std::string& text)
{
    if (!gstr_datastore.ds_nsr) return;
    lists.of_data_filter(*gstr_datastore.ds_nsr, gstr_datastore.l_nsr_rowcount, column, text, "bm");
}

void filterFeeItems(nvo_datastore& lists, const std::string& text, const std::string& sortColumn)
{
    if (!gstr_datastore.ds_qtxm1) return;
    lists.of_data_filter(*gstr_datastore.ds_qtxm1, gstr_datastore.l_qtxm1_rowcount, "pyjm", text, sortColumn);
}

// ------------------------------------------------------------------ entry

void headerDropDown(rt::DataWindow& header, nvo_datastore& lists, const nvo_auxifunc& aux, rt::DataStore* spf)
{
    header.accepttext();
    const std::string column = header.getcolumnname();
    long row = header.getrow();
    if (row < 1) return;
    if (isOneOf(column, {"shrmc", "fhrmc"})) {
        filterTaxpayers(lists, "pyjm", aux.of_get_initialspell(rt::trim(header.getitemstring(row, column))));
    } else if (isOneOf(column, {"shrdm", "fhrdm"})) {
        filterTaxpayers(lists, "nsrdm", rt::upper(rt::trim(header.getitemstring(row, column))));
    } else if (isOneOf(column, {"spfmc", "spfdm"}) && spf) {
        header.accepttext();
        spf->reset();
        row = header.getrow();
        const std::string a = rt::trim(header.getitemstring(row, "shrmc"));
        const std::string b = rt::trim(header.getitemstring(row, "shrdm"));
        const std::string c = rt::trim(header.getitemstring(row, "fhrmc"));
        const std::string d = rt::trim(header.getitemstring(row, "fhrdm"));
        int parties = 0;
        for (const auto& [name, id] : {std::pair{a, b}, std::pair{c, d}}) {
            if (name.empty() || id.empty()) continue;
            const long r = spf->insertrow(0);
            spf->setitem(r, "nsrmc", name);
            spf->setitem(r, "nsrdm", id);
            ++parties;
        }
        // Consignee and consignor are one party: offer it once.
        if (parties > 1 && a == c && b == d) spf->deleterow(1);
    }
}

void feeDropDown(rt::DataWindow& fees, nvo_datastore& lists)
{
    fees.accepttext();
    const std::string column = fees.getcolumnname();
    if (fees.getrow() < 1) return;
    if (column == "xmmc") filterFeeItems(lists, std::string(), "xmmc");
}

void completeParty(rt::DataWindow& header, long row, const std::string& column, const std::string& data,
                   rt::DataStore* nsr, rt::DataStore* spf, bool withCarrier)
{
    struct Party {
        const char* name;
        const char* id;
        rt::DataStore* list;
    };
    const Party parties[] = {
        {"shrmc", "shrdm", nsr},
        {"fhrmc", "fhrdm", nsr},
        {"cyrmc", "cyrdm", nsr},
        {"spfmc", "spfdm", spf},
    };
    for (const Party& p : parties) {
        if (column != p.name && column != p.id) continue;
        if (!withCarrier && std::string(p.name) == "cyrmc") return;
        if (!p.list) return;
        // The rows the list shows now, in their order; a plain comparison of
        // values, whatever the typed text holds.
        const char* key = column == p.name ? "nsrmc" : "nsrdm";
        for (long r = 1; r <= p.list->rowcount(); ++r) {
            const rt::Value v = p.list->getitem(r, key);
            if (v.isNull() || v.toString() != data) continue;
            header.setitem(row, p.name, p.list->getitem(r, "nsrmc"));
            header.setitem(row, p.id, p.list->getitem(r, "nsrdm"));
            break;
        }
        return;
    }
}

long refuseTypedFeeValue(const std::string& column)
{
    if (column == "sjje") rt::messagebox("错误信息", "费用项目金额错误！", rt::Icon::StopSign);
    return 1;
}

bool pickFromCatalogue(rt::Window& window, const char* className, const std::string& parm)
{
    // The form stays on screen behind the catalogue, which opens over it and
    // blocks it until it closes: a clerk who picks a party still sees the
    // invoice it goes into.
    gstr_datastore.xzjg = 0;
    if (std::unique_ptr<rt::Window> catalogue = createModuleWindow(className))
        rt::openwithparm(*catalogue, parm, &window);
    else
        rt::messagebox("错误信息", "此功能目前无法使用！", rt::Icon::StopSign);
    return gstr_datastore.xzjg == 1;
}

std::string feeItemPickerParam()
{
    const std::string type = gs_xmlx_qtxm1;
    return type + std::string(type.size() < 20 ? 20 - type.size() : 0, ' ') + "2";
}

void focusCell(rt::DataWindow& dw, long row, const std::string& column)
{
    if (row != 0) {
        dw.scrolltorow(row);
        dw.setcolumn(column);
    }
    dw.setfocus();
}

void countItemRows(rt::DataWindow& fees, long& feeRows, rt::DataWindow& cargo, long& cargoRows, bool anyNonZero)
{
    fees.accepttext();
    cargo.accepttext();
    feeRows = lastFilledFeeRow(fees, anyNonZero);
    cargoRows = 0;
}

void refuseField(rt::DataWindow& dw, long row, const std::string& column, std::optional<bool> stop,
                 const std::string& message, const std::function<void()>& lockForm)
{
    if (!message.empty()) rt::messagebox("错误信息", message, rt::Icon::StopSign);
    if (stop.value_or(false))
        lockForm();
    else
        focusCell(dw, row, column);
}

void setObjectText(rt::DataWindow& dw, const char* object, const std::string& text)
{
    dw.modify(std::string(object) + ".text=" + rt::quoteForModify(text));
}

void withoutBorder(rt::DataWindow& dw, bool verticalBar)
{
    if (auto* area = qobject_cast<QAbstractScrollArea*>(dw.widget())) {
        area->setFrameShape(QFrame::NoFrame);
        area->setVerticalScrollBarPolicy(verticalBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
}

void withoutScrollBars(rt::DataWindow& dw)
{
    if (auto* area = qobject_cast<QAbstractScrollArea*>(dw.widget())) {
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
}

std::optional<PartyColumns> pickerParty(const std::string& object)
{
    if (object == "b_shr") return PartyColumns{"shrmc", "shrdm"};
    if (object == "b_fhr") return PartyColumns{"fhrmc", "fhrdm"};
    return std::nullopt;
}

long lastFilledFeeRow(rt::DataWindow& fees, bool anyNonZero)
{
    for (long row = fees.rowcount(); row >= 1; --row) {
        const rt::Value name = fees.getitem(row, "xmmc");
        const rt::Value amount = fees.getitem(row, "sjje");
        const bool named = !name.isNull() && !name.toString().empty();
        const bool paid = !amount.isNull() &&
                          (anyNonZero ? amount.toDecimal() != rt::Decimal(0) : amount.toDecimal() > rt::Decimal(0));
        if (named || paid) return row;
    }
    return 0;
}

void stampItemRows(rt::DataWindow& items, const std::string& jddm, const std::string& jdhm)
{
    for (long i = 1; i <= items.rowcount(); ++i) {
        items.setitem(i, "jddm", jddm);
        items.setitem(i, "jdhm", jdhm);
        items.setitem(i, "xh", static_cast<long long>(i));
    }
}

void applyFieldEditLimits(rt::DataWindow& header, rt::DataWindow& fees)
{
    struct Limit {
        rt::DataWindow* dw;
        const char* column;
        int value;
    };
    const Limit limits[] = {
        {&header, "shrmc", gi_len_shrmc},   {&header, "shrdm", gi_len_shrdm}, {&header, "fhrmc", gi_len_fhrmc},
        {&header, "fhrdm", gi_len_fhrdm},   {&header, "cyrmc", gi_len_cyrmc}, {&header, "cyrdm", gi_len_cyrdm},
        {&header, "spfmc", gi_len_spfmc},   {&header, "spfdm", gi_len_spfdm}, {&header, "qyd", gi_len_dzmc},
        {&header, "jyd", gi_len_dzmc},      {&header, "ddd", gi_len_dzmc},    {&header, "dz", gi_len_dzmc},
        {&header, "qtxm1", gi_len_qtxm2},   {&header, "czch", gi_len_czch},   {&header, "ccdw", gi_len_ccdw},
        {&header, "bz", gi_len_bz},         {&header, "skr", gi_len_tpr},     {&header, "fhr", gi_len_tpr},
        {&header, "wspzhm", gi_len_wspzhm}, {&header, "tzdh", gi_len_tzdh},   {&fees, "xmmc", gi_len_qtxm11},
    };
    for (const Limit& l : limits) l.dw->modify(std::string(l.column) + ".edit.limit=" + std::to_string(l.value));
}

// ------------------------------------------------------------------ device readers

bool readDeviceClock(nvo_fpmx2skp_ancestor& device, rt::DateTime& date, rt::DateTime& time)
{
    std::string why;
    return device.of_read_skp_clock(gs_skpbh, gi_swyy, gi_fpbm, date, time, true, why) == 1;
}

bool readDeviceRates(nvo_fpmx2skp_inherit& device)
{
    std::string why;
    return device.of_read_skp_szsm(gs_skpbh, gi_swyy, gi_fpbm, *gstr_datastore.ds_slv, true, why) == 1;
}

bool readMonitoring(nvo_fpmx2skp_ancestor& device, rt::DateTime& kpzzrq, rt::Decimal& dzfpkpjexe,
                    rt::Decimal& zcfpljjexe, rt::Decimal& tpljjexe, long& tpxdts)
{
    rt::DateTime end, sbsjqsrq;
    rt::Decimal dz, zc, tp;
    long days = 0;
    int jcypbz = 0;
    std::string why;
    if (device.of_read_skp_jksj(gs_skpbh, gi_swyy, gi_fpbm, end, dz, zc, tp, sbsjqsrq, days, jcypbz, true, why) != 1)
        return false;
    kpzzrq = end;
    dzfpkpjexe = dz;
    zcfpljjexe = zc;
    tpljjexe = tp;
    tpxdts = days;
    return true;
}

bool periodTotals(nvo_skpcmd_inherit& session, const std::string& cursum, rt::Decimal& positive, rt::Decimal& negative)
{
    // Both totals must be there as hexadecimal digits: a short or damaged
    // answer is no total of zero.
    const std::string p = cut(cursum, 1, 12), n = cut(cursum, 73, 12);
    auto hex = [](const std::string& t) {
        if (t.size() != 12) return false;
        for (char c : t)
            if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
        return true;
    };
    if (!hex(p) || !hex(n)) return false;
    positive = session.of_other_switch_hex2dec(p, 2);
    negative = session.of_other_switch_hex2dec(n, 2);
    return true;
}

const char* const kPeriodTotalsFault = "税控盘返回的本期累计金额数据异常！";

bool readPeriodTotals(const std::string& dkdwdm, rt::Decimal& zsfpje, rt::Decimal& fsfpje)
{
    std::string cursum, why;
    nvo_skpcmd_inherit& s = gnvo_skpcmd();
    if (s.of_skp_querycursum(true, true, dkdwdm, gs_skpbh, gi_swyy, gi_fpbm, cursum, true, why) != 1) return false;
    if (!periodTotals(s, cursum, zsfpje, fsfpje)) {
        rt::messagebox("错误信息", kPeriodTotalsFault, rt::Icon::StopSign);
        return false;
    }
    return true;
}

bool checkIssuingEndDate(nvo_fpmx2skp_ancestor& device, rt::DateTime& skpdate, rt::DateTime& kpzzrq,
                         rt::Decimal& dzfpkpjexe, rt::Decimal& zcfpljjexe, rt::Decimal& tpljjexe, long& tpxdts)
{
    if (!readMonitoring(device, kpzzrq, dzfpkpjexe, zcfpljjexe, tpljjexe, tpxdts)) return false;
    rt::DateTime skptime;
    if (!readDeviceClock(device, skpdate, skptime)) return false;
    if (pastIssuingEnd(skpdate, kpzzrq)) {
        rt::messagebox("提示信息", kPastIssuingEnd, rt::Icon::Exclamation);
        return false;
    }
    return true;
}

const char* const kPastIssuingEnd = "当前日期已经超过开票终止日期，请到税务机关修改监控管理数据！";

bool pastIssuingEnd(const rt::DateTime& day, const rt::DateTime& end) { return day >= end; }

std::optional<std::string> numberStateRefusal(const std::string& status, const std::string& code,
                                              const std::string& number)
{
    if (status == "10") return std::nullopt;
    const std::string known = "发票代码为：" + code + "  发票号码为：" + number;
    if (status == "00" || status == "01" || status == "12") return known + " 的发票已经开具，不能对此张发票再次开具！";
    if (status == "02" || status == "03" || status == "04") return known + " 的发票已经作废，不能开具此张发票！";
    if (status == "11") return known + " 的发票不在本税控盘中，不能开具此张发票！";
    return "发票的发票代码：" + code + "  发票号码：" + number + " 有问题，不能开具此张发票！";
}

void tellForeignDisk()
{
    // The disk holds another disk's enterprise data: say so rather than
    // vanish without a word.
    std::string record, recorded, reason;
    if (gnvo_skpcmd().of_public_readmanagedata(true, true, gs_skpbh, 0, gi_swyy, gi_fpbm, "02", record, false,
                                               reason) == 1)
        recorded = rt::trim(cut(record, 7, 12));
    rt::messagebox("错误信息", "税控盘中记录的税控盘编号（" + recorded + "）与当前税控盘编号（" + gs_skpbh + "）不一致！",
                   rt::Icon::StopSign);
}

// ------------------------------------------------------------------ amounts

std::optional<InvoiceTotals> calculateStoreAmounts(rt::DataStore& header, long row, rt::DataStore& fees, int sign)
{
    const std::optional<rt::Decimal> rate = rateOf(header, row);
    if (!rate) return std::nullopt;
    Totals sum;
    for (long i = 1, n = fees.rowcount(); i <= n; ++i) {
        const rt::Value flag = fees.getitem(i, "sfhs");
        const bool inclusive = includesTax(flag);
        if (inclusive && (flag.isNull() || flag.toString() != "1")) fees.setitem(i, "sfhs", std::string("1"));
        const rt::Value typed = fees.getitem(i, "sjje");
        const rt::Decimal amount = lineAmount(typed);
        if (typed.isNull() || typed.toDecimal() < rt::Decimal(0)) fees.setitem(i, "sjje", amount);
        const LineAmounts line = splitLine(amount, inclusive, *rate);
        sum.add(line);
        fees.setitem(i, "bhsje", line.withoutTax);
    }
    const rt::Decimal factor(sign);
    header.setitem(row, "xmje1", sum.hjje * factor);
    header.setitem(row, "hjje", sum.hjje * factor);
    header.setitem(row, "se", sum.se * factor);
    header.setitem(row, "jshj", sum.jshj * factor);
    return InvoiceTotals{sum.hjje, sum.se, sum.jshj};
}

TotalsFault compareStoreTotals(const rt::DataStore& header, long row, const rt::DataStore& fees, bool sameFlags,
                               bool missingAgrees)
{
    const std::optional<rt::Decimal> rate = rateOf(header, row);
    if (!rate) return TotalsFault::NoRate;
    const long n = fees.rowcount();
    if (sameFlags && n > 1) {
        const rt::Value first = fees.getitem(1, "sfhs");
        for (long i = 2; i <= n; ++i) {
            const rt::Value other = fees.getitem(i, "sfhs");
            if (!first.isNull() && !other.isNull() && first.toString() != other.toString())
                return TotalsFault::MixedFlags;
        }
    }
    Totals sum;
    for (long i = 1; i <= n; ++i)
        sum.add(splitLine(lineAmount(fees.getitem(i, "sjje")), includesTax(fees.getitem(i, "sfhs")), *rate));
    const struct {
        const char* column;
        const rt::Decimal& recomputed;
        TotalsFault fault;
    } tests[] = {
        {"hjje", sum.hjje, TotalsFault::Hjje},
        {"se", sum.se, TotalsFault::Se},
        {"jshj", sum.jshj, TotalsFault::Jshj},
    };
    for (const auto& t : tests) {
        const rt::Value stored = header.getitem(row, t.column);
        const bool differs =
            stored.isNull() ? !missingAgrees : t.recomputed != stored.toDecimal().abs().round(2);
        if (differs) return t.fault;
    }
    return TotalsFault::None;
}

bool calculateInvoiceAmounts(rt::DataWindow& header, rt::DataWindow& fees, rt::DataWindow& goods, long flagRow,
                             int sign, const nvo_auxifunc& aux)
{
    acceptAll(header, fees, goods);
    if (!rateOf(header.store(), header.getrow())) return false;
    const long n = fees.rowcount();

    if (gb_test && n > 1) {
        const long chosen = flagRow > 0 ? flagRow : 1;
        const std::string flag = includesTax(fees.getitem(chosen, "sfhs")) ? "1" : "0";
        for (long i = 1; i <= n; ++i) fees.setitem(i, "sfhs", flag);
    }
    const std::optional<InvoiceTotals> sum = calculateStoreAmounts(header.store(), header.getrow(), fees.store(), sign);
    // The words spell the size of the total, also on a negative invoice.
    setObjectText(header, "t_jshj", aux.of_numtocap(sum->jshj));
    return true;
}

std::optional<AmountFault> checkInvoiceAmounts(rt::DataWindow& header, rt::DataWindow& fees, rt::DataWindow& goods,
                                               bool missingAgrees)
{
    acceptAll(header, fees, goods);
    switch (compareStoreTotals(header.store(), header.getrow(), fees.store(), gb_test, missingAgrees)) {
    case TotalsFault::None: return std::nullopt;
    case TotalsFault::NoRate: return AmountFault{true, {}, {}};
    case TotalsFault::MixedFlags: return AmountFault{false, "sfhs", "是否含税错误！"};
    case TotalsFault::Hjje: return AmountFault{false, "sjje", "发票的合计金额与其他项目金额不一致，请重新输入！"};
    case TotalsFault::Se: return AmountFault{false, "sjje", "发票的税额错误！"};
    case TotalsFault::Jshj: return AmountFault{false, "sjje", "发票的价税合计错误！"};
    }
    return std::nullopt;
}

bool checkFormRows(rt::DataWindow& header, rt::DataWindow& fees, long feeRows, rt::DataWindow& goods,
                   long goodsRows)
{
    header.accepttext();
    fees.accepttext();
    goods.accepttext();
    const auto refuse = [](const std::string& text) {
        rt::messagebox("错误信息", text, rt::Icon::StopSign);
        return false;
    };
    if (header.rowcount() < 1) return refuse("数据内容有问题！");
    if (feeRows == 0 && goodsRows == 0) return refuse("项目清单列表最少为 1 条！");
    if (feeRows > gi_num_qtxm1) return refuse("项目清单列表最多为 " + std::to_string(gi_num_qtxm1) + " 条！");
    if (goodsRows > gi_num_qtxm2) return refuse("项目清单列表最多为 " + std::to_string(gi_num_qtxm2) + " 条！");
    return true;
}

bool rateAllowed(rt::DataWindow& header, const rt::DataStore* rates)
{
    header.accepttext();
    const rt::Value slv = header.getitem(header.getrow(), "slv");
    if (slv.isNull() || !rates) return false;
    return rates->find(rt::pred::eq("slv", rt::Value(slv.toDecimal())), 1, rates->rowcount()) > 0;
}

std::optional<FieldFailure> checkFormFields(rt::DataWindow& header, rt::DataWindow& fees, long feeRows,
                                            rt::DataWindow& goods, const std::string& fpbz, int sign, int lenTpdm,
                                            int lenTphm, const rt::Decimal& jeMax, const nvo_auxifunc& aux,
                                            bool checkStamp)
{
    header.accepttext();
    fees.accepttext();
    goods.accepttext();
    const FieldLimits limits{gi_len_cyrmc, gi_len_spfmc, gi_len_shrmc, gi_len_fhrmc,  gi_len_dzmc,
                             gi_len_qtxm2, gi_len_czch,  gi_len_ccdw,  gi_len_bz,     gi_len_tpr,
                             gi_len_qtxm11, gi_len_qtxm12, gs_kplx};
    const FieldCheckInput in{header.store(), header.getrow(), fees.store(), feeRows, fpbz,   sign,
                             lenTpdm,        lenTphm,         jeMax,        aux,     limits, checkStamp};
    return checkInvoiceFields(in);
}

rt::DataWindow& failureList(const FieldFailure& f, rt::DataWindow& header, rt::DataWindow& fees)
{
    return f.place == FieldFailure::Place::Header ? header : fees;
}

} // namespace fiinvoice
