#include "services/table_directory.h"

#include "services/module_globals.h"

#include <mutex>

namespace svc {
namespace {

constexpr FieldDef kTa000101[] = {
    {"jddm", "VARCHAR(100)", true, true, false, "机打代码"},
    {"jdhm", "VARCHAR(100)", true, true, false, "机打号码"},
    {"jqbh", "VARCHAR(100)", false, false, true, "机器编号"},
    {"kprq", "TIMESTAMP", false, false, false, "开票日期"},
    {"kpsj", "TIMESTAMP", false, false, false, "开票时间"},
    {"skm", "VARCHAR(255)", false, false, false, "密码区"},
    {"shrmc", "VARCHAR(255)", false, false, true, "收货人名称"},
    {"shrdm", "VARCHAR(100)", false, false, true, "收货人代码"},
    {"fhrmc", "VARCHAR(255)", false, false, true, "发货人名称"},
    {"fhrdm", "VARCHAR(100)", false, false, true, "发货人代码"},
    {"spfmc", "VARCHAR(255)", false, false, true, "受票方名称"},
    {"spfdm", "VARCHAR(100)", false, false, true, "受票方代码"},
    {"cyrmc", "VARCHAR(255)", false, false, true, "承运人名称"},
    {"cyrdm", "VARCHAR(100)", false, false, true, "承运人代码"},
    {"dkdwmc", "VARCHAR(255)", false, false, true, "代开单位名称"},
    {"dkdwdm", "VARCHAR(100)", false, false, true, "代开单位代码"},
    {"swjgmc", "VARCHAR(255)", false, false, true, "税务机关名称"},
    {"swjgdm", "VARCHAR(100)", false, false, true, "税务机关代码"},
    {"qyd", "VARCHAR(255)", false, false, true, "起运地"},
    {"jyd", "VARCHAR(255)", false, false, true, "经由地"},
    {"ddd", "VARCHAR(255)", false, false, true, "到达地"},
    {"dz", "VARCHAR(255)", false, false, true, "起运地、经由、到达地"},
    {"qtxm1", "VARCHAR(255)", false, false, false, "其他项目１"},
    {"qtxm2", "VARCHAR(255)", false, false, false, "其他项目２"},
    {"xmje1", "CURRENCY", false, false, false, "项目金额１"},
    {"xmje2", "CURRENCY", false, false, false, "项目金额２"},
    {"hjje", "CURRENCY", false, false, false, "合计金额"},
    {"slv", "DOUBLE", false, false, false, "税率"},
    {"se", "CURRENCY", false, false, false, "税额"},
    {"jshj", "CURRENCY", false, false, false, "价税合计"},
    {"czch", "VARCHAR(255)", false, false, true, "车种车号"},
    {"ccdw", "VARCHAR(255)", false, false, true, "车船吨位"},
    {"bz", "VARCHAR(255)", false, false, false, "备注"},
    {"skr", "VARCHAR(100)", false, false, true, "收款人"},
    {"fhr", "VARCHAR(100)", false, false, true, "复核人"},
    {"kpr", "VARCHAR(100)", false, false, false, "开票人"},
    {"wspzhm", "VARCHAR(255)", false, false, true, "完税凭证号码"},
    {"tzdh", "VARCHAR(255)", false, false, true, "通知单号"},
    {"dkbz", "VARCHAR(20)", false, false, false, "抵扣标志"},
    {"fpbz", "VARCHAR(20)", false, false, false, "发票标志"},
    {"fplx", "VARCHAR(20)", false, false, false, "发票类型"},
    {"kplx", "VARCHAR(20)", false, false, false, "开票类型"},
    {"zfrq", "TIMESTAMP", false, false, false, "作废日期"},
    {"zfsj", "TIMESTAMP", false, false, false, "作废时间"},
    {"zfr", "VARCHAR(100)", false, false, false, "作废人"},
    {"tpdm", "VARCHAR(100)", false, false, false, "退票代码"},
    {"tphm", "VARCHAR(100)", false, false, false, "退票号码"},
    {"fpbm", "INTEGER", false, false, false, "发票编码"},
    {"xzbz", "VARCHAR(20)", false, false, false, "选择标志"},
    {"string1", "VARCHAR(255)", false, false, false, "字符串１"},
    {"string2", "VARCHAR(255)", false, false, false, "字符串２"},
    {"string3", "VARCHAR(255)", false, false, false, "字符串３"},
    {"string4", "VARCHAR(255)", false, false, false, "字符串４"},
    {"string5", "VARCHAR(255)", false, false, false, "字符串５"},
    {"numeric1", "CURRENCY", false, false, false, "数值１"},
    {"numeric2", "CURRENCY", false, false, false, "数值２"},
    {"numeric3", "CURRENCY", false, false, false, "数值３"},
    {"date1", "TIMESTAMP", false, false, false, "日期１"},
    {"date2", "TIMESTAMP", false, false, false, "日期２"},
    {"date3", "TIMESTAMP", false, false, false, "日期３"},
    {"skm0", "LONGBINARY", false, false, false, "税控码"},
    {"hzjym0", "LONGBINARY", false, false, false, "汉字校验码"},
    {"fpmx", "LONGBINARY", false, false, false, "数据明细"},
};

constexpr FieldDef kTa000102[] = {
    {"jddm", "VARCHAR(100)", true, true, false, "机打代码"},
    {"jdhm", "VARCHAR(100)", true, true, false, "机打号码"},
    {"xh", "INTEGER", true, true, false, "序号"},
    {"xmmc", "VARCHAR(255)", false, false, true, "项目名称"},
    {"sjje", "CURRENCY", false, false, false, "实际金额"},
    {"sfhs", "VARCHAR(20)", false, false, false, "是否含税"},
    {"bhsje", "CURRENCY", false, false, false, "不含税金额"},
};

constexpr FieldDef kTa000103[] = {
    {"jddm", "VARCHAR(100)", true, true, false, "机打代码"},
    {"jdhm", "VARCHAR(100)", true, true, false, "机打号码"},
    {"xh", "INTEGER", true, true, false, "序号"},
    {"xmmc", "VARCHAR(255)", false, false, true, "项目名称"},
    {"sl_zl", "CURRENCY", false, false, false, "数量（重量）"},
    {"dwyj", "CURRENCY", false, false, false, "单位运价"},
    {"jflc", "CURRENCY", false, false, false, "计费里程"},
    {"sjje", "CURRENCY", false, false, false, "实际金额"},
    {"sfhs", "VARCHAR(20)", false, false, false, "是否含税"},
    {"bhsje", "CURRENCY", false, false, false, "不含税金额"},
};

constexpr FieldDef kTn000201[] = {
    {"kpfdm", "VARCHAR(40)", true, true, false, "开票方代码"},
    {"bm", "VARCHAR(30)", true, true, false, "项目编码"},
    {"pyjm", "VARCHAR(60)", false, false, false, "拼音简码"},
    {"nsrmc", "VARCHAR(255)", false, false, false, "纳税人名称"},
    {"nsrdm", "VARCHAR(40)", false, false, false, "纳税人代码"},
    {"syrq", "TIMESTAMP", false, false, false, "最近使用日期"},
    {"sycs", "CURRENCY", false, false, false, "使用次数"},
    {"xzbz", "CHAR(1)", false, false, false, "选择标志"},
};

constexpr FieldDef kTn000203[] = {
    {"kpfdm", "VARCHAR(40)", true, true, false, "开票方代码"},
    {"xmlx", "VARCHAR(30)", true, true, false, "项目类型"},
    {"bm", "VARCHAR(30)", true, true, false, "项目编码"},
    {"pyjm", "VARCHAR(60)", false, false, false, "拼音简码"},
    {"xmmc", "VARCHAR(255)", false, false, false, "项目名称"},
    {"syrq", "TIMESTAMP", false, false, false, "最近使用日期"},
    {"sycs", "CURRENCY", false, false, false, "使用次数"},
    {"xzbz", "CHAR(1)", false, false, false, "选择标志"},
};

// The register is shared with the frame's database service; its layout is
// fixed by the files already in use.
constexpr FieldDef kTn000001[] = {
    {"tablename", "VARCHAR(255)", true, true, false, "表名"},
    {"explain", "VARCHAR(255)", false, false, false, "表名含义"},
    {"version", "INTEGER", false, false, false, "版本号"},
    {"use", "CHAR(1)", false, false, false, "是否使用"},
    {"visible", "CHAR(1)", false, false, false, "是否可见"},
};

const TableDef kTables[] = {
    {"ta000101", "－－主表", true, 1, kTa000101},
    {"ta000102", "－－子表１", true, 1, kTa000102},
    {"ta000103", "－－子表２", true, 1, kTa000103},
    {"tn000201", "系统－－纳税人信息\t", false, 1, kTn000201},
    {"tn000203", "系统－－项目分类信息", false, 1, kTn000203},
};

void registerLayouts()
{
    static std::once_flag once;
    std::call_once(once, [] {
        using rt::ColumnDef;
        rt::registerDef(rt::makeDef(rt::DataWindowDef{
            .name = "d_database_table",
            .columns = {ColumnDef::integer("number"), ColumnDef::text("tablename", 255),
                        ColumnDef::text("explain", 255), ColumnDef::integer("version"),
                        ColumnDef::text("use", 255), ColumnDef::text("visible", 255),
                        ColumnDef::text("other", 255)},
        }));
        rt::registerDef(rt::makeDef(rt::DataWindowDef{
            .name = "d_database_field",
            .columns = {ColumnDef::integer("number"), ColumnDef::text("fieldname", 255),
                        ColumnDef::text("fieldtype", 255), ColumnDef::text("fieldkey", 255),
                        ColumnDef::text("fieldnull", 255), ColumnDef::text("encrypt", 255),
                        ColumnDef::text("use", 255), ColumnDef::text("visible", 255),
                        ColumnDef::text("explain", 255), ColumnDef::text("other", 255)},
        }));
    });
}

} // namespace

std::span<const TableDef> moduleTables() { return kTables; }

namespace {
// The statistics read invoice headers by their issue date; the sums per issue
// date and the time pattern read everything they need from the two covering
// indexes without visiting the rows.
constexpr IndexDef kIndexes[] = {
    {"ta000101_kprq", "ta000101", "kprq"},
    {"ta000101_kprq_sums", "ta000101", "kprq, fpbz, hjje, se, jshj"},
    {"ta000101_kprq_time", "ta000101", "kprq, kpsj, hjje, fpbz"},
};
} // namespace

std::span<const IndexDef> moduleIndexes() { return kIndexes; }

std::string createIndexSql(const IndexDef& index)
{
    return std::string("CREATE INDEX IF NOT EXISTS ") + index.name + " ON " + index.table + " (" + index.columns + ")";
}

std::span<const FieldDef> TableDirectory::columnsOf(std::string_view table) const
{
    auto upper = [](std::string_view v) {
        std::string u(v);
        for (char& c : u)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        return u;
    };
    for (const TableDef& t : columnLists) {
        if (namesIgnoreCase ? upper(table) == upper(t.name) : table == t.name)
            return t.fields;
    }
    return {};
}

const TableDirectory& moduleDirectory()
{
    static const TableDirectory d{kTables, kTables, false, "1", "系统软件版本低于当前数据库版本！", kIndexes};
    return d;
}

std::span<const FieldDef> moduleTableFields(std::string_view table)
{
    for (const TableDef& t : kTables)
        if (table == t.name)
            return t.fields;
    return {};
}

std::string tableExplain(const TableDef& t)
{
    return t.prefixWithModuleName ? gs_fpmc + t.explainSuffix : std::string(t.explainSuffix);
}

std::span<const FieldDef> registerFields() { return kTn000001; }

std::string createTableSql(std::string_view table, const std::vector<FieldRow>& rows)
{
    if (rows.empty())
        return {};
    std::string sql = "create table ";
    sql += table;
    sql += " (";
    std::string keys;
    for (const FieldRow& r : rows) {
        sql += '\t';
        sql += r.name;
        sql += ' ';
        sql += r.type;
        sql += (r.notNull && *r.notNull == "0") ? "," : " not null,";
        if (r.key && *r.key != "0") {
            if (!keys.empty())
                keys += ',';
            keys += r.name;
        }
    }
    sql += "\tconstraint PK_";
    sql += table;
    sql += " primary key (";
    sql += keys;
    sql += "));";
    return sql;
}

std::string createTableSql(std::string_view table, std::span<const FieldDef> fields)
{
    std::vector<FieldRow> rows;
    for (const FieldDef& f : fields)
        rows.push_back({f.name, f.type, f.key ? "1" : "0", f.notNull ? "1" : "0"});
    return createTableSql(table, rows);
}

rt::DataWindowDefPtr d_database_table()
{
    registerLayouts();
    return rt::findDef("d_database_table");
}

rt::DataWindowDefPtr d_database_field()
{
    registerLayouts();
    return rt::findDef("d_database_field");
}

int typeWidth(std::string_view type)
{
    const auto open = type.find('('), close = type.find(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close <= open + 1) return 0;
    int w = 0;
    for (char c : type.substr(open + 1, close - open - 1)) {
        if (c < '0' || c > '9') return 0;
        w = w * 10 + (c - '0');
    }
    return w;
}

} // namespace svc
