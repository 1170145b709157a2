// Parsing of expressions: the lexer, the recursive-descent parser that
// builds the compiled tree, sort order texts, the per-store cache and
// describe("Evaluate(...)").
#include "runtime/expression_tree.h"

#include "runtime/text.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

namespace rt {

using namespace expr;

namespace {

struct FnInfo {
    const char* name;
    Fn fn;
    int minArgs;
    int maxArgs;
};

constexpr FnInfo kFunctions[] = {
    {"if", Fn::If, 3, 3},
    {"isnull", Fn::IsNull, 1, 1},
    {"getrow", Fn::GetRow, 0, 0},
    {"currentrow", Fn::CurrentRow, 0, 0},
    {"rowcount", Fn::RowCount, 0, 0},
    {"page", Fn::Page, 0, 0},
    {"pagecount", Fn::PageCount, 0, 0},
    {"len", Fn::Len, 1, 1},
    {"lena", Fn::LenA, 1, 1},
    {"mid", Fn::Mid, 2, 3},
    {"mida", Fn::MidA, 2, 3},
    {"left", Fn::Left, 2, 2},
    {"right", Fn::Right, 2, 2},
    {"pos", Fn::Pos, 2, 3},
    {"trim", Fn::Trim, 1, 1},
    {"upper", Fn::Upper, 1, 1},
    {"lower", Fn::Lower, 1, 1},
    {"fill", Fn::Fill, 2, 2},
    {"space", Fn::Space, 1, 1},
    {"string", Fn::String, 1, 2},
    {"number", Fn::Number, 1, 1},
    {"dec", Fn::Dec, 1, 1},
    {"integer", Fn::Integer, 1, 1},
    {"long", Fn::Long, 1, 1},
    {"real", Fn::Real, 1, 1},
    {"date", Fn::Date, 1, 3},
    {"datetime", Fn::DateTime, 1, 2},
    {"time", Fn::Time, 1, 3},
    {"today", Fn::Today, 0, 0},
    {"now", Fn::Now, 0, 0},
    {"year", Fn::Year, 1, 1},
    {"month", Fn::Month, 1, 1},
    {"day", Fn::Day, 1, 1},
    {"daysafter", Fn::DaysAfter, 2, 2},
    {"relativedate", Fn::RelativeDate, 2, 2},
    {"abs", Fn::Abs, 1, 1},
    {"round", Fn::Round, 2, 2},
    {"truncate", Fn::Truncate, 2, 2},
    {"mod", Fn::Mod, 2, 2},
    {"bitmap", Fn::Bitmap, 1, 1},
    {"sum", Fn::Sum, 1, 1},
    {"count", Fn::Count, 1, 1},
    {"max", Fn::Max, 1, 2},
    {"min", Fn::Min, 1, 2},
    {"avg", Fn::Avg, 1, 1},
    {"first", Fn::First, 1, 1},
    {"last", Fn::Last, 1, 1},
};

const FnInfo* findFunction(std::string_view name)
{
    for (const auto& f : kFunctions)
        if (equalsNoCase(name, f.name)) return &f;
    return nullptr;
}

bool isAggregate(Fn f)
{
    return f == Fn::Sum || f == Fn::Count || f == Fn::Max || f == Fn::Min || f == Fn::Avg || f == Fn::First ||
           f == Fn::Last;
}

using Node = Expression::Node;
using Kind = Node::Kind;

// ---------------------------------------------------------------------------
// Lexer

struct Token {
    enum class Type { End, Number, Text, Ident, ColumnNumber, Symbol };
    Type type = Type::End;
    std::string text; // identifier, symbol or the unescaped text literal
    Value number;
    size_t pos = 0;
};

class Lexer {
public:
    explicit Lexer(std::string_view s)
        : s_(s)
    {}

