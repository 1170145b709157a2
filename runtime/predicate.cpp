#include "runtime/predicate.h"

#include "runtime/dwdef.h"
#include "runtime/expression.h"

namespace rt {

struct Predicate::Node {
    Op op = Op::True;
    std::string column;
    Value value;
    std::string text;
    std::shared_ptr<const Node> a, b;
};

// The bound form: column indices resolved, values converted once.
struct Predicate::Bound {
    Op op = Op::True;
    int col = -1;
    Value value;
    std::string text;
    std::shared_ptr<const Bound> a, b;
};

namespace {
std::shared_ptr<const Predicate::Node> leaf(Predicate::Op op, std::string column, Value v = {}, std::string text = {})
{
    auto n = std::make_shared<Predicate::Node>();
    n->op = op;
    n->column = std::move(column);
    n->value = std::move(v);
    n->text = std::move(text);
    return n;
}

std::shared_ptr<const Predicate::Node> combine(Predicate::Op op, std::shared_ptr<const Predicate::Node> a,
                                               std::shared_ptr<const Predicate::Node> b)
{
    auto n = std::make_shared<Predicate::Node>();
    n->op = op;
    n->a = std::move(a);
    n->b = std::move(b);
    return n;
}

const char* opText(Predicate::Op op)
{
    switch (op) {
    case Predicate::Op::Eq:
        return "=";
    case Predicate::Op::Ne:
        return "<>";
    case Predicate::Op::Lt:
        return "<";
    case Predicate::Op::Le:
        return "<=";
    case Predicate::Op::Gt:
        return ">";
    case Predicate::Op::Ge:
        return ">=";
    case Predicate::Op::Contains:
        return "contains";
    case Predicate::Op::StartsWith:
        return "starts with";
    default:
        return "";
    }
}

std::string nodeText(const Predicate::Node& n)
{
    using Op = Predicate::Op;
    switch (n.op) {
    case Op::True:
        return "true";
    case Op::IsNull:
        return "isnull(" + n.column + ")";
    case Op::NotNull:
        return "not isnull(" + n.column + ")";
    case Op::Contains:
    case Op::StartsWith:
        return n.column + " " + opText(n.op) + " '" + n.text + "'";
    case Op::And:
        return "(" + nodeText(*n.a) + " and " + nodeText(*n.b) + ")";
    case Op::Or:
        return "(" + nodeText(*n.a) + " or " + nodeText(*n.b) + ")";
    case Op::Not:
        return "not " + nodeText(*n.a);
    default:
        return n.column + " " + opText(n.op) + " " +
               (n.value.isNull() ? std::string("null") : "'" + n.value.toString() + "'");
    }
}

std::shared_ptr<const Predicate::Bound> bindNode(const Predicate::Node& n, const DataWindowDef& def, std::string* error)
{
    using Op = Predicate::Op;
    auto b = std::make_shared<Predicate::Bound>();
    b->op = n.op;
    switch (n.op) {
    case Op::True:
        return b;
    case Op::And:
    case Op::Or:
        b->a = bindNode(*n.a, def, error);
        b->b = bindNode(*n.b, def, error);
        return b->a && b->b ? b : nullptr;
    case Op::Not:
        b->a = bindNode(*n.a, def, error);
        return b->a ? b : nullptr;
    default:
        break;
    }
    b->col = def.columnIndex(n.column);
    if (b->col < 0) {
        if (error) *error = "Unknown column " + n.column;
        return nullptr;
    }
    if (n.op == Op::Contains || n.op == Op::StartsWith) {
        b->text = n.text;
        return b;
    }
    if (n.op == Op::IsNull || n.op == Op::NotNull) return b;
    auto converted = n.value.convertTo(def.columns[b->col].type);
    if (!converted) {
        if (error) *error = "Value does not fit column " + n.column;
        return nullptr;
    }
    b->value = std::move(*converted);
    return b;
}
} // namespace

Predicate::Predicate()
    : node_(leaf(Op::True, {}))
{}

Predicate::Op Predicate::op() const { return node_->op; }

std::string Predicate::toString() const { return nodeText(*node_); }

std::shared_ptr<const Predicate::Bound> Predicate::bind(const DataWindowDef& def, std::string* error) const
{
    return bindNode(*node_, def, error);
}

std::optional<bool> Predicate::test(const Bound& b, const std::vector<Value>& row)
{
    switch (b.op) {
    case Op::True:
        return true;
    case Op::And: {
        auto x = test(*b.a, row);
        if (x && !*x) return false;
        auto y = test(*b.b, row);
        if (y && !*y) return false;
        if (x && y) return true;
        return std::nullopt;
    }
    case Op::Or: {
        auto x = test(*b.a, row);
        if (x && *x) return true;
        auto y = test(*b.b, row);
        if (y && *y) return true;
        if (x && y) return false;
        return std::nullopt;
    }
    case Op::Not: {
        auto x = test(*b.a, row);
        if (!x) return std::nullopt;
        return !*x;
    }
    case Op::IsNull:
        return row[b.col].isNull();
    case Op::NotNull:
        return !row[b.col].isNull();
    case Op::Contains:
    case Op::StartsWith: {
        const Value& v = row[b.col];
        if (v.isNull()) return std::nullopt;
        std::string own;
        const std::string* s;
        if (v.isString()) {
            s = &std::get<std::string>(v.storage());
        } else {
            own = v.toString();
            s = &own;
        }
        if (b.op == Op::StartsWith) return s->compare(0, b.text.size(), b.text) == 0 && s->size() >= b.text.size();
        return s->find(b.text) != std::string::npos;
    }
    default:
        break;
    }
    const Value& cell = row[b.col];
    if (cell.isNull()) return std::nullopt;
    std::optional<int> c;
    // Cells hold their column's type and the bound value was converted to it, so
    // the common cases compare directly; anything else goes the general way.
    const auto& x = cell.storage();
    const auto& y = b.value.storage();
    if (x.index() == y.index()) {
        if (auto* s = std::get_if<std::string>(&x))
            c = s->compare(std::get<std::string>(y));
        else if (auto* d = std::get_if<Decimal>(&x)) {
            auto o = *d <=> std::get<Decimal>(y);
            c = o < 0 ? -1 : (o > 0 ? 1 : 0);
        } else if (auto* l = std::get_if<long long>(&x))
            c = *l < std::get<long long>(y) ? -1 : (*l > std::get<long long>(y) ? 1 : 0);
    }
    if (!c) c = compareValues(cell, b.value);
    if (!c) return std::nullopt;
    switch (b.op) {
    case Op::Eq:
        return *c == 0;
    case Op::Ne:
        return *c != 0;
    case Op::Lt:
        return *c < 0;
    case Op::Le:
        return *c <= 0;
    case Op::Gt:
        return *c > 0;
    case Op::Ge:
        return *c >= 0;
    default:
        return std::nullopt;
    }
}

Predicate operator&&(const Predicate& a, const Predicate& b)
{
    return Predicate(combine(Predicate::Op::And, a.node(), b.node()));
}
Predicate operator||(const Predicate& a, const Predicate& b)
{
    return Predicate(combine(Predicate::Op::Or, a.node(), b.node()));
}
Predicate operator!(const Predicate& a) { return Predicate(combine(Predicate::Op::Not, a.node(), nullptr)); }

namespace pred {
Predicate eq(std::string c, Value v) { return Predicate(leaf(Predicate::Op::Eq, std::move(c), std::move(v))); }
Predicate ne(std::string c, Value v) { return Predicate(leaf(Predicate::Op::Ne, std::move(c), std::move(v))); }
Predicate lt(std::string c, Value v) { return Predicate(leaf(Predicate::Op::Lt, std::move(c), std::move(v))); }
Predicate le(std::string c, Value v) { return Predicate(leaf(Predicate::Op::Le, std::move(c), std::move(v))); }
Predicate gt(std::string c, Value v) { return Predicate(leaf(Predicate::Op::Gt, std::move(c), std::move(v))); }
Predicate ge(std::string c, Value v) { return Predicate(leaf(Predicate::Op::Ge, std::move(c), std::move(v))); }
Predicate contains(std::string c, std::string t)
{
    return Predicate(leaf(Predicate::Op::Contains, std::move(c), {}, std::move(t)));
}
Predicate startsWith(std::string c, std::string t)
{
    return Predicate(leaf(Predicate::Op::StartsWith, std::move(c), {}, std::move(t)));
}
Predicate isNull(std::string c) { return Predicate(leaf(Predicate::Op::IsNull, std::move(c))); }
Predicate notNull(std::string c) { return Predicate(leaf(Predicate::Op::NotNull, std::move(c))); }
Predicate always() { return Predicate(); }
} // namespace pred

} // namespace rt
