/*
 * Shows and changes the folders the program works from and, on a second page, the program used for
 * printing. The folder handlers share the globals DossierProgramme, DossierDonnees, LecteurCDROM
 * and DossierConfig: an accepted choice goes into its global, then into its configuration record
 * (1 data, 2 program, 3 CD-ROM letter) and into the read-only box. Both ways of choosing the data
 * folder end in adopteDonnees, and a refused folder leaves the former one in force. The print page
 * keeps its choice in a file of the data folder and reads it back after each change.
 */
#include "settings/ongletrepertoires.h"
#include "kernel/configuration.h"
#include "kernel/globals.h"
#include "kernel/messages.h"
#include "platform/etatfichier.h"
#include "platform/drivemap.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/printhandoff.h"
#include "platform/vb.h"
#include "settings/hoteparametres.h"
#include "ui/dialogs.h"
#include "ui/form.h"
#include "ui/help.h"
#include "ui/twips.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString Perlinor = QStringLiteral("Perlinor");
const QString Configuration = QStringLiteral("Configuration");

QLabel* etiquette(QWidget* parent, const char* nom, const QString& texte, int l, int t, int w, int h)
{
    auto* e = new QLabel(texte, parent);
    e->setObjectName(QString::fromUtf8(nom));
    e->setWordWrap(true);
    ui::place(e, l, t, w, h);
    return e;
}

// Read-only, so a value can be changed only through the buttons, whose handlers check or normalise
// it first. The height is the same for every box, 315, which is why it is not a parameter.
QLineEdit* boite(QWidget* parent, const char* nom, const QString& tag, int l, int t, int w)
{
    auto* b = new QLineEdit(parent);
    b->setObjectName(QString::fromUtf8(nom));
    b->setReadOnly(true);
    ui::setTag(b, tag);
    ui::place(b, l, t, w, 315);
    return b;
}

QPushButton* bouton(QWidget* parent, const char* nom, const QString& texte, const QString& tag, int l, int t, int w,
                    int h)
{
    auto* b = new QPushButton(texte, parent);
    b->setObjectName(QString::fromUtf8(nom));
    ui::setTag(b, tag);
    ui::place(b, l, t, w, h);
    return b;
}

// File names are appended directly to these folders, so the separator has to be there: "D:\ECOLE"
// becomes "D:\ECOLE\", while "D:\" is left alone.
QString avecSeparateur(QString dossier)
{
    if (!dossier.endsWith(QLatin1Char('\\')))
        dossier += QLatin1Char('\\');
    return dossier;
}

// The program folder's drive and folder current again, whatever fails.
void revientAuProgramme()
{
    auto& dm = plat::DriveMap::instance();
    try {
        dm.chDrive(DossierProgramme);
        dm.chDir(DossierProgramme);
    } catch (const plat::Error&) {
        // a program folder gone since the start: the current folder stays where it is
    }
}

// A failed write is reported here and goes no further: the caller carries on, and the new value
// holds for the running program even though it was not recorded.
void ecritConfig(int n, const QString& texte)
{
    try {
        EcritEnregistrementConfig(n, texte);
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
    }
}

void lecteurIntrouvable()
{
    ui::MsgBox(QStringLiteral("Lecteur non trouvé ou inexistant"), ui::vbExclamation, Perlinor);
}

} // namespace

