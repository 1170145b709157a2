#include "runtime/expression.h"

#include "runtime/text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace rt {

namespace {

// ---------------------------------------------------------------------------
// Small helpers

// Byte length of the UTF-8 character that starts with `c` (1 for a stray byte,
// so malformed text still advances).
size_t utf8Len(unsigned char c) {
    if (c < 0x80) return 1;
    if ((c & 0xE0) == 0xC0) return 2;
    if ((c & 0xF0) == 0xE0) return 3;
    if ((c & 0xF8) == 0xF0) return 4;
    return 1;
}

size_t nextChar(std::string_view s, size_t i) {
    return std::min(s.size(), i + utf8Len(static_cast<unsigned char>(s[i])));
}

enum class NumKind { None, Long, Dec, Real };

NumKind numKind(const Value& v) {
    const auto& s = v.storage();
    if (std::holds_alternative<long long>(s)) return NumKind::Long;
    if (std::holds_alternative<Decimal>(s)) return NumKind::Dec;
    if (std::holds_alternative<double>(s)) return NumKind::Real;
    return NumKind::None;
}

Decimal asDecimal(const Value& v) {
    const auto& s = v.storage();
    if (auto p = std::get_if<long long>(&s)) return Decimal(*p);
    if (auto p = std::get_if<Decimal>(&s)) return *p;
    if (auto p = std::get_if<double>(&s)) return Decimal::fromDouble(*p);
    if (auto p = std::get_if<std::string>(&s)) return Decimal::fromString(*p);
    return Decimal();
}

double asDouble(const Value& v) {
    const auto& s = v.storage();
    if (auto p = std::get_if<long long>(&s)) return static_cast<double>(*p);
    if (auto p = std::get_if<Decimal>(&s)) return p->toDouble();
    if (auto p = std::get_if<double>(&s)) return *p;
    if (auto p = std::get_if<std::string>(&s)) return Decimal::fromString(*p).toDouble();
    return 0;
}

template <class T>
int cmp3(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

int compareNumbers(const Value& a, const Value& b) {
    NumKind ka = numKind(a), kb = numKind(b);
    if (ka == NumKind::Long && kb == NumKind::Long)
        return cmp3(std::get<long long>(a.storage()), std::get<long long>(b.storage()));
    if (ka == NumKind::Real || kb == NumKind::Real) return cmp3(asDouble(a), asDouble(b));
    auto o = asDecimal(a) <=> asDecimal(b);
    return o < 0 ? -1 : (o > 0 ? 1 : 0);
}

int compareBytes(std::string_view a, std::string_view b) {
    int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// A number taken from a text for a comparison with a number: the text's value
// when it is a number, else 0 (as dec() reads it).
Value numberFromText(const std::string& s) {
    return Value(Decimal::fromString(s));
}

std::optional<DateTime> asDateTime(const Value& v) {
    const auto& s = v.storage();
    if (auto p = std::get_if<DateTime>(&s)) return *p;
    if (auto p = std::get_if<Date>(&s)) return DateTime(*p, Time());
    if (auto p = std::get_if<std::string>(&s)) return DateTime::parse(*p);
    return std::nullopt;
}

// ---------------------------------------------------------------------------
// Arithmetic

enum class Op { Add, Sub, Mul, Div, Pow, Eq, Ne, Lt, Gt, Le, Ge };

Value decimalPower(Decimal base, long long exp) {
    bool negative = exp < 0;
    unsigned long long e = negative ? static_cast<unsigned long long>(-exp) : static_cast<unsigned long long>(exp);
    Decimal result(1);
    while (e) {
        if (e & 1) result = result * base;
        e >>= 1;
        if (e) base = base * base;
    }
    if (negative) {
        if (result.isZero()) return Value();
        result = Decimal(1) / result;
    }
    return Value(result);
}

Value arithmetic(Op op, const Value& a, const Value& b) {
    if (a.isNull() || b.isNull()) return Value();
    if (op == Op::Add && (a.isString() || b.isString())) {
        if (a.isString() && b.isString()) return Value(std::get<std::string>(a.storage()) + std::get<std::string>(b.storage()));
        return Value(expressionText(a) + expressionText(b));
    }
    NumKind ka = numKind(a), kb = numKind(b);
    if (ka == NumKind::None || kb == NumKind::None) return Value();
    try {
        if (ka == NumKind::Real || kb == NumKind::Real) {
            double x = asDouble(a), y = asDouble(b);
            switch (op) {
            case Op::Add: return Value(x + y);
            case Op::Sub: return Value(x - y);
            case Op::Mul: return Value(x * y);
            case Op::Div: return y == 0 ? Value() : Value(x / y);
            case Op::Pow: return Value(std::pow(x, y));
            default: return Value();
            }
        }
        if (ka == NumKind::Long && kb == NumKind::Long) {
            long long x = std::get<long long>(a.storage()), y = std::get<long long>(b.storage()), r = 0;
            switch (op) {
            case Op::Add:
                if (!__builtin_add_overflow(x, y, &r)) return Value(r);
                break;
            case Op::Sub:
                if (!__builtin_sub_overflow(x, y, &r)) return Value(r);
                break;
            case Op::Mul:
                if (!__builtin_mul_overflow(x, y, &r)) return Value(r);
                break;
            default: break;
            }
        }
        Decimal x = asDecimal(a), y = asDecimal(b);
        switch (op) {
        case Op::Add: return Value(x + y);
        case Op::Sub: return Value(x - y);
        case Op::Mul: return Value(x * y);
        case Op::Div: return y.isZero() ? Value() : Value(x / y);
        case Op::Pow:
            // Whole exponents stay exact; anything else goes through floating point.
            if (y.truncate(0) == y && y.abs() <= Decimal(64)) return decimalPower(x, y.toLongLong());
            return Value(std::pow(x.toDouble(), y.toDouble()));
        default: return Value();
        }
    } catch (const std::exception&) {
        return Value();  // overflow or division by zero: no value
    }
}

// ---------------------------------------------------------------------------
// Functions

enum class Fn {
    If, IsNull, GetRow, CurrentRow, RowCount, Page, PageCount,
    Len, LenA, Mid, MidA, Left, Right, Pos, Trim, Upper, Lower, Fill, Space,
    String, Number, Dec, Integer, Long, Real, Date, DateTime, Time, Today, Now,
    Year, Month, Day, DaysAfter, RelativeDate, Abs, Round, Truncate, Mod, Bitmap,
    // aggregates (max and min with two arguments are the scalar forms)
    Sum, Count, Max, Min, Avg, First, Last,
};

struct FnInfo {
    const char* name;
    Fn fn;
    int minArgs;
    int maxArgs;
};

constexpr FnInfo kFunctions[] = {
    {"if", Fn::If, 3, 3},           {"isnull", Fn::IsNull, 1, 1},     {"getrow", Fn::GetRow, 0, 0},
    {"currentrow", Fn::CurrentRow, 0, 0}, {"rowcount", Fn::RowCount, 0, 0}, {"page", Fn::Page, 0, 0},
    {"pagecount", Fn::PageCount, 0, 0}, {"len", Fn::Len, 1, 1},         {"lena", Fn::LenA, 1, 1},
    {"mid", Fn::Mid, 2, 3},         {"mida", Fn::MidA, 2, 3},         {"left", Fn::Left, 2, 2},
    {"right", Fn::Right, 2, 2},     {"pos", Fn::Pos, 2, 3},           {"trim", Fn::Trim, 1, 1},
    {"upper", Fn::Upper, 1, 1},     {"lower", Fn::Lower, 1, 1},       {"fill", Fn::Fill, 2, 2},
    {"space", Fn::Space, 1, 1},     {"string", Fn::String, 1, 2},     {"number", Fn::Number, 1, 1},
    {"dec", Fn::Dec, 1, 1},         {"integer", Fn::Integer, 1, 1},   {"long", Fn::Long, 1, 1},
    {"real", Fn::Real, 1, 1},       {"date", Fn::Date, 1, 3},         {"datetime", Fn::DateTime, 1, 2},
    {"time", Fn::Time, 1, 3},       {"today", Fn::Today, 0, 0},       {"now", Fn::Now, 0, 0},
    {"year", Fn::Year, 1, 1},       {"month", Fn::Month, 1, 1},       {"day", Fn::Day, 1, 1},
    {"daysafter", Fn::DaysAfter, 2, 2}, {"relativedate", Fn::RelativeDate, 2, 2}, {"abs", Fn::Abs, 1, 1},
    {"round", Fn::Round, 2, 2},     {"truncate", Fn::Truncate, 2, 2}, {"mod", Fn::Mod, 2, 2},
    {"bitmap", Fn::Bitmap, 1, 1},
    {"sum", Fn::Sum, 1, 1},         {"count", Fn::Count, 1, 1},       {"max", Fn::Max, 1, 2},
    {"min", Fn::Min, 1, 2},         {"avg", Fn::Avg, 1, 1},           {"first", Fn::First, 1, 1},
    {"last", Fn::Last, 1, 1},
};

const FnInfo* findFunction(std::string_view name) {
    for (const auto& f : kFunctions)
        if (equalsNoCase(name, f.name)) return &f;
    return nullptr;
}

bool isAggregate(Fn f) {
    return f == Fn::Sum || f == Fn::Count || f == Fn::Max || f == Fn::Min || f == Fn::Avg || f == Fn::First ||
           f == Fn::Last;
}

enum class Range { All, Page, Group };

} // namespace

// ---------------------------------------------------------------------------
// The compiled tree

struct Expression::Node {
    enum class Kind { Literal, Boolean, Column, Neg, Not, Binary, And, Or, Like, In, Between, Call, Aggregate };
    Kind kind = Kind::Literal;
    Value literal;             // Literal; Boolean holds 0/1
    int column = -1;           // Column
    long offset = 0;           // Column: col[offset] names a row relative to the current one
    Op op = Op::Add;           // Binary
    bool negate = false;       // not like / not in / not between
    Fn fn = Fn::If;            // Call, Aggregate
    Range range = Range::All;  // Aggregate
    int groupLevel = 0;
    bool distinct = false;
    int slot = -1;             // Aggregate: index of its cache in a pass
    std::vector<int> args;     // children
};

namespace {

using Node = Expression::Node;
using Kind = Node::Kind;

// ---------------------------------------------------------------------------
// Lexer

struct Token {
    enum class Type { End, Number, Text, Ident, ColumnNumber, Symbol };
    Type type = Type::End;
    std::string text;  // identifier, symbol or the unescaped text literal
    Value number;
    size_t pos = 0;
};

class Lexer {
public:
    explicit Lexer(std::string_view s) : s_(s) {}

    bool next(Token& t, std::string& error) {
        skipBlanks();
        t = Token();
        t.pos = i_;
        if (i_ >= s_.size()) return true;
        unsigned char c = static_cast<unsigned char>(s_[i_]);
        if (std::isdigit(c) || (c == '.' && i_ + 1 < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_ + 1])))) {
            size_t start = i_;
            while (i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_]))) ++i_;
            bool point = false;
            if (i_ < s_.size() && s_[i_] == '.') {
                point = true;
                ++i_;
                while (i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_]))) ++i_;
            }
            std::string_view digits = s_.substr(start, i_ - start);
            t.type = Token::Type::Number;
            if (!point && digits.size() <= 18) {
                t.number = Value(std::stoll(std::string(digits)));
            } else {
                auto d = Decimal::parse(digits);
                if (!d) {
                    error = "invalid number '" + std::string(digits) + "'";
                    return false;
                }
                t.number = Value(*d);
            }
            return true;
        }
        if (c == '\'' || c == '"') return readText(t, error);
        if (c == '#') {
            size_t start = ++i_;
            while (i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_]))) ++i_;
            if (i_ == start || i_ - start > 6) {
                error = "column number expected after '#'";
                return false;
            }
            t.type = Token::Type::ColumnNumber;
            t.number = Value(std::stoll(std::string(s_.substr(start, i_ - start))));
            return true;
        }
        if (std::isalpha(c) || c == '_' || c >= 0x80) {
            size_t start = i_;
            while (i_ < s_.size()) {
                unsigned char d = static_cast<unsigned char>(s_[i_]);
                if (!(std::isalnum(d) || d == '_' || d == '$' || d >= 0x80)) break;
                ++i_;
            }
            t.type = Token::Type::Ident;
            t.text = std::string(s_.substr(start, i_ - start));
            return true;
        }
        static constexpr std::string_view two[] = {"<>", "!=", "<=", ">="};
        for (auto sym : two) {
            if (s_.substr(i_, 2) == sym) {
                t.type = Token::Type::Symbol;
                t.text = std::string(sym);
                i_ += 2;
                return true;
            }
        }
        if (std::strchr("=<>+-*/^(),[]", c) && c != 0) {
            t.type = Token::Type::Symbol;
            t.text = std::string(1, static_cast<char>(c));
            ++i_;
            return true;
        }
        error = "unexpected character '" + std::string(s_.substr(i_, utf8Len(c))) + "' at position " +
                std::to_string(i_ + 1);
        return false;
    }

