/*
 * Examines a visible form as it is laid out and returns one line of text for each layout fault
 * found, such as cut captions, unplanned overlaps, keys that name two things and empty grid rows.
 * A Checker walks down from the form through its containers, measuring each control and comparing
 * it with its siblings, then compares the keys. Two tables list the overlaps and empty rows that
 * are meant; they go by object names, so a renamed form or control must be renamed there too.
 * LayoutCheck::newFaults runs this over the loaded forms and leaves out what it has already
 * reported.
 */
#include "ui/layoutcheck.h"
#include "ui/controls.h"
#include "ui/datacontrol.h"
#include "ui/forms.h"
#include "ui/gridlines.h"
#include "ui/rowtabs.h"
#include "ui/scenariocontrol.h"
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

namespace ui {

namespace {

// Controls laid one over the other on purpose.
struct Overlap {
    const char* form;
    const char* upper;   // the control drawn on top
    const char* lower;   // what it lies over; "" for any control
    bool keepEnds;       // lower is a data control whose arrows at both ends stay uncovered
    const char* why;
};

// clang-format off
const Overlap Overlaps[] = {
    {"outils", "T_Ajouter", "Data2", true, "the phone book's buttons lie across the middle of its data control"},
    {"outils", "T_Valider", "Data2", true, "the phone book's buttons lie across the middle of its data control"},
    {"outils", "T_Supprimer", "Data2", true, "the phone book's buttons lie across the middle of its data control"},
    {"outils", "modif", "Data2", true, "the phone book's buttons lie across the middle of its data control"},
    {"outils", "B_Ajouter", "Data3", true, "the notepad's buttons lie across the middle of its data control"},
    {"outils", "B_Valider", "Data3", true, "the notepad's buttons lie across the middle of its data control"},
    {"outils", "B_Supprimer", "Data3", true, "the notepad's buttons lie across the middle of its data control"},
    {"outils", "Panel3D15", "GrilleTelep", false, "the heading panel lies over the grid's first line, which holds no entry"},
    {"directio", "cadrephoto", "", false, "the photo, shown on demand, lies over the buttons at the top left of the record panel"},
    {"APROPOSDE", "Text1", "", false, "the about box's text lies over its frame"},
    // The pupils' form's pop-up lists, shown while a choice is made, cover their box and hang over what lies below it.
    {"directio", "dlieudit", "", false, "the lieux-dits' list over the box it fills"},
    {"directio", "drue", "", false, "the streets' list over the box it fills"},
    {"directio", "DVille", "", false, "the towns' list over the box it fills"},
    {"directio", "Dmed", "", false, "the doctors' list over the box it fills"},
    {"directio", "Dresp", "", false, "the civilities' list over the box it fills"},
    {"directio", "DNationalité", "", false, "the nationalities' list over the box it fills"},
    {"directio", "Listcode1", "", false, "the father's categories over the box they fill"},
    {"directio", "ListCode2", "", false, "the mother's categories over the box they fill"},
    {"Finans", "ChoixCt", "", false, "the accounts' pick lists open over the entry below their button until a line is picked"},
    {"Finans", "Choixorg", "", false, "the accounts' pick lists open over the entry below their button until a line is picked"},
    {"Finans", "ChoixCp", "", false, "the accounts' pick lists open over the entry below their button until a line is picked"},
    {"outils", "CadreStat", "", false, "a tool panel opened from the menu lies over the panel in use, which stays open under it"},
    {"Fournit", "choix_fournisseur", "", false, "the supplier chooser opens as a pop-up list over the boxes below its box"},
};

// Grids with an empty row on purpose.
struct EmptyRow {
    const char* form;
    const char* control;
    bool firstOnly; // else any row
    const char* why;
};

// emptyRowAllowed stops at the first entry for a grid, so a second one for the same form and
// control has no effect.
const EmptyRow EmptyRows[] = {
    {"Depart", "ListNouv", true, "the new list's first row receives no text"},
    {"outils", "GrilleTelep", true, "the grid's first line lies under the heading panel"},
    {"Fournit", "List1", false, "the list opens with a row of blanks and ends with the grid's own empty row"},
    {"inventai", "List1", false, "the list opens with a row of blanks and ends with the grid's own empty row"},
    {"Finans", "GrilListe", false, "the listing's first row receives no text, and each group ends with an empty row"},
};
// clang-format on

bool named(const QWidget* w)
{
    // Qt gives names that begin with qt_ to widgets it makes for itself, such as a tab control's
    // page stack; they count as unnamed.
    return !w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_"));
}

// A control whose children are its own parts, not controls of the form.
bool leaf(const QWidget* w)
{
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLabel*>(w)
        || qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w)
        || qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
        || qobject_cast<const QTabBar*>(w) || qobject_cast<const QMenuBar*>(w) || qobject_cast<const DataControl*>(w)
        || dynamic_cast<const ScenarioControl*>(w);
}

// The controls directly in container, looking through unnamed plain widgets (a central
// widget, a tab control's page stack).
void childControls(const QWidget* container, QList<QWidget*>& out)
{
    // A named control is taken without going into it; container does that later. An unnamed one is
    // searched in its turn, unless it is a leaf such as a button. Hidden controls and separate
    // windows are passed over with all they hold. Below a tab control itself the search stops at
    // the unnamed page stack, which is why container hands over the current page instead.
    for (QObject* o : container->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow() || !w->isVisible())
            continue;
        if (named(w))
            out << w;
        else if (!leaf(w) && !qobject_cast<const QTabWidget*>(container))
            childControls(w, out);
    }
}

