#include "support/tabledates.h"
#include "support/clavier.h"
#include "ui/datepicker.h"
#include "ui/dialogs.h"
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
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

// A click with the mouse on part `partie` (0 day, 1 month, 2 year) of the date shown, as the
// window system gives it: to the line of the date, at that part's middle.
void clique(ui::DatePicker* p, int partie)
{
    auto* ligne = p->findChild<QLineEdit*>();
    ASSERT_NE(ligne, nullptr);
    const int milieux[] = {1, 4, 8}; // dd/MM/yyyy
    const int avant = ligne->cursorPosition();
    ligne->setCursorPosition(milieux[partie]);
    const QPoint at = ligne->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    ligne->setCursorPosition(avant);
    QTest::mouseClick(ligne, Qt::LeftButton, Qt::NoModifier, at);
    QCoreApplication::processEvents();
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

        // The day typed first is kept until its month and year are typed, whatever month the box
        // showed: each month's last day, 29/02 of a leap year, years of two and four digits. A
        // date that does not exist is refused in words and the date shown before stands.
        auto* boites = dynamic_cast<ui::ScriptedDialogs*>(&ui::dialogs());
        EXPECT_NE(boites, nullptr) << "the table's refusals need scripted boxes";
        QList<std::pair<QString, QDate>> jours;
        for (int m = 1; m <= 12; ++m) {
            const QDate fin = QDate(2019, m, 1).addMonths(1).addDays(-1);
            jours.append({fin.toString(QStringLiteral("dd|MM|yyyy|")), fin});
            jours.append({fin.toString(QStringLiteral("dd|MM|yy|")), fin});
        }
        for (const auto& [tape, date] : std::initializer_list<std::pair<const char*, QDate>>{
                 {"29|02|2020|", QDate(2020, 2, 29)}, {"29|02|20|", QDate(2020, 2, 29)},
                 {"29|02|2000|", QDate(2000, 2, 29)}, {"29|02|00|", QDate(2000, 2, 29)},
                 {"31122019|", QDate(2019, 12, 31)},  {"31/12/19|", QDate(2019, 12, 31)},
                 {"30|01|2019|", QDate(2019, 1, 30)}, {"31|03|2024|", QDate(2024, 3, 31)},
                 {"29|11|2019|", QDate(2019, 11, 29)},
             })
            jours.append({QString::fromUtf8(tape), date});
        const struct {
            const char* tape;
            const char* dite;
        } inexistantes[] = {
            {"31|11|2019|", "31/11/2019"}, {"29|02|2019|", "29/02/2019"}, {"29|02|19|", "29/02/2019"},
            {"30|02|2020|", "30/02/2020"}, {"31|04|26|", "31/04/2026"},   {"29|02|1900|", "29/02/1900"},
            {"31062019|", "31/06/2019"},
        };
        for (const QDate& depart : {QDate(2019, 11, 15), QDate(2019, 2, 10)}) {
            for (const auto& [tape, date] : jours) {
                SCOPED_TRACE(depart.toString(Qt::ISODate).toStdString() + ", " + tape.toStdString());
                p->setDate(depart);
                atteint(p);
                frappe(tape.toUtf8().constData());
                EXPECT_EQ(p->date(), date);
                fenetre->setFocus();
                EXPECT_EQ(p->date(), date);
                EXPECT_EQ(p->value().toDate(), date);
            }
            for (const auto& c : inexistantes) {
                SCOPED_TRACE(depart.toString(Qt::ISODate).toStdString() + ", " + c.tape);
                if (!boites)
                    break;
                const qsizetype dits = boites->transcript().size();
                boites->answer(ui::vbOK);
                p->setDate(depart);
                atteint(p);
                frappe(c.tape);
                EXPECT_EQ(p->date(), depart);
                fenetre->setFocus();
                QCoreApplication::processEvents();
                EXPECT_EQ(p->date(), depart);
                EXPECT_EQ(boites->transcript().size(), dits + 1) << boites->transcript().join(u'\n').toStdString();
                if (boites->transcript().size() <= dits)
                    continue;
                EXPECT_TRUE(boites->transcript().last().startsWith(QStringLiteral("MSGBOX Perlinor - Dates | La date ")
                                                                   + QString::fromUtf8(c.dite) + QStringLiteral(" n'existe pas")))
                    << boites->transcript().last().toStdString();
            }
        }

        // A click on a part, in the box or from outside it: the digits typed fill that part and
        // those after it; a whole date is taken whole, whatever part was clicked.
        const struct {
            int partie;
            const char* tape;
            QDate date;
        } clics[] = {
            {0, "14|11|25", QDate(2025, 11, 14)}, {0, "14|05|2019", QDate(2019, 5, 14)},
            {0, "14/11/2025", QDate(2025, 11, 14)}, {0, "9|", QDate(2016, 5, 9)},
            {1, "11|25", QDate(2025, 11, 6)},     {1, "14|11|25", QDate(2025, 11, 14)},
            {1, "14/05/2019", QDate(2019, 5, 14)}, {1, "14112025", QDate(2025, 11, 14)},
            {1, "09|2019", QDate(2019, 9, 6)},
            {2, "25", QDate(2025, 5, 6)},          {2, "2019", QDate(2019, 5, 6)},
            {2, "14/11/25", QDate(2025, 11, 14)},  {2, "14-11-2025", QDate(2025, 11, 14)},
            {2, "14112025", QDate(2025, 11, 14)},  {2, "140519", QDate(2019, 5, 14)},
        };
        for (const bool dedans : {false, true}) {
            for (const auto& c : clics) {
                SCOPED_TRACE(std::string(dedans ? "in the box, " : "from outside, ") + "part "
                             + std::to_string(c.partie) + ": " + c.tape);
                p->setDate(depart);
                if (dedans)
                    atteint(p);
                else
                    fenetre->setFocus();
                clique(p, c.partie);
                frappe(c.tape);
                fenetre->setFocus();
                EXPECT_EQ(p->date(), c.date);
            }
        }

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