private:
    void skipBlanks() {
        for (;;) {
            while (i_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[i_]))) ++i_;
            if (s_.substr(i_, 2) == "/*") {
                size_t end = s_.find("*/", i_ + 2);
                i_ = end == std::string_view::npos ? s_.size() : end + 2;
                continue;
            }
            return;
        }
    }

    // A text in quotes; the tilde escapes a quote, a tilde or a control character.
    bool readText(Token& t, std::string& error) {
        char q = s_[i_++];
        std::string out;
        while (i_ < s_.size()) {
            char c = s_[i_++];
            if (c == q) {
                t.type = Token::Type::Text;
                t.text = std::move(out);
                return true;
            }
            if (c == '~' && i_ < s_.size()) {
                char e = s_[i_++];
                switch (e) {
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'v': out += '\v'; break;
                case 'f': out += '\f'; break;
                case 'b': out += '\b'; break;
                default: out += e; break;  // ~' ~" ~~
                }
                continue;
            }
            out += c;
        }
        error = "text not closed (missing " + std::string(1, q) + ")";
        return false;
    }

    std::string_view s_;
    size_t i_ = 0;
};

// ---------------------------------------------------------------------------
// Parser: recursive descent over the token list, building nodes bottom up.

constexpr int kMaxDepth = 200;       // recursion of the parser
constexpr int kMaxTreeDepth = 1000;  // recursion of the evaluator

