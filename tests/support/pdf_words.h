#pragma once
// Words of a PDF with their boxes in points, read with pdftotext -bbox.
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

namespace pdfwords {

struct Word {
    int page = 0;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    std::string text;
};

struct Document {
    std::vector<Word> words;
    std::vector<std::pair<double, double>> pageSizes;   // width, height in points
    const Word* find(const std::string& text, int page = 0) const
    {
        for (const auto& w : words)
            if (w.text == text && (page == 0 || w.page == page)) return &w;
        return nullptr;
    }
};

inline Document read(const std::string& pdf)
{
    Document d;
    const std::string cmd = "pdftotext -bbox '" + pdf + "' - 2>/dev/null";
    FILE* f = popen(cmd.c_str(), "r");
    if (!f) return d;
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    pclose(f);
    const std::regex page(R"re(<page width="([0-9.]+)" height="([0-9.]+)">)re");
    const std::regex word(R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    // Walk pages in order, attributing each word to the page before it.
    size_t pos = 0;
    int pageNo = 0;
    while (pos < out.size()) {
        std::smatch pm, wm;
        std::string rest = out.substr(pos);
        const bool hasPage = std::regex_search(rest, pm, page);
        const bool hasWord = std::regex_search(rest, wm, word);
        if (!hasPage && !hasWord) break;
        if (hasPage && (!hasWord || pm.position(0) < wm.position(0))) {
            ++pageNo;
            d.pageSizes.emplace_back(std::stod(pm[1]), std::stod(pm[2]));
            pos += pm.position(0) + pm.length(0);
        } else {
            d.words.push_back({pageNo, std::stod(wm[1]), std::stod(wm[2]), std::stod(wm[3]), std::stod(wm[4]), wm[5]});
            pos += wm.position(0) + wm.length(0);
        }
    }
    return d;
}

// A layout-unit box on the page, in points, given the layout's margins.
struct Box {
    double left, top, right, bottom;
};
inline Box pointsOf(int marginLeft, int marginTop, int x, int y, int w, int h)
{
    const double fx = 7.0 / 3072.0 * 72.0, fy = 72.0 / 384.0;
    return {(marginLeft + x) * fx, (marginTop + y) * fy, (marginLeft + x + w) * fx, (marginTop + y + h) * fy};
}

} // namespace pdfwords
