// Evaluation of compiled expressions, row by row, with the aggregates of a
// pass computed once per range.
#include "runtime/expression_tree.h"

#include "runtime/text.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rt {

using namespace expr;

// ---------------------------------------------------------------------------
// Evaluation

namespace {

// A result on its way up the tree: either a value of its own or a reference to
// a cell or literal, so that comparing a text column copies no text.
struct R {
    Value own;
    const Value* ref = nullptr;
    const Value& get() const { return ref ? *ref : own; }
    Value take() && { return ref ? *ref : std::move(own); }
};

R ownR(Value v)
{
    R r;
    r.own = std::move(v);
    return r;
}
R refR(const Value& v)
{
    R r;
    r.ref = &v;
    return r;
}
R boolR(std::optional<bool> b)
{
    if (!b) return R();
    return ownR(Value(*b ? 1LL : 0LL));
}

using Node = Expression::Node;
using Kind = Node::Kind;

const Value kNull;

} // namespace

struct ExprEvaluator {
    ExprEvaluation& pass;
    const std::vector<Node>& nodes;
    const ExprContext& ctx;

    R eval(int index, long row)
    {
        const Node& n = nodes[index];
        switch (n.kind) {
        case Kind::Literal:
        case Kind::Boolean:
            return refR(n.literal);
        case Kind::Column: {
            long r = row + n.offset;
            if (r < 1 || r > ctx.rowCount()) return R();
            return refR(ctx.item(r, n.column));
        }
        case Kind::Neg: {
            R v = eval(n.args[0], row);
            const Value& x = v.get();
            switch (numKind(x)) {
            case NumKind::Long: {
                long long i = std::get<long long>(x.storage());
                if (i != std::numeric_limits<long long>::min()) return ownR(Value(-i));
                return ownR(Value(-Decimal(i)));
            }
            case NumKind::Dec:
                return ownR(Value(-std::get<Decimal>(x.storage())));
            case NumKind::Real:
                return ownR(Value(-std::get<double>(x.storage())));
            default:
                return R();
            }
        }
        case Kind::Not: {
            auto t = truth(eval(n.args[0], row).get());
            return boolR(t ? std::optional<bool>(!*t) : std::nullopt);
        }
        case Kind::And: {
            auto a = truth(eval(n.args[0], row).get());
            if (a && !*a) return boolR(false);
            auto b = truth(eval(n.args[1], row).get());
            if (b && !*b) return boolR(false);
            if (!a || !b) return R();
            return boolR(true);
        }
        case Kind::Or: {
            auto a = truth(eval(n.args[0], row).get());
            if (a && *a) return boolR(true);
            auto b = truth(eval(n.args[1], row).get());
            if (b && *b) return boolR(true);
            if (!a || !b) return R();
            return boolR(false);
        }
        case Kind::Binary: {
            R a = eval(n.args[0], row);
            R b = eval(n.args[1], row);
            if (n.op >= Op::Eq) {
                auto c = compareValues(a.get(), b.get());
                if (!c) return R();
                switch (n.op) {
                case Op::Eq:
                    return boolR(*c == 0);
                case Op::Ne:
                    return boolR(*c != 0);
                case Op::Lt:
                    return boolR(*c < 0);
                case Op::Gt:
                    return boolR(*c > 0);
                case Op::Le:
                    return boolR(*c <= 0);
                default:
                    return boolR(*c >= 0);
                }
            }
            return ownR(arithmetic(n.op, a.get(), b.get()));
        }
        case Kind::Like: {
            R a = eval(n.args[0], row);
            R p = eval(n.args[1], row);
            if (a.get().isNull() || p.get().isNull()) return R();
            bool m;
            if (a.get().isString() && p.get().isString())
                m = likeBytes(std::get<std::string>(a.get().storage()), std::get<std::string>(p.get().storage()));
            else
                m = likeBytes(expressionText(a.get()), expressionText(p.get()));
            return boolR(m != n.negate);
        }
        case Kind::In: {
            R a = eval(n.args[0], row);
            if (a.get().isNull()) return R();
            bool sawNull = false;
            for (size_t i = 1; i < n.args.size(); ++i) {
                R b = eval(n.args[i], row);
                auto c = compareValues(a.get(), b.get());
                if (!c)
                    sawNull = true;
                else if (*c == 0)
                    return boolR(!n.negate);
            }
            if (sawNull) return R();
            return boolR(n.negate);
        }
        case Kind::Between: {
            R a = eval(n.args[0], row);
            R lo = eval(n.args[1], row);
            R hi = eval(n.args[2], row);
            auto c1 = compareValues(a.get(), lo.get());
            auto c2 = compareValues(a.get(), hi.get());
            if (!c1 || !c2) return R();
            bool in = *c1 >= 0 && *c2 <= 0;
            return boolR(in != n.negate);
        }
        case Kind::Call:
            return call(n, row);
        case Kind::Aggregate:
            return ownR(aggregate(n, row));
        }
        return R();
    }