class Parser {
public:
    Parser(std::vector<Token> tokens, const ExprColumnResolver& cols, std::vector<Node>& nodes)
        : t_(std::move(tokens)), cols_(cols), nodes_(nodes) {}

    int parseAll() {
        int root = parseOr();
        if (root >= 0 && peek().type != Token::Type::End) return fail("unexpected '" + describe(peek()) + "'");
        return root;
    }

    std::string error;
    int aggregates = 0;
    bool otherRows = false;

private:
    const Token& peek(size_t k = 0) const { return t_[std::min(p_ + k, t_.size() - 1)]; }
    bool isSymbol(std::string_view s, size_t k = 0) const {
        return peek(k).type == Token::Type::Symbol && peek(k).text == s;
    }
    bool isWord(std::string_view w, size_t k = 0) const {
        return peek(k).type == Token::Type::Ident && equalsNoCase(peek(k).text, w);
    }
    static std::string describe(const Token& t) {
        switch (t.type) {
        case Token::Type::End: return "end of expression";
        case Token::Type::Number: return expressionText(t.number);
        case Token::Type::ColumnNumber: return "#" + expressionText(t.number);
        case Token::Type::Text: return "'" + t.text + "'";
        default: return t.text;
        }
    }
    int fail(std::string msg) {
        if (error.empty()) error = std::move(msg);
        return -1;
    }
    bool expectSymbol(std::string_view s) {
        if (!isSymbol(s)) {
            fail("expected '" + std::string(s) + "' but found '" + describe(peek()) + "'");
            return false;
        }
        ++p_;
        return true;
    }
    // Adds a node; -1 when the tree grows deeper than evaluation may recurse
    // (a long chain such as 1+1+...+1 is built by a loop, not by recursion, so
    // the parser's own guard does not see it).
    int add(Node n) {
        int depth = 1;
        for (int a : n.args) depth = std::max(depth, depths_[static_cast<size_t>(a)] + 1);
        if (depth > kMaxTreeDepth) return fail("expression nested too deeply");
        nodes_.push_back(std::move(n));
        depths_.push_back(depth);
        return static_cast<int>(nodes_.size()) - 1;
    }
    int make(Kind k, std::vector<int> args, bool negate = false) {
        Node n;
        n.kind = k;
        n.args = std::move(args);
        n.negate = negate;
        return add(std::move(n));
    }