OngletRepertoires::OngletRepertoires(HoteParametres& depart, QWidget* parent) : QWidget(parent), depart_(depart)
{
    Label1 = etiquette(this, "Label1",
                       QStringLiteral("Le programme se trouve dans le répertoire ci-dessous. S'il fonctionne "
                                      "correctement, il est recommandé de ne pas modifier cet emplacement."),
                       120, 120, 6255, 495);
    Programmes = boite(this, "Programmes", QStringLiteral("Répertoire du programme Perlinor et des fichiers indispensables."),
                       120, 690, 4575);
    Modifprog = bouton(this, "Modifprog", QStringLiteral("Modifier"),
                       QStringLiteral("Pour changer de répertoire. Attention, DANGEREUX !"), 4800, 660, 1575, 375);
    Label3 = etiquette(this, "Label3",
                       QStringLiteral("Les données se trouvent dans le répertoire ci-dessous. Si le programme  fonctionne "
                                      "correctement, il est recommandé de ne pas modifier cet emplacement."),
                       120, 1200, 6255, 495);
    // The object name has an accent, the member does not. boite decodes the name with fromUtf8, so
    // this literal must stay encoded as UTF-8.
    Donnees = boite(this, "Données", QStringLiteral("Répertoire des données entrées dans Perlinor."), 120, 1770, 6255);
    modifdon = bouton(this, "modifdon", QStringLiteral("Modifier l'emplacement des données manuellement."),
                      QStringLiteral("Pour changer de répertoire. ATTENTION, DANGEREUX !"), 120, 2190, 3015, 495);
    modifdon->setToolTip(QStringLiteral("Nom de répertoire à entrer manuellement."));
    parcourir = bouton(this, "parcourir", QStringLiteral("Parcourir (emplacement existant)"),
                       QStringLiteral("Parcourir pour trouver l'emplacement existant. Double-cliquez sur le fichier "
                                      "eleves2000.mdb"),
                       3240, 2190, 3135, 495);
    parcourir->setToolTip(QStringLiteral("Parcourir pour trouver l'emplacement existant."));
    Label10 = etiquette(this, "Label10", QStringLiteral("Lettre du lecteur CD-ROM"), 120, 2940, 3015, 255);
    CDRM = boite(this, "CDRM", QStringLiteral("Lettre du lecteur de CD-Rom (facultatif)"), 120, 3240, 615);
    ModifCDROM = bouton(this, "ModifCDROM", QStringLiteral("Modifier"), QStringLiteral("Pour changer de lettre."), 900,
                        3210, 1575, 375);

    depart_.formulaire().hoverHelp({Programmes, Modifprog, Donnees, modifdon, parcourir, CDRM, ModifCDROM});
    depart_.formulaire().handle(modifdon, &QPushButton::clicked, [this] { modifdon_Click(); });
    depart_.formulaire().handle(parcourir, &QPushButton::clicked, [this] { parcourir_Click(); });
    depart_.formulaire().handle(Modifprog, &QPushButton::clicked, [this] { Modifprog_Click(); });
    depart_.formulaire().handle(ModifCDROM, &QPushButton::clicked, [this] { ModifCDROM_Click(); });
}

// The constructor leaves the three boxes empty; they show nothing until this has copied the
// globals into them.
void OngletRepertoires::AfficheRepertoires()
{
    Programmes->setText(vb::Trim(DossierProgramme));
    Donnees->setText(DossierDonnees);
    // The global holds the bare letter and the box adds the rest: D is shown as "D:\".
    CDRM->setText(LecteurCDROM + QStringLiteral(":\\"));
}

// Common end of modifdon_Click and parcourir_Click. DossierDonnees must already hold the accepted
// folder with its closing backslash, as it is recorded and displayed as it stands. The data are
// checked last, once the new folder is recorded and shown.
void OngletRepertoires::adopteDonnees()
{
    // modifdon_Click tests a folder by making it current, so the program folder has to be made
    // current again here.
    revientAuProgramme();
    ecritConfig(1, DossierDonnees);
    Donnees->setText(DossierDonnees);
    depart_.verifieDonnees();
}

// The drive and the folder are tested by making them current. For the answer "D:\ECOLE", the
// folder becomes "D:\ECOLE\"; without a drive D the user is told and the former folder comes back;
// with the drive but no such folder, the user is asked whether to create it, and a yes creates and
// adopts it.
void OngletRepertoires::modifdon_Click()
{
    // Kept because the global is overwritten before the checks; each refusal below puts it back.
    const QString ancien = DossierDonnees;
    const QString reponse =
        ui::InputBox(QStringLiteral("Veuillez indiquer le lecteur et répertoire d'installation des données (sous la "
                                    "forme lecteur:\\répertoire) s'il est différent de celui indiqué ci-dessous, "
                                    "sinon validez"),
                     Configuration, DossierDonnees);
    DossierConfig = QStringLiteral("C:\\KTREP");
    // A blank answer keeps the present folder but does not stop the handler: that folder is tested
    // and recorded again like a new one.
    if (!vb::Trim(reponse).isEmpty())
        DossierDonnees = reponse;
    DossierDonnees = avecSeparateur(DossierDonnees);
    auto& dm = plat::DriveMap::instance();
    try {
        dm.chDrive(DossierDonnees);
    } catch (const plat::Error& e) {
        // The drive change itself failed, so the current folder has not moved and only the global
        // needs restoring.
        if (e.number() == plat::DeviceUnavailable) {
            lecteurIntrouvable();
            DossierDonnees = ancien;
            return;
        }
    }
    try {
        dm.chDir(DossierDonnees);
    } catch (const plat::Error& e) {
        if (e.number() == plat::PathNotFound) {
            const int r = ui::MsgBox(QStringLiteral("Le répertoire n'existe pas. Faut-il le créer ?"),
                                     ui::vbYesNo + ui::vbExclamation, Perlinor);
            // The current drive may already be the new one by now, so a refusal has two things to
            // undo: the global, and the current drive and folder.
            if (r != ui::vbYes) {
                DossierDonnees = ancien;
                revientAuProgramme();
                return;
            }
            // Every missing level is made; a folder that cannot be made is not recorded.
            try {
                // The new folder is not made current afterwards; there is no need, since
                // adopteDonnees goes back to the program folder.
                dm.mkPath(plat::UngroupedPath(plat::Ungrouped::UserNamed, DossierDonnees));
            } catch (const plat::Error& e2) {
                DossierNonCree(DossierDonnees, e2);
                DossierDonnees = ancien;
                revientAuProgramme();
                return;
            }
        }
    }
    adopteDonnees();
}