// Keeps a fault on one line: a line break in a caption is written as a backslash and n, and a
// carriage return is dropped.
QString quoted(const QString& s)
{
    QString t = s;
    t.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    t.replace(QLatin1Char('\r'), QString());
    return QLatin1Char('"') + t + QLatin1Char('"');
}

// The caption as drawn: a button's "&" marks its access key; blanks at its end show nothing
// (the captions read from fixed-length fields carry them).
QString drawn(QString text, bool mnemonic)
{
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    if (mnemonic) {
        // A doubled & stands for one that is drawn, so it is set aside before the single ones are
        // removed: "R&&D &Aide" becomes "R&D Aide".
        text.replace(QLatin1String("&&"), QLatin1String("\x01"));
        text.remove(QLatin1Char('&'));
        text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    }
    return text;
}

// The room a text needs beside the room it has, in pixels. With 16 rows at hand a text 17 high
// fits and one 18 high does not; the width has no such allowance.
struct Fit {
    int needW, needH, hasW, hasH;
    // A line's last pixel is the bottom of its descent: one row short of it cuts nothing.
    bool fits() const { return needW <= hasW && needH <= hasH + 1; }
};

// Measured in a rectangle 100000 high, so that only the width limits a wrapped text. A single word
// wider than the area is not broken, and comes back as a needed width greater than the one at
// hand. Without wrapping, only the line breaks in the text itself start a new line.
Fit fitText(const QFontMetrics& fm, const QString& text, const QRect& area, bool wrap)
{
    if (wrap) {
        const QRect r = fm.boundingRect(QRect(0, 0, area.width(), 100000), Qt::TextWordWrap, text);
        return {r.width(), r.height(), area.width(), area.height()};
    }
    const QRect r = fm.boundingRect(QRect(0, 0, 100000, 100000), 0, text);
    return {r.width(), r.height(), area.width(), area.height()};
}

QString cut(const QString& text, const Fit& f)
{
    return QStringLiteral("caption %1 cut: needs %2x%3 px, has %4x%5")
        .arg(quoted(text))
        .arg(f.needW)
        .arg(f.needH)
        .arg(f.hasW)
        .arg(f.hasH);
}

// One examination of one form, which must outlive it. The faults gather in out_ in the order they
// are found and nothing clears it, so each run needs a new Checker, as LayoutCheck::faults makes.
class Checker {
public:
    explicit Checker(const QWidget* form) : form_(form), formName_(form->objectName()) {}

    QStringList run()
    {
        // The smallest screen the programs are used on: a window beyond it hides its buttons.
        // Its inside is measured: a maximised form takes the whole screen, and its frame is the
        // window manager's.
        const QSize fenetre = form_->size();
        if (fenetre.width() > 800 || fenetre.height() > 600)
            out_ << QStringLiteral("%1: window %2x%3 larger than an 800x600 screen")
                        .arg(formName_)
                        .arg(fenetre.width())
                        .arg(fenetre.height());
        container(form_);
        keys();
        return out_;
    }

private:
    // newFaults compares whole texts, so the same fault with other measures counts as a new one.
    void fault(const QWidget* w, const QString& what)
    {
        out_ << QStringLiteral("%1.%2: %3").arg(formName_, w->objectName(), what);
    }

