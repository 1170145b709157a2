#include "runtime/dwdef.h"

#include "runtime/text.h"

#include <map>

namespace rt {

bool sameName(std::string_view a, std::string_view b) { return equalsNoCase(a, b); }

std::string ColumnDef::dbTable() const
{
    auto dot = dbName.rfind('.');
    return dot == std::string::npos ? std::string() : dbName.substr(0, dot);
}

std::string ColumnDef::dbColumn() const
{
    auto dot = dbName.rfind('.');
    return dot == std::string::npos ? dbName : dbName.substr(dot + 1);
}

int DataWindowDef::columnIndex(std::string_view col) const
{
    for (size_t i = 0; i < columns.size(); ++i)
        if (sameName(columns[i].name, col)) return static_cast<int>(i);
    return -1;
}

const ObjectDef* DataWindowDef::findObject(std::string_view objName) const
{
    for (const auto& o : objects)
        if (sameName(o.name, objName)) return &o;
    return nullptr;
}

ObjectDef* DataWindowDef::findObject(std::string_view objName)
{
    for (auto& o : objects)
        if (sameName(o.name, objName)) return &o;
    return nullptr;
}

const BandDef* DataWindowDef::findBand(std::string_view band) const
{
    for (const auto& b : bands)
        if (sameName(b.name, band)) return &b;
    return nullptr;
}

bool DataWindowDef::isKeyed() const
{
    if (updateTable.empty()) return false;
    for (const auto& c : columns)
        if (c.key) return true;
    return false;
}

namespace {
// Filled and read on the GUI thread, like the data windows that use it.
struct Registry {
    std::map<std::string, DataWindowDefPtr, std::less<>> defs;
};
Registry& registry()
{
    static Registry r;
    return r;
}
} // namespace

void registerDef(DataWindowDefPtr def)
{
    if (!def) return;
    registry().defs[lower(def->name)] = std::move(def);
}

DataWindowDefPtr findDef(std::string_view name)
{
    const auto& defs = registry().defs;
    auto it = defs.find(lower(name));
    return it == defs.end() ? nullptr : it->second;
}

} // namespace rt
