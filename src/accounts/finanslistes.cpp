// The tab "Listes des Opérations" of the accounts form: the criteria, the grid and its total;
// the rows and the lines of ~liste.txt come from listes.h.
#include "accounts/finans.h"
#include "accounts/listes.h"
#include "accounts/parametrage.h"
#include "accounts/sortes.h"
#include "kernel/globals.h"
#include "kernel/messages.h"
#include "platform/error.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/gridlines.h"
#include "ui/help.h"
#include "ui/twips.h"
#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableWidget>

namespace {

// Each heading starts over its column of the grid.
const QString EnTetes = QStringLiteral(
    "P.  Date         Compte       Classe           Chapitre                 But                   Libellé     "
    "                        Mouvement     ");
// In twips, one per column of the grid: 8000 in total, which leaves 385 of the grid's 8385 for the
// scroll bar. listeOperations later fits the columns to their content.
constexpr int Largeurs[8] = {250, 800, 800, 1000, 1250, 1000, 2000, 900};
constexpr unsigned Blanc = 0xFFFFFF;
constexpr unsigned Ascenseur = 0xD4D0C8; // the system's scroll-bar colour

// The lines of Combo1, in this order. Finances stands for the operations as a whole, with no
// account, class or chapter to choose. Combo1_Click and OK_Click recognise a line by its text, not
// its index, so the four texts must differ.
const Fichier Criteres[4] = {Fichier::Finances, Fichier::Comptes, Fichier::Classes, Fichier::Chapitres};

QString critere(Fichier f)
{
    return f == Fichier::Finances ? QStringLiteral("Toutes les Opérations") : T(SorteDe(f).critere);
}

} // namespace

// The colour goes to three palette roles, as an entry box, a panel and a button paint their
// background from different ones. fromRgb ignores the alpha byte, so 0xFFFFFF is opaque white.
void Finans::colore(std::initializer_list<QWidget*> controles, unsigned rgb)
{
    const QColor c = QColor::fromRgb(rgb);
    for (QWidget* w : controles) {
        QPalette p = w->palette();
        for (const auto role : {QPalette::Base, QPalette::Window, QPalette::Button})
            p.setColor(role, c);
        w->setPalette(p);
        w->setAutoFillBackground(true);
    }
}