    Value value(int index, long row) { return eval(index, row).take(); }

    R call(const Node& n, long row)
    {
        auto arg = [&](size_t i) { return eval(n.args[i], row); };
        switch (n.fn) {
        case Fn::If: {
            auto c = truth(arg(0).get());
            return arg(c && *c ? 1 : 2);
        }
        case Fn::IsNull:
            return boolR(arg(0).get().isNull());
        case Fn::GetRow:
            return ownR(Value(static_cast<long long>(row)));
        case Fn::CurrentRow:
            return ownR(Value(static_cast<long long>(ctx.currentRow())));
        case Fn::RowCount:
            return ownR(Value(static_cast<long long>(ctx.rowCount())));
        case Fn::Page:
            return ownR(Value(static_cast<long long>(ctx.page(row))));
        case Fn::PageCount:
            return ownR(Value(static_cast<long long>(ctx.pageCount())));
        case Fn::Today:
            return ownR(Value(Date::today()));
        case Fn::Now:
            return ownR(Value(Time::now()));
        case Fn::Bitmap: {
            R v = arg(0);
            if (v.get().isNull()) return R();
            return ownR(Value(expressionText(v.get())));
        }
        default:
            break;
        }
        // The remaining functions give null when any argument is null.
        std::vector<R> a;
        a.reserve(n.args.size());
        for (size_t i = 0; i < n.args.size(); ++i) {
            a.push_back(arg(i));
            if (a.back().get().isNull()) return R();
        }
        try {
            return ownR(callStrict(n.fn, a));
        } catch (const std::exception&) {
            return R();
        }
    }

    static const std::string& textOf(const R& r, std::string& scratch)
    {
        if (r.get().isString()) return std::get<std::string>(r.get().storage());
        scratch = expressionText(r.get());
        return scratch;
    }