    // A key that names two things does neither: Qt only moves the highlight between them. The
    // window's Alt keys (its menus' titles, its buttons' and labels' underlined letters) and the
    // menu items' own keys are one set; each menu's underlined letters are another.
    void keys()
    {
        // Maps a key to the names of what it triggers; two or more names make a fault. A button
        // "&Aide" and a menu title "&Aide" both give Alt+A and meet here.
        QMap<QKeySequence, QStringList> window;
        // A text without an underlined letter gives an empty key. Stored, it would make such texts
        // appear to share one.
        const auto add = [](QMap<QKeySequence, QStringList>& set, const QKeySequence& key, const QString& what) {
            if (!key.isEmpty())
                set[key] << what;
        };
        // The search goes to any depth, since a key works in the whole window whatever container
        // its control lies in. Controls not visible, as those on a tab page behind the current
        // one, are left out, so two pages may use the same letter.
        for (const QWidget* w : form_->findChildren<QWidget*>()) {
            if (w->window() != form_ || !w->isVisible())
                continue;
            // shortcut() also covers a key given to the button apart from its caption. A label's
            // letter counts when the label has a buddy, the control the key gives the focus to.
            if (auto* b = qobject_cast<const QAbstractButton*>(w))
                add(window, b->shortcut(), quoted(drawn(b->text(), true)) + QStringLiteral(" (") + w->objectName() + u')');
            else if (auto* l = qobject_cast<const QLabel*>(w); l && l->buddy())
                add(window, QKeySequence::mnemonic(l->text()), quoted(drawn(l->text(), true)));
            else if (auto* bar = qobject_cast<const QMenuBar*>(w))
                for (QAction* a : bar->actions())
                    if (a->isVisible() && !a->isSeparator()) {
                        const QString title = QStringLiteral("menu ") + quoted(drawn(a->text(), true));
                        add(window, QKeySequence::mnemonic(a->text()), title);
                        if (a->menu())
                            menu(a->menu(), title, window, add);
                    }
        }
        for (auto it = window.cbegin(); it != window.cend(); ++it)
            if (it->size() > 1)
                out_ << QStringLiteral("%1: key %2 names %3").arg(formName_, it.key().toString(QKeySequence::PortableText),
                                                                   it->join(QStringLiteral(" and ")));
    }

    // Calls itself for submenus, passing the same window map down while each menu has its own
    // letters. The title grows on the way, so an item is named by its whole path, as in menu
    // "Fichier", "Imprimer".
    template <class Add>
    void menu(const QMenu* m, const QString& title, QMap<QKeySequence, QStringList>& window, const Add& add)
    {
        QMap<QKeySequence, QStringList> letters;
        for (QAction* a : m->actions()) {
            if (!a->isVisible() || a->isSeparator())
                continue;
            const QString item = title + QStringLiteral(", ") + quoted(drawn(a->text(), true));
            add(letters, QKeySequence::mnemonic(a->text()), item);
            for (const QKeySequence& k : a->shortcuts())
                add(window, k, item);
            if (a->menu())
                menu(a->menu(), item, window, add);
        }
        for (auto it = letters.cbegin(); it != letters.cend(); ++it)
            if (it->size() > 1)
                out_ << QStringLiteral("%1: %2 letter %3 names %4")
                            .arg(formName_, title, it.key().toString(QKeySequence::PortableText).right(1),
                                 it->join(QStringLiteral(" and ")));
    }

    // Checks one level, then goes down into the controls that are containers themselves.
    // Placement, content and caption are checked control by control; overlaps compares the whole
    // level and comes after them.
    void container(const QWidget* parent)
    {
        QList<QWidget*> controls;
        if (auto* tabs = qobject_cast<const QTabWidget*>(parent)) {
            // Only the current page is shown; its controls are checked against the page.
            if (QWidget* page = tabs->currentWidget())
                childControls(page, controls);
        } else {
            childControls(parent, controls);
        }
        for (QWidget* w : controls) {
            const QWidget* area = w->parentWidget();
            if (!area->rect().contains(w->geometry()))
                fault(w, QStringLiteral("outside its parent: %1,%2 %3x%4 in %5x%6")
                             .arg(w->x())
                             .arg(w->y())
                             .arg(w->width())
                             .arg(w->height())
                             .arg(area->width())
                             .arg(area->height()));
            control(w);
            captionCovered(w, controls);
        }
        overlaps(controls);
        for (QWidget* w : controls)
            if (!leaf(w))
                container(w);
    }

