#include "support/portefiche.h"
#include "support/clavier.h"
#include "ui/datacontrol.h"
#include "ui/recordkeys.h"
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QShortcut>
#include <QStackedWidget>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTest>
#include <QToolButton>
#include <QTimer>
#include <QWidget>
#include <stdexcept>

namespace portefiche {

namespace {

QList<QAction*> menuItems(QWidget* fenetre)
{
    QList<QAction*> l;
    for (QAction* a : fenetre->findChildren<QAction*>())
        if (!a->isSeparator() && !a->menu())
            l << a;
    return l;
}

// Reachable by the user: enabled, and every menu that holds it enabled too.
bool accessible(QAction* a)
{
    if (!a->isEnabled() || !a->isVisible())
        return false;
    for (QObject* o : a->associatedObjects())
        if (auto* m = qobject_cast<QMenu*>(o); m && !m->menuAction()->isEnabled())
            return false;
    return true;
}

// Whether a key was heard by the card: a menu item given it as its shortcut, or an arrow of a
// data control pressed for it.
class Ecoute : public QObject {
public:
    explicit Ecoute(QWidget* fenetre)
    {
        for (QAction* a : menuItems(fenetre))
            a->installEventFilter(this);
        for (QShortcut* r : fenetre->findChildren<QShortcut*>())
            r->installEventFilter(this);
        for (ui::DataControl* d : fenetre->findChildren<ui::DataControl*>())
            for (QToolButton* b : d->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
                QObject::connect(b, &QToolButton::clicked, this, [this] { entendue = true; });
    }
    bool entendue = false;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Shortcut)
            entendue = true;
        return false;
    }
};

// The rank of a record key among the actions.
constexpr int ToucheDeFiche = -2;

// A key a box that edits text keeps for itself, as every Windows box does (Ctrl+C copies there):
// a menu item that carries it is reached from elsewhere.
bool cleDeLaBoite(QWidget* w, const QKeySequence& k)
{
    auto* combo = qobject_cast<QComboBox*>(w);
    const bool texte = qobject_cast<QLineEdit*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w)
        || qobject_cast<QAbstractSpinBox*>(w) || (combo && combo->isEditable());
    if (!texte)
        return false;
    for (const QKeySequence::StandardKey c : {QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste,
                                              QKeySequence::Undo, QKeySequence::Redo, QKeySequence::SelectAll})
        if (QKeySequence::keyBindings(c).contains(k))
            return true;
    return false;
}

} // namespace

QString nomDe(const QAction* a)
{
    return a->objectName() + QStringLiteral(" « ") + a->text() + QStringLiteral(" » ") + a->shortcut().toString();
}

QString nomDe(const QAbstractButton* b)
{
    return (b->parentWidget() ? b->parentWidget()->objectName() + QLatin1Char('.') : QString()) + b->objectName()
        + QStringLiteral(" « ") + b->text() + QStringLiteral(" »");
}

QList<Action> actionsDe(QWidget* fenetre)
{
    QList<Action> l;
    const QList<QAction*> items = menuItems(fenetre);
    for (int i = 0; i < items.size(); ++i)
        l << Action{Action::Sorte::Menu, i, nomDe(items[i]), {}, false};
    const QList<QAbstractButton*> boutons = fenetre->findChildren<QAbstractButton*>();
    for (int i = 0; i < boutons.size(); ++i)
        l << Action{Action::Sorte::Bouton, i, nomDe(boutons[i]), {}, false};
    for (int i = 0; i < items.size(); ++i)
        for (const QKeySequence& k : items[i]->shortcuts())
            l << Action{Action::Sorte::Touche, i, QStringLiteral("touche ") + k.toString() + QStringLiteral(" de ") + nomDe(items[i]), k, true};
    // The window's own keys (help), then the record keys.
    for (const QShortcut* r : fenetre->findChildren<QShortcut*>())
        if (r->isEnabled())
            l << Action{Action::Sorte::Touche, -1, QStringLiteral("touche ") + r->key().toString(), r->key(), true};
    // A window with no data control has no records to move through.
    if (!fenetre->findChildren<ui::DataControl*>().isEmpty())
        for (const ui::RecordKeyOfCards& r : ui::recordKeys())
            l << Action{Action::Sorte::Touche, ToucheDeFiche, QStringLiteral("touche ") + r.key.toString(), r.key, !r.boxesUseIt};
    l << Action{Action::Sorte::CaseFermeture, 0, QStringLiteral("case de fermeture"), {}, false}
      << Action{Action::Sorte::Echap, 0, QStringLiteral("Échap"), {}, false};
    return l;
}

