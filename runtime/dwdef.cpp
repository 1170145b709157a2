#include "runtime/dwdef.h"

#include <map>
#include <mutex>

namespace rt {

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

std::string ColumnDef::dbTable() const {
    auto dot = dbName.rfind('.');
    return dot == std::string::npos ? std::string() : dbName.substr(0, dot);
}

std::string ColumnDef::dbColumn() const {
    auto dot = dbName.rfind('.');
    return dot == std::string::npos ? dbName : dbName.substr(dot + 1);
}

int DataWindowDef::columnIndex(std::string_view col) const {
    for (size_t i = 0; i < columns.size(); ++i)
        if (sameName(columns[i].name, col)) return static_cast<int>(i);
    return -1;
}

const ObjectDef* DataWindowDef::findObject(std::string_view objName) const {
    for (const auto& o : objects)
        if (sameName(o.name, objName)) return &o;
    return nullptr;
}

ObjectDef* DataWindowDef::findObject(std::string_view objName) {
    for (auto& o : objects)
        if (sameName(o.name, objName)) return &o;
    return nullptr;
}

const BandDef* DataWindowDef::findBand(std::string_view band) const {
    for (const auto& b : bands)
        if (sameName(b.name, band)) return &b;
    return nullptr;
}

bool DataWindowDef::isKeyed() const {
    if (updateTable.empty()) return false;
    for (const auto& c : columns)
        if (c.key) return true;
    return false;
}

namespace {
struct Registry {
    std::mutex mutex;
    std::map<std::string, DataWindowDefPtr, std::less<>> defs;
};
Registry& registry() {
    static Registry r;
    return r;
}
std::string lowered(std::string_view s) {
    std::string out(s);
    for (auto& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}
} // namespace

void registerDef(DataWindowDefPtr def) {
    if (!def) return;
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    r.defs[lowered(def->name)] = std::move(def);
}

DataWindowDefPtr findDef(std::string_view name) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.defs.find(lowered(name));
    return it == r.defs.end() ? nullptr : it->second;
}

} // namespace rt