    int binary(Op op, int left, int right) {
        Node n;
        n.kind = Kind::Binary;
        n.op = op;
        n.args = {left, right};
        return add(std::move(n));
    }

    struct DepthGuard {
        int& d;
        explicit DepthGuard(int& depth) : d(depth) { ++d; }
        ~DepthGuard() { --d; }
    };

    int parseOr() {
        DepthGuard g(depth_);
        if (depth_ > kMaxDepth) return fail("expression nested too deeply");
        return parseWordChain(&Parser::parseAnd, "or", Kind::Or);
    }

    int parseAnd() { return parseWordChain(&Parser::parseNot, "and", Kind::And); }

    // operand (word operand)*, left-associative: the "and" and "or" levels.
    int parseWordChain(int (Parser::*operand)(), std::string_view word, Kind kind) {
        int left = (this->*operand)();
        while (left >= 0 && isWord(word)) {
            ++p_;
            int right = (this->*operand)();
            if (right < 0) return -1;
            left = make(kind, {left, right});
        }
        return left;
    }

    int parseNot() {
        if (isWord("not")) {
            ++p_;
            DepthGuard g(depth_);
            if (depth_ > kMaxDepth) return fail("expression nested too deeply");
            int inner = parseNot();
            if (inner < 0) return -1;
            return make(Kind::Not, {inner});
        }
        return parseComparison();
    }

    int parseComparison() {
        int left = parseAdditive();
        if (left < 0) return -1;
        static const std::pair<std::string_view, Op> ops[] = {{"=", Op::Eq},  {"<>", Op::Ne}, {"!=", Op::Ne},
                                                               {"<", Op::Lt},  {">", Op::Gt},  {"<=", Op::Le},
                                                               {">=", Op::Ge}};
        for (auto& [sym, op] : ops) {
            if (isSymbol(sym)) {
                ++p_;
                int right = parseAdditive();
                if (right < 0) return -1;
                return binary(op, left, right);
            }
        }
        bool negate = false;
        if (isWord("not") && (isWord("like", 1) || isWord("in", 1) || isWord("between", 1))) {
            negate = true;
            ++p_;
        }
        if (isWord("like")) {
            ++p_;
            int pattern = parseAdditive();
            if (pattern < 0) return -1;
            return make(Kind::Like, {left, pattern}, negate);
        }
        if (isWord("in")) {
            ++p_;
            if (!expectSymbol("(")) return -1;
            std::vector<int> args{left};
            for (;;) {
                int item = parseAdditive();
                if (item < 0) return -1;
                args.push_back(item);
                if (isSymbol(",")) {
                    ++p_;
                    continue;
                }
                if (!expectSymbol(")")) return -1;
                break;
            }
            return make(Kind::In, std::move(args), negate);
        }
        if (isWord("between")) {
            ++p_;
            int low = parseAdditive();
            if (low < 0) return -1;
            if (!isWord("and")) return fail("expected 'and' in between");
            ++p_;
            int high = parseAdditive();
            if (high < 0) return -1;
            return make(Kind::Between, {left, low, high}, negate);
        }
        if (negate) return fail("expected like, in or between after not");
        return left;
    }

    // One level of left-associative operators: operand (op operand)*.
    int parseChain(int (Parser::*operand)(), std::initializer_list<std::pair<std::string_view, Op>> ops) {
        int left = (this->*operand)();
        while (left >= 0) {
            auto it = std::find_if(ops.begin(), ops.end(), [&](const auto& o) { return isSymbol(o.first); });
            if (it == ops.end()) break;
            ++p_;
            int right = (this->*operand)();
            if (right < 0) return -1;
            left = binary(it->second, left, right);
        }
        return left;
    }

    int parseAdditive() { return parseChain(&Parser::parseMultiplicative, {{"+", Op::Add}, {"-", Op::Sub}}); }
    int parseMultiplicative() { return parseChain(&Parser::parseUnary, {{"*", Op::Mul}, {"/", Op::Div}}); }

    int parseUnary() {
        DepthGuard g(depth_);
        if (depth_ > kMaxDepth) return fail("expression nested too deeply");
        if (isSymbol("-")) {
            ++p_;
            int inner = parseUnary();
            if (inner < 0) return -1;
            return make(Kind::Neg, {inner});
        }
        if (isSymbol("+")) {
            ++p_;
            return parseUnary();
        }
        return parsePower();
    }

    int parsePower() {
        int base = parsePrimary();
        if (base >= 0 && isSymbol("^")) {
            ++p_;
            int exp = parseUnary();  // right-associative: 2^3^2 = 2^9
            if (exp < 0) return -1;
            return binary(Op::Pow, base, exp);
        }
        return base;
    }

    // col[-1]: the same column some rows away.
    bool parseOffset(Node& n) {
        if (!isSymbol("[")) return true;
        ++p_;
        long sign = 1;
        if (isSymbol("-") || isSymbol("+")) {
            sign = peek().text == "-" ? -1 : 1;
            ++p_;
        }
        if (peek().type != Token::Type::Number || numKind(peek().number) != NumKind::Long) {
            fail("whole number expected in [ ]");
            return false;
        }
        n.offset = sign * static_cast<long>(std::get<long long>(peek().number.storage()));
        ++p_;
        if (!expectSymbol("]")) return false;
        if (n.offset != 0) otherRows = true;
        return true;
    }