// The file picked only serves to point at its folder: "D:\ECOLE\eleves2000.mdb" gives "D:\ECOLE\".
// Unlike modifdon_Click, this sets the global only after the check, so a refusal has nothing to
// restore.
void OngletRepertoires::parcourir_Click()
{
    ui::FileDialogRequest demande;
    demande.filter = QStringLiteral("Fichier Perlinor (eleves2000.mdb)|eleves2000.mdb");
    demande.initDir = DossierDonnees;
    const QString choisi = ui::FileOpenDialog(demande);
    if (vb::Trim(choisi).isEmpty())
        return;
    // The folder of the picked file, whatever its name.
    const QString dossier = choisi.left(choisi.lastIndexOf(QLatin1Char('\\')) + 1);
    // A choice without a backslash makes lastIndexOf return -1, so left(0) yields an empty folder,
    // which counts as not existing.
    bool existe = false;
    try {
        existe = !dossier.isEmpty() && plat::folderExists(dossier);
    } catch (const plat::Error&) {
        // a drive that cannot be read holds no folder
    }
    if (!existe) {
        lecteurIntrouvable();
        return;
    }
    DossierDonnees = avecSeparateur(dossier);
    DossierConfig = QStringLiteral("C:\\KTREP");
    adopteDonnees();
}

// The folder is accepted only if one of the two program file names is found in it. A missing drive
// makes chDrive throw, which leads to the drive message; a folder without the program gets its own
// message.
void OngletRepertoires::Modifprog_Click()
{
    auto& dm = plat::DriveMap::instance();
    // The folder proposed is the current one, which may be the data folder: only a folder that
    // holds the program replaces the program folder; any refusal leaves it as it was.
    const QString ancien = DossierProgramme;
    // Read before chDrive can move it, and used twice: as the proposal in the input box and as the
    // folder taken when the answer is blank.
    const QString courant = avecSeparateur(dm.curDir());
    const QString reponse =
        ui::InputBox(QStringLiteral("Veuillez indiquer le lecteur et répertoire d'installation du logiciel Perlinor "
                                    "(sous la forme lecteur:\\répertoire) s'il est différent de celui indiqué "
                                    "ci-dessous, sinon validez"),
                     Configuration, vb::Trim(courant));
    DossierConfig = QStringLiteral("C:\\KTREP");
    QString dossier = vb::Trim(reponse).isEmpty() ? courant : reponse;
    if (!vb::Trim(dossier).endsWith(QLatin1Char('\\')))
        dossier += QLatin1Char('\\');
    try {
        dm.chDrive(dossier);
        // The installation lays the program without the Windows extension.
        if (plat::fileExists(dossier + QStringLiteral("perlin2001.exe"))
            || plat::fileExists(dossier + QStringLiteral("perlin2001"))) {
            // The only way to success: the global, the configuration record and the box change
            // together, and the return skips the restoring lines below.
            DossierProgramme = dossier;
            ecritConfig(2, DossierProgramme);
            Programmes->setText(vb::Trim(DossierProgramme));
            return;
        }
        ui::MsgBox(QStringLiteral("Application inexistante dans ce répertoire"), ui::vbExclamation, Perlinor);
    } catch (const plat::Error&) {
        // A drive the map cannot find: said by lecteurIntrouvable().
        lecteurIntrouvable();
    }
    // Both refusals, missing program and missing drive, meet here. revientAuProgramme comes after
    // the assignment because it reads DossierProgramme; it also undoes the chDrive above.
    DossierProgramme = ancien;
    Programmes->setText(vb::Trim(DossierProgramme));
    revientAuProgramme();
}

