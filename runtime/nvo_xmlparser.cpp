#include "runtime/nvo_xmlparser.h"

#include "runtime/file_bytes.h"
#include "runtime/text.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <vector>

namespace rt {

struct XmlTree {
    pugi::xml_document doc;
    std::string encoding;
};

namespace {

pugi::xml_node wrap(pugi::xml_node_struct* n) { return pugi::xml_node(n); }

pugi::xml_node firstChildNamed(pugi::xml_node parent, std::string_view tag, pugi::xml_node after = {})
{
    pugi::xml_node c = after ? after.next_sibling() : parent.first_child();
    for (; c; c = c.next_sibling())
        if (c.type() == pugi::node_element && equalsNoCase(c.name(), tag))
            return c;
    return {};
}

// The declaration at the start of a text: its span and the encoding it names.
struct Declaration {
    std::size_t begin = 0, end = 0;   // end == 0: none
    std::string encoding;
};

Declaration findDeclaration(std::string_view text)
{
    Declaration d;
    std::size_t i = 0;
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        i = 3;
    while (i < text.size() && std::strchr(" \t\r\n", text[i]))
        ++i;
    if (text.size() < i + 5 || text[i] != '<' || text[i + 1] != '?' || !equalsNoCase(text.substr(i + 2, 3), "xml"))
        return d;
    if (i + 5 < text.size() && !std::strchr(" \t\r\n?", text[i + 5]))
        return d;   // a processing instruction such as <?xml-stylesheet
    std::size_t close = text.find("?>", i);
    if (close == std::string_view::npos)
        return d;
    d.begin = i;
    d.end = close + 2;
    std::string_view body = text.substr(i, close - i);
    for (std::size_t p = 0; (p = body.find_first_of("eE", p)) != std::string_view::npos; ++p) {
        if (!equalsNoCase(body.substr(p, 8), "encoding"))
            continue;
        std::size_t q = p + 8;
        while (q < body.size() && (body[q] == ' ' || body[q] == '\t'))
            ++q;
        if (q >= body.size() || body[q] != '=')
            continue;
        ++q;
        while (q < body.size() && (body[q] == ' ' || body[q] == '\t'))
            ++q;
        if (q >= body.size() || (body[q] != '"' && body[q] != '\''))
            continue;
        std::size_t e = body.find(body[q], q + 1);
        if (e == std::string_view::npos)
            continue;
        d.encoding = std::string(body.substr(q + 1, e - q - 1));
        break;
    }
    return d;
}

enum class Enc { Utf8, Gbk, Gb18030, Other };

Enc classify(std::string_view name)
{
    if (name.empty() || equalsNoCase(name, "utf-8") || equalsNoCase(name, "utf8"))
        return Enc::Utf8;
    // GB2312 files in the wild hold GBK characters too; GBK reads both.
    if (equalsNoCase(name, "gbk") || equalsNoCase(name, "gb2312") || equalsNoCase(name, "cp936") ||
        equalsNoCase(name, "x-gbk") || equalsNoCase(name, "ms936"))
        return Enc::Gbk;
    if (equalsNoCase(name, "gb18030"))
        return Enc::Gb18030;
    return Enc::Other;
}

void escape(std::string& out, std::string_view s, bool attribute)
{
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"':
            if (attribute) {
                out += "&quot;";
                break;
            }
            out += c;
            break;
        case '\'':
            if (attribute) {
                out += "&apos;";
                break;
            }
            out += c;
            break;
        default: out += c;
        }
    }
}

std::string ownText(pugi::xml_node n)
{
    std::string t;
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata)
            t += c.value();
    return t;
}

// Text of an element at `depth` (the root is at 0), escaped. The kit indents
// every line of a child by one TAB per level above it, so a line end inside
// the text itself is followed by `depth` TABs as well.
void appendContent(std::string& out, std::string_view raw, std::size_t depth, bool attribute)
{
    std::string escaped;
    escape(escaped, raw, attribute);
    for (char c : escaped) {
        const bool lineEnd = c == '\n' && !out.empty() && out.back() == '\r';
        out += c;
        if (lineEnd)
            out.append(depth, '\t');
    }
}

bool hasElementChild(pugi::xml_node n)
{
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element)
            return true;
    return false;
}

pugi::xml_node nextElement(pugi::xml_node c)
{
    while (c && c.type() != pugi::node_element)
        c = c.next_sibling();
    return c;
}

