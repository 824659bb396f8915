/*
 * Edits thirteen fixed-length text records, one box each on four tabs, with one button that saves
 * them all. boite() ties a record number to its box, and the loops that fill and save go through
 * it. ChargeLibelles reads all the records, fills the boxes and notes in affiches_ what each then
 * holds. SauveEcole_Click writes the boxes that differ from that note, so another program's
 * changes to other records survive. A successful save may also move the application's state on and
 * lead the user to the next step of the setup.
 */
#include "settings/ongletlibelles.h"
#include "kernel/globals.h"
#include "kernel/messages.h"
#include "platform/etatfichier.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/recordfile.h"
#include "platform/textfile.h"
#include "platform/vb.h"
#include "settings/fichelibelle.h"
#include "settings/hoteparametres.h"
#include "settings/parascol.h"
#include "ui/formstyle.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/form.h"
#include "ui/help.h"
#include "ui/twips.h"
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>

namespace {

// Records count from 1 to 13, so an array indexed by record number needs one more element and
// leaves slot 0 unused.
constexpr int Enregistrements = 13;

// A multi-line box keeps its line breaks as the CR LF the record stores.
QString texte(const QWidget* boite)
{
    // A line break therefore takes two characters of the record: a, break, b is three characters
    // in the box and four here. Comparisons with affiches_ hold because both sides come through
    // this function.
    if (auto* e = qobject_cast<const QPlainTextEdit*>(boite))
        return e->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    // What is not a QPlainTextEdit is taken for a QLineEdit without a check, so a box of a third
    // kind would need its own case here and in the two functions below.
    return static_cast<const QLineEdit*>(boite)->text();
}

// Whether the user typed in the box since it was shown (a text the program gives it is not).
bool tapee(const QWidget* boite)
{
    if (auto* e = qobject_cast<const QPlainTextEdit*>(boite))
        return e->document()->isModified();
    return static_cast<const QLineEdit*>(boite)->isModified();
}

void marqueTapee(QWidget* boite, bool oui)
{
    if (auto* e = qobject_cast<QPlainTextEdit*>(boite))
        e->document()->setModified(oui);
    else
        static_cast<QLineEdit*>(boite)->setModified(oui);
}

// i counts from 0 and the caption from 1: defautDivers(0) gives Divers 1.
QString defautDivers(int i)
{
    return QStringLiteral("Divers %1").arg(i + 1);
}

} // namespace

