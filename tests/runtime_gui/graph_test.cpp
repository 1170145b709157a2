// The graph control: its series x category model, the chart drawn from it in
// every type, the pie rule, double-clicks and printing to PDF.
#include "runtime/gui/application.h"
#include "runtime/gui/graph.h"
#include "runtime/gui/window.h"
#include "tests/support/pdf_words.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <QAbstractBarSeries>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QScatterSeries>
#include <QValueAxis>

#include <cstdio>
#include <filesystem>
#include <stdlib.h>
#include <memory>

namespace {

class GraphTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rt::ensureApplication();
        window = std::make_unique<rt::Window>("w_graph_test");
        graph = std::make_unique<rt::Graph>(*window, "gr_test");
        graph->place(0, 0, 1472, 1052);
    }
    void TearDown() override
    {
        graph.reset();
        window.reset();
    }
    // Three series over three categories, as the drawing functions add them.
    void fill()
    {
        graph->reset();
        graph->setredraw(false);
        const char* series[] = {"正数发票", "负数发票", "作废发票"};
        for (int s = 0; s < 3; ++s) {
            const int n = graph->addseries(series[s]);
            if (s == 0)
                for (const char* c : {"1", "2", "3"}) graph->addcategory(c);
            for (int c = 1; c <= 3; ++c) graph->adddata(n, (s + 1) * 10.0 + c, std::to_string(c));
        }
        graph->setredraw(true);
    }
    std::unique_ptr<rt::Window> window;
    std::unique_ptr<rt::Graph> graph;
};

TEST_F(GraphTest, ModelHoldsExactlyWhatWasAdded)
{
    fill();
    EXPECT_EQ(graph->seriescount(), 3);
    EXPECT_EQ(graph->categorycount(), 3);
    EXPECT_EQ(graph->getdata(2, 3), 23.0);
    EXPECT_EQ(graph->addseries("负数发票"), 2) << "an existing name answers its own number";
    EXPECT_EQ(graph->addcategory("2"), 2);
    EXPECT_EQ(graph->adddata(4, 1.0, "1"), -1);
    EXPECT_EQ(graph->adddata(0, 1.0, "1"), -1);
    // A new category through adddata leaves the other series' cells empty.
    EXPECT_EQ(graph->adddata(1, 5.0, "4"), 4);
    EXPECT_EQ(graph->getdata(1, 4), 5.0);
    EXPECT_FALSE(graph->getdata(2, 4).has_value());
    // Drawing again replaces everything.
    fill();
    EXPECT_EQ(graph->seriescount(), 3);
    EXPECT_EQ(graph->categorycount(), 3);
    graph->reset();
    EXPECT_EQ(graph->seriescount(), 0);
    EXPECT_EQ(graph->categorycount(), 0);
}

TEST_F(GraphTest, ChartFollowsTheModelOnlyWhenRedrawIsOn)
{
    graph->setredraw(false);
    graph->addseries("正数发票");
    graph->adddata(1, 3.0, "一月");
    EXPECT_TRUE(graph->chart()->series().isEmpty()) << "nothing is drawn while redraw is off";
    graph->setredraw(true);
    ASSERT_EQ(graph->chart()->series().size(), 1);
    auto* line = qobject_cast<QLineSeries*>(graph->chart()->series().at(0));
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->count(), 1);
    EXPECT_EQ(line->at(0).y(), 3.0);
}

