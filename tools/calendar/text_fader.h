#pragma once
// TTextFader: shows its lines one after another without end, holding each
// for a while and then cross-fading to the next; centred and word-wrapped.
#include <QStringList>
#include <QTimer>
#include <QWidget>

namespace calendar {

class TTextFader : public QWidget {
public:
    explicit TTextFader(QWidget* parent = nullptr);

    const QStringList& lines() const { return lines_; }
    void clearLines();
    void addLine(const QString& line);

    bool active() const { return active_; }
    // Switching on starts again at the first line.
    void setActive(bool on);
    void setTransparent(bool on)
    {
        transparent_ = on;
        update();
    }

    int fadeStep() const { return fadeStep_; }   // percent per step
    int fadeDelay() const { return fadeDelay_; } // milliseconds between steps
    int lineDelay() const { return lineDelay_; } // milliseconds a line is held

    // What is on show: the line, the one fading in and how far (0-100).
    int currentLine() const { return current_; }
    int fadePercent() const { return fading_ ? percent_ : 0; }

    // One timer step; public so the timing can be checked without waiting.
    void tick();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList lines_;
    QTimer timer_;
    bool active_ = false;
    bool transparent_ = false;
    int fadeStep_ = 4;
    int fadeDelay_ = 30;
    int lineDelay_ = 2000;
    int current_ = 0;
    int held_ = 0;
    bool fading_ = false;
    int percent_ = 0;
};

} // namespace calendar
