/*
 * Holds the help and text-length behaviour that forms attach to their controls. Tags and rules are
 * stored as dynamic properties on the widget itself, while the help page source and the viewer are
 * two callbacks kept for the whole program, which helpCommand consults. Leaving a box is seen by
 * an event filter that onLostFocus installs; limitLengthOnFocusOut uses it to run applyLengthRule,
 * which warns and then cuts the text.
 */
#include "ui/help.h"
#include "ui/boundvalue.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/twips.h"
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVariant>
#include <QWidget>

namespace ui {

namespace {

// Empty until setHelpPageSource is called, so helpCommand tests it before calling it.
std::function<int()>& pageSource()
{
    static std::function<int()> f;
    return f;
}

std::function<void(int)>& viewer()
{
    static std::function<void(int)> f;
    return f;
}

// Runs a LostFocus handler when its control loses the focus to another control of the program
// (not when the window merely loses the focus, as when a message box opens).
class LostFocus : public QObject {
public:
    LostFocus(QWidget* control, std::function<void()> handler) : QObject(control), handler_(std::move(handler))
    {
        control->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* e) override
    {
        if (e->type() == QEvent::FocusOut) {
            const Qt::FocusReason r = static_cast<QFocusEvent*>(e)->reason();
            if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason)
                handler_();
        }
        // The event goes on to the control, which must still handle its own loss of focus.
        return false;
    }

private:
    std::function<void()> handler_;
};

} // namespace

void setTag(QWidget* control, const QString& tag)
{
    if (control)
        control->setProperty("Tag", tag);
}

QString tag(const QWidget* control)
{
    return control ? control->property("Tag").toString() : QString();
}

void AfficheAideNote(QWidget* control, int xTwips, int yTwips, QWidget* helpPanel)
{
    if (!control)
        return;
    const QString t = tag(control);
    if (t.isEmpty())
        return;
    const int w = width(control);
    const int h = height(control);
    // In a control 1000 twips wide, x must lie from 101 to 899; one 200 twips wide or less has no
    // inside at all.
    const bool inside = xTwips > 100 && xTwips < w - 100 && yTwips > 100 && yTwips < h - 100;
    if (helpPanel)
        setCaption(helpPanel, inside ? t : QString());
}

void AfficheBulle(QWidget* control, const QString& /*sentence*/, int /*xTwips*/, int /*yTwips*/, int& flag)
{
    if (flag == 0 && control && control->isEnabled() && control->isVisible())
        control->setFocus(Qt::OtherFocusReason);
}

void setHelpPageSource(std::function<int()> source)
{
    pageSource() = std::move(source);
}

void setHelpViewer(std::function<void(int page)> v)
{
    viewer() = std::move(v);
}

void helpCommand()
{
    const int page = pageSource() ? pageSource()() : 0;
    if (page > 0 && viewer())
        viewer()(page);
}

namespace {
constexpr const char* LengthRuleProperty = "perlinorLengthRule";
constexpr const char* FieldRuleProperty = "perlinorFieldRule";
} // namespace

void setLengthRule(QWidget* box, int n)
{
    if (box)
        box->setProperty(LengthRuleProperty, n);
}

int lengthRuleOf(const QWidget* box)
{
    // toInt fails on a property never set, which tells a box without a rule from one held to 0
    // characters.
    bool ok = false;
    const int n = box ? box->property(LengthRuleProperty).toInt(&ok) : 0;
    return ok ? n : -1;
}

void setFieldRule(QWidget* box)
{
    if (box)
        box->setProperty(FieldRuleProperty, true);
}

bool hasFieldRule(const QWidget* box)
{
    return box && box->property(FieldRuleProperty).toBool();
}

bool applyLengthRule(QWidget* box, int n)
{
    QString text;
    auto* line = qobject_cast<QLineEdit*>(box);
    auto* plain = qobject_cast<QPlainTextEdit*>(box);
    auto* rich = qobject_cast<QTextEdit*>(box);
    if (line)
        text = line->text();
    else if (plain)
        text = plain->toPlainText();
    else if (rich)
        text = rich->toPlainText();
    else
        return false;
    // A several-line box stores each line break as CR LF: two characters of its field.
    const bool lines = plain || rich;
    // "ab" and "cd" on two lines thus count as 6 characters, not 5.
    if (lines)
        text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    // A negative n, as lengthRuleOf gives for a box without a rule, cuts nothing.
    if (n < 0 || text.size() <= n)
        return false;
    const QString count = QString::number(n);
    MsgBox(QStringLiteral("Les %1 premiers caractères seront conservés").arg(count), vbExclamation,
           QStringLiteral("Champ n'acceptant que %1 caractères").arg(count));
    text = lines ? fieldCutLines(fromFieldLines(text), n) : fieldCut(text, n);
    if (line)
        line->setText(text);
    else if (plain)
        plain->setPlainText(text);
    else
        rich->setPlainText(text);
    return true;
}

void limitLengthOnFocusOut(QWidget* box, int n)
{
    setLengthRule(box, n);
    // The handler keeps this n: a later setLengthRule changes the property but not the length cut
    // here. A second call adds a second handler beside the first.
    if (box)
        onLostFocus(box, [box, n] { applyLengthRule(box, n); });
}

void onLostFocus(QWidget* control, std::function<void()> handler)
{
    // The control owns the filter as its child, so the two go together and nothing else has to
    // delete it.
    if (control && handler)
        new LostFocus(control, std::move(handler));
}

} // namespace ui
