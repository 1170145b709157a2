#include "runtime/gui/graph.h"

#include "runtime/gui/application.h"
#include "runtime/gui/dialog_owner.h"
#include "runtime/gui/fonts.h"
#include "runtime/gui/print_layout.h"
#include "runtime/gui/units.h"

#include <QAbstractAxis>
#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QEvent>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QHorizontalBarSeries>
#include <QHorizontalStackedBarSeries>
#include <QLegend>
#include <QLineSeries>
#include <QPainter>
#include <QPageLayout>
#include <QPieSeries>
#include <QPieSlice>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScatterSeries>
#include <QStackedBarSeries>
#include <QValueAxis>

#include <cmath>
#include <cstdio>

namespace rt {

namespace {

struct TypeName {
    GraphType type;
    const char* name;
};

constexpr TypeName kTypeNames[] = {
    {GraphType::Area3D, "Area3D!"},
    {GraphType::Area, "AreaGraph!"},
    {GraphType::Bar3D, "Bar3DGraph!"},
    {GraphType::Bar3DObj, "Bar3DObjGraph!"},
    {GraphType::Bar, "BarGraph!"},
    {GraphType::BarStack3DObj, "BarStack3dObjGraph!"},
    {GraphType::BarStack, "BarStackGraph!"},
    {GraphType::Col, "ColGraph!"},
    {GraphType::Col3D, "Col3dGraph!"},
    {GraphType::Col3DObj, "Col3dObjGraph!"},
    {GraphType::ColStack3DObj, "ColStack3dObjGraph!"},
    {GraphType::ColStack, "ColStackGraph!"},
    {GraphType::Line3D, "Line3D!"},
    {GraphType::Line, "LineGraph!"},
    {GraphType::Pie3D, "Pie3D!"},
    {GraphType::Pie, "PieGraph!"},
    {GraphType::Scatter, "ScatterGraph!"},
};

// The flat type a three-dimensional or solid-object type draws as.
GraphType flatType(GraphType t)
{
    switch (t) {
    case GraphType::Area3D: return GraphType::Area;
    case GraphType::Bar3D:
    case GraphType::Bar3DObj: return GraphType::Bar;
    case GraphType::BarStack3DObj: return GraphType::BarStack;
    case GraphType::Col3D:
    case GraphType::Col3DObj: return GraphType::Col;
    case GraphType::ColStack3DObj: return GraphType::ColStack;
    case GraphType::Line3D: return GraphType::Line;
    case GraphType::Pie3D: return GraphType::Pie;
    default: return t;
    }
}

// Colour numbers: plain colours 0x00BBGGRR; the higher ones are the run
// time's system colours and "transparent" codes, drawn as the palette's.
std::optional<QColor> plainColor(long c)
{
    if (c < 0 || c >= 0x1000000) return std::nullopt;
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

std::string captionOf(const std::string& text) { return text == "(None)" ? std::string() : text; }

QFont fontOf(const GraphTextStyle& s)
{
    FontSpec f;
    f.face = s.faceName;
    f.points = s.points;
    f.weight = s.weight;
    return makeFont(f);
}

// The text a value-axis division shows in the general format.
QString generalFormat() { return QStringLiteral("%.12g"); }

void styleAxis(QAbstractAxis* axis, const GraphAxis& a, const QColor& text)
{
    axis->setLabelsFont(fontOf(a.dispAttr));
    axis->setLabelsColor(text);
    axis->setTitleFont(fontOf(a.labelDispAttr));
    axis->setTitleBrush(text);
    axis->setTitleText(QString::fromStdString(captionOf(a.label)));
    axis->setGridLineVisible(a.majorGridLine != kNoLine);
    axis->setMinorGridLineVisible(a.minorGridLine != kNoLine);
    axis->setShadesVisible(false);
}

// Value range that shows every point and zero.
void scaleValues(QValueAxis* axis, const GraphData& data, bool stacked)
{
    double lo = 0, hi = 0;
    if (stacked) {
        for (size_t c = 0; c < data.categories.size(); ++c) {
            double pos = 0, neg = 0;
            for (const auto& s : data.series)
                if (c < s.values.size() && s.values[c]) (*s.values[c] >= 0 ? pos : neg) += *s.values[c];
            hi = std::max(hi, pos);
            lo = std::min(lo, neg);
        }
    } else {
        for (const auto& s : data.series)
            for (const auto& v : s.values)
                if (v) { hi = std::max(hi, *v); lo = std::min(lo, *v); }
    }
    if (hi == lo) hi = lo + 1;
    axis->setRange(lo, hi);
    axis->applyNiceNumbers();
    axis->setLabelFormat(generalFormat());
}

void addBars(QChart* chart, GraphType t, const GraphSettings& s, const GraphData& data, QBarCategoryAxis* cat,
             QValueAxis* val)
{
    QAbstractBarSeries* bars = nullptr;
    bool horizontal = false;
    switch (t) {
    case GraphType::Bar: bars = new QHorizontalBarSeries; horizontal = true; break;
    case GraphType::BarStack: bars = new QHorizontalStackedBarSeries; horizontal = true; break;
    case GraphType::ColStack: bars = new QStackedBarSeries; break;
    default: bars = new QBarSeries; break;
    }
    // The gap between categories: spacing 100 leaves as much room as a bar takes.
    bars->setBarWidth(std::clamp(1.0 - s.spacing / 200.0, 0.1, 1.0));
    for (const auto& series : data.series) {
        auto* set = new QBarSet(QString::fromStdString(series.name));
        for (size_t c = 0; c < data.categories.size(); ++c)
            set->append(c < series.values.size() && series.values[c] ? *series.values[c] : 0.0);
        bars->append(set);
    }
    chart->addSeries(bars);
    chart->addAxis(cat, horizontal ? Qt::AlignLeft : Qt::AlignBottom);
    chart->addAxis(val, horizontal ? Qt::AlignBottom : Qt::AlignLeft);
    bars->attachAxis(cat);
    bars->attachAxis(val);
}

void addPies(QChart* chart, const GraphSettings& s, const GraphData& data)
{
    const int n = static_cast<int>(data.series.size());
    for (int i = 0; i < n; ++i) {
        auto* pie = new QPieSeries;
        pie->setName(QString::fromStdString(data.series[i].name));
        // Several series stand side by side, one pie each.
        pie->setHorizontalPosition((i + 0.5) / n);
        pie->setPieSize(std::min(0.9, 0.9 / n * 1.6));
        for (size_t c = 0; c < data.categories.size(); ++c) {
            const auto& v = data.series[i].values;
            const double value = c < v.size() && v[c] ? *v[c] : 0.0;
            auto* slice = pie->append(QString::fromStdString(data.categories[c]), std::max(0.0, value));
            slice->setLabel(QString::fromStdString(pieSliceLabel(data, i + 1, static_cast<int>(c) + 1)));
            slice->setLabelFont(fontOf(s.pieDispAttr));
            slice->setLabelVisible(true);
        }
        chart->addSeries(pie);
    }
}

} // namespace

std::optional<GraphType> graphTypeFromName(const std::string& name)
{
    for (const TypeName& t : kTypeNames)
        if (name == t.name) return t.type;
    return std::nullopt;
}

std::string graphTypeName(GraphType t)
{
    for (const TypeName& n : kTypeNames)
        if (n.type == t) return n.name;
    return {};
}

std::string pieSliceLabel(const GraphData& data, int series, int category)
{
    if (series < 1 || series > static_cast<int>(data.series.size())) return {};
    const auto& s = data.series[series - 1];
    if (data.series.size() > 1) return s.name;
    double total = 0;
    for (const auto& v : s.values)
        if (v) total += *v;
    const double value = category >= 1 && category <= static_cast<int>(s.values.size()) && s.values[category - 1]
                             ? *s.values[category - 1]
                             : 0.0;
    const double share = total == 0 ? 0.0 : value / total * 100.0;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f%%", share);
    return buf;
}

QChart* buildChart(const GraphSettings& s, const GraphData& data, double width)
{
    auto* chart = new QChart;
    const GraphType t = flatType(s.graphType);
    const QColor text = plainColor(s.textColor).value_or(QColor(Qt::black));
    chart->setBackgroundBrush(plainColor(s.backColor).value_or(QColor(Qt::white)));
    chart->setTitle(QString::fromStdString(captionOf(s.title)));
    chart->setTitleFont(fontOf(s.titleDispAttr));
    chart->setTitleBrush(text);
    chart->legend()->setVisible(s.legend != 0);
    chart->legend()->setAlignment(Qt::AlignRight);
    chart->legend()->setFont(fontOf(s.legendDispAttr));
    chart->legend()->setLabelColor(text);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(4, 4, 4, 4));

