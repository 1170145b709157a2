// The calendar tool's grid and main window, driven headless.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QThread>
#include <QTimer>

#include "runtime/gui/application.h"
#include "tools/calendar/mainform.h"
#include "tools/calendar/tsorvek.h"

namespace {

using calendar::CellLook;
using calendar::TMainform;
using calendar::TSorvek;
using rt::Date;

struct Cell {
    int column = -1;
    int row = -1;
};

Cell CellOf(const TSorvek& grid, int day) {
    for (int row = 1; row < 7; ++row)
        for (int column = 0; column < 7; ++column)
            if (grid.DayAt(column, row) == day) return {column, row};
    return {};
}

CellLook LookOf(TSorvek& grid, const Date& date) {
    grid.setDate(date);
    const Cell c = CellOf(grid, date.day());
    return grid.Look(c.column, c.row);
}

// Before any widget of a fixture is made.
struct WithApplication {
    WithApplication() { rt::ensureApplication(); }
};

class SorvekGrid : public ::testing::Test, private WithApplication {
protected:
    void SetUp() override {
        grid_.resize(318, 199);
        grid_.setStartOfWeek(1);
    }
    TSorvek grid_;
};

TEST_F(SorvekGrid, CellTextsAndColours) {
    struct Case {
        Date date;
        const char* lunar;
        bool red;
    };
    const Case cases[] = {
        {Date(1901, 1, 1), "元旦", false},    // a Tuesday: red for the festival
        {Date(1901, 1, 2), "十二", false},
        {Date(1901, 2, 19), "雨水", false},   // lunar new year on a term keeps the term
        {Date(2024, 2, 10), "春节", true},    // a Saturday and a festival
        {Date(2024, 2, 24), "元宵", true},
        {Date(2024, 2, 9), "三十", false},
        {Date(2024, 3, 10), "二月", true},    // a Sunday, first of a lunar month
        {Date(2020, 5, 23), "闰四", true},    // a Saturday
        {Date(2020, 5, 22), "三十", false},
        {Date(2034, 1, 20), "大寒", false},   // a month's first day on a term
        {Date(2001, 10, 1), "国庆", false},   // also 八月十五: 国庆 comes last
        {Date(2024, 12, 25), "圣诞", false},
        {Date(2024, 1, 18), "腊八", false},
        {Date(2024, 9, 17), "中秋", false},
        {Date(2024, 10, 11), "重阳", false},
        {Date(2024, 2, 4), "立春", true},     // a Sunday
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date.toString());
        const CellLook look = LookOf(grid_, c.date);
        EXPECT_EQ(look.dayText, QString::number(c.date.day()));
        EXPECT_EQ(look.lunarText, QString::fromUtf8(c.lunar));
        EXPECT_FALSE(look.centred);
        const bool festival = QString::fromUtf8("元旦圣诞春节腊八元宵中秋重阳国庆").contains(look.lunarText);
        EXPECT_EQ(look.red, c.red || festival);
    }
}

TEST_F(SorvekGrid, OutsideTheLunarYearsOnlyCentredDayNumbers) {
    for (const Date& d : {Date(1900, 12, 1), Date(2051, 1, 1), Date(1, 1, 1)}) {
        SCOPED_TRACE(d.toString());
        grid_.setDate(d);
        const Cell c = CellOf(grid_, 1);
        const CellLook look = grid_.Look(c.column, c.row);
        EXPECT_EQ(look.dayText, "1");
        EXPECT_TRUE(look.lunarText.isEmpty());
        EXPECT_TRUE(look.centred);
        // weekend columns stay red
        EXPECT_TRUE(grid_.Look(5, 1).red && grid_.Look(6, 1).red);
        EXPECT_FALSE(grid_.Look(0, 1).red);
    }
}