    int parsePrimary() {
        const Token& t = peek();
        switch (t.type) {
        case Token::Type::Number: {
            Node n;
            n.literal = t.number;
            ++p_;
            return add(std::move(n));
        }
        case Token::Type::Text: {
            Node n;
            n.literal = Value(t.text);
            ++p_;
            return add(std::move(n));
        }
        case Token::Type::ColumnNumber: {
            long long k = std::get<long long>(t.number.storage());
            if (k < 1 || k > cols_.columnCount()) return fail("no column #" + std::to_string(k));
            Node n;
            n.kind = Kind::Column;
            n.column = static_cast<int>(k - 1);
            ++p_;
            if (!parseOffset(n)) return -1;
            return add(std::move(n));
        }
        case Token::Type::Symbol:
            if (t.text == "(") {
                ++p_;
                int inner = parseOr();
                if (inner < 0) return -1;
                if (!expectSymbol(")")) return -1;
                return inner;
            }
            return fail("unexpected '" + t.text + "'");
        case Token::Type::End: return fail("expression incomplete");
        case Token::Type::Ident: break;
        }
        std::string name = t.text;
        if (isSymbol("(", 1)) {
            // A column wins over a function only when a name is used without a call.
            p_ += 2;
            return parseCall(name);
        }
        if (equalsNoCase(name, "true") || equalsNoCase(name, "false")) {
            ++p_;
            Node n;
            n.kind = Kind::Boolean;
            n.literal = Value(equalsNoCase(name, "true") ? 1LL : 0LL);
            return add(std::move(n));
        }
        static constexpr std::string_view reserved[] = {"and", "or", "not", "like", "in", "between", "for"};
        int col = cols_.columnIndex(name);
        if (col < 0) {
            for (auto r : reserved)
                if (equalsNoCase(name, r)) return fail("unexpected '" + name + "'");
            return fail("unknown column '" + name + "'");
        }
        Node n;
        n.kind = Kind::Column;
        n.column = col;
        ++p_;
        if (!parseOffset(n)) return -1;
        return add(std::move(n));
    }

    int parseCall(const std::string& name) {
        const FnInfo* info = findFunction(name);
        if (!info) return fail("unknown function '" + name + "'");
        std::vector<int> args;
        if (!isSymbol(")")) {
            for (;;) {
                int a = parseOr();
                if (a < 0) return -1;
                args.push_back(a);
                if (isAggregate(info->fn) && isWord("for")) return parseAggregateRange(*info, std::move(args));
                if (isSymbol(",")) {
                    ++p_;
                    continue;
                }
                break;
            }
        }
        if (!expectSymbol(")")) return -1;
        int count = static_cast<int>(args.size());
        if (count < info->minArgs || count > info->maxArgs) {
            std::string want = info->minArgs == info->maxArgs
                                   ? std::to_string(info->minArgs)
                                   : std::to_string(info->minArgs) + " to " + std::to_string(info->maxArgs);
            return fail("function '" + name + "' takes " + want + " argument(s), not " + std::to_string(count));
        }
        Node n;
        n.fn = info->fn;
        n.args = std::move(args);
        if (isAggregate(info->fn) && n.args.size() == 1) {
            // Without a range an aggregate covers all rows.
            n.kind = Kind::Aggregate;
            n.range = Range::All;
            n.slot = aggregates++;
            otherRows = true;
        } else {
            n.kind = Kind::Call;
            if (info->fn == Fn::GetRow || info->fn == Fn::CurrentRow || info->fn == Fn::RowCount ||
                info->fn == Fn::Page || info->fn == Fn::PageCount)
                otherRows = true;
        }
        return add(std::move(n));
    }

    int parseAggregateRange(const FnInfo& info, std::vector<int> args) {
        if (args.size() != 1) return fail("function '" + std::string(info.name) + "' takes 1 argument before for");
        ++p_;  // for
        Node n;
        n.kind = Kind::Aggregate;
        n.fn = info.fn;
        n.args = std::move(args);
        if (isWord("all")) {
            n.range = Range::All;
            ++p_;
        } else if (isWord("page")) {
            n.range = Range::Page;
            ++p_;
        } else if (isWord("group")) {
            ++p_;
            if (peek().type != Token::Type::Number || numKind(peek().number) != NumKind::Long ||
                std::get<long long>(peek().number.storage()) < 1 || std::get<long long>(peek().number.storage()) > 99)
                return fail("group number expected after 'for group'");
            n.range = Range::Group;
            n.groupLevel = static_cast<int>(std::get<long long>(peek().number.storage()));
            ++p_;
        } else {
            return fail("expected all, page or group after 'for'");
        }
        if (isWord("distinct")) {
            n.distinct = true;
            ++p_;
        }
        if (!expectSymbol(")")) return -1;
        n.slot = aggregates++;
        otherRows = true;
        return add(std::move(n));
    }

    std::vector<Token> t_;
    size_t p_ = 0;
    int depth_ = 0;
    const ExprColumnResolver& cols_;
    std::vector<Node>& nodes_;
    std::vector<int> depths_;  // depth of each node's subtree, parallel to nodes_
};

bool producesPicture(const std::vector<Node>& nodes, int n) {
    const Node& node = nodes[n];
    if (node.kind == Kind::Call && node.fn == Fn::Bitmap) return true;
    if (node.kind == Kind::Call && node.fn == Fn::If)
        return producesPicture(nodes, node.args[1]) || producesPicture(nodes, node.args[2]);
    return false;
}

// ---------------------------------------------------------------------------
// like