// Prints the tree under `root` in the kit's layout. A loop over an explicit
// stack instead of a call per level: neither the machine stack nor the time
// grows with the depth beyond the output itself.
void print(std::string& out, pugi::xml_node root)
{
    struct Open {
        pugi::xml_node node;
        pugi::xml_node next;   // next child element still to print
    };
    std::vector<Open> stack;
    // Prints a start tag and the element's text; true when the element stays
    // open for its children and end tag.
    auto start = [&](pugi::xml_node n) {
        const std::size_t depth = stack.size();
        out += '<';
        out += n.name();
        for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
            out += ' ';
            out += a.name();
            out += "=\"";
            appendContent(out, a.value(), depth, true);
            out += '"';
        }
        const std::string text = ownText(n);
        if (text.empty() && !hasElementChild(n)) {
            out += "/>";
            return;
        }
        out += '>';
        appendContent(out, text, depth, false);
        stack.push_back({n, nextElement(n.first_child())});
    };
    start(root);
    while (!stack.empty()) {
        Open& top = stack.back();
        if (pugi::xml_node c = top.next) {
            top.next = nextElement(c.next_sibling());
            out += "\r\n";
            out.append(stack.size(), '\t');
            start(c);
            continue;
        }
        const pugi::xml_node n = top.node;
        stack.pop_back();
        if (hasElementChild(n)) {
            out += "\r\n";
            out.append(stack.size(), '\t');
        }
        out += "</";
        out += n.name();
        out += '>';
    }
}

// Element levels below the root element, counted without recursion.
std::size_t depthOf(pugi::xml_node root)
{
    std::size_t deepest = 0, depth = 0;
    pugi::xml_node n = root;
    for (;;) {
        if (pugi::xml_node c = nextElement(n.first_child())) {
            n = c;
            deepest = std::max(deepest, ++depth);
            continue;
        }
        while (n != root && !nextElement(n.next_sibling())) {
            n = n.parent();
            --depth;
        }
        if (n == root)
            return deepest;
        n = nextElement(n.next_sibling());
    }
}

std::size_t levelOf(pugi::xml_node n)
{
    std::size_t level = 0;
    for (pugi::xml_node p = n.parent(); p && p.type() == pugi::node_element; p = p.parent())
        ++level;
    return level;
}

} // namespace

nvo_xmlparser::nvo_xmlparser() : tree_(std::make_shared<XmlTree>())
{
    node_ = tree_->doc.append_child(pugi::node_element).internal_object();
}

nvo_xmlparser::nvo_xmlparser(std::shared_ptr<XmlTree> tree, pugi::xml_node_struct* node)
    : tree_(std::move(tree)), node_(node)
{
}

bool nvo_xmlparser::loadxml(std::string_view text)
{
    auto tree = std::make_shared<XmlTree>();
    Declaration d = findDeclaration(text);
    std::string body(text);
    if (d.end) {
        tree->encoding = d.encoding;
        // The kit writes "<?XML", which is no declaration to a strict parser:
        // the encoding is taken from it here and the rest parses without it.
        body.replace(d.begin, d.end - d.begin, d.end - d.begin, ' ');
    }
    if (body.substr(0, 3) == "\xEF\xBB\xBF")
        body.erase(0, 3);
    pugi::xml_parse_result r =
        tree->doc.load_buffer(body.data(), body.size(), pugi::parse_default | pugi::parse_ws_pcdata_single,
                              pugi::encoding_utf8);
    tree_ = tree;
    searchTag_.clear();
    searchAt_ = nullptr;
    if (!r || !tree->doc.document_element() || depthOf(tree->doc.document_element()) > kMaxXmlDepth) {
        // A half-parsed tree would hand out elements of a broken text; one
        // nested beyond any document of the system's is no document of it.
        tree->doc.reset();
        node_ = nullptr;
        return false;
    }
    node_ = tree->doc.document_element().internal_object();
    return true;
}

bool nvo_xmlparser::loadfile(const std::string& path)
{
    FileBytes file = readFileBytes(path);
    if (!file.ok()) {
        loadxml("");
        return false;
    }
    const std::string& bytes = file.bytes;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        return loadxml(std::string_view(bytes).substr(3));
    Declaration d = findDeclaration(bytes);
    std::string text;
    try {
        switch (classify(d.encoding)) {
        case Enc::Utf8:
            text = (!d.end && !isValidUtf8(bytes)) ? fromGbk(bytes) : bytes;
            break;
        case Enc::Gbk: text = fromGbk(bytes); break;
        case Enc::Gb18030: text = convertEncoding(bytes, "GB18030", "UTF-8"); break;
        case Enc::Other: text = convertEncoding(bytes, d.encoding, "UTF-8"); break;
        }
    } catch (const std::exception&) {
        loadxml("");
        return false;
    }
    return loadxml(text);
}

std::string nvo_xmlparser::tag() const { return node_ ? wrap(node_).name() : ""; }

void nvo_xmlparser::settag(std::string_view tag)
{
    if (node_)
        wrap(node_).set_name(std::string(tag).c_str());
}

std::string nvo_xmlparser::text() const { return node_ ? ownText(wrap(node_)) : ""; }