TEST_F(SorvekGrid, WeekendColumnsAndHeader) {
    struct Case {
        int startOfWeek;
        int saturday;
        int sunday;
    };
    grid_.setDate(Date(2024, 5, 23));
    for (const Case& c : {Case{1, 5, 6}, Case{0, 6, 0}, Case{3, 3, 4}}) {
        grid_.setStartOfWeek(c.startOfWeek);
        for (int column = 0; column < 7; ++column) {
            const bool weekend = column == c.saturday || column == c.sunday;
            EXPECT_EQ(grid_.Look(column, 0).red, weekend) << c.startOfWeek << " " << column;
            EXPECT_TRUE(grid_.Look(column, 0).centred);
        }
        EXPECT_EQ(grid_.CellText(c.sunday, 0), QLocale::system().dayName(7, QLocale::ShortFormat));
        EXPECT_EQ(grid_.CellText(c.saturday, 0), QLocale::system().dayName(6, QLocale::ShortFormat));
    }
    // Monday first: 1 May 2024 is a Wednesday, in column 2 of the first week.
    grid_.setStartOfWeek(1);
    EXPECT_EQ(grid_.DayAt(2, 1), 1);
    EXPECT_EQ(grid_.CellText(1, 1), "");
    EXPECT_EQ(grid_.DayAt(4, 5), 31);
    EXPECT_EQ(grid_.CellText(5, 5), "");
}

TEST_F(SorvekGrid, MovesKeepTheDayWhereTheMonthHasIt) {
    struct Case {
        Date from;
        void (TSorvek::*move)();
        Date to;
    };
    const Case cases[] = {
        {Date(2024, 2, 29), &TSorvek::previousYear, Date(2023, 2, 28)},
        {Date(2024, 2, 29), &TSorvek::nextYear, Date(2025, 2, 28)},
        {Date(2024, 3, 31), &TSorvek::previousMonth, Date(2024, 2, 29)},
        {Date(2024, 1, 31), &TSorvek::nextMonth, Date(2024, 2, 29)},
        {Date(2024, 12, 15), &TSorvek::nextMonth, Date(2025, 1, 15)},
        {Date(1, 1, 1), &TSorvek::previousMonth, Date(1, 1, 1)},
        {Date(9999, 12, 31), &TSorvek::nextYear, Date(9999, 12, 31)},
    };
    for (const Case& c : cases) {
        grid_.setDate(c.from);
        (grid_.*c.move)();
        EXPECT_EQ(grid_.date(), c.to) << c.from.toString();
    }
}

TEST_F(SorvekGrid, PaintsWithoutTrouble) {
    grid_.setDate(Date(2024, 2, 10));
    QImage image(grid_.size(), QImage::Format_ARGB32);
    grid_.render(&image);
    // The selected day's cell has the highlight background.
    const Cell c = CellOf(grid_, 10);
    const QRect r = grid_.CellRect(c.column, c.row);
    EXPECT_EQ(image.pixelColor(r.left() + r.width() / 2, r.top() + 1), grid_.palette().color(QPalette::Highlight));
}

class BrenloWindow : public ::testing::Test {
protected:
    void SetUp() override { rt::ensureApplication(); }
    static Date s_today;
    static Date Today() { return s_today; }
    std::unique_ptr<TMainform> Open(const Date& today) {
        s_today = today;
        auto form = std::make_unique<TMainform>(&BrenloWindow::Today);
        form->setAnimationMs(0);
        return form;
    }
    static QStringList Lines(const calendar::TTextFader* f) { return f->lines(); }
};
Date BrenloWindow::s_today;