OngletLibelles::OngletLibelles(HoteParametres& depart, QWidget* parent) : QWidget(parent), depart_(depart)
{
    OngletLib = new QTabWidget(this);
    OngletLib->setObjectName(QStringLiteral("OngletLib"));
    OngletLib->setTabPosition(QTabWidget::East);
    // Its four tabs stand one under the other in the page's height.
    OngletLib->tabBar()->setStyle(new ui::OngletsSerres(OngletLib->tabBar(), 6));
    ui::place(OngletLib, 60, 60, 5415, 4395);
    ui::setTag(OngletLib, QStringLiteral("Grâce aux 4 onglets disponibles sur la droite, verticalement, vous allez "
                                         "pouvoir choisir les différents libellés à entrer pour paramétrer le logiciel."));
    QWidget* pages[4];
    // Next free height on each page. ajoute moves it down after each box, so the order of the
    // calls below is the order on screen.
    int haut[4] = {120, 120, 120, 120};
    const char* titres[] = {"Intitulé", "Adresse", "Tél. Fax  - Direction", "Champs Divers"};
    for (int i = 0; i < 4; ++i) {
        pages[i] = new QWidget(OngletLib);
        OngletLib->addTab(pages[i], QString::fromUtf8(titres[i]));
    }
    QList<QWidget*> aides{OngletLib};
    // Each box below its caption, one after the other on its page.
    auto ajoute = [&](int page, QWidget* boite, const char* nom, const QString& legende, const QString& tag,
                      int hauteur, QLabel* etiquette = nullptr) {
        if (!etiquette)
            etiquette = new QLabel(legende, pages[page]);
        etiquette->setWordWrap(true);
        // Captions wrap, so one of more than 60 characters gets a taller label.
        const int hauteurLegende = legende.size() > 60 ? 480 : 255;
        ui::place(etiquette, 120, haut[page], 4815, hauteurLegende);
        boite->setObjectName(QString::fromUtf8(nom));
        // Each box fills one record, so its text is held to the length of that record.
        ui::holdToLength(boite, FicheLibelle::Length);
        ui::setTag(boite, tag);
        ui::place(boite, 120, haut[page] + hauteurLegende + 30, 4815, hauteur);
        // On a fresh page, a short caption stands at 120 and a multi-line box at 120 + 255 + 30 =
        // 405, ending at 1140. The next caption goes to 120 + 255 + 735 + 150 = 1260, which leaves
        // 120 between them.
        haut[page] += hauteurLegende + hauteur + 150;
        aides << boite;
    };
    auto multi = [&](int page, const char* nom, const QString& legende, const QString& tag) {
        auto* e = new QPlainTextEdit(pages[page]);
        ajoute(page, e, nom, legende, tag, 735);
        return e;
    };
    auto simple = [&](int page, const char* nom, const QString& legende, const QString& tag, QLabel* etiquette = nullptr) {
        auto* e = new QLineEdit(pages[page]);
        ajoute(page, e, nom, legende, tag, 315, etiquette);
        return e;
    };
    Libellecole1 = multi(0, "Libellecole1", QStringLiteral("Libellé 1 de l'école : (Ex: Ecole Publique Mixte)"),
                         QStringLiteral("Entrez le libellé 1 de l'école :exemple, école primaire mixte..."));
    libellecole2 = multi(0, "libellecole2", QStringLiteral("Libellé 2 de l'école : (Son nom par exemple)"),
                         QStringLiteral("Entrez le 2ème libellé de l'école, par exemple son nom si elle en a un, ou bien "
                                        "\"... de NomDeLaVille\""));
    // Made by hand and passed in so that the member points to it; the other captions are created
    // inside ajoute and no member keeps them.
    Label14 = new QLabel(pages[0]);
    Label14->setObjectName(QStringLiteral("Label14"));
    const QString texte14 = QStringLiteral(
        "N° de code RNE, (8 chiffres 1 lettre, entré avec espaces, exemple : 2 079 0007 V");
    Label14->setText(texte14);
    RNE = simple(0, "RNE", texte14,
                 QStringLiteral("Entrez le Code RNE de votre école TRES EXACTEMENT comme demandé pour qu'il soit pris "
                                "en compte."),
                 Label14);
    adresse1 = multi(1, "adresse1", QStringLiteral("Adresse 1ère ligne :"), QStringLiteral("Entrez l'adresse de votre école."));
    adresse2 = multi(1, "adresse2", QStringLiteral("Adresse 2ème ligne :"),
                     QStringLiteral("Entrez éventuellement le complément d'adresse (lieu dit etc.)"));
    CodeEtVille = simple(1, "CodeEtVille", QStringLiteral("Code Postal et Ville :"),
                         QStringLiteral("Entrez le code postal et le nom de la ville de votre école."));
    TeleFax = simple(2, "TéléFax", QStringLiteral("Téléphone et Fax :"),
                     QStringLiteral("Entrez les N° de téléphone et de fax (si l'école en possède un)"));
    Entetecole = simple(2, "Entetecole",
                        QStringLiteral("Entête à donner : Monsieur le Directeur, Mme la Directrice, le Chargé d'Ecole etc."),
                        QStringLiteral("Indiquez l'entête à donner. Cela servira dans certain cas de courrier automatique."));
    EMail = simple(2, "EMail", QStringLiteral("E-Mail :"),
                   QStringLiteral("Entrez l'adresse électronique de l'école. (Pour faire le signe @, maintenez la "
                                  "touche\"Alt Gr\" enfoncée et appuyer sur la touche \"à\"."));
    for (int i = 0; i < 4; ++i) {
        const QByteArray nom = QByteArray("Div") + QByteArray::number(i + 1);
        Div[size_t(i)] = simple(3, nom.constData(), QStringLiteral("Renommer Divers %1").arg(i + 1),
                                QStringLiteral("Vous pouvez renommer le champ \"Divers %1\" du formulaire élève. "
                                               "Indiquez le nom que vous désirez lui donner.")
                                    .arg(i + 1));
        Div[size_t(i)]->setText(defautDivers(i));
    }

    SauveEcole = new QPushButton(QStringLiteral("Sauver"), this);
    SauveEcole->setObjectName(QStringLiteral("SauveEcole"));
    ui::place(SauveEcole, 5580, 2160, 915, 495);
    ui::setTag(SauveEcole, QStringLiteral("Pour sauver toutes les données de l'onglet, modifications comprises."));
    aides << SauveEcole;
    for (QWidget* w : aides)
        depart_.formulaire().hoverHelp(w);
    depart_.formulaire().handle(SauveEcole, &QPushButton::clicked, [this] { SauveEcole_Click(); });
}

