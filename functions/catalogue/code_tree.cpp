#include "functions/catalogue/code_tree.h"

namespace fifunctions {

namespace {
bool startsWithDigit(const std::string& s) { return !s.empty() && s[0] >= '0' && s[0] <= '9'; }
} // namespace

CodeTreeShape buildCodeTree(const std::vector<std::string>& codes, const std::string& rootLabel)
{
    CodeTreeShape shape;
    if (codes.empty()) return shape;
    // The path from the code root down to the code last placed: (code, item).
    std::vector<std::pair<std::string, int>> path;
    if (startsWithDigit(codes.front())) {
        shape.codeRoot = 0;
        shape.items.push_back({rootLabel, -1});
        path.emplace_back(std::string(), 0);
    }
    std::size_t row = 0;
    for (; row < codes.size(); ++row) {
        const std::string& code = codes[row];
        if (!startsWithDigit(code)) break;
        // A code nests only under a code it starts with; codes that merely
        // contain it somewhere stay siblings.
        while (!path.empty() && !path.back().first.empty() && code.compare(0, path.back().first.size(), path.back().first) != 0)
            path.pop_back();
        const int parent = path.empty() ? -1 : path.back().second;
        shape.items.push_back({code, parent});
        path.emplace_back(code, int(shape.items.size()) - 1);
    }
    if (row < codes.size()) {
        shape.temporaryRoot = int(shape.items.size());
        shape.items.push_back({kTemporaryRoot, -1});
        for (; row < codes.size(); ++row) shape.items.push_back({codes[row], shape.temporaryRoot});
    }
    return shape;
}

} // namespace fifunctions
