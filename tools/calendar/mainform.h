#pragma once
// The calendar tool's one window: today's date line on top, the tool bar
// with the moves and the grid's date line, and the month grid.
#include <QDialog>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <array>
#include <functional>

#include "runtime/datetime.h"
#include "tools/calendar/text_fader.h"
#include "tools/calendar/tsorvek.h"

namespace calendar {

// "星期日" .. "星期六".
QString WeekDayText(const rt::Date& date);
// "农历" + year, month and day texts, "月" put after a leap month's text.
QString LunarLine(const rt::Date& date);

// The year-and-month dialog, built anew for each use.
class YearMonthDialog : public QDialog {
public:
    YearMonthDialog(int year, int month, QWidget* parent = nullptr);
    QLineEdit* edit() const { return edit_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    QLineEdit* edit_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

class TMainform : public QWidget {
public:
    using Clock = std::function<rt::Date()>;
    explicit TMainform(Clock today = &rt::Date::today, QWidget* parent = nullptr);

    TTextFader* TodayDate() const { return todayDate_; }
    TTextFader* CurDate() const { return curDate_; }
    TSorvek* Sorvek1() const { return sorvek1_; }
    QFrame* Panel2() const { return panel2_; }
    QToolButton* SpeedButton(int n) const { return buttons_.at(static_cast<std::size_t>(n - 1)); }

    void UpdateCurDate();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    // What OK in the dialog does with the edit's text.
    void ApplyYearMonthText(const QString& text);

    // Length of the show and close animations; 0 shows and closes at once.
    void setAnimationMs(int ms) { animationMs_ = ms; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void FormShow();

    Clock today_;
    QFrame* panel1_;
    QFrame* panel2_;
    TTextFader* todayDate_;
    TTextFader* curDate_;
    TSorvek* sorvek1_;
    std::array<QToolButton*, 5> buttons_{};
    int animationMs_ = 500;
    bool closing_ = false;
    bool shown_ = false;
};

} // namespace calendar
