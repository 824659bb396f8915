// The start module's pages of file operations: backups, restore and imports, and their items
// of the "&Fichiers" menu. The work is done by the plain procedures of the data maintenance
// and of the imports.
#include "exchange/import/importfiches.h"
#include "exchange/import/importtexte.h"
#include "start/entreeseleves.h"
#include "kernel/globals.h"
#include "maintenance/restauration.h"
#include "start/depart.h"
#include "ui/controls.h"
#include "ui/help.h"
#include "ui/twips.h"
#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

namespace {

// Creates a word-wrapped label at the left margin and width that all the pages here share, so a
// caller chooses only the top (haut) and the height (hauteur). The page becomes the Qt parent and
// deletes the label with itself; the pointer returned is for reference and must not be deleted by
// the caller.
QLabel* etiquette(QWidget* page, const QString& nom, const QString& texte, int haut, int hauteur)
{
    auto* l = new QLabel(texte, page);
    l->setObjectName(nom);
    // The width is fixed, so without wrapping a long explanation would run past the right edge on
    // one line. The height does not grow with the text: a longer text needs a larger hauteur and
    // the controls below moved down.
    l->setWordWrap(true);
    ui::place(l, 120, haut, 6255, hauteur);
    return l;
}

// Button counterpart of etiquette, with the same left edge, width and page ownership, but a fixed
// height of 375. Qt does not wrap a button's text, so texte must fit on one line, and a single
// ampersand in it would be taken as a shortcut mark.
QPushButton* bouton(QWidget* page, const QString& nom, const QString& texte, int haut)
{
    auto* b = new QPushButton(texte, page);
    b->setObjectName(nom);
    ui::place(b, 120, haut, 6255, 375);
    return b;
}

} // namespace

