// The statistics report of the tools module: built in one go, shown line by line in ListStat
// and written whole to ~liste.txt, which the print button hands to the word processor.
#include "db/database.h"
#include "kernel/document.h"
#include "kernel/globals.h"
#include "kernel/messages.h"
#include "kernel/modeles.h"
#include "platform/etatfichier.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/printhandoff.h"
#include "platform/recordfile.h"
#include "platform/vb.h"
#include "settings/ficheclasse.h"
#include "settings/ficheenseignant.h"
#include "settings/fichelibelle.h"
#include "settings/parascol.h"
#include "tools/outils.h"
#include "tools/statistiques.h"
#include "ui/controls.h"
#include "ui/datacontrol.h"
#include "ui/dialogs.h"
#include "ui/form.h"
#include "ui/twips.h"
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <optional>

void outils::construitStatistiques()
{
    CadreStat = new ui::Panel(fond(), QStringLiteral("CadreStat"));
    CadreStat->hide();
    CadreStat->setAutoFillBackground(true); // it hides the panel in use it lies over
    ListStat = new QListWidget(CadreStat);
    ListStat->setObjectName(QStringLiteral("ListStat"));
    ListStat->setToolTip(QStringLiteral("Ascenseur: cliquer à droite."));
    ui::place(ListStat, 120, 120, 8895, 5175);
    Panel3D4 = new ui::Panel(CadreStat, QStringLiteral("Panel3D4"));
    ui::place(Panel3D4, 120, 5415, 6615, 615);
    impFormCours = new QPushButton(CadreStat);
    impFormCours->setObjectName(QStringLiteral("impFormCours"));
    impFormCours->setIcon(ui::standardIcon(nullptr, QStyle::SP_DialogSaveButton));
    ui::place(impFormCours, 6960, 5415, 975, 615);
    QuitteStat = new QPushButton(CadreStat);
    QuitteStat->setObjectName(QStringLiteral("QuitteStat"));
    QuitteStat->setIcon(ui::standardIcon(nullptr, QStyle::SP_ArrowBack));
    ui::place(QuitteStat, 8040, 5415, 975, 615);
    handle(impFormCours, &QPushButton::clicked, [this] { impFormCours_Click(); });
    handle(QuitteStat, &QPushButton::clicked, [this] { QuitteStat_Click(); });
}

void outils::EcritLigneStat(const QString& texte)
{
    lignesRapport_ << texte;
    ListStat->addItem(texte);
}

void outils::SauteLigneStat()
{
    lignesRapport_ << QString();
    ListStat->addItem(QStringLiteral(" "));
}

void outils::ecritLignes(const QList<LigneStat>& lignes)
{
    for (const LigneStat& l : lignes) {
        if (l.fichierSeul)
            lignesRapport_ << l.ligneFichier();
        else if (l.blanche)
            SauteLigneStat();
        else
            EcritLigneStat(l.texte);
    }
}

QStringList LibellesParascol()
{
    QStringList r;
    // A missing file heads with blanks; anything else at its name is named, never read as blank.
    if (plat::readableFile(FichierParascol())) {
        plat::RecordReader f(plat::toRead(FichierParascol()), FicheLibelle::Length);
        for (int n = 1; n <= std::min(13, f.count()); ++n)
            r << FicheLibelle::read(f.read(n)).texte;
        f.close();
    }
    while (r.size() < 13)
        r << QString();
    return r;
}

// The school code this run uses: record 13 when it names a sound database, else asked.
QString outils::CodeDeLEcole(const QString& enregistre)
{
    const QString code = vb::Trim(enregistre);
    if (!code.isEmpty() && !NomBaseStatistiques(code).isEmpty())
        return code;
    const QString reponse = ui::InputBox(
        QStringLiteral("Entrez le code RNE de votre école sous la forme 2 079 0001 Z - Par la suite, entrez-le dans "
                       "les paramètres à partir de la page de départ, Onglet Libellés"));
    return RedemandeCodeRne(reponse, [](const QString&) {});
}