TEST_F(GraphTest, EveryTypeDrawsTheSameValues)
{
    graph->settings().title = "按月统计发票数量";
    graph->settings().category.label = "（月份）";
    graph->settings().values.label = "发票数量（单位：张）";
    fill();
    enum Shape { Lines, Bars, Pies, Points, Areas };
    const struct {
        const char* name;
        Shape shape;
    } cases[] = {
        {"Area3D!", Areas},        {"AreaGraph!", Areas},    {"Bar3DGraph!", Bars},         {"Bar3DObjGraph!", Bars},
        {"BarGraph!", Bars},       {"BarStack3dObjGraph!", Bars}, {"BarStackGraph!", Bars}, {"ColGraph!", Bars},
        {"Col3dGraph!", Bars},     {"Col3dObjGraph!", Bars}, {"ColStack3dObjGraph!", Bars}, {"ColStackGraph!", Bars},
        {"Line3D!", Lines},        {"LineGraph!", Lines},    {"Pie3D!", Pies},              {"PieGraph!", Pies},
        {"ScatterGraph!", Points},
    };
    for (const auto& c : cases) {
        const auto type = rt::graphTypeFromName(c.name);
        ASSERT_TRUE(type) << c.name;
        EXPECT_EQ(rt::graphTypeName(*type), c.name);
        graph->setGraphType(*type);
        QChart* chart = graph->chart();
        const auto series = chart->series();
        switch (c.shape) {
        case Bars: {
            ASSERT_EQ(series.size(), 1) << c.name;
            auto* bars = qobject_cast<QAbstractBarSeries*>(series.at(0));
            ASSERT_NE(bars, nullptr) << c.name;
            ASSERT_EQ(bars->count(), 3);
            EXPECT_EQ(bars->barSets().at(1)->label(), QString::fromUtf8("负数发票"));
            EXPECT_EQ(bars->barSets().at(1)->at(2), 23.0);
            break;
        }
        case Pies:
            ASSERT_EQ(series.size(), 3) << c.name;
            EXPECT_EQ(qobject_cast<QPieSeries*>(series.at(2))->slices().at(0)->value(), 31.0);
            break;
        default: {
            ASSERT_EQ(series.size(), 3) << c.name;
            EXPECT_EQ(series.at(0)->name(), QString::fromUtf8("正数发票"));
            if (c.shape == Points) {
                EXPECT_NE(qobject_cast<QScatterSeries*>(series.at(0)), nullptr);
            }
            if (c.shape == Lines) {
                auto* line = qobject_cast<QLineSeries*>(series.at(2));
                ASSERT_NE(line, nullptr);
                EXPECT_EQ(line->at(0), QPointF(0, 31));
                EXPECT_EQ(line->at(2), QPointF(2, 33));
            }
            break;
        }
        }
        // The settings survive the switch.
        EXPECT_EQ(graph->title(), "按月统计发票数量");
        EXPECT_EQ(graph->settings().values.label, "发票数量（单位：张）");
        EXPECT_EQ(chart->title(), QString::fromUtf8("按月统计发票数量"));
        if (c.shape != Pies) {
            const auto axes = chart->axes(Qt::Horizontal) + chart->axes(Qt::Vertical);
            QStringList titles;
            for (auto* a : axes) {
                titles << a->titleText();
                EXPECT_FALSE(a->isGridLineVisible()) << c.name;
            }
            EXPECT_TRUE(titles.contains(QString::fromUtf8("（月份）"))) << c.name;
            EXPECT_TRUE(titles.contains(QString::fromUtf8("发票数量（单位：张）"))) << c.name;
        }
    }
    EXPECT_FALSE(rt::graphTypeFromName("linegraph!"));
    EXPECT_FALSE(rt::graphTypeFromName(""));
}

TEST_F(GraphTest, NoneCaptionsDrawNothing)
{
    graph->settings().title = "(None)";
    graph->settings().category.label = "(None)";
    graph->refresh();
    fill();
    EXPECT_TRUE(graph->chart()->title().isEmpty());
    for (auto* a : graph->chart()->axes(Qt::Horizontal)) EXPECT_TRUE(a->titleText().isEmpty());
}

TEST_F(GraphTest, PieLabelsByTheNumberOfSeries)
{
    graph->setGraphType(rt::GraphType::Pie);
    graph->setredraw(false);
    const int s = graph->addseries("正数发票");
    const double values[] = {25, 12.5, 62.5};
    for (int c = 0; c < 3; ++c) graph->adddata(s, values[c], std::to_string(c + 1));
    graph->setredraw(true);
    auto* pie = qobject_cast<QPieSeries*>(graph->chart()->series().at(0));
    ASSERT_NE(pie, nullptr);
    EXPECT_EQ(pie->slices().at(0)->label(), "25.00%");
    EXPECT_EQ(pie->slices().at(1)->label(), "12.50%");
    EXPECT_EQ(pie->slices().at(2)->label(), "62.50%");

    graph->adddata(graph->addseries("负数发票"), 4.0, "1");
    for (auto* series : graph->chart()->series()) {
        auto* p = qobject_cast<QPieSeries*>(series);
        ASSERT_NE(p, nullptr);
        for (auto* slice : p->slices()) EXPECT_EQ(slice->label(), p->name());
    }
    // A series of zeros has no shares to speak of.
    rt::GraphData zeros{{{"正数发票", {0.0, 0.0}}}, {"1", "2"}};
    EXPECT_EQ(rt::pieSliceLabel(zeros, 1, 1), "0.00%");
}

TEST_F(GraphTest, DoubleClickRaisesTheEvent)
{
    int clicks = 0;
    graph->onDoubleClicked = [&]() -> long {
        ++clicks;
        return 0;
    };
    QMouseEvent press(QEvent::MouseButtonDblClick, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(graph->view()->viewport(), &press);
    EXPECT_EQ(clicks, 1);
}

TEST_F(GraphTest, PrintedGraphShowsItsTitleAndAxisLabels)
{
    const fitest::TempFolder dir("fi_graph_");
    graph->settings().title = "按时统计发票金额";
    graph->settings().category.label = "（小时）";
    graph->settings().values.label = "发票金额（单位：元）";
    fill();
    const std::string pdf = (dir / "graph.pdf").string();
    ASSERT_EQ(graph->print(rt::PrintTarget::pdf(pdf)), 1);
    std::string text;
    for (const auto& w : pdfwords::read(pdf).words) text += w.text + " ";
    EXPECT_NE(text.find("按时统计发票金额"), std::string::npos) << text;
    EXPECT_NE(text.find("（小时）"), std::string::npos) << text;
    EXPECT_NE(text.find("发票金额（单位：元）"), std::string::npos) << text;
    EXPECT_NE(text.find("正数发票"), std::string::npos) << text;
    EXPECT_EQ(graph->print(rt::PrintTarget::pdf((dir / "missing" / "graph.pdf").string())), -1);
}

} // namespace
