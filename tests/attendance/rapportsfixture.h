/*
 * Runs the attendance reports without a window, from the list of days to the text file they write.
 * SetUp builds the folder, the days and the classes; a test then writes its pupils with fiches,
 * opens a report with demarre and follows it line by line with choisit. The report code talks only
 * to the EcranRapport interface, and EcranMemoire keeps what it is told in plain fields that the
 * test reads back. demarre must come before choisit, which relies on the lines, the EtatAffichage
 * and the service it leaves behind.
 */
#pragma once
// A report screen in memory and a small data folder: days entered out of order, an attendance
// file, a class list; double-clicks handed to the report procedures as the form hands them.
#include "attendance/entry/ecranrapport.h"
#include "support/baseessai.h"
#include "support/cheminessai.h"
#include "attendance/entry/ficheassiduite.h"
#include "attendance/entry/registrejours.h"
#include "attendance/reports/rapportspresences.h"
#include "db/database.h"
#include "kernel/globals.h"
#include "platform/recordfile.h"
#include "support/testroot.h"
#include "ui/dialogs.h"
#include <QDir>
#include <QStringEncoder>
#include <gtest/gtest.h>

// Found by GoogleTest through the argument's type, so that a failed comparison of lists prints as
// [a | b].
inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << '[' << l.join(QStringLiteral(" | ")).toStdString() << ']';
}

class EcranMemoire : public EcranRapport {
public:
    EtatRapport etat_;
    QStringList listRec;
    bool listRecVisible_ = false;
    int choisie = -1;
    QStringList affpres;
    bool affpresVisible = false;
    QString messagerie_;
    bool impr = false;

    EtatRapport& etat() override { return etat_; }
    void videListRec() override
    {
        // The choice goes with the lines: an index kept after clearing would point into the next
        // list.
        listRec.clear();
        choisie = -1;
    }
    void ajouteListRec(const QString& l) override { listRec << l; }
    void montreListRec(bool v) override { listRecVisible_ = v; }
    bool listRecVisible() const override { return listRecVisible_; }
    QStringList lignesListRec() const override { return listRec; }
    int ligneChoisie() const override { return choisie; }
    void videAffpres() override { affpres.clear(); }
    void ajouteAffpres(const QString& l) override { affpres << l; }
    void montreAffpres(bool v) override { affpresVisible = v; }
    QString messagerie() const override { return messagerie_; }
    void setMessagerie(const QString& t) override { messagerie_ = t; }
    void activeImpr(bool a) override { impr = a; }
};

// Ends with a backslash because file names are appended to it directly. It is a path of the
// program; root.native gives the real one.
inline const QString Donnees = QStringLiteral("C:\\Perlinor\\datas\\");

// One pupil of the attendance file: codes of days 1, 2 and 3 for one service.
struct FicheTest {
    const char* nom;
    const char* classe;
    std::array<qint16, 4> codes; // [0] unused
    // Used for services 4 to 7 only; class attendance has no such flag.
    bool inscrit = true;
    bool radie = false;
};

class Rapports : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(root.native(Donnees));
        DossierDonnees = Donnees;
        // A global that outlives each test: without the reset, the days created below would not be
        // numbered from 1.
        NombreJours = 0;
        // The database must exist before the days are entered. Day numbers follow the order of
        // entry, not the calendar, so codes[2] belongs to 10/12 and codes[3] to 09/12.
        BaseEssai(Donnees + QStringLiteral("dates.mdb"), db::schema::database(QStringLiteral("dates")));
        // Entered out of order: 08/12 is day 1, 10/12 day 2, 09/12 day 3.
        for (const QDate& d : {QDate(2026, 12, 8), QDate(2026, 12, 10), QDate(2026, 12, 9)})
            TrouveOuCreeJour(d, 3);
        // Records of 20 bytes padded with blanks, with no separator: CE1 starts at byte 20.
        root.writeFile(Donnees + QStringLiteral("classe.ini"), QByteArray("CP").leftJustified(20, ' ')
                                                                  + QByteArray("CE1").leftJustified(20, ' '));
    }

    // The file: each pupil's codes go to the service's array (and its flag when a service).
    void fiches(const std::vector<FicheTest>& liste, int service)
    {
        plat::RecordFile f(CheminEssai(Donnees + QStringLiteral("ELEVES2.PRS")), FicheAssiduite::Length);
        for (const FicheTest& t : liste) {
            FicheAssiduite fiche;
            fiche.NomPrenom = QString::fromUtf8(t.nom);
            fiche.NomCours = QString::fromUtf8(t.classe);
            fiche.EtatRadie = t.radie ? -1 : 1;
            // A service other than 4 to 7, such as the default 3, writes to the class days and
            // leaves inscrit null.
            FicheAssiduite::Jours* jours = &fiche.JoursClasse;
            qint16* inscrit = nullptr;
            switch (service) {
            case 4: jours = &fiche.JoursCantine; inscrit = &fiche.InscritCantine; break;
            case 5: jours = &fiche.JoursGarderieM; inscrit = &fiche.InscritGarderieM; break;
            case 6: jours = &fiche.JoursGarderieS; inscrit = &fiche.InscritGarderieS; break;
            case 7: jours = &fiche.JoursEtude; inscrit = &fiche.InscritEtude; break;
            }
            for (int j = 1; j <= 3; ++j)
                (*jours)[size_t(j)] = t.codes[size_t(j)];
            // True is -1, as in Visual Basic.
            if (inscrit)
                *inscrit = t.inscrit ? -1 : 0;
            f.append(fiche.write());
        }
    }

    // A report started (as its button does), then double-clicks on lines by text.
    void demarre(int genre, int service)
    {
        service_ = service;
        ecran.listRec.clear();
        ecran.affpres.clear();
        // Set before the list is made, and read again by choisit to pick the procedure.
        ecran.etat_.EtatAffichage = genre;
        ListeJours(ecran);
    }
    void choisit(const QString& ligne)
    {
        // Takes the first line whose text is exactly equal, or -1 when there is none. The ASSERT
        // then leaves this helper only: the calling test goes on.
        ecran.choisie = int(ecran.listRec.indexOf(ligne));
        ASSERT_GE(ecran.choisie, 0) << ligne.toStdString();
        // Cleared so that a message read afterwards comes from this double-click.
        ecran.messagerie_.clear();
        // Where the report and service have no procedure, the double-click does nothing.
        const auto p = ProcedureDuDoubleClic(ecran.etat_.EtatAffichage, service_);
        if (p)
            rapports::Execute(ecran, *p);
    }
    QByteArray sortie() const { return root.readFile(Donnees + QStringLiteral("~Liste.txt")); }

    TestRoot root;
    ui::ScopedScriptedDialogs boites;
    EcranMemoire ecran;
    int service_ = 3;
};

// The file's bytes for lines of text (Windows-1252, CR LF).
inline QByteArray lignesFichier(const QStringList& lignes)
{
    // The last line gets its CR LF too, and an empty list gives no bytes, which suits a direct
    // comparison with sortie().
    QByteArray out;
    for (const QString& l : lignes) {
        QStringEncoder enc("windows-1252");
        out += QByteArray(enc(l)) + "\r\n";
    }
    return out;
}

inline QString nom60(const char* nom)
{
    // Pads to 60 characters, so a name of 6 gets 54 blanks; a longer one is not cut.
    return QString::fromUtf8(nom).leftJustified(60, u' ');
}