    static int stacking(const QWidget* w)
    {
        // Qt draws siblings in the order of the parent's children, and raising a widget moves it
        // to the end, so the higher index is the one on top. It means something only between
        // controls of one parent.
        return int(w->parentWidget()->children().indexOf(const_cast<QWidget*>(w)));
    }

    // A frame or panel holding a smaller control drawn on it.
    static bool holds(const QWidget* below, const QWidget* above)
    {
        // QLabel and the scroll areas are QFrames too; the leaf test keeps them from passing for
        // containers. The upper control must lie wholly inside: one that sticks out goes on to the
        // other overlap checks.
        const bool box = qobject_cast<const QGroupBox*>(below) || qobject_cast<const QFrame*>(below)
            || qobject_cast<const QTabWidget*>(below);
        return box && !leaf(below) && below->geometry().contains(above->geometry());
    }

    const Overlap* allowed(const QWidget* upper, const QWidget* lower) const
    {
        // The form and the upper control must match; an empty lower accepts whatever lies below.
        // Control names go through fromUtf8 because some, such as DNationalité, have accents.
        for (const Overlap& o : Overlaps)
            if (formName_ == QLatin1String(o.form) && upper->objectName() == QString::fromUtf8(o.upper)
                && (!*o.lower || lower->objectName() == QString::fromUtf8(o.lower)))
                return &o;
        return nullptr;
    }

    void overlaps(const QList<QWidget*>& controls)
    {
        // Each pair is looked at once, and only controls of one parent are compared, as their
        // geometries share the same coordinates. A control 30 wide at x 0 ends on column 29: a
        // neighbour starting at 29 shares one column and is passed over, one starting at 28 shares
        // two and counts if two rows are shared as well.
        for (int i = 0; i < controls.size(); ++i)
            for (int j = i + 1; j < controls.size(); ++j) {
                QWidget* a = controls[i];
                QWidget* b = controls[j];
                // Neighbours sharing a border line (keys of a keypad) cover nothing.
                const QRect common = a->geometry() & b->geometry();
                if (a->parentWidget() != b->parentWidget() || common.width() < 2 || common.height() < 2)
                    continue;
                QWidget* upper = stacking(a) > stacking(b) ? a : b;
                QWidget* lower = upper == a ? b : a;
                if (holds(lower, upper))
                    continue;
                // An overlap that is meant is still held to two conditions: the arrows stay clear
                // where the table asks it, and a panel on top must hide what it covers.
                if (const Overlap* o = allowed(upper, lower)) {
                    if (o->keepEnds)
                        ends(upper, lower);
                    seeThrough(upper, lower);
                    continue;
                }
                covers(upper, lower);
            }
    }

    static bool opaque(const QWidget* w)
    {
        return w->autoFillBackground() || w->testAttribute(Qt::WA_OpaquePaintEvent)
            || w->styleSheet().contains(QLatin1String("background"));
    }

    // A panel or frame laid over another control hides it only when it paints its own background.
    void seeThrough(const QWidget* upper, const QWidget* lower)
    {
        if (!leaf(upper) && !opaque(upper))
            fault(upper, QStringLiteral("lets %1 show through").arg(lower->objectName()));
    }

    // What a control draws over what lies under it, in its parent: a label without a
    // background of its own only its text.
    static QRect shown(const QWidget* c)
    {
        // A picture, a frame or a background makes a label count with its full rectangle.
        // Otherwise an empty text gives an empty rectangle, which meets nothing, and headings laid
        // over columns count as the one rectangle that encloses their texts. The result is in the
        // parent's coordinates, like geometry().
        const auto* l = qobject_cast<const QLabel*>(c);
        if (!l || opaque(l) || l->frameShape() != QFrame::NoFrame || !l->pixmap().isNull())
            return c->geometry();
        if (l->text().isEmpty())
            return {};
        if (const auto* over = qobject_cast<const Label*>(l)) {
            QRect r;
            const QList<Heading> headings = over->headings();
            for (const Heading& h : headings)
                r |= l->fontMetrics().boundingRect(h.room, int(l->alignment() & Qt::AlignVertical_Mask) | Qt::AlignLeft, h.text);
            if (!headings.isEmpty())
                return r.translated(l->pos());
        }
        const int flags = int(l->alignment()) | (l->wordWrap() ? Qt::TextWordWrap : 0);
        return l->fontMetrics().boundingRect(l->contentsRect(), flags, l->text()).translated(l->pos());
    }

