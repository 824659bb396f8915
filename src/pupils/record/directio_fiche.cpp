// The record panel's buttons that add, validate, cancel and re-enrol a record (validation
// itself in directio_validation.cpp).
#include "db/database.h"
#include "db/recordset.h"
#include "kernel/globals.h"
#include "platform/vb.h"
#include "pupils/record/ajouteleve.h"
#include "pupils/record/directio.h"
#include "ui/controls.h"
#include "ui/datacontrol.h"
#include "ui/datepicker.h"
#include "ui/boundvalue.h"
#include "ui/dialogs.h"
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

void directio::Confirmer_Click()
{
    ValideFiche();
}

void directio::Annulent_Click()
{
    AnnulationVolontaire = 1;
    AnnuleNouvelleFiche();
}

void directio::Deradie2_Click()
{
    if (Reinscrit())
        FicheModifiee = 1;
}

void directio::ajouter_Click()
{
    AjoutEleve();
}

void directio::AnnuleNouvelleFiche()
{
    // A pending new row, or whatever was typed, is dropped; the first pupil comes back.
    essaie([this] { Data1->Refresh(ui::DataControl::Pending::Drop); });
    if (AnnulationVolontaire == 0)
        ui::MsgBox(QStringLiteral("Entrée vide,fiche annulée..."), ui::vbOKOnly, QStringLiteral(" Annulation de fiche"));
    AjoutEnCours = 0;
    ActiveCommandesFiche(true);
    RensGen->setEnabled(true);
}

bool directio::Reinscrit()
{
    db::Recordset* rs = Data1->Recordset();
    if (!rs || rs->isEOF() || rs->isBOF()) {
        // An empty struck-off view has nobody to re-enrol: nothing is written, nothing said.
        FicheModifiee = 1;
        return true;
    }
    // Refused, the standing typed into the hidden box goes with it: no later move writes it.
    return essaie([this, rs] {
        Data1->act([this, rs] {
            rs->Edit();
            Text1->setText(QStringLiteral("0"));
            rs->Update();
        });
        FicheModifiee = 1;
    });
}

void directio::AjoutEleve()
{
    // What is typed on the pupil shown is his, written before the card is cleared for a new one.
    if (!Data1->passes())
        return;
    AjoutEnCours = 1;
    ongletRens->show();
    ActiveCommandesFiche(false);
    FicheModifiee = 1;
    VideFormulaire();
    Data1->setRecordSource(profil_.sourceInscrits);
    essaie([this] { Data1->Refresh(ui::DataControl::Pending::Drop); });
    RensGen->setEnabled(false);

    const auto abandonne = [this] {
        AnnulationVolontaire = 0;
        AnnuleNouvelleFiche();
    };
    const auto demande = [](const char* invite) {
        return ui::InputBox(QString::fromUtf8(invite), QStringLiteral("Perlinor"));
    };
    const auto coupe30 = [](QString& texte) {
        if (texte.size() > 30) {
            ui::MsgBox(QStringLiteral("Les 30 premiers caractères seront conservés"), ui::vbExclamation,
                       QStringLiteral("Champ n'acceptant que 30 caractères"));
            texte = ui::fieldCut(texte, 30); // never half a character
        }
    };
    const QString numero = demande("Entrez le n° d'ordre de la liste d'inscription");
    if (numero.isEmpty())
        return abandonne();
    QString nomTape = demande("Entrez le Nom de l'élève");
    if (nomTape.isEmpty())
        return abandonne();
    coupe30(nomTape);
    QString prenomTape = demande("Entrez le Prénom de l'élève");
    if (prenomTape.isEmpty())
        return abandonne();
    coupe30(prenomTape);
    QString date;
    for (;;) {
        date = demande("Entrez sa date de naissance sous la forme xx/xx/xx");
        if (date.isEmpty())
            return abandonne();
        // Only a date the picker reads is taken: a slash pattern that is no date would be
        // stored as the default birth date without a word.
        if (DateNaissanceAcceptee(date))
            break;
        ui::MsgBox(QStringLiteral("Vérifiez votre format de date: xx/xx/xx - exemple : 12/02/89"), ui::vbCritical);
    }
    QString sexeTape;
    for (;;) {
        sexeTape = vb::UCase(demande("Entrez le sexe de l'élève - F ou M -"));
        if (sexeTape.isEmpty())
            return abandonne();
        if (sexeTape == QLatin1String("F") || sexeTape == QLatin1String("M"))
            break;
    }

    // The same family: a pupil of the same surname, struck off or not, whose family fields the
    // user takes.
    RensGen->setEnabled(true);
    AfficheNomEleve();
    RechercheFamille famille;
    essaie([&] {
        auto base = db::Database::open(DossierDonnees + profil_.base);
        famille = ChercheMemeFamille(*base, nomTape, [](const QString& nomEleve, const QString& prenomEleve) {
            return ui::MsgBox(vb::UCase(nomEleve) + QLatin1Char(' ') + prenomEleve
                                  + QStringLiteral(" existe dans la liste. S'agit-il de la même famille ?"),
                              ui::vbYesNoCancel + ui::vbQuestion, QStringLiteral("Perlinor"));
        });
        base->close();
    });
    if (famille.reponse == RechercheFamille::Annuler) {
        AnnulationVolontaire = 1;
        AnnuleNouvelleFiche();
        return;
    }

    // The new row, filled with the family and the answers; validation writes it.
    // The card cleared for the new pupil holds nothing typed on another.
    essaie([this] {
        Data1->Refresh(ui::DataControl::Pending::Drop);
        if (db::Recordset* rs = Data1->Recordset())
            rs->AddNew();
    });
    if (famille.reponse == RechercheFamille::Oui) {
        const auto champs = ChampsFamille();
        for (size_t i = 0; i < champs.size() && i < size_t(famille.valeurs.size()); ++i) {
            const QVariant& v = famille.valeurs[qsizetype(i)];
            QWidget* boite = control(QString::fromUtf8(champs[i].boite));
            if (!boite || !v.isValid() || v.isNull())
                continue;
            QString texte = v.toString();
            texte.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); // a several-line box's lines
            if (boite == Ville)
                texte = vb::UCase(texte);
            ui::setCaption(boite, texte);
        }
    }
    nom->setText(vb::UCase(nomTape));
    prenom->setText(prenomTape);
    ordre->setText(numero);
    naissance->setText(date);
    sexe->setText(sexeTape);
    if (sexe->text() == QLatin1String("F"))
        ter_eleve->setText(QStringLiteral("e"));
    ongletRens->setCurrentIndex(0);
    nom->setFocus();
}