    Value callStrict(Fn fn, const std::vector<R>& a)
    {
        std::string s0, s1;
        auto num = [&](size_t i) { return wholeNumber(a[i].get()); };
        switch (fn) {
        case Fn::Len:
            return Value(static_cast<long long>(rt::len(textOf(a[0], s0))));
        case Fn::LenA:
            return Value(static_cast<long long>(rt::lena(textOf(a[0], s0))));
        case Fn::Mid:
        case Fn::MidA: {
            auto start = num(1);
            if (!start) return Value();
            long long count = -1;
            if (a.size() > 2) {
                auto c = num(2);
                if (!c) return Value();
                count = *c;
            }
            return fn == Fn::Mid ? Value(rt::mid(textOf(a[0], s0), *start, count))
                                 : Value(rt::mida(textOf(a[0], s0), *start, count));
        }
        case Fn::Left:
        case Fn::Right: {
            auto c = num(1);
            if (!c) return Value();
            return fn == Fn::Left ? Value(rt::left(textOf(a[0], s0), *c)) : Value(rt::right(textOf(a[0], s0), *c));
        }
        case Fn::Pos: {
            long long start = 1;
            if (a.size() > 2) {
                auto st = num(2);
                if (!st) return Value();
                start = *st;
            }
            return Value(static_cast<long long>(rt::pos(textOf(a[0], s0), textOf(a[1], s1), start)));
        }
        case Fn::Trim:
            return Value(rt::trim(textOf(a[0], s0)));
        case Fn::Upper:
            return Value(rt::upper(textOf(a[0], s0)));
        case Fn::Lower:
            return Value(rt::lower(textOf(a[0], s0)));
        case Fn::Fill: {
            auto c = num(1);
            if (!c) return Value();
            return Value(rt::fill(textOf(a[0], s0), *c));
        }
        case Fn::Space: {
            auto c = num(0);
            if (!c) return Value();
            return Value(rt::space(*c));
        }
        case Fn::String:
            return stringOf(a);
        case Fn::Number:
        case Fn::Dec: {
            const Value& v = a[0].get();
            if (v.isNumeric()) return Value(asDecimal(v));
            if (v.isString()) return Value(Decimal::fromString(std::get<std::string>(v.storage())));
            return Value();
        }
        case Fn::Integer:
            return toIntegerOfRange(a[0].get(), -32768, 32767);
        case Fn::Long:
            return toIntegerOfRange(a[0].get(), -2147483648LL, 2147483647LL);
        case Fn::Real: {
            const Value& v = a[0].get();
            if (!v.isNumeric() && !v.isString()) return Value();
            return Value(asDouble(v));
        }
        case Fn::Date: {
            if (a.size() == 3) {
                auto y = num(0), m = num(1), d = num(2);
                if (!y || !m || !d || !Date::isValid(static_cast<int>(*y), static_cast<int>(*m), static_cast<int>(*d)))
                    return Value();
                return Value(rt::Date(static_cast<int>(*y), static_cast<int>(*m), static_cast<int>(*d)));
            }
            if (a.size() != 1) return Value();
            auto d = toDateValue(a[0].get());
            return d ? Value(*d) : Value();
        }
        case Fn::DateTime: {
            const Value& v = a[0].get();
            if (a.size() == 2) {
                auto d = toDateValue(v);
                const Value& t = a[1].get();
                std::optional<rt::Time> tm;
                if (auto p = std::get_if<rt::Time>(&t.storage()))
                    tm = *p;
                else if (t.isString())
                    tm = rt::Time::parse(std::get<std::string>(t.storage()));
                if (!d || !tm) return Value();
                return Value(rt::DateTime(*d, *tm));
            }
            if (auto p = std::get_if<rt::DateTime>(&v.storage())) return Value(*p);
            if (auto p = std::get_if<rt::Date>(&v.storage())) return Value(rt::DateTime(*p, rt::Time()));
            if (v.isString()) {
                auto dt = rt::DateTime::parse(std::get<std::string>(v.storage()));
                return dt ? Value(*dt) : Value();
            }
            return Value();
        }
        case Fn::Time: {
            if (a.size() >= 2) {
                auto h = num(0), m = num(1);
                long long s = 0;
                if (a.size() == 3) {
                    auto sec = num(2);
                    if (!sec) return Value();
                    s = *sec;
                }
                if (!h || !m || *h < 0 || *h > 23 || *m < 0 || *m > 59 || s < 0 || s > 59) return Value();
                return Value(rt::Time(static_cast<int>(*h), static_cast<int>(*m), static_cast<int>(s)));
            }
            const Value& v = a[0].get();
            if (auto p = std::get_if<rt::Time>(&v.storage())) return Value(*p);
            if (auto p = std::get_if<rt::DateTime>(&v.storage())) return Value(p->time());
            if (v.isString()) {
                auto t = rt::Time::parse(std::get<std::string>(v.storage()));
                return t ? Value(*t) : Value();
            }
            return Value();
        }
        case Fn::Year:
        case Fn::Month:
        case Fn::Day: {
            auto d = toDateValue(a[0].get());
            if (!d) return Value();
            return Value(static_cast<long long>(fn == Fn::Year ? d->year() : fn == Fn::Month ? d->month() : d->day()));
        }
        case Fn::DaysAfter: {
            auto d1 = toDateValue(a[0].get()), d2 = toDateValue(a[1].get());
            if (!d1 || !d2) return Value();
            return Value(static_cast<long long>(d1->daysUntil(*d2)));
        }
        case Fn::RelativeDate: {
            auto d = toDateValue(a[0].get());
            auto k = num(1);
            if (!d || !k) return Value();
            return Value(d->addDays(static_cast<long>(*k)));
        }
        case Fn::Abs: {
            const Value& v = a[0].get();
            switch (numKind(v)) {
            case NumKind::Long: {
                long long i = std::get<long long>(v.storage());
                if (i == std::numeric_limits<long long>::min()) return Value(Decimal(i).abs());
                return Value(i < 0 ? -i : i);
            }
            case NumKind::Dec:
                return Value(std::get<Decimal>(v.storage()).abs());
            case NumKind::Real:
                return Value(std::fabs(std::get<double>(v.storage())));
            default:
                return Value();
            }
        }
        case Fn::Round:
        case Fn::Truncate: {
            const Value& v = a[0].get();
            auto places = num(1);
            if (!places || *places < -18 || *places > 18) return Value();
            int p = static_cast<int>(*places);
            switch (numKind(v)) {
            case NumKind::Long:
            case NumKind::Dec: {
                Decimal d = asDecimal(v);
                return Value(fn == Fn::Round ? d.round(p) : d.truncate(p));
            }
            case NumKind::Real: {
                double scale = std::pow(10.0, p), x = std::get<double>(v.storage()) * scale;
                return Value((fn == Fn::Round ? std::round(x) : std::trunc(x)) / scale);
            }
            default:
                return Value();
            }
        }
        case Fn::Mod: {
            const Value& x = a[0].get();
            const Value& y = a[1].get();
            NumKind kx = numKind(x), ky = numKind(y);
            if (kx == NumKind::None || ky == NumKind::None) return Value();
            if (kx == NumKind::Long && ky == NumKind::Long) {
                long long i = std::get<long long>(x.storage()), j = std::get<long long>(y.storage());
                if (j == 0) return Value();
                if (j == -1) return Value(0LL);
                return Value(i % j);
            }
            if (kx == NumKind::Real || ky == NumKind::Real) {
                double j = asDouble(y);
                if (j == 0) return Value();
                return Value(std::fmod(asDouble(x), j));
            }
            Decimal i = asDecimal(x), j = asDecimal(y);
            if (j.isZero()) return Value();
            return Value(i - j * (i / j).truncate(0));
        }
        case Fn::Max:
        case Fn::Min: {
            // The two-argument forms; the aggregates never come here.
            auto c = compareValues(a[0].get(), a[1].get());
            if (!c) return Value();
            bool first = fn == Fn::Max ? *c >= 0 : *c <= 0;
            return first ? a[0].get() : a[1].get();
        }
        default:
            return Value();
        }
    }

