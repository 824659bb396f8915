#pragma once
// A data folder for the printing tests: C:\datas\ with eleves2000.mdb and parascol.ini; the
// pupils the sheets and the printed list are written for, and one sheet written alone.
#include "db/database.h"
#include "support/baseessai.h"
#include "support/cheminessai.h"
#include "db/recordset.h"
#include "db/schema/schema.h"
#include "kernel/document.h"
#include "kernel/globals.h"
#include "platform/encoding.h"
#include "platform/recordfile.h"
#include "platform/textfile.h"
#include "pupils/printing/fiches.h"
#include "settings/fichelibelle.h"
#include "support/testroot.h"
#include "ui/uitest.h"
#include <QDate>
#include <QDir>
#include <QStringList>
#include <gtest/gtest.h>
#include <map>

inline QString u8s(const char* s)
{
    return QString::fromUtf8(s);
}

// Lines as the documents write them: Windows-1252, each ended by CR LF.
inline QByteArray lignesAnsi(const QStringList& lignes)
{
    QByteArray b;
    for (const QString& l : lignes)
        b += plat::toAnsi(l) + "\r\n";
    return b;
}

// A pupil with every kind of field: accents lower-case and capital, dates, yes/no, "n.c.",
// braces and a backslash, a value of two lines, free fields under blank captions.
inline void ajoutePlein(db::Database& base, const char* nom, const char* prenom)
{
    base.execute(u8s("INSERT INTO eleves (Nom, Prénom, Sélection) VALUES (?, ?, 0)"), {u8s(nom), u8s(prenom)});
    base.execute(u8s("UPDATE eleves SET Ordre = '12', text3 = 'elodie@ecole.fr', inscript = #9/1/2025#, Sexe = 'F', "
                     "Nationalité = 'Française', Naissance = #3/12/2019#, Lieu = 'Nîmes', département = 75, "
                     "Type_Responsable = 'Mme', Nom_Responsable = 'DUPONT Hélène', text4 = 'helene@x.fr', "
                     "électeur = True, Num_rue = '3', adresse = 'rue des Écoles', rue = 'Le Bourg', "
                     "Code_Postal = '75005', Ville = 'PARIS', Téléphone = '01 23 45 67 89', fratrie = '1 frère', "
                     "NP = 'DUPONT', NM = 'n.c.', TravPère = '01 02', TravMère = '01 03', "
                     "Contact_urgence = 'Mme MÈRE', Téléphone_urgence = '06 00', Médecin = 'Dr Sérieux', "
                     "AdMéd = '2 rue {B}', Cantine = True, Ramassage = False, GarderieM = True, GarderieS = False, "
                     "Etude = True, cours = 'CP-A', Enseignant = 'ROUX Anne', Classe = 'CP', Vitesse = 'Standard', "
                     "Scolarité = ?, Assurance = 'MAIF', Contrat = ?, Nourrice = 'Mme Nounou', "
                     "Accompt = 'grand-mère', ProfPere = 'Boulanger', NumPere = '21', ProfMere = 'Infirmière', "
                     "Observ = 'voir {dossier}', Champ1 = 'Goûter', Champ2 = '', Champ3 = 'Piscine', "
                     "Retard_scol = True WHERE Nom = ?"),
                 {u8s("PS\r\nMS"), u8s("A\\12"), u8s(nom)});
}

// Only what validation requires; every optional field empty, the yes/no fields false.
inline void ajouteVide(db::Database& base, const char* nom, const char* prenom)
{
    base.execute(
        u8s("INSERT INTO eleves (Nom, Prénom, Ordre, Sexe, Nationalité, Sélection, Cantine, Ramassage, "
            "GarderieM, GarderieS, Etude, électeur) VALUES (?, ?, '3', 'M', 'Française', 0, 0, 0, 0, 0, 0, 0)"),
        {u8s(nom), u8s(prenom)});
}

// The school of the full sheet: an empty record 4, blank captions 9 and 10.
inline void ecoleComplete()
{
    plat::RecordFile f(CheminEssai(DossierDonnees + QStringLiteral("parascol.ini")), FicheLibelle::Length);
    const std::map<int, const char*> records
        = {{1, "ÉCOLE PUBLIQUE"}, {2, "Les Tilleuls"},        {3, "1 place de l'église"}, {4, ""},  {5, "75005 PARIS"},
           {6, "01 00 00 00 00"}, {7, "Madame, Monsieur,"},   {8, "Collation"},           {9, " "}, {10, ""},
           {11, "Étude"},         {12, "  ecole@paris.fr  "}, {13, "0 750 0001 A"}};
    for (const auto& [n, texte] : records)
        f.write(n, FicheLibelle{u8s(texte)}.write());
    f.close();
}

// One sheet of the pupil written alone into the document `fichier` of the data folder: the
// text sheet, or the RTF sheet's own lines (no head, no tail).
inline QByteArray feuilleTexte(const LectureFiche& eleve, const QString& fichier = QStringLiteral("fiche.txt"),
                               bool courriels = true)
{
    {
        DocumentTexte doc(DossierDonnees + fichier);
        EditeFicheTexte(doc, eleve, LibellesFiche::lis(), courriels);
        doc.termine();
    }
    return plat::readAll(plat::toRead(DossierDonnees + fichier));
}
inline QByteArray feuilleRtf(const LectureFiche& eleve, const QString& fichier = QStringLiteral("fiche.rtf"),
                             bool courriels = true)
{
    {
        DocumentRtf doc(DossierDonnees + fichier, {}, QString());
        EditeFicheRtf(doc, eleve, LibellesFiche::lis(), courriels);
        doc.termine();
    }
    QByteArray b = plat::readAll(plat::toRead(DossierDonnees + fichier));
    b.chop(2); // the empty tail's line end
    return b;
}

class DossierImpression : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureApp();
        QDir().mkpath(root_.native(QStringLiteral("C:\\datas")));
        DossierDonnees = QStringLiteral("C:\\datas\\");
        AnneeScolaire = 2027;
        MailEcole.clear();
        base_ = BaseEssai(DossierDonnees + QStringLiteral("eleves2000.mdb"),
                                     db::schema::database("eleves2000"));
    }
    void TearDown() override
    {
        if (base_)
            base_->close();
    }

    void ajoutePlein(const char* nom = "DUPONT", const char* prenom = "Élodie") const
    {
        ::ajoutePlein(*base_, nom, prenom);
    }
    void ajouteVide(const char* nom = "MARTIN", const char* prenom = "Léo") const { ::ajouteVide(*base_, nom, prenom); }
    std::unique_ptr<db::Recordset> eleves() const
    {
        return base_->openRecordset(u8s("select * from eleves order by Nom"));
    }
    QByteArray lis(const char* nom) const { return root_.readFile(DossierDonnees + QString::fromUtf8(nom)); }

    TestRoot root_{QDate(2026, 12, 12)};
    std::shared_ptr<db::Database> base_;
};