void OngletRepertoires::ModifCDROM_Click()
{
    const QString reponse = ui::InputBox(
        QStringLiteral("Veuillez indiquer la lettre de votre lecteur de CD-ROM, lettre Z si vous n'en avez pas "
                       "d'installé"),
        Configuration, QStringLiteral("Z"));
    // Keeps one capital letter: "e:\" gives "E". An empty answer or one starting with a blank
    // gives Z, the letter the question reserves for having no drive. The test for empty must stay
    // first, as at(0) needs at least one character.
    LecteurCDROM = reponse.isEmpty() || reponse.at(0) == QLatin1Char(' ') ? QStringLiteral("Z")
                                                                           : vb::UCase(reponse.left(1));
    ecritConfig(3, LecteurCDROM);
    CDRM->setText(LecteurCDROM + QStringLiteral(":\\"));
}

// ---------------------------------------------------------------------------------------------

OngletImpression::OngletImpression(ui::Form& depart, QWidget* parent) : QWidget(parent)
{
    Label4 = etiquette(this, "Label4",
                       QStringLiteral("Perlinor ne possède pas, en lui-même, de module d'impression. Pour imprimer, il "
                                      "se sert d'un logiciel par défaut, qui est Write ou Wordpad, selon votre version "
                                      "de Windows. Vous pouvez également définir le logiciel qui vous servira "
                                      "d'interface d'impression, comme par exemple Works, Word, WordPro etc. Pour le "
                                      "définir, cliquez sur \"Modifier\" ci-dessous."),
                       120, 120, 6255, 1455);
    Label5 = etiquette(this, "Label5", QStringLiteral("Logiciel actuellement défini pour imprimer :"), 120, 1740, 6255,
                       255);
    AffLogImp = boite(this, "AffLogImp", QStringLiteral("Emplacement du logiciel d'impression"), 120, 2070, 6255);
    ModifLogImp = bouton(this, "ModifLogImp", QStringLiteral("Modifier"),
                         QStringLiteral("Pour modifier l'emplacement du logiciel d'impression."), 2400, 2580, 1575, 375);
    depart.hoverHelp({AffLogImp, ModifLogImp});
    // The file is read again even when the choice was cancelled or could not be written, so the
    // box shows what is stored rather than what was picked.
    depart.handle(ModifLogImp, &QPushButton::clicked, [this] {
        ChoisitLogicImp();
        LitLogicImp();
    });
}

// The file lives in the data folder, so its path is built at each call and follows a change of
// DossierDonnees. The constructor does not call this: the box stays empty until the page is loaded
// or the program modified.
void OngletImpression::LitLogicImp()
{
    const QString fichier = DossierDonnees + plat::PrintProgramFile;
    try {
        // Made with the defaults where missing; one another program made meanwhile is kept.
        if (!plat::readableFile(fichier))
            plat::createPrintProgramLines(plat::NewOnlyPath(fichier),
                                          {plat::DefaultPrintProgram, plat::DefaultPrintKeys});
        // Read from the file even when it was just created, so the defaults reach the box by the
        // same path as a stored choice. Only the program is shown, not the keys kept beside it.
        AffLogImp->setText(plat::readPrintProgramLines(plat::toRead(fichier)).program);
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
    }
}

void OngletImpression::ChoisitLogicImp()
{
    ui::FileDialogRequest demande;
    demande.title = QStringLiteral("Logiciel pour Impression");
    demande.initDir = DossierConfig;
    // Every file: programs here have no extension.
    demande.filter = QStringLiteral("Tous les fichiers|*");
    const QString choisi = ui::FileOpenDialog(demande);
    // The pattern itself coming back as the file name counts as no choice, like an empty answer,
    // and leaves the file untouched.
    if (choisi.isEmpty() || vb::Trim(choisi) == QLatin1String("*.EXE"))
        return;
    // An empty answer here does not cancel: the program chosen is still written, with no keys.
    const QString touches = ui::InputBox(QStringLiteral(
        "Entrez les lettres supplémentaires à taper pour le lancement du logiciel, rien si vous ne savez pas."));
    try {
        // Program and keys are written together, so the former keys do not survive a change of
        // program.
        plat::writePrintProgramLines(plat::UngroupedPath(plat::Ungrouped::WholeRewrite, DossierDonnees + plat::PrintProgramFile), {choisi, touches});
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
    }
}