bool likeBytes(std::string_view s, std::string_view p) {
    size_t si = 0, pi = 0;
    size_t starP = std::string_view::npos, starS = 0;
    while (si < s.size()) {
        if (pi < p.size() && p[pi] == '%') {
            starP = ++pi;
            starS = si;
            continue;
        }
        if (pi < p.size() && p[pi] == '_') {
            si = nextChar(s, si);
            ++pi;
            continue;
        }
        if (pi < p.size()) {
            size_t n = utf8Len(static_cast<unsigned char>(p[pi]));
            if (s.substr(si, n) == p.substr(pi, n) && n <= p.size() - pi) {
                si += n;
                pi += n;
                continue;
            }
        }
        if (starP == std::string_view::npos) return false;
        // Let the last % swallow one more character and retry from there.
        starS = nextChar(s, starS);
        si = starS;
        pi = starP;
    }
    while (pi < p.size() && p[pi] == '%') ++pi;
    return pi == p.size();
}

// ---------------------------------------------------------------------------
// Conversions used by the functions

std::optional<long long> wholeNumber(const Value& v) {
    if (v.isNull()) return std::nullopt;
    switch (numKind(v)) {
    case NumKind::Long: return std::get<long long>(v.storage());
    case NumKind::Dec: return std::get<Decimal>(v.storage()).toLongLong();
    case NumKind::Real: {
        double d = std::trunc(std::get<double>(v.storage()));
        if (!(std::fabs(d) < 9.2e18)) return std::nullopt;
        return static_cast<long long>(d);
    }
    default: break;
    }
    if (v.isString()) return Decimal::fromString(std::get<std::string>(v.storage())).toLongLong();
    return std::nullopt;
}

Value toIntegerOfRange(const Value& v, long long lo, long long hi) {
    auto n = wholeNumber(v);
    if (!n || *n < lo || *n > hi) return Value();
    return Value(*n);
}

std::optional<Date> toDateValue(const Value& v) {
    const auto& s = v.storage();
    if (auto p = std::get_if<Date>(&s)) return *p;
    if (auto p = std::get_if<DateTime>(&s)) return p->date();
    if (auto p = std::get_if<std::string>(&s)) return Date::fromString(*p);
    return std::nullopt;
}

} // namespace

// ---------------------------------------------------------------------------
// Public helpers

bool likeMatch(std::string_view text, std::string_view pattern) { return likeBytes(text, pattern); }

std::optional<int> compareValues(const Value& a, const Value& b) {
    if (a.isNull() || b.isNull()) return std::nullopt;
    const auto& sa = a.storage();
    const auto& sb = b.storage();
    auto ta = std::get_if<std::string>(&sa);
    auto tb = std::get_if<std::string>(&sb);
    if (ta && tb) return compareBytes(*ta, *tb);
    bool na = a.isNumeric(), nb = b.isNumeric();
    if (na && nb) return compareNumbers(a, b);
    // A number met with a text: the text is read as a number (0 when it is none).
    if (na && tb) return compareNumbers(a, numberFromText(*tb));
    if (ta && nb) return compareNumbers(numberFromText(*ta), b);
    auto tma = std::get_if<Time>(&sa);
    auto tmb = std::get_if<Time>(&sb);
    if (tma && tmb) return cmp3(*tma, *tmb);
    if (tma && tb) {
        if (auto t = Time::parse(*tb)) return cmp3(*tma, *t);
    } else if (ta && tmb) {
        if (auto t = Time::parse(*ta)) return cmp3(*t, *tmb);
    } else if (!tma && !tmb) {
        auto da = asDateTime(a), db = asDateTime(b);
        bool dateA = std::holds_alternative<Date>(sa) || std::holds_alternative<DateTime>(sa);
        bool dateB = std::holds_alternative<Date>(sb) || std::holds_alternative<DateTime>(sb);
        if ((dateA || dateB) && da && db) return cmp3(*da, *db);
    }
    auto ba = std::get_if<Blob>(&sa);
    auto bb = std::get_if<Blob>(&sb);
    if (ba && bb) return cmp3(*ba, *bb);
    return compareBytes(expressionText(a), expressionText(b));
}

int compareForSort(const Value& a, const Value& b) {
    if (a.isNull()) return b.isNull() ? 0 : -1;
    if (b.isNull()) return 1;
    return *compareValues(a, b);
}

std::string expressionText(const Value& v) {
    if (v.isNull()) return std::string();
    return v.toString();
}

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

R ownR(Value v) {
    R r;
    r.own = std::move(v);
    return r;
}
R refR(const Value& v) {
    R r;
    r.ref = &v;
    return r;
}
R boolR(std::optional<bool> b) {
    if (!b) return R();
    return ownR(Value(*b ? 1LL : 0LL));
}

// Truth of a condition value; nullopt when it is null (neither true nor false).
std::optional<bool> truth(const Value& v) {
    if (v.isNull()) return std::nullopt;
    switch (numKind(v)) {
    case NumKind::Long: return std::get<long long>(v.storage()) != 0;
    case NumKind::Dec: return !std::get<Decimal>(v.storage()).isZero();
    case NumKind::Real: return std::get<double>(v.storage()) != 0;
    default: break;
    }
    if (v.isString()) {
        const auto& s = std::get<std::string>(v.storage());
        if (equalsNoCase(s, "true")) return true;
        if (equalsNoCase(s, "false")) return false;
    }
    return std::nullopt;
}

const Value kNull;

} // namespace

struct ExprEvaluator {
    ExprEvaluation& pass;
    const std::vector<Node>& nodes;
    const ExprContext& ctx;