    bool next(Token& t, std::string& error)
    {
        skipBlanks();
        t = Token();
        t.pos = i_;
        if (i_ >= s_.size()) return true;
        unsigned char c = static_cast<unsigned char>(s_[i_]);
        if (std::isdigit(c) ||
            (c == '.' && i_ + 1 < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_ + 1])))) {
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
    void skipBlanks()
    {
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
    bool readText(Token& t, std::string& error)
    {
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
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'v':
                    out += '\v';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'b':
                    out += '\b';
                    break;
                default:
                    out += e;
                    break; // ~' ~" ~~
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

constexpr int kMaxDepth = 200;      // recursion of the parser
constexpr int kMaxTreeDepth = 1000; // recursion of the evaluator

class Parser {
public:
    Parser(std::vector<Token> tokens, const ExprColumnResolver& cols, std::vector<Node>& nodes)
        : t_(std::move(tokens)),
          cols_(cols),
          nodes_(nodes)
    {}

    int parseAll()
    {
        int root = parseOr();
        if (root >= 0 && peek().type != Token::Type::End) return fail("unexpected '" + describe(peek()) + "'");
        return root;
    }

    std::string error;
    int aggregates = 0;
    bool otherRows = false;

private:
    const Token& peek(size_t k = 0) const { return t_[std::min(p_ + k, t_.size() - 1)]; }
    bool isSymbol(std::string_view s, size_t k = 0) const
    {
        return peek(k).type == Token::Type::Symbol && peek(k).text == s;
    }
    bool isWord(std::string_view w, size_t k = 0) const
    {
        return peek(k).type == Token::Type::Ident && equalsNoCase(peek(k).text, w);
    }
    static std::string describe(const Token& t)
    {
        switch (t.type) {
        case Token::Type::End:
            return "end of expression";
        case Token::Type::Number:
            return expressionText(t.number);
        case Token::Type::ColumnNumber:
            return "#" + expressionText(t.number);
        case Token::Type::Text:
            return "'" + t.text + "'";
        default:
            return t.text;
        }
    }
    int fail(std::string msg)
    {
        if (error.empty()) error = std::move(msg);
        return -1;
    }
    bool expectSymbol(std::string_view s)
    {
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
    int add(Node n)
    {
        int depth = 1;
        for (int a : n.args) depth = std::max(depth, depths_[static_cast<size_t>(a)] + 1);
        if (depth > kMaxTreeDepth) return fail("expression nested too deeply");
        nodes_.push_back(std::move(n));
        depths_.push_back(depth);
        return static_cast<int>(nodes_.size()) - 1;
    }
    int make(Kind k, std::vector<int> args, bool negate = false)
    {
        Node n;
        n.kind = k;
        n.args = std::move(args);
        n.negate = negate;
        return add(std::move(n));
    }

    int binary(Op op, int left, int right)
    {
        Node n;
        n.kind = Kind::Binary;
        n.op = op;
        n.args = {left, right};
        return add(std::move(n));
    }

    struct DepthGuard {
        int& d;
        explicit DepthGuard(int& depth)
            : d(depth)
        {
            ++d;
        }
        ~DepthGuard() { --d; }
    };

    int parseOr()
    {
        DepthGuard g(depth_);
        if (depth_ > kMaxDepth) return fail("expression nested too deeply");
        return parseWordChain(&Parser::parseAnd, "or", Kind::Or);
    }

    int parseAnd() { return parseWordChain(&Parser::parseNot, "and", Kind::And); }

    // operand (word operand)*, left-associative: the "and" and "or" levels.
    int parseWordChain(int (Parser::*operand)(), std::string_view word, Kind kind)
    {
        int left = (this->*operand)();
        while (left >= 0 && isWord(word)) {
            ++p_;
            int right = (this->*operand)();
            if (right < 0) return -1;
            left = make(kind, {left, right});
        }
        return left;
    }

    int parseNot()
    {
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

    int parseComparison()
    {
        int left = parseAdditive();
        if (left < 0) return -1;
        static const std::pair<std::string_view, Op> ops[] = {{"=", Op::Eq}, {"<>", Op::Ne}, {"!=", Op::Ne},
                                                              {"<", Op::Lt}, {">", Op::Gt},  {"<=", Op::Le},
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
    int parseChain(int (Parser::*operand)(), std::initializer_list<std::pair<std::string_view, Op>> ops)
    {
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

    int parseUnary()
    {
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

    int parsePower()
    {
        int base = parsePrimary();
        if (base >= 0 && isSymbol("^")) {
            ++p_;
            int exp = parseUnary(); // right-associative: 2^3^2 = 2^9
            if (exp < 0) return -1;
            return binary(Op::Pow, base, exp);
        }
        return base;
    }

    // col[-1]: the same column some rows away.
    bool parseOffset(Node& n)
    {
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

    int parsePrimary()
    {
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
        case Token::Type::End:
            return fail("expression incomplete");
        case Token::Type::Ident:
            break;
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

    int parseCall(const std::string& name)
    {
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

    int parseAggregateRange(const FnInfo& info, std::vector<int> args)
    {
        if (args.size() != 1) return fail("function '" + std::string(info.name) + "' takes 1 argument before for");
        ++p_; // for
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
    std::vector<int> depths_; // depth of each node's subtree, parallel to nodes_
};

bool producesPicture(const std::vector<Node>& nodes, int n)
{
    const Node& node = nodes[n];
    if (node.kind == Kind::Call && node.fn == Fn::Bitmap) return true;
    if (node.kind == Kind::Call && node.fn == Fn::If)
        return producesPicture(nodes, node.args[1]) || producesPicture(nodes, node.args[2]);
    return false;
}

} // namespace

std::shared_ptr<const Expression> Expression::parse(std::string_view text, const ExprColumnResolver& columns,
                                                    std::string* error)
{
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

// ---------------------------------------------------------------------------
// Cache, sort specifications, describe

std::shared_ptr<const Expression> ExpressionCache::get(std::string_view text, const ExprColumnResolver& columns,
                                                       std::string* error)
{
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

void ExpressionCache::clear()
{
    std::lock_guard lock(mutex_);
    entries_.clear();
}

namespace {

// Splits at commas that stand outside quotes and parentheses.
std::vector<std::string_view> splitTopLevel(std::string_view s)
{
    std::vector<std::string_view> parts;
    int depth = 0;
    char quote = 0;
    size_t start = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (quote) {
            if (c == '~')
                ++i;
            else if (c == quote)
                quote = 0;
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

std::string_view trimBlanks(std::string_view s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

} // namespace

bool parseSortSpec(std::string_view spec, const ExprColumnResolver& columns, std::vector<SortKey>& keys,
                   std::string* error)
{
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

std::string describeEvaluate(std::string_view argument, const ExprContext& ctx)
{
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
    if (rowText.empty() || rowText.size() > 9 || !std::all_of(rowText.begin(), rowText.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c));
        }))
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
