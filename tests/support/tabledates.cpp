#include "support/tabledates.h"
#include "support/clavier.h"
#include "ui/datepicker.h"
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace tabledates {

namespace {

// The tab pages around the picker made current, the picker given the focus as Tab gives it.
void atteint(ui::DatePicker* p)
{
    for (QWidget* w = p->parentWidget(); w; w = w->parentWidget())
        if (auto* onglets = qobject_cast<QTabWidget*>(w))
            for (int i = 0; i < onglets->count(); ++i)
                if (onglets->widget(i)->isAncestorOf(p))
                    onglets->setCurrentIndex(i);
    clavier::focus(p);
}

// "|" for Tab.
void frappe(const char* texte)
{
    for (const QChar c : QString::fromUtf8(texte)) {
        if (c == u'|')
            clavier::touche(Qt::Key_Tab);
        else
            clavier::tape(QString(c));
    }
}

} // namespace

int verifie(QWidget* fenetre)
{
    const QList<ui::DatePicker*> pickers = fenetre->findChildren<ui::DatePicker*>();
    for (ui::DatePicker* p : pickers) {
        SCOPED_TRACE(p->objectName().toStdString());
        const QVariant avant = p->value();
        const QDate depart(2016, 5, 6);

        // Years of one or two digits read in Windows' window, however the date is typed, and
        // already while the year is being typed (a move reads it then).
        const struct {
            const char* tape;
            QDate date;
        } annees[] = {
            {"03|04|19|", QDate(2019, 4, 3)}, {"03|04|29|", QDate(2029, 4, 3)}, {"03|04|30|", QDate(1930, 4, 3)},
            {"03|04|99|", QDate(1999, 4, 3)}, {"03|04|00|", QDate(2000, 4, 3)}, {"3|4|5|", QDate(2005, 4, 3)},
            {"03/04/25|", QDate(2025, 4, 3)}, {"030425|", QDate(2025, 4, 3)},   {"03|04|1931|", QDate(1931, 4, 3)},
            {"03|04|19", QDate(2019, 4, 3)},
        };
        for (const auto& a : annees) {
            SCOPED_TRACE(a.tape);
            p->setDate(depart);
            atteint(p);
            EXPECT_TRUE(p->isVisible() && p->isEnabled());
            frappe(a.tape);
            EXPECT_EQ(p->date(), a.date);
            EXPECT_EQ(p->value().toDate(), a.date);
        }
        fenetre->setFocus();
        EXPECT_EQ(p->date(), QDate(2019, 4, 3)) << "left with a two-digit year";

        // Alt+Down opens the calendar on the date, which stays as it was; Escape closes it.
        p->setDate(depart);
        atteint(p);
        clavier::touche(Qt::Key_Down, Qt::AltModifier);
        EXPECT_NE(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(p->date(), depart);
        if (QWidget* calendrier = QApplication::activePopupWidget()) {
            QKeyEvent echap(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(calendrier, &echap);
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(p->date(), depart);

        // Emptied by Delete or Backspace on the whole date, or by Space on the tick box, which
        // Shift+Tab from the day reaches; a date that may not be empty stays.
        auto* tick = p->findChild<QCheckBox*>();
        for (const Qt::Key k : {Qt::Key_Delete, Qt::Key_Backspace}) {
            p->setDate(depart);
            atteint(p);
            clavier::touche(Qt::Key_A, Qt::ControlModifier);
            clavier::touche(k);
            EXPECT_EQ(p->hasDate(), !p->mayBeEmpty()) << k;
        }
        if (p->mayBeEmpty()) {
            p->setDate(depart);
            atteint(p);
            clavier::touche(Qt::Key_Backtab, Qt::ShiftModifier);
            EXPECT_EQ(QApplication::focusWidget(), tick);
            clavier::touche(Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
            EXPECT_FALSE(p->hasDate());
        } else {
            EXPECT_FALSE(tick->isVisible());
        }
        p->setValue(avant);
    }
    return int(pickers.size());
}

} // namespace tabledates