    // The caption of a panel or frame stands behind its controls: none may lie over its text.
    void captionCovered(const QWidget* w, const QList<QWidget*>& siblings)
    {
        // texts holds the caption's rectangles in the control's own coordinates, one for each
        // heading when it is laid over columns. A control of another kind, or one without a
        // caption, leaves it empty and ends the check.
        QList<QRect> texts;
        QString text;
        if (const auto* g = qobject_cast<const QGroupBox*>(w); g && !g->title().isEmpty()) {
            // On the frame's top line.
            const QRect label = frameLabel(g);
            text = drawn(g->title(), true);
            texts << QRect(label.topLeft(), QSize(std::min(g->fontMetrics().horizontalAdvance(text), label.width()),
                                                  label.height()));
        } else if (const auto* panel = qobject_cast<const Panel*>(w)) {
            const QList<Heading> headings = panel->headings();
            for (const Heading& h : headings)
                texts << panel->fontMetrics().boundingRect(h.room, int(panel->alignment() & Qt::AlignVertical_Mask) | Qt::AlignLeft,
                                                           h.text);
            text = drawn(panel->caption(), false);
            if (headings.isEmpty() && !text.trimmed().isEmpty())
                texts << panel->fontMetrics().boundingRect(panel->contentsRect().adjusted(2, 2, -2, -2),
                                                           int(panel->alignment()) | Qt::TextWordWrap, text);
        }
        if (texts.isEmpty())
            return;
        const QWidget* p = w;
        // Its own controls, and those of its parent drawn over it.
        QList<QWidget*> over;
        childControls(p, over);
        QList<QRect> where;
        for (const QWidget* c : over)
            where << shown(c);
        // A sibling's rectangle is in the parent's coordinates; taking off the control's position
        // brings it into those of texts. A sibling at 110,60 on a panel at 100,50 lies at 10,10.
        for (QWidget* c : siblings)
            if (c != p && stacking(c) > stacking(p) && holds(p, c)) {
                over << c;
                where << shown(c).translated(-p->pos());
            }
        for (int i = 0; i < over.size(); ++i)
            for (const QRect& t : texts) {
                // As between controls, a common part under 2 pixels either way is ignored. One
                // fault per covering control is enough, hence the break.
                const QRect common = t & where[i];
                // Wholly under a control that paints its surface, the caption is hidden, not cut.
                const bool paints = leaf(over[i]) || qobject_cast<const QTabWidget*>(over[i]) || opaque(over[i]);
                if (common.width() >= 2 && common.height() >= 2 && !(paints && where[i].contains(t))) {
                    fault(w, QStringLiteral("caption %1 covered by %2").arg(quoted(text), over[i]->objectName()));
                    break;
                }
            }
    }

    // A bare frame or panel under another control hides nothing where none of its own
    // controls lies: then the controls covered are named.
    void covers(const QWidget* upper, const QWidget* lower)
    {
        const auto* panel = qobject_cast<const Panel*>(lower);
        const bool bare = !leaf(lower) && (qobject_cast<const QGroupBox*>(lower) ? qobject_cast<const QGroupBox*>(lower)->title().isEmpty()
                                                                                   : !panel || panel->caption().isEmpty());
        if (!bare) {
            fault(upper, QStringLiteral("lies over %1").arg(lower->objectName()));
            return;
        }
        QList<QWidget*> inside;
        childControls(lower, inside);
        // inside grows while it is read: the controls of a container lying under upper are
        // appended at its end and get their turn later. So the loop goes by index and asks for the
        // size at each turn; an iterator would not survive the growth.
        for (int i = 0; i < inside.size(); ++i) {
            const QWidget* w = inside[i];
            // mapTo needs an ancestor of w: upper's parent is one, since overlaps pairs only
            // controls of the same parent. The result is in the coordinates of upper's geometry.
            const QRect r(w->mapTo(upper->parentWidget(), QPoint(0, 0)), w->size());
            const QRect common = r & upper->geometry();
            if (common.width() < 2 || common.height() < 2)
                continue;
            if (leaf(w) || qobject_cast<const QTabWidget*>(w))
                fault(upper, QStringLiteral("lies over %1").arg(w->objectName()));
            else
                childControls(w, inside);
        }
    }

    // The arrows at the two ends of a data control stay clear of the control laid across it.
    void ends(const QWidget* upper, const QWidget* data)
    {
        // The arrows are found by their object names; one that is absent or hidden is passed over.
        // Here a single shared pixel is already a fault, unlike the overlaps between controls.
        for (const char* name : {"MoveFirst", "MovePrevious", "MoveNext", "MoveLast"}) {
            const QWidget* arrow = data->findChild<QWidget*>(QLatin1String(name));
            if (!arrow || !arrow->isVisible())
                continue;
            const QRect r(arrow->mapTo(data->parentWidget(), QPoint(0, 0)), arrow->size());
            if (r.intersects(upper->geometry()))
                fault(upper, QStringLiteral("lies over %1's arrow %2").arg(data->objectName(), QLatin1String(name)));
        }
    }