void outils::EditeStatistiques()
{
    Panel3D4->setCaption(QStringLiteral("Statistiques"));
    ListStat->clear();
    lignesRapport_.clear();
    ouvrePanneau(CadreStat);
    ui::Hourglass sablier;

    const QStringList parascol = LibellesParascol();
    MailEcole = vb::Trim(parascol[11]);
    ecritLignes(EnteteStatistiques(parascol, plat::Clock::today()));

    // Each section that fails ends alone; the report goes on.
    try {
        QList<FicheClasse> classes;
        {
            plat::RecordReader f(plat::toRead(DossierDonnees + QStringLiteral("classe.ini")), FicheClasse::Length);
            for (int n = 1; n <= f.count(); ++n)
                classes << FicheClasse::read(f.read(n));
            f.close();
        }
        ecritLignes(StatEnseignants(classes, LitFichesEnseignants(DossierDonnees + QStringLiteral("listens2.ini"))));
    } catch (const plat::Error& e) {
        // The section is left out, and why is said: the rest of the report is still right.
        AfficheErreur(e, ui::vbExclamation);
    }

    std::optional<std::vector<EleveStat>> eleves;
    try {
        Data1->setDatabaseName(DossierDonnees + QStringLiteral("eleves2000.MDB"));
        Data1->setRecordSource(QStringLiteral("select * from eleves where (eleves.Sélection<>2)"));
        Data1->Refresh();
        eleves = LitElevesInscrits(*Data1->Database());
    } catch (const plat::Error& e) {
        // The pupils' sections are left out, and why is said.
        AfficheErreur(e, ui::vbExclamation);
    }
    if (eleves) {
        const auto& e = *eleves;
        ecritLignes(StatSexes(e));
        ecritLignes(StatNiveaux(e));
        ecritLignes(StatParEnseignant(e));
        ecritLignes(StatAnneesNaissance(e));
        try {
            const QString nom = NomBaseStatistiques(CodeDeLEcole(parascol[12]));
            // A damaged template is never copied over the school's statistics database, and is
            // named with what to do; a missing one leaves the table out as a failed copy does.
            const std::optional<plat::Error> defaut = DefautModele(QStringLiteral("Stats.m~b"), nom);
            if (defaut && defaut->number() != plat::FileNotFound) {
                AfficheErreur(*defaut, ui::vbExclamation);
            } else {
                // Made anew by one checked copy put in place whole, never removed first: two programs
                // at once each put a whole copy there, and no one finds the name missing.
                plat::fileCopy(DossierProgramme + QStringLiteral("Stats.m~b"), plat::UngroupedPath(plat::Ungrouped::WholeRewrite, DossierDonnees + nom));
                ecritLignes(StatEffectifsDetailles(e, AnneeScolaire));
            }
        } catch (const plat::Error&) {
            // no fresh statistics database: the table is left out
        }
        ecritLignes(StatServices(e));
        ecritLignes(StatNationalites(e));
        ecritLignes(StatCodesPostaux(e));
        ecritLignes(StatCommunes(e));
        ecritLignes(StatElecteurs(e));
    }

    ecritRapport();
}

void outils::ecritRapport()
{
    try {
        DocumentTexte document(FichierDocument(QStringLiteral("~liste.txt")));
        for (const QString& l : lignesRapport_)
            document.ligne(l);
        document.termine();
    } catch (const plat::Error& err) {
        // The list is on screen; printing would hand an older document over as this one.
        AfficheErreur(err, ui::vbExclamation);
    }
}

void outils::impFormCours_Click()
{
    try {
        plat::handOffDocument(DossierDonnees, FichierDocument(QStringLiteral("~liste.txt")), {true, true});
    } catch (const plat::Error& e) {
        ui::MsgBox(QStringLiteral("Erreur n°") + vb::Str(e.number()) + QStringLiteral(" (")
                       + (plat::errorText(e.number()).isEmpty() ? e.description() : plat::errorText(e.number()))
                       + QStringLiteral(") retournez à l'application servant à imprimer -comme Write- (Alt+Echap "
                                        "plusieurs fois) et fermez-le (Alt+F4) pour pouvoir continuer."),
                   ui::vbExclamation, QStringLiteral("Perlinor - Elèves"));
    }
}

void outils::QuitteStat_Click()
{
    fermePanneau(CadreStat);
}
