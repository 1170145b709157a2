#pragma once
// The built-in definitions of the module program's own tables, and the two
// row formats in which the database service hands them out:
//   d_database_table  number, tablename, explain, version, use, visible, other
//   d_database_field  number, fieldname, fieldtype, fieldkey, fieldnull,
//                     encrypt, use, visible, explain, other
// Both are external layouts (no select); their definitions are registered by
// name the first time one of the functions below runs.
#include "runtime/dwdef.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace svc {

struct FieldDef {
    const char* name;
    const char* type;       // DDL type word with width ("VARCHAR(100)", "CURRENCY")
    bool key;
    bool notNull;
    bool encrypt;
    const char* explain;    // caption
};

struct TableDef {
    const char* name;
    const char* explainSuffix;   // appended to gs_fpmc for the invoice tables
    bool prefixWithModuleName;   // explanation = gs_fpmc + explainSuffix
    long version;
    std::span<const FieldDef> fields;
};

// One program's directory: its table list and the tables whose columns it
// knows (the list's tables and perhaps the register), with what differs
// between the programs' services.
// Indexes the database service keeps beside the module's tables: created
// with their table and on every start where one is missing.
struct IndexDef {
    const char* name;
    const char* table;
    const char* columns;    // "kprq" or "kprq, fpbz"
};
// The creation text of an index ("CREATE INDEX IF NOT EXISTS ...").
std::string createIndexSql(const IndexDef& index);
// The module's indexes (those of moduleDirectory()).
std::span<const IndexDef> moduleIndexes();


struct TableDirectory {
    std::span<const TableDef> tables;        // the table list, in order
    std::span<const TableDef> columnLists;   // tried in this order by name
    bool namesIgnoreCase;                    // column lists found regardless of letter case
    const char* tableVisible;                // the list rows' visible flag
    const char* newerDatabaseText;           // a table registered at a higher version
    std::span<const IndexDef> indexes{};     // kept beside the tables
    std::span<const FieldDef> columnsOf(std::string_view table) const;
};

// The module program's directory.
const TableDirectory& moduleDirectory();

// The module's five tables in list order.
std::span<const TableDef> moduleTables();
// The columns of one table (exact name, letter case counts); empty for any other name.
std::span<const FieldDef> moduleTableFields(std::string_view table);
// The width a column type declares ("VARCHAR(255)" -> 255); 0 when none.
int typeWidth(std::string_view type);
// Explanation text of a table as the list gives it at this moment (reads gs_fpmc).
std::string tableExplain(const TableDef& t);

// Columns of the version register tn000001.
std::span<const FieldDef> registerFields();

// The creation text of a table from its column rows, in row order: a tab
// before every column and before the constraint, " not null," unless the
// row's fieldnull is "0", and in the constraint the fieldname of every row
// whose fieldkey is neither "0" nor null, joined by "," without blanks.
// Values enter the text as they are. Empty for no rows.
struct FieldRow {
    std::string name;
    std::string type;
    std::optional<std::string> key;
    std::optional<std::string> notNull;
};
std::string createTableSql(std::string_view table, const std::vector<FieldRow>& rows);
// The same for built-in field definitions.
std::string createTableSql(std::string_view table, std::span<const FieldDef> fields);

rt::DataWindowDefPtr d_database_table();
rt::DataWindowDefPtr d_database_field();

} // namespace svc