    if (t == GraphType::Pie) {
        addPies(chart, s, data);
        return chart;
    }

    auto* cat = new QBarCategoryAxis;
    for (const auto& c : data.categories) cat->append(QString::fromStdString(c));
    // Every category keeps its whole text; many of them stand upright.
    cat->setTruncateLabels(false);
    const QFontMetricsF metrics(fontOf(s.category.dispAttr));
    double textWidth = 0;
    for (const auto& c : data.categories) textWidth += metrics.horizontalAdvance(QString::fromStdString(c)) + 6;
    // The plot takes about half of a graph's width beside the values axis and the legend.
    const double room = width > 0 ? width * 0.5 : 600;
    if (textWidth > room) cat->setLabelsAngle(-90);
    auto* val = new QValueAxis;
    styleAxis(cat, s.category, text);
    styleAxis(val, s.values, text);
    const bool stacked = t == GraphType::BarStack || t == GraphType::ColStack;
    scaleValues(val, data, stacked);

    if (t == GraphType::Bar || t == GraphType::BarStack || t == GraphType::Col || t == GraphType::ColStack) {
        addBars(chart, t, s, data, cat, val);
        return chart;
    }

    chart->addAxis(cat, Qt::AlignBottom);
    chart->addAxis(val, Qt::AlignLeft);
    // Lines, areas and scatter points stand at the category's index, which is
    // where the category axis puts its texts.
    if (!data.categories.empty()) {
        cat->setRange(QString::fromStdString(data.categories.front()), QString::fromStdString(data.categories.back()));
    }
    for (const auto& series : data.series) {
        QXYSeries* xy = t == GraphType::Scatter ? static_cast<QXYSeries*>(new QScatterSeries)
                                                 : static_cast<QXYSeries*>(new QLineSeries);
        for (size_t c = 0; c < data.categories.size(); ++c)
            if (c < series.values.size() && series.values[c]) xy->append(static_cast<double>(c), *series.values[c]);
        QAbstractSeries* shown = xy;
        if (t == GraphType::Area) {
            auto* area = new QAreaSeries(static_cast<QLineSeries*>(xy));
            xy->setParent(area);
            shown = area;
        }
        shown->setName(QString::fromStdString(series.name));
        chart->addSeries(shown);
        shown->attachAxis(cat);
        shown->attachAxis(val);
    }
    return chart;
}

void renderGraph(QPainter& painter, const QRectF& target, const GraphSettings& settings, const GraphData& data)
{
    // The chart lays itself out at screen resolution and is scaled onto the
    // device, so its texts keep their point sizes on paper.
    const double dpi = painter.device() ? painter.device()->logicalDpiX() : kScreenDpi;
    const double scale = dpi > 0 ? kScreenDpi / dpi : 1.0;
    const QSizeF logical(target.width() * scale, target.height() * scale);
    QGraphicsScene scene;
    QChart* chart = buildChart(settings, data, logical.width());
    scene.addItem(chart);
    chart->setGeometry(QRectF(QPointF(0, 0), logical));
    scene.setSceneRect(QRectF(QPointF(0, 0), logical));
    scene.render(&painter, target, scene.sceneRect(), Qt::KeepAspectRatio);
}

// --- the control ---------------------------------------------------------------

Graph::Graph(Object& owner, std::string name) : Control(owner, std::move(name), new QChartView), view_(static_cast<QChartView*>(widget()))
{
    view_->setRenderHint(QPainter::Antialiasing);
    view_->setFrameShape(QFrame::Panel);
    view_->setFrameShadow(QFrame::Sunken);
    view_->setFocusPolicy(Qt::NoFocus);
    // Mouse presses reach the chart's surface, not the view around it.
    watchClicks(view_->viewport());
    settings_.titleDispAttr.displayExpression = LabelPolicy::Title;
    settings_.legendDispAttr.displayExpression = LabelPolicy::Series;
    settings_.pieDispAttr.displayExpression = LabelPolicy::PieSeriesOrPercent;
    rebuild();
}

Graph::~Graph() = default;

void Graph::setGraphType(GraphType t)
{
    settings_.graphType = t;
    refresh();
}

void Graph::setTitle(const std::string& t)
{
    settings_.title = t;
    refresh();
}

void Graph::refresh()
{
    if (redraw_) rebuild();
}

int Graph::reset()
{
    data_ = {};
    refresh();
    return 1;
}

int Graph::addseries(const std::string& name)
{
    for (size_t i = 0; i < data_.series.size(); ++i)
        if (data_.series[i].name == name) return static_cast<int>(i) + 1;
    data_.series.push_back({name, std::vector<std::optional<double>>(data_.categories.size())});
    refresh();
    return static_cast<int>(data_.series.size());
}

int Graph::addcategory(const std::string& name)
{
    for (size_t i = 0; i < data_.categories.size(); ++i)
        if (data_.categories[i] == name) return static_cast<int>(i) + 1;
    data_.categories.push_back(name);
    for (auto& s : data_.series) s.values.resize(data_.categories.size());
    refresh();
    return static_cast<int>(data_.categories.size());
}

int Graph::adddata(int series, double value, const std::string& category)
{
    if (series < 1 || series > seriescount()) return -1;
    const bool held = !redraw_;
    redraw_ = false;   // one drawing for the category and the value together
    const int c = addcategory(category);
    redraw_ = !held;
    data_.series[series - 1].values[c - 1] = value;
    refresh();
    return c;
}

int Graph::setredraw(bool on)
{
    redraw_ = on;
    if (on) rebuild();
    return 1;
}

std::optional<double> Graph::getdata(int series, int category) const
{
    if (series < 1 || series > seriescount() || category < 1 || category > categorycount()) return std::nullopt;
    return data_.series[series - 1].values[category - 1];
}

QChart* Graph::chart() const { return view_->chart(); }

void Graph::rebuild()
{
    QChart* old = view_->chart();
    view_->setChart(buildChart(settings_, data_, view_->width()));
    delete old;
}

int Graph::print(const PrintTarget& target)
{
    ensureApplication();
    QPrinter printer(QPrinter::HighResolution);
    if (!directPrinter(printer, target)) return -1;
    printer.setPageOrientation(QPageLayout::Landscape);
    if (!printer.isValid()) return -1;
    QPainter painter;
    if (!painter.begin(&printer)) return -1;
    renderGraph(painter, printer.pageLayout().paintRectPixels(printer.resolution()).translated(
                             -printer.pageLayout().paintRectPixels(printer.resolution()).topLeft()),
                settings_, data_);
    painter.end();
    return 1;
}

int Graph::printpreview()
{
    ensureApplication();
    QPrinter printer(QPrinter::HighResolution);
    const PrintTarget& t = defaultPrintTarget();
    if (!t.printerName.empty()) printer.setPrinterName(QString::fromStdString(t.printerName));
    printer.setPageOrientation(QPageLayout::Landscape);
    QWidget* owner = dialogOwner(widget());
    OwnedDialog<QPrintPreviewDialog> dialog(&printer, owner);
    standInFrontOf(*dialog, owner);
    dialog->setWindowTitle(QString::fromUtf8("打印预览"));
    QObject::connect(&*dialog, &QPrintPreviewDialog::paintRequested, &*dialog, [this](QPrinter* p) {
        QPainter painter(p);
        const QRect r = p->pageLayout().paintRectPixels(p->resolution());
        renderGraph(painter, QRectF(QPointF(0, 0), r.size()), settings_, data_);
    });
    dialog->exec();
    return 1;
}

} // namespace rt
