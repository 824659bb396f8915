#include "support/tablelongueurs.h"
#include "support/clavier.h"
#include "ui/boundvalue.h"
#include "ui/controls.h"
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolTip>
#include <gtest/gtest.h>

namespace tablelongueurs {

namespace {

QString texte(QWidget* b)
{
    if (auto* p = qobject_cast<QPlainTextEdit*>(b))
        return p->toPlainText();
    return static_cast<QTextEdit*>(b)->toPlainText();
}

void donne(QWidget* b, const QString& t)
{
    if (auto* p = qobject_cast<QPlainTextEdit*>(b))
        p->setPlainText(t);
    else
        static_cast<QTextEdit*>(b)->setPlainText(t);
}

QTextCursor curseur(QWidget* b)
{
    if (auto* p = qobject_cast<QPlainTextEdit*>(b))
        return p->textCursor();
    return static_cast<QTextEdit*>(b)->textCursor();
}

// The tab pages around the box made current (their showing may fill it).
void enVue(QWidget* b)
{
    QList<QWidget*> chemin; // from the window down to the box
    for (QWidget* w = b; w; w = w->parentWidget())
        chemin.prepend(w);
    for (QWidget* w : chemin)
        if (auto* onglets = qobject_cast<QTabWidget*>(w))
            for (int i = 0; i < onglets->count(); ++i)
                if (onglets->widget(i)->isAncestorOf(b))
                    onglets->setCurrentIndex(i);
    clavier::focus(b);
}

// The box given the focus, its cursor at the start of its text.
void auDebut(QWidget* b)
{
    clavier::focus(b);
    clavier::touche(Qt::Key_Home, Qt::ControlModifier);
}

} // namespace

int verifie(QWidget* fenetre)
{
    int n = 0;
    for (QWidget* b : fenetre->findChildren<QWidget*>()) {
        if ((!qobject_cast<QPlainTextEdit*>(b) && !qobject_cast<QTextEdit*>(b)) || ui::heldLength(b) <= 0)
            continue;
        ++n;
        const int longueur = ui::heldLength(b);
        SCOPED_TRACE(b->objectName().toStdString() + " " + std::to_string(longueur));
        enVue(b);
        const QString avant = texte(b);
        // Full to its length, a line break counted as the CR LF stored.
        const QString plein = longueur >= 4 ? QStringLiteral("AB\n") + QString(longueur - 4, u'C') : QString(longueur, u'C');
        EXPECT_EQ(ui::toFieldLines(plein).size(), longueur);

        // A key, Enter and a paste at its start: refused, said, the old end kept.
        QApplication::clipboard()->setText(QStringLiteral("YZ"));
        const struct {
            int touche;
            Qt::KeyboardModifiers mods;
            const char* texte;
        } frappes[] = {{Qt::Key_X, Qt::NoModifier, "X"}, {Qt::Key_Return, Qt::NoModifier, "\r"},
                       {Qt::Key_V, Qt::ControlModifier, ""}};
        for (const auto& f : frappes) {
            donne(b, plein);
            auDebut(b);
            QToolTip::hideText();
            QCoreApplication::processEvents();
            // The tip is read before the key is released, which takes it away.
            EXPECT_TRUE(b->isVisible());
            EXPECT_EQ(QApplication::focusWidget(), b);
            QKeyEvent appui(QEvent::KeyPress, f.touche, f.mods, QString::fromUtf8(f.texte));
            QApplication::sendEvent(QApplication::focusWidget(), &appui);
            EXPECT_EQ(texte(b), plein) << f.touche;
            EXPECT_TRUE(QToolTip::isVisible()) << f.touche;
            EXPECT_EQ(QToolTip::text(), ui::lengthRefusedText(longueur)) << f.touche;
            QKeyEvent relache(QEvent::KeyRelease, f.touche, f.mods, QString::fromUtf8(f.texte));
            QApplication::sendEvent(QApplication::focusWidget(), &relache);
        }
        // One place left: the first key typed is taken, the second refused; a paste keeps what fits.
        const QString presque = plein.left(plein.size() - 1);
        donne(b, presque);
        auDebut(b);
        clavier::tape(QStringLiteral("XW"));
        EXPECT_EQ(texte(b), QStringLiteral("X") + presque);
        donne(b, presque);
        auDebut(b);
        clavier::touche(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(texte(b), QStringLiteral("Y") + presque);
        // Text put in by another way than the keys (a drop): what goes past is what it adds.
        donne(b, plein);
        QTextCursor c = curseur(b);
        c.movePosition(QTextCursor::Start);
        c.insertText(QStringLiteral("QQ"));
        EXPECT_EQ(texte(b), plein);
        donne(b, avant);
    }
    return n;
}

} // namespace tablelongueurs
