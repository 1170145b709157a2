#include "functions/gr_statistics.h"

namespace {

rt::GraphTextStyle textStyle(int weight, int alignment, rt::LabelPolicy expression, int rotation = 0)
{
    rt::GraphTextStyle s;
    s.weight = weight;
    s.faceName = "Arial";
    s.charSet = 1;
    s.fontFamily = 2;
    s.pitch = 2;
    s.alignment = alignment;
    s.backColor = 536870912;
    s.format = "[General]";
    s.displayExpression = expression;
    s.autoSize = true;
    s.rotation = rotation;
    return s;
}

rt::GraphAxis axis(const std::string& label, bool shadeBackEdge, int originLine, int dataType)
{
    rt::GraphAxis a;
    a.label = label;
    a.autoScale = true;
    a.shadeBackEdge = shadeBackEdge;
    a.secondaryLine = rt::kNoLine;
    a.majorGridLine = rt::kNoLine;
    a.minorGridLine = rt::kNoLine;
    a.dropLines = rt::kNoLine;
    a.originLine = originLine;
    a.majorTic = 2;
    a.dataType = dataType;
    return a;
}

} // namespace

gr_statistics::gr_statistics(rt::Object& owner, std::string name, Kind kind, const std::string& title,
                             const std::string& categoryLabel, const std::string& valuesLabel)
    : rt::Graph(owner, std::move(name))
{
    rt::GraphSettings& s = settings();
    s.border = true;
    s.graphType = rt::GraphType::Line;
    s.textColor = 33554432;
    s.backColor = 16777215;
    s.spacing = 100;
    s.depth = 100;
    s.legend = 4;
    s.borderStyle = 5;
    s.focusRectangle = false;
    s.title = title;

    s.titleDispAttr = textStyle(700, 1, rt::LabelPolicy::Title);
    if (kind == Kind::Preview) {
        s.titleDispAttr.faceName = "宋体";
        s.titleDispAttr.charSet = 134;
        s.titleDispAttr.fontFamily = 0;
        s.titleDispAttr.backColor = 553648127;
    }
    // The values axis keeps the origin line and back edge a new axis has.
    const rt::GraphAxis fresh;
    s.category = axis(categoryLabel, true, rt::kNoLine, 1);
    s.category.dispAttr = textStyle(400, 1, rt::LabelPolicy::Category);
    s.category.labelDispAttr = textStyle(400, 1, rt::LabelPolicy::CategoryAxisLabel);
    s.values = axis(valuesLabel, fresh.shadeBackEdge, fresh.originLine, 2);
    s.values.dispAttr = textStyle(400, 2, rt::LabelPolicy::Value);
    s.values.labelDispAttr = textStyle(400, 1, rt::LabelPolicy::ValuesAxisLabel, 900);
    s.series = axis("(None)", fresh.shadeBackEdge, rt::kNoLine, 1);
    s.series.dispAttr = textStyle(400, 0, rt::LabelPolicy::Series);
    s.series.labelDispAttr = textStyle(400, 1, rt::LabelPolicy::SeriesAxisLabel);
    s.legendDispAttr = textStyle(400, 0, rt::LabelPolicy::Series);
    s.pieDispAttr = textStyle(400, 0, rt::LabelPolicy::PieSeriesOrPercent);
    refresh();
}