TEST_F(BrenloWindow, DateLinesOfToday) {
    struct Case {
        Date today;
        const char* line1;
        const char* line2;
    };
    const Case cases[] = {
        {Date(2024, 5, 23), "今天日期：2024年5月23日  星期四", "农历甲辰【龙】年四月十六"},
        {Date(2024, 2, 4), "今天日期：2024年2月4日  星期日  今日【立春】", "农历癸卯【兔】年腊月廿五"},
        {Date(2020, 5, 23), "今天日期：2020年5月23日  星期六", "农历庚子【鼠】年闰四月初一"},
        {Date(2051, 1, 5), "今天日期：2051年1月5日  星期四", "对不起，没有农历信息！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.today.toString());
        auto form = Open(c.today);
        EXPECT_EQ(Lines(form->TodayDate()), QStringList({QString::fromUtf8(c.line1), QString::fromUtf8(c.line2)}));
        const QString cur = QString::fromUtf8(c.line1).section(QStringLiteral("  "), 0, 0).replace("今天", "当前");
        EXPECT_EQ(Lines(form->CurDate()), QStringList({cur, QString::fromUtf8(c.line2)}));
        EXPECT_TRUE(form->TodayDate()->active());
        EXPECT_TRUE(form->CurDate()->active());
        EXPECT_EQ(form->TodayDate()->palette().color(QPalette::WindowText), QColor(Qt::red));
    }
}

TEST_F(BrenloWindow, WeekDayTexts) {
    const char* names[] = {"星期一", "星期二", "星期三", "星期四", "星期五", "星期六", "星期日"};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(calendar::WeekDayText(Date(2024, 5, 20 + i)), QString::fromUtf8(names[i]));
}

TEST_F(BrenloWindow, ButtonsMoveTheGridAndItsLine) {
    auto form = Open(Date(1901, 1, 15));
    form->SpeedButton(2)->click();  // back a month: December 1900
    EXPECT_EQ(form->Sorvek1()->date(), Date(1900, 12, 15));
    EXPECT_EQ(Lines(form->CurDate()).value(1), QStringLiteral("对不起，没有农历信息！"));
    EXPECT_EQ(Lines(form->CurDate()).value(0), QStringLiteral("当前日期：1900年12月15日"));
    form->SpeedButton(3)->click();
    EXPECT_EQ(Lines(form->CurDate()).value(1), QStringLiteral("农历庚子【鼠】年冬月廿五"));
    form->SpeedButton(4)->click();
    EXPECT_EQ(form->Sorvek1()->date(), Date(1902, 1, 15));
    form->SpeedButton(1)->click();
    EXPECT_EQ(form->Sorvek1()->date(), Date(1901, 1, 15));
    // The top lines stay those of today.
    EXPECT_EQ(Lines(form->TodayDate()).value(0), QStringLiteral("今天日期：1901年1月15日  星期二"));
    const char* hints[] = {"上一年", "上一月", "下一月", "下一年", "指定年度及月份"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(form->SpeedButton(i + 1)->toolTip(), QString::fromUtf8(hints[i]));
}

TEST_F(BrenloWindow, ClickOnADayChangesTheToolBarLines) {
    auto form = Open(Date(2024, 5, 23));
    form->show();
    TSorvek* grid = form->Sorvek1();
    const Cell c = CellOf(*grid, 10);
    const QPointF at = grid->CellRect(c.column, c.row).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, grid->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid, &press);
    EXPECT_EQ(grid->date(), Date(2024, 5, 10));
    EXPECT_EQ(Lines(form->CurDate()),
              QStringList({QStringLiteral("当前日期：2024年5月10日"), QStringLiteral("农历甲辰【龙】年四月初叁")}));
    // An empty cell does nothing.
    const QPointF empty = grid->CellRect(0, 1).center();
    QMouseEvent press2(QEvent::MouseButtonPress, empty, grid->mapToGlobal(empty), Qt::LeftButton, Qt::LeftButton,
                       Qt::NoModifier);
    QApplication::sendEvent(grid, &press2);
    EXPECT_EQ(grid->date(), Date(2024, 5, 10));
}

TEST_F(BrenloWindow, YearAndMonthText) {
    struct Case {
        Date from;
        const char* text;
        Date to;
    };
    const Case cases[] = {
        {Date(2024, 5, 23), "2025年1 月", Date(2025, 1, 23)},
        {Date(2024, 5, 23), "20  年05月", Date(2024, 5, 23)},    // a bad year changes nothing
        {Date(2024, 5, 23), "2025年  月", Date(2025, 5, 23)},    // a bad month keeps the new year
        {Date(2024, 5, 23), "2025年13月", Date(2025, 5, 23)},    // the grid ignores month 13
        {Date(2024, 5, 23), "0000年03月", Date(2024, 3, 23)},    // and year 0
        {Date(2024, 2, 29), "2023年02月", Date(2023, 2, 28)},    // the day lowered, as the buttons do
        {Date(2024, 1, 31), "2024年04月", Date(2024, 4, 30)},
        {Date(2024, 5, 23), "0987年03月", Date(987, 3, 23)},
    };
    for (const Case& c : cases) {
        auto form = Open(c.from);
        form->ApplyYearMonthText(QString::fromUtf8(c.text));
        EXPECT_EQ(form->Sorvek1()->date(), c.to) << c.text;
    }
}

// The dialog itself: its starting text, typed input taken on Enter, Esc
// leaving the grid alone.
TEST_F(BrenloWindow, YearAndMonthDialog) {
    auto form = Open(Date(2024, 5, 23));
    form->Sorvek1()->setDate(Date(987, 3, 5));
    QString seen;
    auto drive = [&](std::function<void(calendar::YearMonthDialog*)> act) {
        QTimer::singleShot(0, [&, act] {
            auto* dialog = dynamic_cast<calendar::YearMonthDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            seen = dialog->edit()->displayText();
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("指定年度及月份"));
            act(dialog);
        });
        form->SpeedButton(5)->click();
    };
    drive([](calendar::YearMonthDialog* d) {
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(d->edit(), &esc);
    });
    EXPECT_EQ(seen, QStringLiteral("0987年03月"));
    EXPECT_EQ(form->Sorvek1()->date(), Date(987, 3, 5));

    drive([](calendar::YearMonthDialog* d) {
        d->edit()->setFocus();
        d->edit()->setCursorPosition(0);
        for (const char* k : {"2", "0", "2", "5", "年", "1"}) {
            QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8(k));
            QApplication::sendEvent(d->edit(), &key);
        }
        QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(d->edit(), &del);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(d->edit(), &enter);
    });
    EXPECT_EQ(form->Sorvek1()->date(), Date(2025, 1, 5));
    EXPECT_EQ(Lines(form->CurDate()).value(0), QStringLiteral("当前日期：2025年1月5日"));

    drive([](calendar::YearMonthDialog* d) { d->cancelButton()->click(); });
    EXPECT_EQ(form->Sorvek1()->date(), Date(2025, 1, 5));
}

