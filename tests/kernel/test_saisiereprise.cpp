// What was typed for a change a lock refused is offered again on the record it was typed on, and
// only while the box would propose what it proposed then.
#include "kernel/saisiereprise.h"
#include "platform/steplock.h"
#include "ui/dialogs.h"
#include <gtest/gtest.h>

namespace {

// One try of the change on a record: the box asked with what it proposes, the write refused by
// a lock or not. Gives what the box showed.
QString essai(ui::ScopedScriptedDialogs& boites, const QString& fiche, const QString& propose, bool refusee,
              const QString& tape = QStringLiteral("10"))
{
    boites->clear();
    boites->input(tape);
    {
        SaisieReprise saisie(QStringLiteral("taux de TVA"), fiche);
        saisie.inputBox(QStringLiteral("Entrez le taux"), QStringLiteral("Taux de la TVA"), propose);
        if (refusee)
            saisie.note(plat::Error(plat::GroupRefused));
    }
    const QString ligne = boites->transcript().value(0);
    // "… | proposed -> answered"
    const qsizetype fin = ligne.lastIndexOf(QStringLiteral(" -> "));
    return ligne.mid(ligne.lastIndexOf(QStringLiteral(" | "), fin) + 3, fin - ligne.lastIndexOf(QStringLiteral(" | "), fin) - 3);
}

} // namespace

TEST(SaisieReprise, OfferedOnItsOwnRecordWhileTheStoredValueStands)
{
    ui::ScopedScriptedDialogs boites;
    const struct {
        const char* cas;
        const char* fiche;
        const char* propose; // the stored value as the box shows it
        const char* montre;
    } suites[] = {
        {"the same record, the value as it was", "1", "5", "10"},
        {"another record", "2", "5", "5"},
        {"the same record, the value another program changed", "1", "7", "7"},
    };
    for (const auto& s : suites) {
        SCOPED_TRACE(s.cas);
        EXPECT_EQ(essai(boites, QStringLiteral("1"), QStringLiteral("5"), true), QStringLiteral("5"));
        EXPECT_EQ(essai(boites, QString::fromUtf8(s.fiche), QString::fromUtf8(s.propose), false),
                  QString::fromUtf8(s.montre));
        essai(boites, QStringLiteral("1"), QStringLiteral("5"), false); // forgotten
        EXPECT_EQ(essai(boites, QStringLiteral("1"), QStringLiteral("5"), false), QStringLiteral("5"));
    }
    // Refused on two records, each keeps its own.
    essai(boites, QStringLiteral("1"), QStringLiteral("5"), true, QStringLiteral("10"));
    essai(boites, QStringLiteral("2"), QStringLiteral("5"), true, QStringLiteral("12"));
    EXPECT_EQ(essai(boites, QStringLiteral("2"), QStringLiteral("5"), false), QStringLiteral("12"));
    EXPECT_EQ(essai(boites, QStringLiteral("1"), QStringLiteral("5"), false), QStringLiteral("10"));
}