    Value stringOf(const std::vector<R>& a)
    {
        const Value& v = a[0].get();
        if (a.size() == 1) return Value(expressionText(v));
        std::string fmtScratch;
        const std::string& fmt = textOf(a[1], fmtScratch);
        const auto& s = v.storage();
        switch (numKind(v)) {
        case NumKind::Long:
        case NumKind::Dec:
            return Value(asDecimal(v).format(fmt));
        case NumKind::Real:
            return Value(Decimal::fromDouble(std::get<double>(s), Decimal::kMaxScale).format(fmt));
        default:
            break;
        }
        if (auto p = std::get_if<rt::Date>(&s)) return Value(p->format(fmt));
        if (auto p = std::get_if<rt::DateTime>(&s)) return Value(p->format(fmt));
        if (auto p = std::get_if<rt::Time>(&s)) return Value(p->format(fmt));
        return Value(expressionText(v));
    }

    std::pair<long, long> rangeOf(const Node& n, long row)
    {
        switch (n.range) {
        case Range::Page:
            return ctx.pageRange(row);
        case Range::Group:
            return ctx.groupRange(n.groupLevel, row);
        default:
            return {1, ctx.rowCount()};
        }
    }

    Value aggregate(const Node& n, long row)
    {
        auto [first, last] = rangeOf(n, row);
        first = std::max(first, 1L);
        last = std::min(last, ctx.rowCount());
        std::uint64_t key =
            (static_cast<std::uint64_t>(static_cast<std::uint32_t>(first)) << 32) | static_cast<std::uint32_t>(last);
        auto& cache = pass.aggregates_[static_cast<size_t>(n.slot)];
        if (auto it = cache.find(key); it != cache.end()) return it->second;
        Value result = computeAggregate(n, first, last);
        cache.emplace(key, result);
        return result;
    }

