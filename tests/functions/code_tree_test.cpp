// Shapes of the catalogue code tree: nesting by code prefix, the code root
// and the temporary root.
#include "functions/catalogue/code_tree.h"

#include <gtest/gtest.h>

using fifunctions::buildCodeTree;

namespace {

// "label<parent label" for each item, in order; top-level items stand alone.
std::vector<std::string> describe(const fifunctions::CodeTreeShape& s)
{
    std::vector<std::string> out;
    for (const auto& it : s.items)
        out.push_back(it.parent < 0 ? it.label : it.label + "<" + s.items[std::size_t(it.parent)].label);
    return out;
}

struct Case {
    const char* name;
    std::vector<std::string> codes;
    std::vector<std::string> shape;
};

} // namespace

TEST(CodeTree, ShapesFromTheRowsInOrder)
{
    const Case cases[] = {
        {"hierarchy", {"01", "0101", "010101", "02", "0201"},
         {"编码", "01<编码", "0101<01", "010101<0101", "02<编码", "0201<02"}},
        // A code nests only under a code it starts with; 21 contains 1 but
        // does not start with it.
        {"prefix only", {"1", "11", "21"}, {"编码", "1<编码", "11<1", "21<编码"}},
        {"siblings", {"01", "02"}, {"编码", "01<编码", "02<编码"}},
        {"order of rows", {"01", "02", "0101"}, {"编码", "01<编码", "02<编码", "0101<编码"}},
        {"letter ends nesting", {"1", "A1", "2"}, {"编码", "1<编码", "临时编码", "A1<临时编码", "2<临时编码"}},
        {"no code root", {"A", "B1"}, {"临时编码", "A<临时编码", "B1<临时编码"}},
        {"empty code ends nesting", {"1", "", "3"}, {"编码", "1<编码", "临时编码", "<临时编码", "3<临时编码"}},
        {"no rows", {}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(describe(buildCodeTree(c.codes, "编码")), c.shape) << c.name;
}

TEST(CodeTree, RootsAreMarked)
{
    const auto both = buildCodeTree({"1", "X"}, "编码");
    EXPECT_EQ(both.codeRoot, 0);
    EXPECT_EQ(both.temporaryRoot, 2);
    const auto none = buildCodeTree({"X"}, "编码");
    EXPECT_EQ(none.codeRoot, -1);
    EXPECT_EQ(none.temporaryRoot, 0);
}
