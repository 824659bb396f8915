// The keyboard every form shares: Tab through the boxes in the order declared, then the
// confirming button, then the others; Tab leaves a several-line box without typing a tab; Enter on
// a button that drops an edit asks, "Non" the default; a date typed as on Windows.
#include "support/clavier.h"
#include "ui/controls.h"
#include "ui/datepicker.h"
#include "ui/dialogs.h"
#include "ui/form.h"
#include "uitest.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolTip>
#include <gtest/gtest.h>

using namespace ui;

namespace {

template <class T> T* nomme(QWidget* parent, const char* nom, int y)
{
    auto* w = new T(parent);
    w->setObjectName(QString::fromUtf8(nom));
    w->setGeometry(10, y, 200, 24);
    return w;
}

// A card made in another order than it is read: its boxes from the bottom up, its buttons first.
struct Carte {
    Carte()
    {
        auto* centre = new QWidget(&form);
        form.setCentralWidget(centre);
        form.resize(400, 400);
        autre = nomme<QPushButton>(centre, "Ajouter", 300);
        valider = nomme<QPushButton>(centre, "Valider", 330);
        message = nomme<QTextEdit>(centre, "Message", 200);
        description = nomme<QPlainTextEdit>(centre, "Description", 100);
        description->resize(200, 80);
        nom = nomme<QLineEdit>(centre, "Nom", 10);
        date = nomme<DatePicker>(centre, "Date", 40);
        setKeyOrder({nom, date, description, message}, valider, {autre});
    }
    Form form{QStringLiteral("carte")};
    QPushButton* autre;
    QPushButton* valider;
    QTextEdit* message;
    QPlainTextEdit* description;
    QLineEdit* nom;
    DatePicker* date;
};

} // namespace

// Tab goes through the boxes as declared, then the confirming button, then the others, and
// Shift+Tab back; a several-line box is left by Tab and Ctrl+Tab without a tab typed in it.
TEST(ClavierFormulaire, TabThroughTheBoxesThenTheButtonsAndOutOfEverySeveralLineBox)
{
    ensureApp();
    Carte c;
    c.date->setDate(QDate(2020, 1, 1));
    EXPECT_EQ(clavier::parcours(c.nom, 5),
              (QStringList{"Nom", "Date", "Description", "Message", "Valider", "Ajouter"}));
    // Back, the date's tick box is on the way, so that a date can be taken off by keyboard.
    EXPECT_EQ(clavier::parcours(c.valider, 5, true),
              (QStringList{"Valider", "Message", "Description", "Date", "check", "Nom"}));

    for (QWidget* boite : {static_cast<QWidget*>(c.description), static_cast<QWidget*>(c.message)}) {
        for (Qt::KeyboardModifiers mods : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ControlModifier)}) {
            for (QWidget* b : {static_cast<QWidget*>(c.description), static_cast<QWidget*>(c.message)})
                setCaption(b, {});
            clavier::focus(boite);
            clavier::tape(QStringLiteral("Boite de 12"));
            clavier::touche(Qt::Key_Tab, mods);
            clavier::tape(QStringLiteral("5"));
            EXPECT_EQ(caption(boite), QStringLiteral("Boite de 12")) << boite->objectName().toStdString();
            EXPECT_FALSE(boite->hasFocus());
            if (boite == c.description) { // typed in the box after it
                EXPECT_EQ(c.message->toPlainText(), QStringLiteral("5"));
            }
        }
    }
}

// Enter on a button that drops the card's edit asks first, "Non" (keep) the default: "Non" keeps
// the edit, "Oui" presses the button; with nothing changed, or by a click, it is pressed at once.
TEST(ClavierFormulaire, EnterOnADroppingButtonAsksWithNonAsTheDefault)
{
    ensureApp();
    ScopedScriptedDialogs boites;
    Carte c;
    bool change = true;
    int presse = 0;
    QObject::connect(c.autre, &QPushButton::clicked, [&] { ++presse; });
    guardDrop(c.autre, [&] { return change; });
    const auto entree = [&] {
        clavier::focus(c.autre);
        clavier::touche(Qt::Key_Return);
    };
    boites->answer(vbNo);
    entree();
    EXPECT_EQ(presse, 0);
    EXPECT_EQ(boites->transcript().value(0),
              QStringLiteral("MSGBOX Annulation de fiche | Voulez-vous abandonner les changements de cette fiche ? -> no"));
    EXPECT_EQ(defaultAnswerOf(boites->lastStyle()), vbNo);
    boites->answer(vbYes);
    entree();
    EXPECT_EQ(presse, 1);
    change = false;
    entree();
    EXPECT_EQ(presse, 2);
    change = true;
    c.autre->click();
    EXPECT_EQ(presse, 3);
    EXPECT_EQ(boites->transcript().size(), 2);
    EXPECT_TRUE(boites->unused().isEmpty());
}

