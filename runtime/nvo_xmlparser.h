#pragma once
// The XML kit: an object stands for one element of a tree. Objects handed out
// by getelementnamed, getnextelement and addelement are handles onto the same
// tree (changing one changes the tree) and keep the tree alive; each handle
// keeps its own remembered search, so walks over different parents nest.
//
// In memory every text is UTF-8. Files are read and written in the encoding
// their declaration names (GBK, GB2312, GB18030 or UTF-8); a file without a
// declaration is taken as UTF-8 when it is valid UTF-8, else as GBK.
//
// generatexml prints the tree in the kit's own layout, which the peers'
// parsers have always received:
//   <?XML version="1.0" encoding="GBK"?>  then CR LF (only when asked for,
//                                        without encoding when none is set)
//   <tag a="v" b="w"/>                   an element without text or children
//   <tag a="v">text</tag>                an element with text only
//   <tag>text CRLF TAB<child/> CRLF </tag>  children one per line, each of
//                                        their lines indented by one TAB
// no line end after the root's end tag; attribute values escape & < > " '
// as the five entities, texts escape & < >.
//
// A tree is at most kMaxXmlDepth levels deep below its root element: a text
// nested deeper does not load, and addelement refuses a child below that
// level. The system's documents nest a handful of levels; the limit keeps the
// indented print, whose TABs grow with the depth, in proportion to the tree.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace pugi {
class xml_document;
class xml_node_struct;
}

namespace rt {

inline constexpr std::size_t kMaxXmlDepth = 256;

struct XmlTree;

class nvo_xmlparser {
public:
    // A new tree whose root element has no tag yet (set it with settag).
    nvo_xmlparser();

    // False for "no object": a search that found nothing, or a failed load.
    bool isvalid() const { return node_ != nullptr; }

    // Parses the text, which then is the whole tree; this object stands for
    // its root element. On failure (not XML, or nested deeper than
    // kMaxXmlDepth) the tree is empty (no root, tag "") and the result is false.
    bool loadxml(std::string_view text);
    // Reads a file in its declared encoding (see above) and parses it.
    bool loadfile(const std::string& path);

    std::string tag() const;
    void settag(std::string_view tag);
    // The element's own character data (not that of its children).
    std::string text() const;
    void settext(std::string_view text);
    // The encoding named in the declaration ("GBK", "gb2312", "UTF-8" ...); a
    // property of the tree, the same through every handle.
    std::string xmlencoding() const;
    void setxmlencoding(std::string_view encoding);

    // Appends an attribute; an attribute of the same name (any letter case)
    // takes the new value instead, so the element never has it twice.
    void addattribute(std::string_view name, std::string_view value);
    // The value of the attribute whose name equals `name` without regard to
    // letter case; "" when there is none.
    std::string getattributevalue(std::string_view name) const;

    // Appends a child element with empty text and returns it; an invalid
    // object when this one is invalid or kMaxXmlDepth levels down.
    nvo_xmlparser addelement(std::string_view tag);
    nvo_xmlparser addelement(std::string_view tag, std::string_view text);

    // The first child element whose tag equals `tag` without regard to letter
    // case; remembers the tag and that child's place on this object.
    nvo_xmlparser getelementnamed(std::string_view tag);
    // The next child after the remembered place with the remembered tag; the
    // remembered place moves to it. Invalid when none is left.
    nvo_xmlparser getnextelement();
    // Follows a path of tags ("body/group/data"), each step the first child
    // with that tag (letter case ignored). Touches no remembered search.
    nvo_xmlparser findelement(std::string_view path) const;
    long gettotalelements() const;

    // The tree as text (UTF-8 in memory) with or without the declaration.
    std::string generatexml(bool withDeclaration = true) const;
    // Writes generatexml(true) in the tree's declared encoding (UTF-8 when none
    // is set); false when a character has no form in that encoding or the file
    // cannot be written.
    bool savefile(const std::string& path) const;

private:
    nvo_xmlparser(std::shared_ptr<XmlTree> tree, pugi::xml_node_struct* node);

    std::shared_ptr<XmlTree> tree_;
    pugi::xml_node_struct* node_ = nullptr;
    std::string searchTag_;
    pugi::xml_node_struct* searchAt_ = nullptr;
};

} // namespace rt