bool presse(QWidget* fenetre, const Action& a)
{
    if (a.sorte == Action::Sorte::CaseFermeture) {
        // As the window manager asks it: a close the window may refuse.
        fenetre->close();
        QCoreApplication::processEvents();
        return true;
    }
    if (a.sorte == Action::Sorte::Echap) {
        clavier::touche(Qt::Key_Escape);
        QCoreApplication::processEvents();
        return true;
    }
    if (a.sorte == Action::Sorte::Touche) {
        if (a.rang >= 0) {
            const QList<QAction*> items = menuItems(fenetre);
            if (a.rang >= items.size() || !items[a.rang]->shortcuts().contains(a.touche))
                throw std::logic_error("the window's menu items changed since they were listed: " + a.nom.toStdString());
            if (!accessible(items[a.rang]))
                return false;
        }
        QWidget* cible = QApplication::focusWidget();
        if (!cible)
            throw std::logic_error("no control has the focus for " + a.nom.toStdString());
        // The record keys press the arrows of a data control the user sees and may use (a list may stand
        // for it).
        bool fleches = false;
        for (ui::DataControl* d : fenetre->findChildren<ui::DataControl*>())
            fleches = fleches || (d->isVisible() && d->isEnabled());
        Ecoute ecoute(fenetre);
        const QKeyCombination k = a.touche[0];
        // Through the keyboard as a user presses it: the shortcuts first, then the focused control.
        QTest::keyClick(cible, k.key(), k.keyboardModifiers());
        QCoreApplication::processEvents();
        if (a.entendue && !ecoute.entendue && !cleDeLaBoite(cible, a.touche) && (a.rang != ToucheDeFiche || fleches))
            throw std::logic_error("the card did not hear " + a.nom.toStdString());
        return true;
    }
    if (a.sorte == Action::Sorte::Menu) {
        const QList<QAction*> items = menuItems(fenetre);
        if (a.rang >= items.size() || nomDe(items[a.rang]) != a.nom)
            throw std::logic_error("the window's menu items changed since they were listed: " + a.nom.toStdString());
        if (!accessible(items[a.rang]))
            return false;
        items[a.rang]->trigger();
        QCoreApplication::processEvents();
        return true;
    }
    const QList<QAbstractButton*> boutons = fenetre->findChildren<QAbstractButton*>();
    if (a.rang >= boutons.size() || nomDe(boutons[a.rang]) != a.nom)
        throw std::logic_error("the window's buttons changed since they were listed: " + a.nom.toStdString());
    QAbstractButton* b = boutons[a.rang];
    if (!b->isVisible() || !b->isEnabled())
        return false;
    if (b->focusPolicy() == Qt::NoFocus || b->isCheckable()) {
        b->click();
    } else {
        clavier::focus(b);
        // Leaving the box may have changed what the card offers.
        if (!b->isVisible() || !b->isEnabled())
            return true;
        clavier::touche(Qt::Key_Return);
    }
    QCoreApplication::processEvents();
    return true;
}

bool atteignable(QWidget* boite)
{
    if (!boite || !boite->isEnabled() || !boite->window()->isVisible())
        return false;
    for (QWidget* w = boite; w && w != boite->window(); w = w->parentWidget())
        if (w->isHidden() && !qobject_cast<QStackedWidget*>(w->parentWidget()))
            return false;
    return true;
}

int ReponsesParDefaut::msgBox(const QString& text, int style, const QString& title)
{
    const int reponse = ui::defaultAnswerOf(style);
    if (ui::buttonsOf(style).size() > 1)
        questionPosee = true;
    transcript << QStringLiteral("MSGBOX %1 | %2 -> %3").arg(title, text, ui::answerName(reponse));
    return reponse;
}

QString ReponsesParDefaut::inputBox(const QString& prompt, const QString& title, const QString&, const ui::InputRule&)
{
    questionPosee = true;
    transcript << QStringLiteral("INPUTBOX %1 | %2 -> ").arg(title, prompt);
    return {};
}

QString ReponsesParDefaut::fileOpen(const ui::FileDialogRequest& req)
{
    questionPosee = true;
    transcript << QStringLiteral("FILEDIALOG %1 -> ").arg(req.title);
    return {};
}

bool ReponsesParDefaut::font(ui::FontChoice&)
{
    questionPosee = true;
    transcript << QStringLiteral("FONTDIALOG -> ");
    return false;
}

Portier::Portier() : fermeModales_(std::make_unique<QTimer>())
{
    auto r = std::make_unique<ReponsesParDefaut>();
    reponses_ = r.get();
    ui::setDialogService(std::move(r));
    // A window an action opens modally is closed as the user would close it: nothing chosen.
    QObject::connect(fermeModales_.get(), &QTimer::timeout, [] {
        if (QWidget* m = QApplication::activeModalWidget()) {
            if (auto* d = qobject_cast<QDialog*>(m))
                d->reject();
            else
                m->close();
        }
    });
    fermeModales_->start(5);
}

Portier::~Portier()
{
    fermeModales_->stop();
    ui::setDialogService(nullptr);
}

} // namespace portefiche
