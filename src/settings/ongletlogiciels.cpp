/*
 * Lists the outside programs recorded in LOGEXT.INI and lets the user start, add or remove them.
 * remplit reads the file and binds each list line to the raw record it shows; a launch or a
 * removal then goes by those records rather than by line number, because another program may have
 * changed the file since. Additions and removals are written under the group's lock, and the list
 * is refilled from disk afterwards. ModeLogiciels decides whether a double click starts a program;
 * the two ListeLogiciels methods set it along with the controls that belong to each mode.
 */
#include "settings/ongletlogiciels.h"
#include "kernel/globals.h"
#include "kernel/messages.h"
#include "kernel/saisiereprise.h"
#include "platform/drivemap.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/recordfile.h"
#include "platform/vb.h"
#include "settings/fichelogiciel.h"
#include "settings/hoteparametres.h"
#include "settings/listesfichiers.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/form.h"
#include "ui/help.h"
#include "ui/twips.h"
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {

// Worked out at each call because DossierDonnees can change while the program runs. The name is
// joined on directly, so DossierDonnees must already end with a backslash.
QString fichier()
{
    return DossierDonnees + QStringLiteral("LOGEXT.INI");
}

// Run on the ways out of AjouterLogExt_Click that follow the file dialog, so that the program
// folder is current again whether or not a program was added.
void revientAuProgramme()
{
    auto& dm = plat::DriveMap::instance();
    try {
        // Drive first, then folder: in the Visual Basic model these names follow, changing the
        // folder does not switch the current drive.
        dm.chDrive(DossierProgramme);
        dm.chDir(DossierProgramme);
    } catch (const plat::Error&) {
        // a program folder gone since the start: the current folder stays where it is
    }
}

} // namespace

OngletLogiciels::OngletLogiciels(HoteParametres& depart, QWidget* parent) : QWidget(parent), depart_(depart)
{
    VoirLgExt = new ui::Panel(this, QStringLiteral("VoirLgExt"));
    ui::place(VoirLgExt, 120, 120, 6255, 4335);
    Panel3D1 = new ui::Panel(VoirLgExt, QStringLiteral("Panel3D1"));
    Panel3D1->setCaption(QStringLiteral("Logiciels paramétrés"));
    ui::place(Panel3D1, 120, 120, 3855, 375);
    ListLogExt = new QListWidget(VoirLgExt);
    ListLogExt->setObjectName(QStringLiteral("ListLogExt"));
    ui::setTag(ListLogExt, QStringLiteral("Liste des logiciels externes paramétrés pour démarrer  de Perlinor, en "
                                          "double-cliquant dessus."));
    ui::place(ListLogExt, 120, 600, 3855, 3255);
    AjouterLogExt = new QPushButton(QStringLiteral("Ajouter un logiciel"), VoirLgExt);
    AjouterLogExt->setObjectName(QStringLiteral("AjouterLogExt"));
    ui::setTag(AjouterLogExt, QStringLiteral("Pour ajouter un logiciel à la liste."));
    ui::place(AjouterLogExt, 4200, 600, 1935, 495);
    RetirerLogExt = new QPushButton(QStringLiteral("Retirer un logiciel"), VoirLgExt);
    RetirerLogExt->setObjectName(QStringLiteral("RetirerLogExt"));
    ui::setTag(RetirerLogExt, QStringLiteral("Pour retirer un logiciel externe de la liste, après l'avoir sélectionné "
                                             "en cliquant une fois dessus."));
    ui::place(RetirerLogExt, 4200, 1200, 1935, 495);
    // Shares its top left corner with AjouterLogExt (4200, 600) and reaches down to 600 + 1095 =
    // 1695, the bottom edge of RetirerLogExt (1200 + 495). The hint and the two buttons would
    // overlap, so each mode hides one when it shows the other.
    logInfo = new QLabel(QStringLiteral("Double-cliquer sur le nom de l'application que vous voulez lancer."), VoirLgExt);
    logInfo->setObjectName(QStringLiteral("logInfo"));
    logInfo->setWordWrap(true);
    ui::place(logInfo, 4200, 600, 1935, 1095);
    logInfo->hide();

    depart_.formulaire().hoverHelp({ListLogExt, AjouterLogExt, RetirerLogExt});
    depart_.formulaire().handle(ListLogExt, &QListWidget::doubleClicked, [this] { ListLogExt_DblClick(); });
    depart_.formulaire().handle(AjouterLogExt, &QPushButton::clicked, [this] { AjouterLogExt_Click(); });
    depart_.formulaire().handle(RetirerLogExt, &QPushButton::clicked, [this] { RetirerLogExt_Click(); });
}

// lignes and lus must grow in step, since RemplitListe pairs them by position. If reading record 3
// fails, the error is shown and the list keeps the first two programs.
void OngletLogiciels::remplit(Affichage affichage)
{
    QStringList lignes;
    QList<QByteArray> lus;
    try {
        plat::RecordReader f(plat::toRead(fichier()), FicheLogiciel::Length);
        const int n = f.count();
        // Records are numbered from 1, list rows from 0: record i ends up on row i - 1.
        for (int i = 1; i <= n; ++i) {
            lus << f.read(i);
            const QString nom = FicheLogiciel::read(lus.last()).nom;
            switch (affichage) {
            case Affichage::Numerote:
                // Str leaves a blank where a minus sign would go, hence the space before the
                // number. The number is the record's position in the file, not something stored in
                // it.
                lignes << vb::Str(i) + QStringLiteral(" - ") + vb::Trim(nom);
                break;
            case Affichage::Nom:
                lignes << vb::Trim(nom);
                break;
            case Affichage::NomStocke:
                lignes << nom;
                break;
            }
        }
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
    }
    // Outside the try on purpose: after a failure too, old lines bound to old records are replaced
    // by what was read this time.
    RemplitListe(*ListLogExt, lignes, lus);
}