// A date typed as on Windows lands in its box whatever ends its parts, and Tab leaves the box once
// the year is typed, or at once when nothing was typed.
TEST(ClavierFormulaire, DatesTypedWithTabsOrSeparatorsOrNoneLandInTheirBox)
{
    ensureApp();
    const struct {
        const char* frappe; // "|" for Tab
        QDate date;
    } cas[] = {
        {"16|11|2026|", QDate(2026, 11, 16)},
        {"16112026|", QDate(2026, 11, 16)},
        {"16/11/2026|", QDate(2026, 11, 16)},
        {"4|7|2019|", QDate(2019, 7, 4)},
        {"04/07/2019|", QDate(2019, 7, 4)},
        {"|", QDate(2000, 2, 3)}, // passed through: as it was
    };
    for (const auto& k : cas) {
        Carte c;
        c.date->setDate(QDate(2000, 2, 3));
        clavier::focus(c.date);
        for (const QChar ch : QString::fromUtf8(k.frappe)) {
            if (ch == u'|')
                clavier::touche(Qt::Key_Tab);
            else
                clavier::tape(QString(ch));
        }
        EXPECT_EQ(c.date->date(), k.date) << k.frappe;
        EXPECT_TRUE(c.description->hasFocus()) << k.frappe;
        EXPECT_TRUE(c.description->toPlainText().isEmpty()) << k.frappe;
    }
    // Shift+Tab from the day goes back to the box before.
    Carte c;
    c.date->setDate(QDate(2000, 2, 3));
    clavier::focus(c.date);
    clavier::touche(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(c.nom->hasFocus() || c.date->findChild<QCheckBox*>()->hasFocus());
}

// A character a box refuses for its field's length is said under the box, its length given; a key
// the box takes, one typed over a selection or past no length says nothing.
TEST(ClavierFormulaire, WhatABoxRefusesForItsLengthIsSaid)
{
    ensureApp();
    const struct {
        const char* avant;
        int longueur; // 0: none but Qt's own
        bool toutChoisi;
        const char* frappe;
        const char* apres;
        int dit; // the length said; 0 for nothing said
    } cas[] = {
        {"", 5, false, "abcdefg", "abcde", 5},
        {"abc", 5, false, "de", "abcde", 0},
        {"abcde", 5, true, "x", "x", 0},
        {"a", 1, false, "b", "a", 1},
        {"abcde", 0, false, "f", "abcdef", 0},
    };
    for (const auto& k : cas) {
        Carte c;
        if (k.longueur > 0)
            c.nom->setMaxLength(k.longueur);
        c.nom->setText(QString::fromUtf8(k.avant));
        clavier::focus(c.nom);
        if (k.toutChoisi)
            c.nom->selectAll();
        else
            c.nom->end(false);
        QToolTip::hideText();
        QCoreApplication::processEvents();
        clavier::tape(QString::fromUtf8(k.frappe));
        EXPECT_EQ(c.nom->text(), QString::fromUtf8(k.apres)) << k.frappe;
        EXPECT_EQ(QToolTip::isVisible(), k.dit > 0) << k.frappe;
        if (k.dit > 0) {
            EXPECT_EQ(QToolTip::text(), lengthRefusedText(k.dit)) << k.frappe;
        }
    }
    EXPECT_EQ(lengthRefusedText(30),
              QStringLiteral("Ce champ ne contient que 30 caractères : ce qui est tapé au-delà n'est pas pris."));
    EXPECT_EQ(lengthRefusedText(1),
              QStringLiteral("Ce champ ne contient que 1 caractère : ce qui est tapé au-delà n'est pas pris."));
}
