#include "tests/support/invoice_stores.h"

#include "services/table_directory.h"

#include <string>

namespace {

rt::DataWindowDefPtr tableDef(const char* table)
{
    rt::DataWindowDef def;
    def.name = std::string("d_test_") + table;
    for (const svc::FieldDef& f : svc::moduleTableFields(table)) {
        const std::string type = f.type;
        if (type.rfind("VARCHAR", 0) == 0 || type.rfind("CHAR", 0) == 0)
            def.columns.push_back(rt::ColumnDef::text(f.name, 255));
        else if (type == "TIMESTAMP")
            def.columns.push_back(rt::ColumnDef::datetime(f.name));
        else if (type == "CURRENCY" || type == "DOUBLE")
            def.columns.push_back(rt::ColumnDef::decimal(f.name, 4));
        else if (type == "INTEGER")
            def.columns.push_back(rt::ColumnDef::integer(f.name));
    }
    return rt::makeDef(std::move(def));
}

rt::Decimal dec(const char* s) { return rt::Decimal::fromString(s); }

}  // namespace

InvoiceStores::InvoiceStores()
    : header(tableDef("ta000101")), fees(tableDef("ta000102")), cargo(tableDef("ta000103"))
{
}

void InvoiceStores::fillSample(const std::string& jddm, const std::string& jdhm)
{
    const long r = header.insertrow(0);
    header.setrow(r);
    const struct { const char* col; rt::Value v; } cells[] = {
        {"jddm", jddm}, {"jdhm", jdhm}, {"jqbh", "661000000001"},
        {"kprq", rt::DateTime(rt::Date(2013, 7, 8), rt::Time(0, 0, 0))},
        {"kpsj", rt::DateTime(rt::Date(2013, 7, 8), rt::Time(14, 5, 9))},
        {"shrmc", "广州收货贸易有限公司"}, {"shrdm", "440100000000000002"},
        {"fhrmc", "深圳发货实业有限公司"}, {"fhrdm", "440300000000000003"},
        {"spfmc", "深圳受票物流有限公司"}, {"spfdm", "440300000000000004"},
        {"cyrmc", "深圳示例运输有限公司"}, {"cyrdm", "440300000000000001A0"},
        {"dkdwmc", ""}, {"dkdwdm", ""}, {"swjgmc", "深圳市国家税务局"}, {"swjgdm", "14403000000"},
        {"qyd", "深圳"}, {"jyd", "东莞"}, {"ddd", "广州"}, {"dz", "深圳－东莞－广州"},
        {"qtxm1", "装卸费"}, {"qtxm2", ""}, {"xmje1", dec("50.00")}, {"xmje2", dec("0")},
        {"hjje", dec("1250.00")}, {"slv", dec("11")}, {"se", dec("137.50")}, {"jshj", dec("1387.50")},
        {"czch", "粤B12345"}, {"ccdw", "20吨"}, {"bz", "备注 AB"}, {"skr", "王五"}, {"fhr", "赵六"},
        {"kpr", "张三"}, {"wspzhm", ""}, {"tzdh", ""}, {"dkbz", "0"}, {"fpbz", "0"}, {"fplx", "0"},
        {"kplx", "0"}, {"zfr", ""}, {"tpdm", ""}, {"tphm", ""},
    };
    for (const auto& c : cells) header.setitem(r, c.col, c.v);
    addFee("运费", "1000.00", "1000.00");
    addFee("装卸费", "200.00", "200.00", "0");
    addCargo("钢材", "20.5", "40.00", "100", "1000.00", "1000.00");
}

long InvoiceStores::addFee(const std::string& name, const char* bhsje, const char* sjje, const char* sfhs)
{
    const long r = fees.insertrow(0);
    fees.setitem(r, "xmmc", name);
    fees.setitem(r, "bhsje", dec(bhsje));
    fees.setitem(r, "sjje", dec(sjje));
    fees.setitem(r, "sfhs", sfhs);
    return r;
}

long InvoiceStores::addCargo(const std::string& name, const char* qty, const char* rate, const char* km,
                             const char* sjje, const char* bhsje)
{
    const long r = cargo.insertrow(0);
    cargo.setitem(r, "xmmc", name);
    cargo.setitem(r, "sl_zl", dec(qty));
    cargo.setitem(r, "dwyj", dec(rate));
    cargo.setitem(r, "jflc", dec(km));
    cargo.setitem(r, "sjje", dec(sjje));
    cargo.setitem(r, "sfhs", "1");
    cargo.setitem(r, "bhsje", dec(bhsje));
    return r;
}

void InvoiceStores::datedNow()
{
    const rt::DateTime now = rt::DateTime::now();
    header.setitem(1, "kprq", rt::DateTime(now.date(), rt::Time()));
    header.setitem(1, "kpsj", rt::DateTime(now.date(), rt::Time(now.time().hour(), now.time().minute(),
                                                                now.time().second())));
}
