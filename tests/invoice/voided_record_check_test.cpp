// The check of a voided blank number's header row: the rules in their order,
// their texts, and the values written back up to the failing rule.
#include "invoice/invoice_field_check.h"
#include "invoice/invoice_layouts.h"
#include "runtime/datastore.h"
#include "services/nvo_auxifunc.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

using Change = std::function<void(rt::DataStore&)>;

Change set(const char* column, rt::Value v)
{
    return [column, v](rt::DataStore& ds) { ds.setitem(1, column, v); };
}

// A record that passes, as the voiding windows build it.
void fillGood(rt::DataStore& ds)
{
    ds.setrow(ds.insertrow(0));
    const std::map<std::string, rt::Value> v = {
        {"jddm", "144031100001"}, {"jdhm", "00000001"},    {"jqbh", "661000000001"},
        {"kprq", *rt::DateTime::parse("2013-07-08")},      {"kpsj", *rt::DateTime::parse("2013-07-08 10:00:00")},
        {"cyrmc", "承运公司"},     {"cyrdm", "440300000000000001A0"},
        {"dkdwmc", "深圳示例运输有限公司"},                 {"dkdwdm", "440300000000000001A0"},
        {"swjgmc", "深圳市国家税务局"},                     {"swjgdm", "14403000000"},
        {"hjje", rt::Decimal(0)}, {"kpr", "开票员"},        {"fpbz", "1"},     {"xzbz", "0"},
    };
    for (const auto& [c, x] : v) ds.setitem(1, c, x);
}

TEST(VoidedRecordCheck, RulesTextsAndWriteBacks)
{
    struct Case {
        const char* name;
        std::string kplx;
        std::vector<Change> changes;
        std::string message;                            // "" passes
        std::map<std::string, std::string> afterwards;  // columns as left in the row
    };
    const rt::Value null;
    const std::vector<Case> cases = {
        {"passes", "0", {}, "", {}},
        {"empty code", "0", {set("jddm", "")}, "机打代码为数字！", {}},
        {"code with a leading blank", "0", {set("jddm", " 144031100001")}, "机打代码为数字！", {}},
        {"number with a letter", "0", {set("jdhm", "0000000A")}, "机打号码为数字！", {}},
        {"null device number", "0", {set("jqbh", null)}, "机器编号为数字！", {}},
        {"no issue date", "0", {set("kprq", null)}, "无法正确获取日期！", {}},
        {"no issue time", "0", {set("kpsj", null)}, "无法正确获取时间！", {}},
        {"empty carrier passes outside kind 1", "0", {set("cyrmc", ""), set("cyrdm", " ab ")}, "",
         {{"cyrdm", " ab "}}},
        {"carrier required under kind 1", "1", {set("cyrmc", "  ")}, "承运人不能为空！", {}},
        {"carrier id of blanks passes, written back empty", "1", {set("cyrdm", "   ")}, "", {{"cyrdm", ""}}},
        {"carrier id upper-cased and trimmed", "1", {set("cyrdm", " 4403ab ")}, "", {{"cyrdm", "4403AB"}}},
        {"carrier id empty", "1", {set("cyrdm", "")}, "承运人纳税人识别号不能为空！", {}},
        {"unit id upper-cased, blank kept", "0", {set("dkdwdm", "4403ab "), set("dkdwmc", " 单位 ")}, "",
         {{"dkdwdm", "4403AB "}, {"dkdwmc", "单位"}}},
        {"unit name empty", "0", {set("dkdwmc", " ")}, "代开单位名称不能为空！", {}},
        {"unit id empty", "0", {set("dkdwdm", "")}, "代开单位纳税人识别号不能为空！", {}},
        {"office name empty", "0", {set("swjgmc", null)}, "主管税务机关名称不能为空！", {}},
        {"office code empty, earlier fields already rewritten", "1",
         {set("swjgdm", ""), set("dkdwmc", " 单位 "), set("cyrdm", " ab "), set("swjgmc", " 税局 ")},
         "主管税务机关代码不能为空！", {{"dkdwmc", "单位"}, {"cyrdm", "AB"}, {"swjgmc", "税局"}}},
        {"zero with places passes", "0", {set("hjje", rt::Decimal::fromString("0.0000"))}, "", {}},
        {"a cent", "0", {set("hjje", rt::Decimal::fromString("0.01"))}, "合计金额错误！", {}},
        {"negative", "0", {set("hjje", rt::Decimal(-5))}, "合计金额错误！", {}},
        {"no amount", "0", {set("hjje", null)}, "合计金额错误！", {}},
        {"clerk of blanks", "0", {set("kpr", "   ")}, "开票人不能为空！", {}},
        {"clerk with a middle dot", "0", {set("kpr", "张·三")}, "开票人内容中含有非法字符：·", {}},
        {"clerk in ASCII kept with its blanks", "0", {set("kpr", " clerk ")}, "", {{"kpr", " clerk "}}},
        {"state with blanks", "0", {set("fpbz", " 1 ")}, "", {}},
        {"state not voided", "0", {set("fpbz", "0")}, "发票标志错误！", {}},
        {"selection flag with a leading blank", "0", {set("xzbz", " 0")}, "", {}},
        {"selection flag set", "0", {set("xzbz", "1")}, "选择标志错误！", {}},
    };
    nvo_auxifunc aux;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rt::DataStore ds(fiinvoice::d_fpzf_zfzz_01());
        fillGood(ds);
        for (const Change& ch : c.changes) ch(ds);
        const auto f = fiinvoice::checkVoidedFields(ds, 1, "1", aux, c.kplx);
        EXPECT_EQ(f ? f->message : std::string(), c.message);
        for (const auto& [column, value] : c.afterwards) EXPECT_EQ(ds.getitemstring(1, column), value) << column;
    }
}

} // namespace
