#pragma once
// The graph control of the window run time, drawn with Qt Charts.
//
// The data is a series x category table: `addseries` and `addcategory` name
// rows and columns, `adddata` puts a value into a cell; `reset` empties it
// and `setredraw(false)` holds the drawing until it is switched on again.
// The look is a set of settings the control owns: the graph type, the title,
// the legend, nine text styles (title, legend, pie labels, and a value-text
// and a label-text style on each of the three axes) and three axes. A text
// style's display expression is one of a few fixed label policies (the
// graph's own words: "title", "category", "value", "series", the axis labels
// and the pie rule), never an expression evaluated at run time.
//
// One renderer serves the screen, printers, PDF files and print preview:
// buildChart() makes a chart from the model and the settings, and renderGraph
// paints one into any painter.
#include "runtime/gui/controls.h"
#include "runtime/print_target.h"

#include <optional>
#include <string>
#include <vector>

class QPainter;
class QRectF;

QT_BEGIN_NAMESPACE
class QChart;
class QChartView;
QT_END_NAMESPACE

namespace rt {

// The graph types, by the names the style lists use ("LineGraph!" ...).
// Three-dimensional and solid-object types draw as their flat type.
enum class GraphType {
    Area, Area3D, Bar, Bar3D, Bar3DObj, BarStack, BarStack3DObj, Col, Col3D, Col3DObj, ColStack,
    ColStack3DObj, Line, Line3D, Pie, Pie3D, Scatter,
};
// "LineGraph!" -> Line; nullopt for a text that names no type (exact, case-sensitive).
std::optional<GraphType> graphTypeFromName(const std::string& name);
std::string graphTypeName(GraphType t);

// What a text style shows: the fixed meanings of the display expressions
// "title", "category", "categoryaxislabel", "value", "valuesaxislabel",
// "series", "seriesaxislabel", and the pie rule
// `if(seriescount > 1, series, string(percentofseries, "0.00%"))`.
enum class LabelPolicy { Title, Category, CategoryAxisLabel, Value, ValuesAxisLabel, Series, SeriesAxisLabel, PieSeriesOrPercent };

struct GraphTextStyle {
    int weight = 400;
    std::string faceName = "Arial";   // kept as requested; drawn in the face the layer maps it to
    int charSet = 1;
    int fontFamily = 2;
    int pitch = 2;
    int alignment = 0;                // 0 not set, 1 centred, 2 flush right
    long backColor = 536870912;
    std::string format = "[General]";
    LabelPolicy displayExpression = LabelPolicy::Title;
    bool autoSize = true;
    int rotation = 0;                 // tenths of a degree, counter-clockwise
    double points = 8;                // drawn size when the control sizes its texts
};

// Line styles of an axis: 0 solid ... 5 no line (transparent).
inline constexpr int kNoLine = 5;

struct GraphAxis {
    std::string label;                // "(None)" draws no caption
    bool autoScale = true;
    bool shadeBackEdge = false;
    int secondaryLine = kNoLine;
    int majorGridLine = kNoLine;
    int minorGridLine = kNoLine;
    int dropLines = kNoLine;
    int originLine = kNoLine;
    int majorTic = 2;                 // 1 inside, 2 outside, 3 straddling
    int dataType = 1;                 // 1 text, 2 number
    GraphTextStyle dispAttr;          // texts at the divisions
    GraphTextStyle labelDispAttr;     // the caption
};

// The series x category table behind a graph.
struct GraphData {
    struct Series {
        std::string name;
        std::vector<std::optional<double>> values;   // one cell per category
    };
    std::vector<Series> series;
    std::vector<std::string> categories;
};

// Every setting the renderer reads.
struct GraphSettings {
    GraphType graphType = GraphType::Line;
    std::string title;                // "(None)" draws no title
    int legend = 4;                   // 0 none; otherwise shown (4 right of the plot)
    bool border = true;
    int borderStyle = 5;
    long textColor = 33554432;
    long backColor = 0xFFFFFF;        // 0x00BBGGRR
    int spacing = 100;
    int depth = 100;
    bool focusRectangle = false;
    GraphTextStyle titleDispAttr, legendDispAttr, pieDispAttr;
    GraphAxis category, values, series;
};

// A new chart drawing `data` with `settings` (the caller owns it). `width` is
// the width it will be shown at (pixels at screen resolution; 0 unknown):
// category texts that would not fit side by side stand upright.
QChart* buildChart(const GraphSettings& settings, const GraphData& data, double width = 0);
// Paints the graph into `target` (device coordinates of the painter).
void renderGraph(QPainter& painter, const QRectF& target, const GraphSettings& settings, const GraphData& data);
// The text of one pie slice by the pie rule: the series name when the graph
// has more than one series, else the slice's share of its series' total with
// two decimals ("25.00%").
std::string pieSliceLabel(const GraphData& data, int series, int category);

class Graph : public Control {
public:
    Graph(Object& owner, std::string name);
    ~Graph() override;

    // --- settings ---------------------------------------------------------
    GraphSettings& settings() { return settings_; }
    const GraphSettings& settings() const { return settings_; }
    void setGraphType(GraphType t);
    GraphType graphType() const { return settings_.graphType; }
    void setTitle(const std::string& t);
    const std::string& title() const { return settings_.title; }
    // Applies settings changed through settings() (titles, axis labels, styles).
    void refresh();

    // --- data (series and categories numbered from 1) -----------------------
    int reset();                                         // 1
    int addseries(const std::string& name);              // the series' number (an existing name answers its own)
    int addcategory(const std::string& name);            // the category's number (likewise)
    // Puts a value into the series' cell of the category, adding the category
    // when it is new. The category's number, or -1 for an unknown series.
    int adddata(int series, double value, const std::string& category);
    int setredraw(bool on);
    bool redraw() const { return redraw_; }
    const GraphData& data() const { return data_; }
    int seriescount() const { return static_cast<int>(data_.series.size()); }
    int categorycount() const { return static_cast<int>(data_.categories.size()); }
    std::optional<double> getdata(int series, int category) const;

    // The chart on screen (rebuilt after every drawn change).
    QChart* chart() const;
    QChartView* view() const { return view_; }

    // Prints the graph on one page of the target, as large as the page
    // allows. 1 or -1 (no printer, a file that cannot be written).
    int print(const PrintTarget& target = defaultPrintTarget());
    int printpreview();

private:
    void rebuild();

    QChartView* view_;
    GraphSettings settings_;
    GraphData data_;
    bool redraw_ = true;
};

} // namespace rt
