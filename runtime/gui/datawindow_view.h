#pragma once
// The widget of a data-window control: paints the bands of its store from the
// first shown row on, lays the edit field over the current cell and hands
// keys, clicks and focus to the control. Only the control's sources include it.
#include "runtime/gui/datawindow.h"
#include "runtime/gui/datawindow_editors.h"

#include <QAbstractScrollArea>

#include <memory>
#include <string>
#include <vector>

namespace rt {

class DataWindowView : public QAbstractScrollArea {
public:
    explicit DataWindowView(DataWindow& dw);

    QWidget* editor = nullptr;               // the edit field over the current cell
    std::unique_ptr<CellEditor> cellEditor;  // the editor that made it
    bool syncing_ = false;
    bool ready = false;   // the control around the view is fully built

    int headerHeight() const;
    int footerHeight() const;
    int detailHeight() const;
    int dx() const;
    // Width of the layout: the right edge of its furthest object.
    int contentWidth() const;
    int rowTop(long row) const;

    // With groups the rows are laid out with their group headers and
    // trailers between them, as printing does; without, at equal steps.
    bool grouped() const;
    struct ShownBand {
        std::string band;
        long row;
        int top, height;
    };
    // The bands from the first shown row on, with their tops in pixels.
    std::vector<ShownBand> shownBands() const;

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    int px(int unitsDown) const;
    DataWindow& dw_;
};

} // namespace rt