// Fills pages 0, 1, 3 and 4 of OngletFic, which must already hold them, and ties each button and
// its menu item to the same handler. The menu items are only connected here, not created. Meant to
// run once: a second call would lay a new set of widgets over the first.
void Depart::construitOngletsFichiers()
{
    QWidget* sauvegardes = OngletFic->widget(0);
    Label7 = etiquette(sauvegardes, QStringLiteral("Label7"),
                       QStringLiteral("En cliquant sur cette touche, vous pourrez sauvegarder votre fichier des élèves. "
                                      "Vous devrez indiquer dès l'apparition de la boîte de dialogue un répertoire ou "
                                      "un lecteur (le A: par exemple) pour indiquer à quel endroit doit être sauvardé "
                                      "le fichier."),
                       120, 1095);
    // Tops are worked out by hand from the control above: Label7 starts at 120 and is 1095 high,
    // so it ends at 1215, and this button at 1260 leaves a gap of 45. It ends at 1635, before
    // Label8 at 1800.
    SvgEleves = bouton(sauvegardes, QStringLiteral("SvgEleves"),
                       QStringLiteral("Sauvegarder uniquement le fichier élèves"), 1260);
    ui::setTag(SvgEleves, QStringLiteral("Sauvegarde uniquement du fichier des élèves."));
    Label8 = etiquette(
        sauvegardes, QStringLiteral("Label8"),
        QStringLiteral("En cliquant sur cette touche, tous les fichiers créés par Perlinor seront sauvegardés dans le "
                       "répertoire ou le lecteur que vous indiquerez. Notez qu'en cas de réinstallation du logiciel, il "
                       "suffit ensuite de recopier tous ces fichiers dans le répertoire des données pour que Perlinor "
                       "fonctionne correctement.  ATTENTION, si vous faites effectuer la sauvegarde vers une "
                       "disquette, la place disponible sur cette dernière doit être supérieure à la taille du "
                       "répertoire où sont stockés les fichiers, sinon, vous aurez une erreur de générée. Privilégiez "
                       "donc des disquettes haute capacité (comme les ZIP si votre appareil en est équipé.)"),
        1800, 2175);
    SvgTous = bouton(sauvegardes, QStringLiteral("SvgTous"), QStringLiteral("Sauvegarder tous les fichiers"), 4020);
    ui::setTag(SvgTous, QStringLiteral("Pour sauvegarder tous les fichiers de données."));
    hoverHelp({SvgEleves, SvgTous});
    handle(SvgEleves, &QPushButton::clicked, [this] { SvgEleves_Click(); });
    handle(SvgTous, &QPushButton::clicked, [this] { SvgTous_Click(); });
    // The menu items go through the same click handlers as the buttons, so TypeSauvegarde is set
    // whichever way the backup is started.
    handle(SEleves, &QAction::triggered, [this] { SvgEleves_Click(); });
    handle(STousLesFichiers, &QAction::triggered, [this] { SvgTous_Click(); });

    QWidget* imports = OngletFic->widget(1);
    Label9 = etiquette(imports, QStringLiteral("Label9"),
                       QStringLiteral("Ces commandes ajoutent des fiches au fichier des élèves, une à une et après "
                                      "confirmation : celles des préinscriptions, ou celles d'un fichier créé par une "
                                      "autre installation ou une version précédente de Perlinor."),
                       120, 735);
    ImpPre = bouton(imports, QStringLiteral("ImpPre"),
                    QStringLiteral("Incorporer les fiches de préinscription au fichier définitif des élèves de "
                                   "l'école"),
                    960);
    // Its help text has no hover handler: the help panel never shows it.
    ui::setTag(ImpPre, QStringLiteral("Les fiches de préinscription sont incorporées au fichier définitif, et "
                                      "effacées du précédent."));
    // The import buttons follow each other in steps of 540: 375 of button and 165 of gap, giving
    // tops of 960, 1500, 2040 and 2580.
    Command5 = bouton(imports, QStringLiteral("Command5"), QStringLiteral("Importer des fiches au format Perlinor 1"),
                      1500);
    ui::setTag(Command5, QStringLiteral("Pour importer des fichiers au format Perlinor 1.xx"));
    Command3 = bouton(imports, QStringLiteral("Command3"),
                      QStringLiteral("Importer des fiches au format Perlinor 2/98"), 2040);
    ui::setTag(Command3, QStringLiteral("Pour importer des fiches au format Perlinor 2 ou 98."));
    Command6 = bouton(imports, QStringLiteral("Command6"),
                      QStringLiteral("Importer des fiches au format Perlinor 2000"), 2580);
    ui::setTag(Command6, QStringLiteral("Pour importer des fiches au format Perlinor 2000."));
    hoverHelp({Command5, Command3, Command6});
    // Button-to-handler table for the imports. The menu table below names the same four handlers
    // in the same order, so a new import offered both ways needs a row in each.
    const std::pair<QPushButton*, void (Depart::*)()> boutons[] = {
        {ImpPre, &Depart::ImpPre_Click},
        {Command5, &Depart::Command5_Click},
        {Command3, &Depart::Command3_Click},
        {Command6, &Depart::Command6_Click},
    };
    // The init-capture copies the member pointer into the lambda. The copy is needed because the
    // table is local and gone long before a click comes, and C++17 does not let a lambda capture a
    // structured binding by its plain name.
    for (const auto& [b, clic] : boutons)
        handle(b, &QPushButton::clicked, [this, clic = clic] { (this->*clic)(); });
    const std::pair<QAction*, void (Depart::*)()> elements[] = {
        {diruzocc, &Depart::ImpPre_Click},
        {Ajoutxt, &Depart::Command5_Click},
        {Ajoutxt2, &Depart::Command3_Click},
        {Ajoutxt3, &Depart::Command6_Click},
    };
    for (const auto& [a, clic] : elements)
        handle(a, &QAction::triggered, [this, clic = clic] { (this->*clic)(); });

    // Pages are taken by index, so the order in which they are filled does not matter, but moving
    // a tab in OngletFic would put these controls on the wrong page. Page 2 is not touched here.
    QWidget* texte = OngletFic->widget(4);
    expli = new ui::Panel(texte, QStringLiteral("expli"));
    expli->setCaption(QStringLiteral("Cette option permet d'importer des fichiers d'élèves non Perlinor. Pour cela, il "
                                     "faut qu'ils aient été exportés ou se présentent sous la forme d'un fichier texte "
                                     "(extention .TXT) avec comme option \"séparateurs points virgules, virgules, ou "
                                     "tabulations\"). Si vous ne connaissez pas le séparateur, le logiciel tentera de "
                                     "le retrouver ou vous l'indiquera."));
    // Same left edge and width as the labels made by etiquette. The panel ends at 1815, which
    // leaves 165 before the button at 1980.
    ui::place(expli, 120, 120, 6255, 1695);
    ImpFicExtnonXch = bouton(texte, QStringLiteral("ImpFicExtnonXch"),
                             QStringLiteral("Importer Fiche d'un fichier externe non Perlinor"), 1980);
    ui::setTag(ImpFicExtnonXch, QStringLiteral("Importation de fiches élèves d'un fichier réalisé avec un autre logiciel "
                                               "que Perlinor. Ce fichier devra être au format texte, séparé par des "
                                               "virgules, points virgules ou tabulations."));
    hoverHelp(ImpFicExtnonXch);
    handle(ImpFicExtnonXch, &QPushButton::clicked, [this] { ImpFicExtnonXch_Click(); });
    handle(ImpTxtExt, &QAction::triggered, [this] { ImpFicExtnonXch_Click(); });

    QWidget* restauration = OngletFic->widget(3);
    Label22 = etiquette(restauration, QStringLiteral("Label22"),
                        QStringLiteral("Cette commande vous permet de restaurer des fichiers qui ont été préalablement "
                                       "sauvegardés. S'ils sont sur une disquette, veuillez la mettre en place. "
                                       "ATTENTION : Les fichiers à restaurer seront ecrasés pour être remplacés par "
                                       "les anciens."),
                        120, 1335);
    Restaure = bouton(restauration, QStringLiteral("Restaure"),
                      QStringLiteral("Restaurer un ou des fichiers sauvegardés"), 1560);
    handle(Restaure, &QPushButton::clicked, [this] { Restaure_Click(); });
    handle(restauree, &QAction::triggered, [this] { Restaure_Click(); });
}

