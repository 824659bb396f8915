// The pupils' form at the keyboard, as a secretary uses it: Tab out of a tab's last box reaches
// "Valider", and Enter never drops what was typed without asking.
#include "formfixture.h"
#include "db/database.h"
#include "db/recordset.h"
#include "pupils/record/directio.h"
#include "ui/datacontrol.h"
#include "ui/dialogs.h"
#include "ui/forms.h"
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

void touche(int code)
{
    QWidget* w = QApplication::focusWidget();
    ASSERT_NE(w, nullptr);
    QKeyEvent appui(QEvent::KeyPress, code, Qt::NoModifier);
    QKeyEvent relache(QEvent::KeyRelease, code, Qt::NoModifier);
    QApplication::sendEvent(w, &appui);
    QApplication::sendEvent(w, &relache);
    QCoreApplication::processEvents();
}

// Typed at the keyboard into the box that has the focus: the box's maximum length holds.
void tape(QLineEdit* boite, const QString& texte)
{
    boite->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    boite->selectAll();
    boite->insert(texte);
}

class SaisieClavier : public FormulaireEleves {
protected:
    // Rows as a secretary finds them in an older file: the guardian's name empty, a sex in small
    // letters, an empty ending, an empty birth département, a town the town list does not hold,
    // a telephone with its separators, an ending that does not agree with the civility.
    void eleves(db::Database& base)
    {
        const char* const lignes[][10] = {
            // Nom, Prénom, Sexe, Type, Nom_Resp, Ter_Resp, département, Ville, Téléphone, Classe
            {"MARTIN", "Paul", "m", "Mme", "", "", "", "BOURGNEUF", "05 46 12 34 56", "CE1"},
            {"dupont", "Marie", "F", "M.", "DUPONT Anne", "e", "69", "", "05.46.12.34.56 / 06", "CP"},
            {"BERNARD", "Léa", "", "", "", "s", "999", "LYON", "", "MS"},
        };
        for (const auto& l : lignes) {
            QVariantList v;
            for (const char* c : l)
                v << (*c ? QVariant(u(c)) : QVariant());
            base.execute(u("INSERT INTO eleves (Nom, Prénom, Sexe, Type_Responsable, Nom_Responsable, Ter_Responsable, "
                           "département, Ville, Téléphone, Classe, Naissance, Sélection) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, #3/4/2019#, 0)"),
                         v);
        }
    }

    // Every row, every field, as stored.
    static QStringList lignes(db::Database& base)
    {
        QStringList out;
        auto rs = base.openRecordset(u("select * from eleves order by Prénom"));
        for (; !rs->isEOF(); rs->MoveNext()) {
            QStringList champs;
            for (const QString& nom : rs->fieldNames()) {
                const QVariant v = rs->value(nom);
                champs << nom + u("=") + (v.isNull() ? u("Null") : v.toString());
            }
            out << champs.join(u("|"));
        }
        return out;
    }

    directio* montre(const ProfilEleves& profil = ProfilEleves::perlin2001())
    {
        directio* f = charge(profil);
        f->show();
        f->activateWindow();
        QCoreApplication::processEvents();
        return f;
    }

    QWidget* page(directio* f, int onglet)
    {
        f->ongletRens->setCurrentIndex(onglet);
        QCoreApplication::processEvents();
        return f->ongletRens->widget(onglet);
    }

    // The page's last control on the Tab key's way before w.
    static QWidget* dernierAvant(QWidget* page, QWidget* w)
    {
        for (QWidget* p = w->previousInFocusChain(); p != w; p = p->previousInFocusChain())
            if (page->isAncestorOf(p) && p->isVisibleTo(page) && p->isEnabled() && (p->focusPolicy() & Qt::TabFocus))
                return p;
        return nullptr;
    }
};

} // namespace

// Tab out of the last box of each tab reaches "Valider"; Enter there stores what was typed.
// Enter on "Annuler" after a change asks first: No keeps the edit, Yes drops it. Untouched, the
// record is left by Enter on "Annuler" without a question.
TEST_F(SaisieClavier, TabThenEnterNeverDropsAnEdit)
{
    eleves(*base_);
    directio* f = montre();
    for (int onglet = 0; onglet < f->ongletRens->count(); ++onglet) {
        QWidget* p = page(f, onglet);
        QWidget* dernier = dernierAvant(p, f->Annulent);
        ASSERT_NE(dernier, nullptr) << onglet;
        dernier->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        if (QApplication::focusWidget() != dernier)
            continue; // a box that opens its list as it gets the focus
        touche(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), f->Confirmer)
            << f->ongletRens->tabText(onglet).toStdString() << " " << dernier->objectName().toStdString();
    }

    // The family's tab filled with Tab, ended with Tab and Enter.
    page(f, 1);
    tape(f->NomPere, u("MARTIN Jacques"));
    tape(f->fratrie, u("2"));
    touche(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), f->Confirmer);
    touche(Qt::Key_Return);
    auto rs = base_->openRecordset(u("select NP, fratrie from eleves where Nom = 'BERNARD'"));
    EXPECT_EQ(rs->value(u("NP")).toString(), u("MARTIN JACQUES")); // parents' names in capitals
    EXPECT_EQ(rs->value(u("fratrie")).toString(), u("2"));

    // One Tab further, "Annuler": Enter asks.
    page(f, 1);
    ASSERT_EQ(f->nom->text(), u("BERNARD"));
    tape(f->fratrie, u("3"));
    touche(Qt::Key_Tab);
    touche(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), f->Annulent);
    boites_->answer(ui::vbNo);
    touche(Qt::Key_Return);
    EXPECT_EQ(f->fratrie->text(), u("3"));
    boites_->answer(ui::vbYes);
    f->Annulent->setFocus(Qt::TabFocusReason);
    touche(Qt::Key_Enter);
    EXPECT_EQ(f->fratrie->text(), u("2"));
    const QString question = u("MSGBOX Annulation de fiche | Voulez-vous abandonner les changements de cette fiche ? -> ");
    EXPECT_EQ(boites_->transcript(), QStringList({question + u("no"), question + u("yes")}));
    // Nothing changed: no question.
    f->Annulent->setFocus(Qt::TabFocusReason);
    touche(Qt::Key_Return);
    EXPECT_EQ(boites_->transcript().size(), 2);
    // A click cancels at once, as always.
    tape(f->fratrie, u("4"));
    f->Annulent->click();
    EXPECT_EQ(f->fratrie->text(), u("2"));
    EXPECT_EQ(boites_->transcript().size(), 2);
}