// Fixes the order of the records in the file, which is not the order on the tabs: the code on the
// first page is record 13. Numbers 8 to 11 are the free fields, 8 giving Div[0] and 11 giving
// Div[3]. n must lie between 1 and 13, as any other value would index outside Div.
QWidget* OngletLibelles::boite(int n) const
{
    switch (n) {
    case 1: return Libellecole1;
    case 2: return libellecole2;
    case 3: return adresse1;
    case 4: return adresse2;
    case 5: return CodeEtVille;
    case 6: return TeleFax;
    case 7: return Entetecole;
    case 12: return EMail;
    case 13: return RNE;
    default: return Div[size_t(n - 8)];
    }
}

void OngletLibelles::ChargeLibelles()
{
    RubriqueAide = 8;
    OngletLib->setCurrentIndex(0);
    // Read whole before anything is shown: a file that fails leaves the boxes as they were.
    std::array<QString, Enregistrements + 1> lus;
    try {
        const QString fichier = FichierParascol();
        // Has to come before the reader opens the file, because the loop below expects thirteen
        // records in it.
        CreeParascol(fichier);
        plat::RecordReader f(plat::toRead(fichier), FicheLibelle::Length);
        for (int n = 1; n <= Enregistrements; ++n)
            lus[size_t(n)] = FicheLibelle::read(f.read(n)).texte;
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
        return;
    }
    for (int n = 1; n <= Enregistrements; ++n) {
        // What the user typed and has not saved stays in its box, over the file as it now is
        // (another page of the parameters shown meanwhile loads this one again); the next save
        // writes it where it differs from that.
        const bool garder = chargees_ && tapee(boite(n));
        // Must be taken before the next line replaces the text.
        const QString garde = ui::caption(boite(n));
        ui::showRecordText(boite(n), lus[size_t(n)], FicheLibelle::Length);
        // Noted as the box gives it back, not as the file held it, so an untouched box compares
        // equal at the save even if showing the text altered it. It is noted before the kept text
        // returns, so typed text still counts as a change.
        affiches_[size_t(n)] = texte(boite(n));
        if (garder)
            ui::setCaption(boite(n), garde);
        // Comes last because Qt clears this mark when a program sets the text. Kept text is marked
        // again, or the next load would overwrite it.
        marqueTapee(boite(n), garder);
    }
    // A free field without a caption is offered its default, stored at the next save.
    for (int i = 0; i < 4; ++i) {
        // Runs after affiches_ was filled: the default then differs from the empty text noted
        // there, and that difference is what gets it written.
        if (Div[size_t(i)]->text().isEmpty())
            Div[size_t(i)]->setText(defautDivers(i));
    }
    // Only a complete load gets here. Until one has, a save has nothing to compare with and writes
    // every box.
    chargees_ = true;
}