// Passes the current TypeSauvegarde to the free procedure of the same name and hands back its
// outcome. The type is not a parameter, so a caller must set it first, as both click handlers
// below do.
IssueSauvegarde Depart::Sauvegarde(QString* dossier, BilanSauvegarde* bilan)
{
    // The leading :: is required: inside the class the member's name hides the free procedure, and
    // this call with three arguments would not compile without it.
    return ::Sauvegarde(TypeSauvegarde, dossier, bilan);
}

// Chooses backup type 1, the pupils' file alone, then runs the backup. RubriqueAide is set before
// the call so that it already holds 4 while the backup runs. The outcome returned is not used
// here.
void Depart::SvgEleves_Click()
{
    TypeSauvegarde = 1;
    RubriqueAide = 4;
    Sauvegarde();
}

// Chooses type 2, all the data files. RubriqueAide keeps whatever value it had.
void Depart::SvgTous_Click()
{
    TypeSauvegarde = 2;
    Sauvegarde();
}

// Unlike the backups, this sets no shared state before the call, so TypeSauvegarde is left as the
// last backup set it.
void Depart::Restaure_Click()
{
    RestaureFichiers();
}

// This handler and the four after it differ only in the VoieEleve value they pass:
// FaitEntrerEleves is the single entry for every import, and a new source needs a new value there.
void Depart::ImpPre_Click()
{
    FaitEntrerEleves(VoieEleve::Preinscriptions);
}

void Depart::Command5_Click()
{
    FaitEntrerEleves(VoieEleve::Version1);
}

void Depart::Command3_Click()
{
    // Version298 stands for formats 2 and 98 together, as the button's text says, not for a
    // version 298.
    FaitEntrerEleves(VoieEleve::Version298);
}

void Depart::Command6_Click()
{
    FaitEntrerEleves(VoieEleve::Version2000);
}

void Depart::ImpFicExtnonXch_Click()
{
    FaitEntrerEleves(VoieEleve::Texte);
}