    void control(QWidget* w)
    {
        // The first type that matches decides, so the order of the tests counts. A kind without a
        // branch, such as a line edit or a combo box, has only its place and its overlaps checked.
        if (auto* p = qobject_cast<Panel*>(w)) {
            const QString text = drawn(p->caption(), false);
            const QList<Heading> headings = p->headings();
            headingCut(p, headings);
            if (!text.isEmpty() && headings.isEmpty()) {
                const QSize need = p->captionSize();
                const Fit f{need.width(), need.height(), p->captionRect().width(), p->captionRect().height()};
                if (!f.fits())
                    fault(w, cut(text, f));
            }
        } else if (auto* l = qobject_cast<QLabel*>(w)) {
            label(l);
        } else if (auto* b = qobject_cast<QPushButton*>(w)) {
            pushButton(b);
        } else if (auto* t = qobject_cast<QToolButton*>(w)) {
            if (t->text().isEmpty() && t->icon().isNull() && t->arrowType() == Qt::NoArrow)
                fault(w, QStringLiteral("button with neither caption nor picture"));
        } else if (auto* c = qobject_cast<QCheckBox*>(w)) {
            check(c, QStyle::SE_CheckBoxContents);
        } else if (auto* r = qobject_cast<QRadioButton*>(w)) {
            check(r, QStyle::SE_RadioButtonContents);
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            groupBox(g);
        } else if (auto* t = qobject_cast<QTabWidget*>(w)) {
            tabs(t);
        } else if (auto* g = qobject_cast<QTableWidget*>(w)) {
            grid(g);
        } else if (auto* d = qobject_cast<DataControl*>(w)) {
            // The caption between the arrows.
            const auto* l = d->findChild<const QLabel*>(QStringLiteral("Caption"), Qt::FindDirectChildrenOnly);
            const QString text = drawn(d->Caption(), false);
            if (l && l->isVisible() && !text.isEmpty()) {
                // A framed label without an indent of its own keeps half an "x" from its frame.
                const int indent = l->indent() >= 0 ? l->indent() : l->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2;
                // In a label 100 pixels wide inside its frame, with an "x" of 8, the caption has
                // 96.
                const Fit f = fitText(l->fontMetrics(), text, l->contentsRect().adjusted(indent, 0, 0, 0), false);
                if (!f.fits())
                    fault(w, cut(text, f));
            }
        }
    }

    // The first heading of a caption laid over columns that does not fit its room.
    void headingCut(const QWidget* w, const QList<Heading>& headings)
    {
        for (const Heading& h : headings) {
            const Fit f = fitText(w->fontMetrics(), h.text, h.room, false);
            if (!f.fits()) {
                fault(w, QStringLiteral("heading %1 cut: needs %2 px, has %3").arg(quoted(h.text)).arg(f.needW).arg(f.hasW));
                return;
            }
        }
    }