void Finans::construitListes(QWidget* p)
{
    Panel3D11 = new ui::Panel(p, QStringLiteral("Panel3D11"));
    ui::place(Panel3D11, 360, 420, 8535, 735);
    Combo1 = new QComboBox(Panel3D11);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    ui::place(Combo1, 60, 0, 3615, 315);
    ui::setTag(Combo1, QStringLiteral("Choisissez comment les opérations sont listées."));
    Combo2 = new QComboBox(Panel3D11);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    ui::place(Combo2, 60, 360, 3615, 315);
    ui::setTag(Combo2, QStringLiteral("Choisissez une ligne, ou toutes."));
    Combo2->hide();
    // The three options share the parent Panel3D11, which makes Qt untick the others when one is
    // ticked.
    auto option = [this](const char* nom, const char* texte, int x, int y, int l, const char* aide) {
        auto* o = new QRadioButton(QString::fromUtf8(texte), Panel3D11);
        o->setObjectName(QString::fromUtf8(nom));
        ui::place(o, x, y, l, 255);
        ui::setTag(o, QString::fromUtf8(aide));
        return o;
    };
    Toutes = option("Toutes", "Toutes les Opérations", 3720, 60, 2340, "Cette option liste toutes les opérations.");
    pointees = option("pointées", "Opérations Pointées", 3840, 420, 2100,
                      "Cette option ne liste que les opérations pointées.");
    Nonpointees = option("Nonpointées", "Opérations Non Pointées", 6000, 420, 2460,
                         "Cette option ne liste que les opérations non pointées.");
    OK = new QPushButton(QStringLiteral("Lancer l'Affichage"), Panel3D11);
    OK->setObjectName(QStringLiteral("OK"));
    ui::place(OK, 6120, 30, 2295, 375);
    ui::setTag(OK, QStringLiteral("Quand vous avez fait votre choix, ce bouton permet le lancement de l'affichage ."));

    Panel3D12 = new ui::Panel(p, QStringLiteral("Panel3D12"));
    ui::place(Panel3D12, 360, 1200, 8535, 3135);
    Panel3D14 = new ui::Panel(Panel3D12, QStringLiteral("Panel3D14"));
    ui::place(Panel3D14, 120, 60, 8355, 315);
    Panel3D14->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Panel3D14->setCaption(EnTetes);
    GrilListe = new QTableWidget(1, 8, Panel3D12);
    GrilListe->setObjectName(QStringLiteral("GrilListe"));
    ui::place(GrilListe, 120, 420, 8385, 2595);
    GrilListe->horizontalHeader()->hide();
    GrilListe->verticalHeader()->hide();
    // The columns must fit the width, as no horizontal bar can reach the rest; the vertical bar
    // stays on so that this width is the same for short and long lists.
    GrilListe->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    GrilListe->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    GrilListe->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSizeF(6.75);
    GrilListe->setFont(arial);
    GrilListe->verticalHeader()->setDefaultSectionSize(ui::twipsToPixels(210));
    GrilListe->hide();
    Panel3D14->setHeadingsOver(GrilListe);

    TotalListe = new ui::Panel(p, QStringLiteral("TotalListe"));
    ui::place(TotalListe, 1410, 4410, 6435, 375);
    QFont gras = TotalListe->font();
    gras.setBold(true);
    TotalListe->setFont(gras);
    imp_liste = new QPushButton(p);
    imp_liste->setObjectName(QStringLiteral("imp_liste"));
    ui::place(imp_liste, 360, 4410, 975, 375);
    imp_liste->setIcon(ui::standardIcon(this, QStyle::SP_FileIcon));
    ui::setTag(imp_liste, QStringLiteral("Ce bouton imprime la dernière liste affichée."));
    QuitteMod2 = new QPushButton(p);
    QuitteMod2->setObjectName(QStringLiteral("QuitteMod2"));
    ui::place(QuitteMod2, 7920, 4410, 975, 375);
    QuitteMod2->setIcon(ui::standardIcon(this, QStyle::SP_DialogCloseButton));
    ui::setTag(QuitteMod2, QStringLiteral("Ce bouton vous ramène au module de départ."));

    // activated is sent when the user picks a line, not when code changes the box:
    // RemplitCriteresListe can empty and refill Combo1 without starting Combo1_Click.
    handle(Combo1, &QComboBox::activated, [this] { Combo1_Click(); });
    handle(OK, &QPushButton::clicked, [this] { OK_Click(); });
    handle(imp_liste, &QPushButton::clicked, [this] { OuvreListeTexte(); });
    handle(QuitteMod2, &QPushButton::clicked, [this] { QuitterModule(); });
    hoverHelp({Combo1, Combo2, Toutes, pointees, Nonpointees, OK, imp_liste, QuitteMod2});
}

void Finans::OngletListes()
{
    // Brought forward from elsewhere, the tab's switch sets it up.
    if (Ongletgen->currentIndex() != 2) {
        Ongletgen->setCurrentIndex(2);
        return;
    }
    DimensionneGrilleListe();
    RemplitCriteresListe();
    colore({Combo1, Combo2, TotalListe}, Blanc);
    colore({GrilListe}, Ascenseur);
}

// Leaves Combo1 hidden; RemplitCriteresListe, called next, shows it again once its lines are in.
// The two go together, in that order.
void Finans::DimensionneGrilleListe()
{
    Combo1->hide();
    for (int c = 0; c < 8; ++c)
        GrilListe->setColumnWidth(c, ui::twipsToPixels(Largeurs[c]));
}

void Finans::RemplitCriteresListe()
{
    Combo1->clear();
    Combo2->clear();
    GrilListe->setRowCount(1);
    for (const Fichier f : Criteres)
        Combo1->addItem(critere(f));
    // No criterion is chosen yet: currentText() is empty, and OK_Click then falls to its last
    // branch, the operations as a whole.
    Combo1->setCurrentIndex(-1);
    Toutes->setChecked(true);
    Combo1->show();
}

