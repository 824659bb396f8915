#pragma once
// The few controls the forms need that Qt lacks, and the caption of any control. The others
// are plain Qt: 3-D command button QPushButton, option button QRadioButton, check box
// QCheckBox, frame QGroupBox, tab control QTabWidget, grid QTableWidget, timer QTimer.
#include <QFrame>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QIcon>
#include <QString>
#include <QStyle>
#include <functional>

class QTableView;

namespace ui {

// One heading of a caption laid over the columns or controls below it.
struct Heading {
    QString text;
    QRect room; // from its column's left to the next heading, in the control drawing it
};

// A 3-D panel: a raised frame that shows a caption (word-wrapped, centred by default) behind
// its child controls, and can be clicked. A word wider than the panel is broken where the line
// ends, so that a long name still reads whole on two or three lines.
class Panel : public QFrame {
    Q_OBJECT
public:
    explicit Panel(QWidget* parent = nullptr, const QString& name = {});
    QString caption() const { return caption_; }
    void setCaption(const QString& text);
    Qt::Alignment alignment() const { return alignment_; }
    void setAlignment(Qt::Alignment a);
    void click() { emit clicked(); }
    // Where the caption is drawn, and the room its lines take at that width.
    QRect captionRect() const { return contentsRect().adjusted(2, 2, -2, -2); }
    QSize captionSize() const;
    // A caption too long for the room is drawn smaller, down to three quarters of the panel's
    // font, rather than cut (a name panel holding whatever name it is given).
    void setShrinkToFit(bool on);
    QFont captionFont() const; // the font the caption is drawn in

    // Column headings over a grid: the caption's headings (apart by two blanks or more) are
    // drawn each from the left of the grid's column of the same rank, whatever the font's
    // blanks measure. A caption with another number of headings is drawn whole.
    void setHeadingsOver(QTableView* grid);
    using Heading = ui::Heading;
    QList<Heading> headings() const; // empty when the caption is drawn whole

signals:
    void clicked();
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    QSize captionSizeIn(const QFont& f) const;

    QString caption_;
    Qt::Alignment alignment_ = Qt::AlignCenter;
    QPointer<QTableView> grid_;
    bool shrink_ = false;
};

// A label that can be clicked.
class Label : public QLabel {
    Q_OBJECT
public:
    explicit Label(QWidget* parent = nullptr, const QString& name = {});
    void click() { emit clicked(); }
    // Headings over a row of controls below: the text's headings (apart by two blanks or more)
    // are drawn each from the left of the control of the same rank, as a panel's over a grid.
    // A text with another number of headings than of shown controls is drawn whole.
    void setHeadingsOver(const QList<QWidget*>& controls);
    QList<Heading> headings() const; // empty when the text is drawn whole

signals:
    void clicked();
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    QList<QPointer<QWidget>> over_;
};

// The Click and DblClick events of a control for which Qt has no such signal (a text box, a
// frame): handler runs when the left button is released inside the control, or on its
// double-click; a multi-line box hears them on its viewport. The handler runs as a handler
// of the control's form (an Unload there waits for its end).
void onClick(QWidget* control, std::function<void()> handler);
void onDoubleClick(QWidget* control, std::function<void()> handler);

// The caption of a panel, label, button, frame or form, or the text of a text box.
QString caption(const QWidget* w);
void setCaption(QWidget* w, const QString& text);

// The Tab key's order through the controls of pages as a reader reads them: the pages in the
// order given, each page's controls row by row (boxes whose tops lie within half a box's
// height make a row), left to right; the controls left out follow, as they were. Gives the
// last control of the order (null when none).
QWidget* setReadingTabOrder(const QList<QWidget*>& pages);

// A panel over the active window saying that a document is being opened in the word
// processor; it goes after some seconds, or at a click.
void showPrintNotice(const QString& winDocument);

// What a box refuses past the length of its field is said under the box, its length given: a tip
// that goes at the next key or after some seconds, never a box to answer at each key.
QString lengthRefusedText(int length);
void sayLengthRefused(QWidget* box, int length);
// A box held to length (0: none): a one-line box (an editable combo box's included) and a
// several-line box (each line break counted as the CR LF stored) refuse the keys that would take
// the text past it, a paste keeps what fits, and both say so; the box's text is never cut.
void holdToLength(QWidget* box, int length);
// The length a box is held to, 0 for none.
int heldLength(const QWidget* box);
// A fixed-length record's text shown as the user would type it, without the blanks that pad it,
// the box held to the record's length: text typed after the blanks was dropped when stored.
void showRecordText(QWidget* box, const QString& stored, int length);

// The style's standard picture as w shows it, made once per style: a style reads and decodes
// its images anew at each call, five times over each time the pupils' form loads.
QIcon standardIcon(const QWidget* w, QStyle::StandardPixmap picture);

} // namespace ui
