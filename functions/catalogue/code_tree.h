#pragma once
// The shape of a catalogue's code tree, worked out from the codes in the
// grid's row order. Codes that begin with a digit hang under the code root,
// each under the nearest code before it on its path that it starts with; from
// the first code that does not begin with a digit on, the rest of the codes
// hang flat under the temporary root "临时编码".
#include <string>
#include <vector>

namespace fifunctions {

struct CodeTreeItem {
    std::string label;
    int parent = -1;     // index of the parent item; -1 for a top-level item
};

struct CodeTreeShape {
    std::vector<CodeTreeItem> items;   // parents before their children, rows in order
    int codeRoot = -1;                 // index of the code root, -1 when none
    int temporaryRoot = -1;
};

// `codes` are the trimmed codes of the rows; `rootLabel` labels the code root.
CodeTreeShape buildCodeTree(const std::vector<std::string>& codes, const std::string& rootLabel);

inline constexpr const char* kTemporaryRoot = "临时编码";

} // namespace fifunctions