    Value computeAggregate(const Node& n, long first, long last)
    {
        if (n.fn == Fn::First || n.fn == Fn::Last) {
            if (first > last) return Value();
            return value(n.args[0], n.fn == Fn::First ? first : last);
        }
        std::vector<Value> values;
        values.reserve(last >= first ? static_cast<size_t>(last - first + 1) : 0);
        for (long r = first; r <= last; ++r) {
            Value v = value(n.args[0], r);
            if (!v.isNull()) values.push_back(std::move(v));
        }
        if (n.distinct) {
            std::stable_sort(values.begin(), values.end(),
                             [](const Value& x, const Value& y) { return compareForSort(x, y) < 0; });
            values.erase(std::unique(values.begin(), values.end(),
                                     [](const Value& x, const Value& y) { return compareForSort(x, y) == 0; }),
                         values.end());
        }
        switch (n.fn) {
        case Fn::Count:
            return Value(static_cast<long long>(values.size()));
        case Fn::Max:
        case Fn::Min: {
            const Value* best = nullptr;
            for (const auto& v : values) {
                if (!best) {
                    best = &v;
                    continue;
                }
                int c = compareForSort(v, *best);
                if (n.fn == Fn::Max ? c > 0 : c < 0) best = &v;
            }
            return best ? *best : Value();
        }
        case Fn::Sum:
        case Fn::Avg: {
            Value total(0LL);
            long long counted = 0;
            for (const auto& v : values) {
                if (!v.isNumeric()) continue;
                total = arithmetic(Op::Add, total, v);
                ++counted;
                if (total.isNull()) return Value();
            }
            if (n.fn == Fn::Sum) return total;
            if (counted == 0) return Value();
            return arithmetic(Op::Div, total, Value(counted));
        }
        default:
            return Value();
        }
    }
};

// ---------------------------------------------------------------------------
// Expression

Expression::Expression() = default;
Expression::~Expression() = default;

Value Expression::evaluate(const ExprContext& ctx, long row) const
{
    ExprEvaluation pass(*this, ctx);
    return pass.evaluate(row);
}

bool Expression::test(const ExprContext& ctx, long row) const
{
    ExprEvaluation pass(*this, ctx);
    return pass.test(row);
}

ExprEvaluation::ExprEvaluation(const Expression& expr, const ExprContext& ctx)
    : expr_(expr),
      ctx_(ctx),
      aggregates_(static_cast<size_t>(expr.aggregateCount_))
{}

Value ExprEvaluation::evaluate(long row)
{
    ExprEvaluator ev{*this, expr_.nodes_, ctx_};
    return ev.value(expr_.root_, row);
}

bool ExprEvaluation::test(long row)
{
    ExprEvaluator ev{*this, expr_.nodes_, ctx_};
    R r = ev.eval(expr_.root_, row);
    auto t = truth(r.get());
    return t && *t;
}

} // namespace rt