TEST_F(BrenloWindow, FixedWindowAndAboutHint) {
    auto form = Open(Date(2024, 5, 23));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Sorvek Ver 2.0"));
    EXPECT_EQ(form->size(), QSize(320, 258));
    EXPECT_EQ(form->minimumSize(), form->maximumSize());
    EXPECT_EQ(form->Panel2()->toolTip().count('\n'), 3);
    EXPECT_TRUE(form->Panel2()->toolTip().contains(QStringLiteral("作者：")));
    EXPECT_TRUE(form->Panel2()->toolTip().contains(QStringLiteral("E-Mail: ")));
    EXPECT_EQ(form->Sorvek1()->startOfWeek(), 1);
}

// Fading lines: each held 2000 ms, then cross-faded in 4 % steps of 30 ms.
TEST_F(BrenloWindow, FaderTiming) {
    calendar::TTextFader fader;
    fader.addLine("a");
    fader.addLine("b");
    fader.setActive(true);
    EXPECT_EQ(fader.fadeStep(), 4);
    EXPECT_EQ(fader.fadeDelay(), 30);
    EXPECT_EQ(fader.lineDelay(), 2000);
    int ticks = 0;
    while (fader.fadePercent() == 0 && ticks < 1000) {
        fader.tick();
        ++ticks;
    }
    // The first fading step begins once 2000 ms have been held.
    EXPECT_EQ(ticks, 2000 / 30 + 2);
    EXPECT_EQ(fader.currentLine(), 0);
    int fading = 1;
    while (fader.currentLine() == 0 && fading < 1000) {
        fader.tick();
        ++fading;
    }
    EXPECT_EQ(fading, 25);
    EXPECT_EQ(fader.currentLine(), 1);
    for (int i = 0; i < 2000 / 30 + 2 + 25; ++i) fader.tick();
    EXPECT_EQ(fader.currentLine(), 0);  // round and round without end
    fader.setActive(false);
    fader.setActive(true);
    EXPECT_EQ(fader.currentLine(), 0);
}

TEST_F(BrenloWindow, ClosesAfterFadingOut) {
    auto form = Open(Date(2024, 5, 23));
    form->setAnimationMs(60);
    form->show();
    QApplication::processEvents();
    EXPECT_FALSE(form->close());  // the fade runs first
    EXPECT_TRUE(form->isVisible());
    for (int i = 0; i < 100 && form->isVisible(); ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    EXPECT_FALSE(form->isVisible());
}

}  // namespace