    R eval(int index, long row) {
        const Node& n = nodes[index];
        switch (n.kind) {
        case Kind::Literal:
        case Kind::Boolean: return refR(n.literal);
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
            case NumKind::Dec: return ownR(Value(-std::get<Decimal>(x.storage())));
            case NumKind::Real: return ownR(Value(-std::get<double>(x.storage())));
            default: return R();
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
                case Op::Eq: return boolR(*c == 0);
                case Op::Ne: return boolR(*c != 0);
                case Op::Lt: return boolR(*c < 0);
                case Op::Gt: return boolR(*c > 0);
                case Op::Le: return boolR(*c <= 0);
                default: return boolR(*c >= 0);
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
                if (!c) sawNull = true;
                else if (*c == 0) return boolR(!n.negate);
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
        case Kind::Call: return call(n, row);
        case Kind::Aggregate: return ownR(aggregate(n, row));
        }
        return R();
    }

    Value value(int index, long row) { return eval(index, row).take(); }

    R call(const Node& n, long row) {
        auto arg = [&](size_t i) { return eval(n.args[i], row); };
        switch (n.fn) {
        case Fn::If: {
            auto c = truth(arg(0).get());
            return arg(c && *c ? 1 : 2);
        }
        case Fn::IsNull: return boolR(arg(0).get().isNull());
        case Fn::GetRow: return ownR(Value(static_cast<long long>(row)));
        case Fn::CurrentRow: return ownR(Value(static_cast<long long>(ctx.currentRow())));
        case Fn::RowCount: return ownR(Value(static_cast<long long>(ctx.rowCount())));
        case Fn::Page: return ownR(Value(static_cast<long long>(ctx.page(row))));
        case Fn::PageCount: return ownR(Value(static_cast<long long>(ctx.pageCount())));
        case Fn::Today: return ownR(Value(Date::today()));
        case Fn::Now: return ownR(Value(Time::now()));
        case Fn::Bitmap: {
            R v = arg(0);
            if (v.get().isNull()) return R();
            return ownR(Value(expressionText(v.get())));
        }
        default: break;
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

    static const std::string& textOf(const R& r, std::string& scratch) {
        if (r.get().isString()) return std::get<std::string>(r.get().storage());
        scratch = expressionText(r.get());
        return scratch;
    }

    Value callStrict(Fn fn, const std::vector<R>& a) {
        std::string s0, s1;
        auto num = [&](size_t i) { return wholeNumber(a[i].get()); };
        switch (fn) {
        case Fn::Len: return Value(static_cast<long long>(rt::len(textOf(a[0], s0))));
        case Fn::LenA: return Value(static_cast<long long>(rt::lena(textOf(a[0], s0))));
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
        case Fn::Trim: return Value(rt::trim(textOf(a[0], s0)));
        case Fn::Upper: return Value(rt::upper(textOf(a[0], s0)));
        case Fn::Lower: return Value(rt::lower(textOf(a[0], s0)));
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
        case Fn::String: return stringOf(a);
        case Fn::Number:
        case Fn::Dec: {
            const Value& v = a[0].get();
            if (v.isNumeric()) return Value(asDecimal(v));
            if (v.isString()) return Value(Decimal::fromString(std::get<std::string>(v.storage())));
            return Value();
        }
        case Fn::Integer: return toIntegerOfRange(a[0].get(), -32768, 32767);
        case Fn::Long: return toIntegerOfRange(a[0].get(), -2147483648LL, 2147483647LL);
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
                if (auto p = std::get_if<rt::Time>(&t.storage())) tm = *p;
                else if (t.isString()) tm = rt::Time::parse(std::get<std::string>(t.storage()));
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
            case NumKind::Dec: return Value(std::get<Decimal>(v.storage()).abs());
            case NumKind::Real: return Value(std::fabs(std::get<double>(v.storage())));
            default: return Value();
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
            default: return Value();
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
        default: return Value();
        }
    }

    Value stringOf(const std::vector<R>& a) {
        const Value& v = a[0].get();
        if (a.size() == 1) return Value(expressionText(v));
        std::string fmtScratch;
        const std::string& fmt = textOf(a[1], fmtScratch);
        const auto& s = v.storage();
        switch (numKind(v)) {
        case NumKind::Long:
        case NumKind::Dec: return Value(asDecimal(v).format(fmt));
        case NumKind::Real: return Value(Decimal::fromDouble(std::get<double>(s), Decimal::kMaxScale).format(fmt));
        default: break;
        }
        if (auto p = std::get_if<rt::Date>(&s)) return Value(p->format(fmt));
        if (auto p = std::get_if<rt::DateTime>(&s)) return Value(p->format(fmt));
        if (auto p = std::get_if<rt::Time>(&s)) return Value(p->format(fmt));
        return Value(expressionText(v));
    }

    std::pair<long, long> rangeOf(const Node& n, long row) {
        switch (n.range) {
        case Range::Page: return ctx.pageRange(row);
        case Range::Group: return ctx.groupRange(n.groupLevel, row);
        default: return {1, ctx.rowCount()};
        }
    }

    Value aggregate(const Node& n, long row) {
        auto [first, last] = rangeOf(n, row);
        first = std::max(first, 1L);
        last = std::min(last, ctx.rowCount());
        std::uint64_t key = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(first)) << 32) |
                            static_cast<std::uint32_t>(last);
        auto& cache = pass.aggregates_[static_cast<size_t>(n.slot)];
        if (auto it = cache.find(key); it != cache.end()) return it->second;
        Value result = computeAggregate(n, first, last);
        cache.emplace(key, result);
        return result;
    }

    Value computeAggregate(const Node& n, long first, long last) {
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
        case Fn::Count: return Value(static_cast<long long>(values.size()));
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
        default: return Value();
        }
    }
};

// ---------------------------------------------------------------------------
// Expression

Expression::Expression() = default;
Expression::~Expression() = default;