    void label(const QLabel* l)
    {
        // Rich text is left out: its tags would be measured as if they were drawn. For AutoText
        // the same test is used as Qt applies when it shows the label.
        if (l->text().isEmpty() || l->textFormat() == Qt::RichText
            || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text())))
            return;
        if (const auto* over = qobject_cast<const Label*>(l)) {
            const QList<Heading> headings = over->headings();
            headingCut(l, headings);
            if (!headings.isEmpty())
                return;
        }
        // A negative indent, Qt's value for none set, counts as 0. Margin 2 and indent 3 take 5
        // pixels from each of the four sides.
        const int m = l->margin() + (l->indent() > 0 ? l->indent() : 0);
        const QRect area = l->contentsRect().adjusted(m, m, -m, -m);
        // A label takes & for an underline only when it has a buddy; without one the character is
        // drawn and counts in the width.
        const QString text = drawn(l->text(), l->buddy() != nullptr);
        const Fit f = fitText(l->fontMetrics(), text, area, l->wordWrap());
        if (!f.fits())
            fault(l, cut(text, f));
    }

    void pushButton(const QPushButton* b)
    {
        if (b->text().isEmpty()) {
            if (b->icon().isNull())
                fault(b, QStringLiteral("button with neither caption nor picture"));
            return;
        }
        // initFrom fills in what is common to all widgets, such as state, font metrics and
        // rectangle; text and icon have to be added for the style to know what the button holds.
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        opt.icon = b->icon();
        opt.iconSize = b->iconSize();
        const QRect area = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
        const QString text = drawn(b->text(), true);
        // A caption too long for one line is word-wrapped (FormStyle), unless a picture goes with it.
        Fit f = fitText(b->fontMetrics(), text, area, b->icon().isNull());
        // The picture stands beside the text: one 16 wide adds 20 pixels to the need.
        if (!b->icon().isNull())
            f.needW += b->iconSize().width() + 4;
        if (!f.fits())
            fault(b, cut(text, f));
    }

    void check(const QAbstractButton* b, QStyle::SubElement element)
    {
        if (b->text().isEmpty())
            return;
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        const QRect area = b->style()->subElementRect(element, &opt, b);
        const QString text = drawn(b->text(), true);
        // The room runs from where the style starts the caption to the control's right edge: with
        // a width of 120 and contents starting at 20, 100 pixels. The caption is not wrapped.
        const Fit f = fitText(b->fontMetrics(), text, QRect(area.topLeft(), QSize(b->width() - area.left(), area.height())), false);
        if (!f.fits())
            fault(b, cut(text, f));
    }

    // Where a frame's style puts its caption.
    static QRect frameLabel(const QGroupBox* g)
    {
        // The style places the caption by what the option says, and a check box takes room beside
        // it; so the option must describe the frame as it is drawn, or the rectangle is another
        // one. groupBox and captionCovered both rely on it.
        QStyleOptionGroupBox opt;
        opt.initFrom(g);
        opt.text = g->title();
        opt.lineWidth = 1;
        opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        if (g->isCheckable())
            opt.subControls |= QStyle::SC_GroupBoxCheckBox;
        opt.features = g->isFlat() ? QStyleOptionFrame::Flat : QStyleOptionFrame::None;
        return g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
    }

    void groupBox(const QGroupBox* g)
    {
        if (g->title().isEmpty())
            return;
        const QRect label = frameLabel(g);
        const QString text = drawn(g->title(), true);
        const int need = g->fontMetrics().horizontalAdvance(text);
        // The caption must fit both its label and the frame. Starting at 8 and needing 100 it ends
        // at 108: cut in a frame 105 wide even if the label is wide enough, with 97 reported as
        // its room.
        if (label.left() < 0 || label.left() + need > g->width() || label.width() < need || label.height() > g->height())
            fault(g, cut(text, {need, label.height(), std::min(label.width(), g->width() - std::max(label.left(), 0)),
                                g->height()}));
    }

    // The tabs are drawn whole (never elided) at their own width: a tab that does not lie
    // wholly inside the shown part of the row is cut, or hidden behind the row's arrows.
    void tabs(const QTabWidget* t)
    {
        if (auto* rows = qobject_cast<const RowTabs*>(t)) {
            // Tabs on rows: each caption, word-wrapped, must fit its own tab.
            for (int i = 0; i < rows->count(); ++i) {
                const QRect room = rows->textRect(i);
                const QString text = drawn(rows->tabText(i), true);
                const QRect need =
                    rows->fontMetrics().boundingRect(QRect(0, 0, room.width(), 100000), rows->textFlags(), text);
                // Besides fitting its own room, a tab's text must end inside the control, whose
                // last column is its width minus 1. The first tab cut ends the check.
                if (need.width() > room.width() || need.height() > room.height() || room.right() >= t->width()) {
                    fault(t, QStringLiteral("tab %1 cut: needs %2x%3 px, has %4x%5")
                                 .arg(quoted(text))
                                 .arg(need.width())
                                 .arg(need.height())
                                 .arg(room.width())
                                 .arg(room.height()));
                    return;
                }
            }
            return;
        }
        const QTabBar* bar = t->tabBar();
        if (!bar->isVisible())
            return;
        // Tabs on the left or right stand one under the other.
        const bool vertical = t->tabPosition() == QTabWidget::East || t->tabPosition() == QTabWidget::West;
        // The row may be longer than the control, so the shorter of its own length and the space
        // from its start to the control's edge counts. A row 300 long from 0 in a control 250 wide
        // shows 250: a tab whose last pixel is 249 is whole, at 250 it is cut.
        const int shown = vertical ? std::min(bar->height(), t->height() - bar->y())
                                   : std::min(bar->width(), t->width() - bar->x());
        for (int i = 0; i < bar->count(); ++i) {
            const QRect r = bar->tabRect(i);
            const int first = vertical ? r.top() : r.left();
            const int last = vertical ? r.bottom() : r.right();
            if (bar->isTabVisible(i) && (first < 0 || last >= shown)) {
                fault(t, QStringLiteral("tab %1 cut: the row of tabs needs more than %2 px")
                             .arg(quoted(drawn(bar->tabText(i), true)))
                             .arg(shown));
                return;
            }
        }
    }

    bool emptyRowAllowed(const QWidget* w, int row) const
    {
        // Row 0 is accepted by both kinds of entry, the other rows only where firstOnly is false.
        for (const EmptyRow& e : EmptyRows)
            if (formName_ == QLatin1String(e.form) && w->objectName() == QString::fromUtf8(e.control))
                return row == 0 || !e.firstOnly;
        return false;
    }

    void grid(const QTableWidget* g)
    {
        if (g->verticalHeader()->isVisible())
            fault(g, QStringLiteral("row headings shown"));
        const QHeaderView* top = g->horizontalHeader();
        if (top->isVisible())
            for (int c = 0; c < g->columnCount(); ++c)
                if (!top->isSectionHidden(c) && !g->horizontalHeaderItem(c)) {
                    fault(g, QStringLiteral("column %1 shows a number for a heading").arg(c));
                    break;
                }
        const QRect view = g->viewport()->rect();
        // Only rows in view are judged: the first that starts below the viewport ends the loop,
        // and those scrolled off above it are skipped. What is reported thus depends on how far
        // the grid is scrolled.
        for (int r = 0; r < g->rowCount(); ++r) {
            if (g->isRowHidden(r))
                continue;
            const int y = g->rowViewportPosition(r);
            if (y >= view.height())
                break;
            if (y + g->rowHeight(r) <= 0)
                continue;
            bool empty = true;
            // A cell spanning several columns is drawn over them all; those it covers are not drawn.
            for (int c = 0, span = 1; c < g->columnCount(); c += span) {
                span = std::max(1, g->columnSpan(r, c));
                const QTableWidgetItem* it = g->item(r, c);
                const QString text = drawnCellText(g, r, c);
                if (text.trimmed().isEmpty() || g->isColumnHidden(c))
                    continue;
                empty = false;
                // The visible columns under the span add up: three of 50 pixels give 150, of which
                // 144 are taken for the text; a hidden one adds nothing.
                int width = 0;
                for (int k = c; k < c + span && k < g->columnCount(); ++k)
                    width += g->isColumnHidden(k) ? 0 : g->columnWidth(k);
                const bool wrap = g->wordWrap();
                const QRect cell(0, 0, width - 6, g->rowHeight(r) - 1);
                // A cell without a font of its own is drawn in the grid's.
                const QVariant own = it ? it->data(Qt::FontRole) : QVariant();
                const QFont font = own.isValid() ? own.value<QFont>() : g->font();
                const Fit f = fitText(QFontMetrics(font), text, cell, wrap);
                if (!f.fits()) {
                    fault(g, QStringLiteral("row %1 column %2: text %3 cut: needs %4x%5 px, has %6x%7")
                                 .arg(r)
                                 .arg(c)
                                 .arg(quoted(text))
                                 .arg(f.needW)
                                 .arg(f.needH)
                                 .arg(f.hasW)
                                 .arg(f.hasH));
                }
            }
            if (empty && g->columnCount() > 0 && !emptyRowAllowed(g, r))
                fault(g, QStringLiteral("row %1 shown empty").arg(r));
        }
    }

    const QWidget* form_;
    QString formName_;
    QStringList out_;
};

} // namespace

QStringList LayoutCheck::faults(const QWidget* form)
{
    // A hidden form gives no faults: its controls are not visible either, so there would be
    // nothing to measure.
    if (!form || !form->isVisible())
        return {};
    return Checker(form).run();
}

// Calls faults on each loaded form and returns the texts not yet in reported_, which is kept from
// one call to the next. A fault met again is therefore not repeated, even if it was gone in
// between; a form still hidden now is examined by a later call, once it is shown.
QStringList LayoutCheck::newFaults()
{
    QStringList out;
    for (const QString& name : Forms::loaded())
        for (const QString& f : faults(Forms::get(name)))
            if (!reported_.contains(f)) {
                reported_.insert(f);
                out << f;
            }
    return out;
}

} // namespace ui