// Undoes what the launch mode changed on the page; with the mode at 0 a double click does nothing.
void OngletLogiciels::ListeLogicielsParam()
{
    RubriqueAide = 10;
    ModeLogiciels = 0;
    logInfo->hide();
    AjouterLogExt->show();
    RetirerLogExt->show();
    remplit(Affichage::Numerote);
}

void OngletLogiciels::ListeLogicielsLancement()
{
    RubriqueAide = 10;
    ModeLogiciels = 1;
    remplit(Affichage::Nom);
    // The controls are switched and the mode is set once more after the tab is opened, so the page
    // ends up in launch mode whatever ouvreOnglet did to them on the way.
    depart_.ouvreOnglet(4);
    AjouterLogExt->hide();
    RetirerLogExt->hide();
    logInfo->show();
    ModeLogiciels = 1;
}

void OngletLogiciels::ListLogExt_DblClick()
{
    if (ModeLogiciels != 1)
        return;
    ui::Hourglass sablier;
    // A negative row means no line is chosen; the launch is then skipped and the page is left as
    // after a start.
    if (const int ligne = LigneChoisie(*ListLogExt); ligne >= 0) {
        // The program of the line shown, wherever another program moved it meanwhile; one gone
        // or not told from a twin is not started, and said.
        std::optional<FicheLogiciel> choisi;
        try {
            choisi = LogicielChoisi(fichier(), LogicielAffiche(EnregistrementsMontres(*ListLogExt), ligne));
        } catch (const plat::Error& e) {
            AfficheErreur(e, ui::vbExclamation);
            remplit(Affichage::Nom);
            return;
        }
        // As after a read error, the page stays open in launch mode with a fresh list, so the user
        // can choose again.
        if (!choisi) {
            ListeChangee();
            remplit(Affichage::Nom);
            return;
        }
        try {
            // The path comes from a fixed-length field, so surrounding blanks are taken off before
            // it is used as a file name.
            plat::processes().start(vb::Trim(choisi->chemin), {}, plat::WindowStyle::Maximized);
        } catch (const plat::Error&) {
            // a program that cannot be started is passed over, as the list allows
        }
    }
    depart_.ouvreOnglet(0);
    ModeLogiciels = 0;
}

// Everything is asked and checked before writeUnder is called, so the group's lock is not held
// while a dialog waits for the user.
void OngletLogiciels::AjouterLogExt_Click()
{
    try {
        // Opened and closed before the first question, so a file that can be neither read nor made
        // is reported before the user has typed anything.
        plat::RecordReader(plat::toRead(fichier()), FicheLogiciel::Length).close(); // made empty where missing
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
        return;
    }
    SaisieReprise saisie(QStringLiteral("ajouter un logiciel"), QString());
    // Only the test for an empty name trims; the record is given the name as typed.
    const QString nom = saisie.inputBox(QStringLiteral("Entrez le nom du Logiciel à lier"),
                                        QStringLiteral("Lancement direct de logiciel"), {}, {FicheLogiciel::LongueurNom});
    // No name, no program: the add stops before the file dialog.
    if (vb::Trim(nom).isEmpty())
        return;
    ui::FileDialogRequest demande;
    demande.fileName = QStringLiteral("*.exe");
    // Programs here have no extension: every file is offered too.
    demande.filter = QStringLiteral("Programmes (*.exe)|*.exe|Tous les fichiers|*");
    demande.initDir = QStringLiteral("C:\\");
    const QString chemin = saisie.fileOpen(demande);
    if (chemin.isEmpty()) {
        revientAuProgramme();
        return;
    }
    // A path cut to the field's 60 characters could never be started.
    if (chemin.size() > FicheLogiciel::LongueurChemin) {
        ui::MsgBox(QStringLiteral("Le chemin du programme ne peut pas dépasser 60 caractères : ce logiciel n'est pas "
                                  "ajouté."),
                   ui::vbExclamation, QStringLiteral("Lancement direct de logiciel"));
        revientAuProgramme();
        return;
    }
    // After the last program of the list as it is now, another program's additions kept.
    DitEcriture(saisie.issue(plat::writeUnder<GroupeLogiciels>(DossierDonnees, [&](const VerrouLogiciels& verrou) {
        AjouteLogiciel(verrou, FicheLogiciel{nom, chemin});
    })));
    revientAuProgramme();
    remplit(Affichage::NomStocke);
}

void OngletLogiciels::RetirerLogExt_Click()
{
    {
        ui::Hourglass sablier;
        QList<Choisi> choisis;
        // Taken once before the loop, so the rows of all the selected lines are matched against
        // the same set of records.
        const QList<QByteArray> affiches = EnregistrementsMontres(*ListLogExt);
        for (QListWidgetItem* item : ListLogExt->selectedItems())
            choisis.append(LogicielAffiche(affiches, ListLogExt->row(item)));
        DitEcriture(plat::writeUnder<GroupeLogiciels>(
            DossierDonnees, [&](const VerrouLogiciels& verrou) { return RetireLogiciels(verrou, choisis); }));
        // Refilled whatever the outcome of the write, so the list shows the file as it stands now.
        remplit(Affichage::NomStocke);
        depart_.afficheAcces();
        RubriqueAide = 1;
    }
}