// Finds the kind whose text was picked, colours the tab for it and offers its names in Combo2,
// after a first line standing for the whole kind. The rows of the former list go at once, as they
// may answer another criterion.
void Finans::Combo1_Click()
{
    Combo2->clear();
    GrilListe->setRowCount(1);
    for (const Fichier f : Criteres) {
        if (Combo1->currentText() != critere(f))
            continue;
        colore({Combo1, Combo2, GrilListe, TotalListe}, CouleurDe(f));
        if (f == Fichier::Finances)
            return;
        Combo2->addItem(T(SorteDe(f).tous));
        try {
            Combo2->addItems(NomsDesFiches(fichiers(), f));
        } catch (const plat::Error& e) {
            AfficheErreur(e, ui::vbExclamation);
        }
        Combo2->setCurrentIndex(-1);
        Combo2->show();
        return;
    }
}

// The grid is hidden and shrunk first; listeOperations shows it again when the new rows are in, so
// a failed read does not leave old rows under a new criterion.
void Finans::OK_Click()
{
    GrilListe->hide();
    GrilListe->setRowCount(1);
    const QString choisi = Combo1->currentText();
    if (choisi == critere(Fichier::Comptes))
        ListeParCompte();
    else if (choisi == critere(Fichier::Classes))
        ListeParClasse();
    else if (choisi == critere(Fichier::Chapitres))
        ListeParChapitre();
    else
        ListeToutesOperations();
}

void Finans::ListeToutesOperations()
{
    listeOperations(Fichier::Finances);
}

void Finans::ListeParCompte()
{
    listeOperations(Fichier::Comptes);
}

void Finans::ListeParClasse()
{
    listeOperations(Fichier::Classes);
}

void Finans::ListeParChapitre()
{
    listeOperations(Fichier::Chapitres);
}

// Builds the list from the files, fills the grid, then writes the text version. The parameter
// hides the function critere() of the same name within this method.
void Finans::listeOperations(Fichier critere)
{
    const OptionAffichage pointage = Toutes->isChecked() ? OptionAffichage::Tous
        : pointees->isChecked()                         ? OptionAffichage::Pointees
        : Nonpointees->isChecked()                      ? OptionAffichage::NonPointees
                                                        : OptionAffichage::Tous;
    // A failed read returns with the grid still hidden; the total keeps its caption and the text
    // file is not rewritten.
    ListeOperations liste;
    try {
        liste = ConstruitListe(fichiers(), critere, critere == Fichier::Finances ? QString() : Combo2->currentText(),
                               pointage);
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
        return;
    }
    // The grid is filled hidden and shown once complete.
    GrilListe->clearSpans();
    // Line r goes to row r + 1: three lines make four rows, and row 0 gets no item here.
    GrilListe->setRowCount(1 + int(liste.lignes.size()));
    for (int r = 0; r < liste.lignes.size(); ++r) {
        const QStringList cellules = liste.lignes[r].split(QLatin1Char('\t'));
        // A line is cut at its tabs. Cells beyond the eighth are dropped, and a short line leaves
        // its last columns without items. setItem hands the item over to the grid, which deletes
        // it.
        for (int c = 0; c < cellules.size() && c < 8; ++c) {
            auto* item = new QTableWidgetItem(cellules[c]);
            if (c == 7)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            GrilListe->setItem(r + 1, c, item);
        }
        // A group's heading and total, too long for the narrow first columns, read across the row.
        const bool operation = cellules[0] == QLatin1String("O") || cellules[0] == QLatin1String("N");
        // split gives at least one cell even for an empty line, so cellules[0] exists. "O" or "N"
        // marks an operation; a blank line is neither that nor a heading and is left alone.
        if (!operation && !liste.lignes[r].trimmed().isEmpty())
            ui::drawRowAsOneLine(GrilListe, r + 1);
    }
    // Each column as wide as what it shows, its heading included, within the grid: a long label
    // is not cut beside an empty purpose.
    static const QStringList titres = EnTetes.trimmed().split(QRegularExpression(QStringLiteral("\\s{2,}")));
    // titres comes from cutting EnTetes at runs of two blanks or more, which gives "P.", "Date"
    // and so on to "Mouvement", eight in all. Two headings parted by a single blank would merge
    // and shift those after them.
    ui::fitColumnsToContent(GrilListe, titres, &Panel3D14->font());
    TotalListe->setCaption(liste.total);
    GrilListe->show();
    // Written last, in its own try: if the file fails, the list stays on screen.
    try {
        EcritListeTexte(DossierDonnees, liste.fichier);
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
    }
}