void nvo_xmlparser::settext(std::string_view text)
{
    if (!node_)
        return;
    pugi::xml_node n = wrap(node_);
    for (pugi::xml_node c = n.first_child(); c;) {
        pugi::xml_node next = c.next_sibling();
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata)
            n.remove_child(c);
        c = next;
    }
    if (!text.empty())
        n.prepend_child(pugi::node_pcdata).set_value(std::string(text).c_str());
}

std::string nvo_xmlparser::xmlencoding() const { return tree_ ? tree_->encoding : ""; }

void nvo_xmlparser::setxmlencoding(std::string_view encoding)
{
    if (tree_)
        tree_->encoding = std::string(encoding);
}

void nvo_xmlparser::addattribute(std::string_view name, std::string_view value)
{
    if (!node_ || name.empty())
        return;
    pugi::xml_node n = wrap(node_);
    for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
        if (equalsNoCase(a.name(), name)) {
            a.set_value(std::string(value).c_str());
            return;
        }
    }
    n.append_attribute(std::string(name).c_str()).set_value(std::string(value).c_str());
}

std::string nvo_xmlparser::getattributevalue(std::string_view name) const
{
    if (!node_)
        return "";
    for (pugi::xml_attribute a = wrap(node_).first_attribute(); a; a = a.next_attribute())
        if (equalsNoCase(a.name(), name))
            return a.value();
    return "";
}

nvo_xmlparser nvo_xmlparser::addelement(std::string_view tag)
{
    if (!node_ || levelOf(wrap(node_)) >= kMaxXmlDepth)
        return nvo_xmlparser(tree_, nullptr);
    pugi::xml_node c = wrap(node_).append_child(std::string(tag).c_str());
    return nvo_xmlparser(tree_, c.internal_object());
}

nvo_xmlparser nvo_xmlparser::addelement(std::string_view tag, std::string_view text)
{
    nvo_xmlparser c = addelement(tag);
    c.settext(text);
    return c;
}

nvo_xmlparser nvo_xmlparser::getelementnamed(std::string_view tag)
{
    searchTag_ = std::string(tag);
    searchAt_ = nullptr;
    if (!node_)
        return nvo_xmlparser(tree_, nullptr);
    pugi::xml_node c = firstChildNamed(wrap(node_), tag);
    searchAt_ = c.internal_object();
    return nvo_xmlparser(tree_, searchAt_);
}

nvo_xmlparser nvo_xmlparser::getnextelement()
{
    if (!node_ || !searchAt_)
        return nvo_xmlparser(tree_, nullptr);
    pugi::xml_node c = firstChildNamed(wrap(node_), searchTag_, wrap(searchAt_));
    if (!c)
        return nvo_xmlparser(tree_, nullptr);
    searchAt_ = c.internal_object();
    return nvo_xmlparser(tree_, searchAt_);
}

nvo_xmlparser nvo_xmlparser::findelement(std::string_view path) const
{
    pugi::xml_node n = wrap(node_);
    std::size_t start = 0;
    while (n && start <= path.size()) {
        std::size_t slash = path.find('/', start);
        std::string_view step = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (!step.empty())
            n = firstChildNamed(n, step);
        if (slash == std::string_view::npos)
            break;
        start = slash + 1;
    }
    return nvo_xmlparser(tree_, n.internal_object());
}

long nvo_xmlparser::gettotalelements() const
{
    long count = 0;
    if (node_)
        for (pugi::xml_node c = wrap(node_).first_child(); c; c = c.next_sibling())
            if (c.type() == pugi::node_element)
                ++count;
    return count;
}

std::string nvo_xmlparser::generatexml(bool withDeclaration) const
{
    std::string out;
    if (withDeclaration) {
        out += "<?XML version=\"1.0\"";
        if (!xmlencoding().empty())
            out += " encoding=\"" + xmlencoding() + "\"";
        out += "?>\r\n";
    }
    if (tree_ && tree_->doc.document_element())
        print(out, tree_->doc.document_element());
    return out;
}

bool nvo_xmlparser::savefile(const std::string& path) const
{
    std::string text = generatexml(true);
    std::string bytes;
    try {
        switch (classify(xmlencoding())) {
        case Enc::Utf8: bytes = text; break;
        case Enc::Gbk:
            bytes = equalsNoCase(xmlencoding(), "gb2312") ? toGb2312(text) : toGbk(text);
            break;
        case Enc::Gb18030: bytes = convertEncoding(text, "UTF-8", "GB18030"); break;
        case Enc::Other: bytes = convertEncoding(text, "UTF-8", xmlencoding()); break;
        }
    } catch (const std::exception&) {
        return false;
    }
    return replaceFileBytes(path, bytes);
}

} // namespace rt
