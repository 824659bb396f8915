// A tab control whose tabs stand on several rows of equal width, the pages below the rows.
#pragma once

#include <QRect>
#include <QTabWidget>

namespace ui {

class RowTabs : public QTabWidget {
    Q_OBJECT
public:
    RowTabs(int tabsPerRow, QWidget* parent = nullptr);

    int tabsPerRow() const { return perRow_; }
    int rows() const;
    // The cell of tab i, in the control's coordinates; its caption is word-wrapped inside
    // textRect(i).
    QRect tabRect(int i) const;
    QRect textRect(int i) const;
    int textFlags() const;

protected:
    bool event(QEvent* e) override;
    void tabInserted(int index) override;
    void tabRemoved(int index) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    int rowHeight() const;
    QRect pagesRect() const;
    void placePages();

    int perRow_;
};

} // namespace ui