std::shared_ptr<const Expression> Expression::parse(std::string_view text, const ExprColumnResolver& columns,
                                                    std::string* error) {
    auto setError = [&](const std::string& msg) {
        if (error) *error = msg;
        return nullptr;
    };
    std::vector<Token> tokens;
    Lexer lexer(text);
    std::string lexError;
    for (;;) {
        Token t;
        if (!lexer.next(t, lexError)) return setError(lexError);
        bool end = t.type == Token::Type::End;
        tokens.push_back(std::move(t));
        if (end) break;
    }
    if (tokens.size() == 1) return setError("empty expression");
    std::shared_ptr<Expression> e(new Expression);
    e->text_ = std::string(text);
    Parser parser(std::move(tokens), columns, e->nodes_);
    int root = parser.parseAll();
    if (root < 0) return setError(parser.error.empty() ? "invalid expression" : parser.error);
    e->root_ = root;
    e->aggregateCount_ = parser.aggregates;
    e->otherRows_ = parser.otherRows;
    e->picture_ = producesPicture(e->nodes_, root);
    if (error) error->clear();
    return e;
}

Value Expression::evaluate(const ExprContext& ctx, long row) const {
    ExprEvaluation pass(*this, ctx);
    return pass.evaluate(row);
}

bool Expression::test(const ExprContext& ctx, long row) const {
    ExprEvaluation pass(*this, ctx);
    return pass.test(row);
}

ExprEvaluation::ExprEvaluation(const Expression& expr, const ExprContext& ctx)
    : expr_(expr), ctx_(ctx), aggregates_(static_cast<size_t>(expr.aggregateCount_)) {}

Value ExprEvaluation::evaluate(long row) {
    ExprEvaluator ev{*this, expr_.nodes_, ctx_};
    return ev.value(expr_.root_, row);
}

bool ExprEvaluation::test(long row) {
    ExprEvaluator ev{*this, expr_.nodes_, ctx_};
    R r = ev.eval(expr_.root_, row);
    auto t = truth(r.get());
    return t && *t;
}

// ---------------------------------------------------------------------------
// Cache, sort specifications, describe

std::shared_ptr<const Expression> ExpressionCache::get(std::string_view text, const ExprColumnResolver& columns,
                                                       std::string* error) {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(std::string(text));
    if (it == entries_.end()) {
        Entry e;
        e.expr = Expression::parse(text, columns, &e.error);
        it = entries_.emplace(std::string(text), std::move(e)).first;
    }
    if (error) *error = it->second.error;
    return it->second.expr;
}

void ExpressionCache::clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

namespace {

// Splits at commas that stand outside quotes and parentheses.
std::vector<std::string_view> splitTopLevel(std::string_view s) {
    std::vector<std::string_view> parts;
    int depth = 0;
    char quote = 0;
    size_t start = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (quote) {
            if (c == '~') ++i;
            else if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '(' || c == '[') {
            ++depth;
        } else if (c == ')' || c == ']') {
            --depth;
        } else if (c == ',' && depth == 0) {
            parts.push_back(s.substr(start, i - start));
            start = i + 1;
        }
    }
    parts.push_back(s.substr(start));
    return parts;
}

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

} // namespace

bool parseSortSpec(std::string_view spec, const ExprColumnResolver& columns, std::vector<SortKey>& keys,
                   std::string* error) {
    keys.clear();
    if (trimBlanks(spec).empty()) return true;
    std::vector<SortKey> result;
    for (std::string_view part : splitTopLevel(spec)) {
        part = trimBlanks(part);
        if (part.empty()) {
            if (error) *error = "empty sort key";
            return false;
        }
        SortKey key;
        // The direction is a separate last word: "bm A", "#2 D".
        size_t blank = part.find_last_of(" \t");
        if (blank != std::string_view::npos) {
            std::string_view word = part.substr(blank + 1);
            if (equalsNoCase(word, "a") || equalsNoCase(word, "d")) {
                key.ascending = equalsNoCase(word, "a");
                part = trimBlanks(part.substr(0, blank));
            }
        }
        std::string err;
        key.expr = Expression::parse(part, columns, &err);
        if (!key.expr) {
            if (error) *error = "sort key '" + std::string(part) + "': " + err;
            return false;
        }
        result.push_back(std::move(key));
    }
    keys = std::move(result);
    return true;
}

std::string describeEvaluate(std::string_view argument, const ExprContext& ctx) {
    std::string_view s = trimBlanks(argument);
    if (s.size() >= 8 && equalsNoCase(s.substr(0, 8), "evaluate")) {
        s = trimBlanks(s.substr(8));
        if (s.size() < 2 || s.front() != '(' || s.back() != ')') return "!";
        s = trimBlanks(s.substr(1, s.size() - 2));
    }
    size_t comma = s.rfind(',');
    if (comma == std::string_view::npos) return "!";
    std::string_view rowText = trimBlanks(s.substr(comma + 1));
    std::string_view quoted = trimBlanks(s.substr(0, comma));
    if (rowText.empty() || rowText.size() > 9 ||
        !std::all_of(rowText.begin(), rowText.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        return "!";
    if (quoted.size() < 2 || (quoted.front() != '\'' && quoted.front() != '"') || quoted.back() != quoted.front())
        return "!";
    char q = quoted.front();
    std::string inner;
    std::string_view body = quoted.substr(1, quoted.size() - 2);
    for (size_t i = 0; i < body.size(); ++i) {
        if (body[i] == '~' && i + 1 < body.size() && body[i + 1] == q) {
            inner += q;
            ++i;
        } else {
            inner += body[i];
        }
    }
    auto expr = Expression::parse(inner, ctx);
    if (!expr) return "!";
    long row = std::stol(std::string(rowText));
    return expressionText(expr->evaluate(ctx, row));
}

} // namespace rt