// Settles the code and the blank captions first, then gathers the changes, writes them, and only
// after a success renews the notes and moves the setup on.
void OngletLibelles::SauveEcole_Click()
{
    const QString code = vb::Trim(RNE->text());
    if (!CodeRneValide(code)) {
        // The answer goes into the box itself, because the box is what the gathering loop reads.
        RedemandeCodeRne(code, [this](const QString& reponse) {
            RNE->setText(reponse);
            CodeRne = reponse;
        });
    }
    // Done before the comparison, so a caption left blank reaches the file as its default.
    for (int i = 0; i < 4; ++i) {
        if (vb::Trim(Div[size_t(i)]->text()).isEmpty())
            Div[size_t(i)]->setText(defautDivers(i));
    }
    // Only the boxes the user changed since they were shown replace their records: another
    // program's labels saved meanwhile stay.
    LibellesChanges changes;
    for (int n = 1; n <= Enregistrements; ++n) {
        const QString t = texte(boite(n));
        // An entry left unset leaves that record as the file has it. After a load, editing
        // adresse1 alone sets changes[3] and nothing else.
        if (!chargees_ || t != affiches_[size_t(n)])
            changes[size_t(n)] = t;
    }
    // A failed write returns from here with notes and marks untouched, so the next save tries the
    // same boxes again and the setup does not advance.
    if (!DitEcriture(plat::writeUnder<GroupeLibelles>(DossierDonnees, [&](const VerrouLibelles& verrou) {
            // LIBEL.INI keeps the e-mail as the box holds it while the record is still that one.
            const QString fichier = FichierParascol();
            // Record 12 begins after eleven others, hence 11 * Length. Its bytes are compared with
            // what the box would write: if equal, the e-mail joins the changes although untouched;
            // if another program altered it, the bytes differ and its value stays.
            if (!changes[12] && plat::readableFile(fichier)
                && plat::readAll(plat::toRead(fichier)).mid(11 * FicheLibelle::Length, FicheLibelle::Length)
                    == FicheLibelle{EMail->text()}.write())
                changes[12] = EMail->text();
            EcritLibelles(verrou, changes);
        })))
        return;
    // The saved texts become the reference for the next comparison, and a later load may replace
    // them since nothing is pending.
    for (int n = 1; n <= Enregistrements; ++n) {
        affiches_[size_t(n)] = texte(boite(n));
        marqueTapee(boite(n), false);
    }
    // The new state is set before verifieDonnees is called, so that call already runs under it.
    // States other than the two tested here are left as they are.
    if (EtatApplication() == QLatin1String("YB")) {
        EtatApplication() = QStringLiteral("YC");
        depart_.verifieDonnees();
    } else if (EtatApplication() == QLatin1String("YDE")) {
        ui::MsgBox(QStringLiteral("Votre logiciel peut maintenant fonctionner.Quand vous serez dans le module de gestion "
                                  "des élèves, vous devrez appuyer sur la touche AJOUTER pour entrer le nom du premier "
                                  "élève. Vous pourrez, dans un deuxième temps, entrer les paramètres des champs à "
                                  "sélectionner pour l'affichage sous forme de liste et l'exportation de données.(Menu "
                                  "Fichiers - Champs à sélectionner)\n\nEnfin, tous les paramétrages précedemment "
                                  "effectués peuvent être modifiés à partir du logiciel dans ce présent module (module "
                                  "de départ)."),
                   ui::vbInformation, QStringLiteral("Perlinor - Paramétrage du logiciel"));
        // Changed once the message is closed and before the first page is chosen, so the page
        // change happens in the new state.
        EtatApplication() = QStringLiteral("N");
        depart_.choisitOnglet(0);
    }
    // ChargeLibelles set this to 8; it becomes 1 only once a save has gone through.
    RubriqueAide = 1;
}
