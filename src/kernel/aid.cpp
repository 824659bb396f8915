/*
 * Shows the help pages of the program folder in one window, with two indexes, a history and
 * printing. RubriqueAide, a global, holds the current page number: callers set it, then montrePage
 * shows the title, adds it to the history and lets chargePage read the text. The three lists lie
 * over Text1 in the same rectangle, so showing one means hiding the others. Failures in reading
 * the index or a page end in boite, whose counter and flag keep the closing of a message from
 * being taken for the user's return, which would load the page again.
 */
#include "kernel/aid.h"
#include "db/jettext.h"
#include "kernel/fichaide.h"
#include "kernel/globals.h"
#include "kernel/messages.h"
#include "platform/drivemap.h"
#include "platform/encoding.h"
#include "platform/error.h"
#include "platform/printhandoff.h"
#include "platform/vb.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/forms.h"
#include "ui/help.h"
#include "ui/rtfreader.h"
#include "ui/twips.h"
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QShortcut>
#include <QTextEdit>
#include <QWindow>
#include <algorithm>

namespace {

QPushButton* bouton(QWidget* parent, const QString& nom, const QString& texte)
{
    auto* b = new QPushButton(texte, parent);
    b->setObjectName(nom);
    return b;
}

QListWidget* liste(QWidget* parent, const QString& nom)
{
    auto* l = new QListWidget(parent);
    l->setObjectName(nom);
    l->hide();
    return l;
}

// The alphabetical index as a French reader expects it: case set aside, accented letters beside
// their base letter, by the collation of the databases.
void remplitTrie(QListWidget* liste, QStringList titres)
{
    // The stable sort keeps titles that compare equal in the order in which the index gives them.
    std::stable_sort(titres.begin(), titres.end(),
                     [](const QString& a, const QString& b) { return db::detail::jetCompare(a, b) < 0; });
    liste->addItems(titres);
}

} // namespace

Aid::Aid() : ui::Form(QStringLiteral("Aid"))
{
    setWindowTitle(QStringLiteral("Aide"));
    // No control box, no minimise or maximise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowState(Qt::WindowMaximized);
    auto* centre = new QWidget(this);
    centre->setAutoFillBackground(true);
    QPalette gris = centre->palette();
    gris.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    centre->setPalette(gris);
    setCentralWidget(centre);

    numpage = new ui::Panel(centre, QStringLiteral("numpage"));
    ui::place(numpage, 60, 60, 1215, 375);
    CIndex = bouton(centre, QStringLiteral("CIndex"), QStringLiteral("Index alphab."));
    Aller = bouton(centre, QStringLiteral("Aller"), QStringLiteral("Index chronolog."));
    Precedent = bouton(centre, QStringLiteral("Précédent"), QStringLiteral("Page précédente"));
    suite = bouton(centre, QStringLiteral("suite"), QStringLiteral("Page suivante"));
    Hitor = bouton(centre, QStringLiteral("Hitor"), QStringLiteral("Historique"));
    Impression = bouton(centre, QStringLiteral("Impression"), QStringLiteral("Imprimer"));
    fermer = bouton(centre, QStringLiteral("fermer"), QStringLiteral("fermer"));
    // The row from left to right, each button wide enough for its caption in the style's font.
    int gauche = 1335;
    // A caption 900 twips wide gives max(1100, 900 + 300) = 1200, and the next button starts at
    // 1335 + 1200 + 60 = 2595. A short caption falls back to 1100.
    for (QPushButton* b : {CIndex, Aller, Precedent, suite, Hitor, Impression, fermer}) {
        const int largeur = std::max(1100, ui::textWidth(b->text(), b) + 300);
        ui::place(b, gauche, 60, largeur, 375);
        gauche += largeur + 60;
    }
    Ctitre = new ui::Panel(centre, QStringLiteral("Ctitre"));
    Ctitre->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ui::place(Ctitre, 60, 495, 11400, 435);

    Text1 = new QTextEdit(centre);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    ui::place(Text1, 60, 990, 11400, 7000);
    List1 = liste(centre, QStringLiteral("List1"));
    List2 = liste(centre, QStringLiteral("List2"));
    List3 = liste(centre, QStringLiteral("List3"));

    handle(CIndex, &QPushButton::clicked, [this] { CIndex_Click(); });
    handle(Aller, &QPushButton::clicked, [this] { Aller_Click(); });
    handle(Precedent, &QPushButton::clicked, [this] { Precedent_Click(); });
    handle(suite, &QPushButton::clicked, [this] { suite_Click(); });
    handle(Hitor, &QPushButton::clicked, [this] { Hitor_Click(); });
    handle(Impression, &QPushButton::clicked, [this] { Impression_Click(); });
    handle(fermer, &QPushButton::clicked, [this] { fermer_Click(); });
    // Escape closes the help as its button does.
    auto* echap = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    echap->setContext(Qt::WindowShortcut);
    handle(echap, &QShortcut::activated, [this] { fermer_Click(); });
    // A title is chosen by a click or by Enter on the line the arrows reach.
    for (QListWidget* l : {List1, List2, List3})
        ui::onListClick(l, [this, l] { List_Click(l, l->currentIndex()); });

    // A window of the program other than the viewer takes the focus: the closing of a box of the
    // viewer's own is past, and the next activation is the user's coming back.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* w) {
        // A null window means that the focus left the program altogether; the flag is then kept,
        // because the activation due after the box may still be to come.
        if (w && w != windowHandle() && boitesOuvertes_ == 0)
            retourDeBoite_ = false;
    });
}

void Aid::Form_Load()
{
    // The floor of 1500 keeps the sizes positive on a very small screen.
    const int largeur = std::max(ui::screenWidth() - 500, 1500);
    const int hauteur = std::max(ui::screenHeight() - 1500, 1500);
    ui::resize(Text1, largeur, hauteur);
    ui::resize(Ctitre, largeur, ui::height(Ctitre));
    for (QListWidget* l : {List1, List2, List3})
        ui::place(l, ui::left(Text1), ui::top(Text1), largeur, hauteur);
    // With CodeModule at 0 loading only sets the sizes, and the page waits for the activation.
    if (CodeModule != 0) {
        afficheNumero();
        AffichePageAide();
    }
}

// Each real activation reloads the page of RubriqueAide, which is how a number changed elsewhere
// takes effect. It also adds the title to the history once more.
void Aid::Form_Activate()
{
    // Qt activates the viewer again when a box it showed closes: that is no coming back.
    if (boitesOuvertes_ > 0)
        return;
    // The flag is used up by a single activation, so the one after it reloads the page as usual.
    if (retourDeBoite_) {
        retourDeBoite_ = false;
        return;
    }
    afficheNumero();
    AffichePageAide();
}

// Goes back to the text first, in case the viewer was left on a list. The page itself is not read
// here but on activation.
void Aid::ouvre()
{
    montreTexte();
    setVisible(true);
    show();
    raise();
    activateWindow();
    Text1->setFocus(Qt::OtherFocusReason);
}

void Aid::afficheNumero()
{
    ui::setCaption(numpage, QStringLiteral("Page ") + vb::Str(RubriqueAide));
}

void Aid::boite(const QString& texte)
{
    // The count is raised before the box opens because MsgBox runs its own event loop, during
    // which Form_Activate can be called. A counter instead of a flag also copes with one box
    // opened over another.
    ++boitesOuvertes_;
    ui::MsgBox(texte, ui::vbExclamation);
    --boitesOuvertes_;
    // A real box gives the activation back to the viewer after it has gone: that one is not the
    // user's. With no window of its own (scripted answers), the viewer never lost it.
    if (!isActiveWindow() && isVisible())
        retourDeBoite_ = true;
}

// The index is opened afresh at each call, so nothing is cached between pages. The number is
// checked against it before any title is asked for.
void Aid::AffichePageAide()
{
    try {
        const FichierAide index(DossierProgramme);
        if (RubriqueAide < 1 || RubriqueAide > index.nombrePages()) {
            boite(QStringLiteral("mauvais n°..."));
            return;
        }
        montrePage(index.titre(RubriqueAide));
    } catch (const plat::Error& e) {
        boite(TexteErreur(e));
    }
}

// RubriqueAide must already hold the page of this title, since both the number shown and the file
// read come from it.
void Aid::montrePage(const QString& titre)
{
    titreAide_ = titre;
    ui::setCaption(Ctitre, titreAide_);
    afficheNumero();
    List2->addItem(titreAide_);
    chargePage();
}

void Aid::chargePage()
{
    // The path is kept as it stands before drive mapping, because Impression_Click hands over this
    // form; only the local copy is resolved for reading.
    cheminPage_ = FichierAide::cheminPage(DossierProgramme, RubriqueAide);
    // Cleared before the checks, so that a missing page leaves an empty text and not the previous
    // page under the new title.
    Text1->clear();
    try {
        const QString chemin = plat::DriveMap::instance().resolve(cheminPage_);
        if (!QFileInfo(chemin).isFile()) {
            boite(QStringLiteral("Fichier d'aide introuvable : ") + cheminPage_);
            return;
        }
        QFile f(chemin);
        // Thrown inside the try block on purpose: the handler below shows it like any other
        // reading error.
        if (!f.open(QIODevice::ReadOnly))
            throw plat::Error(75, QStringLiteral("Lecture impossible : %1 (%2)").arg(cheminPage_, f.errorString()));
        const QByteArray octets = f.readAll();
        // A page that is not RTF is shown as the text it holds.
        if (!ui::readRtf(octets, *Text1->document()))
            Text1->setPlainText(plat::fromAnsi(octets));
        // Puts the view back at the top of the page.
        Text1->moveCursor(QTextCursor::Start);
    } catch (const plat::Error& e) {
        boite(TexteErreur(e));
    }
}

void Aid::montreTexte()
{
    List1->hide();
    List2->hide();
    List3->hide();
    Text1->show();
}

void Aid::CIndex_Click()
{
    List2->hide();
    List3->hide();
    Text1->hide();
    List1->clear();
    try {
        // Refilled at each opening; if the index cannot be read, the list appears empty after the
        // message.
        remplitTrie(List1, FichierAide(DossierProgramme).titres());
    } catch (const plat::Error& e) {
        boite(TexteErreur(e));
    }
    List1->show();
}

void Aid::Aller_Click()
{
    List2->hide();
    List3->hide();
    List1->hide();
    Text1->hide();
    List3->clear();
    try {
        // Same titles as the alphabetical index, but left in the order of the help index.
        List3->addItems(FichierAide(DossierProgramme).titres());
    } catch (const plat::Error& e) {
        boite(TexteErreur(e));
    }
    List3->show();
}

void Aid::List_Click(QListWidget* liste, const QModelIndex& index)
{
    // The title is copied out first, because the list it comes from may be cleared at the end.
    const QString choisi = index.data(Qt::DisplayRole).toString();
    try {
        const FichierAide aide(DossierProgramme);
        // Only the title is known, so when several pages share it the first one opens. A title
        // that is not found leaves the current page in place.
        if (const int page = aide.premierePage(choisi); page > 0) {
            titreAide_ = aide.titre(page);
            ui::setCaption(Ctitre, titreAide_);
            RubriqueAide = page;
            afficheNumero();
            chargePage();
        }
    } catch (const plat::Error& e) {
        boite(TexteErreur(e));
    }
    List2->addItem(choisi);
    liste->hide();
    Text1->show();
    // List2 is the history and must keep its entries; the two indexes are rebuilt when next
    // opened.
    if (liste != List2)
        liste->clear();
}

void Aid::suite_Click()
{
    List1->hide();
    List2->hide();
    try {
        const FichierAide index(DossierProgramme);
        // Tested before the increment, so the number never passes the end: on page 40 of 40, 41 >
        // 40 shows the message and RubriqueAide stays at 40.
        if (RubriqueAide + 1 > index.nombrePages()) {
            boite(QStringLiteral("Plus de page..."));
            return;
        }
        ++RubriqueAide;
        montreTexte();
        montrePage(index.titre(RubriqueAide));
    } catch (const plat::Error& e) {
        boite(TexteErreur(e));
    }
}

void Aid::Precedent_Click()
{
    List1->hide();
    List2->hide();
    try {
        const FichierAide index(DossierProgramme);
        if (RubriqueAide - 1 < 1) {
            boite(QStringLiteral("Début de fichier..."));
            return;
        }
        // A number left beyond the index by the help command steps back onto its last page.
        const int page = std::min(RubriqueAide - 1, index.nombrePages());
        if (page < 1) {
            boite(QStringLiteral("mauvais n°..."));
            return;
        }
        RubriqueAide = page;
        montreTexte();
        montrePage(index.titre(RubriqueAide));
    } catch (const plat::Error& e) {
        boite(TexteErreur(e));
    }
}

void Aid::Hitor_Click()
{
    List1->hide();
    Text1->hide();
    List3->hide();
    List2->show();
}

void Aid::Impression_Click()
{
    // The path is empty until a first page has been asked for, so there is nothing to print yet.
    if (cheminPage_.isEmpty())
        return;
    try {
        plat::handOffDocument(DossierDonnees, cheminPage_);
    } catch (const plat::Error& e) {
        boite(QStringLiteral("Erreur n°") + vb::Str(e.number()) + QLatin1Char(' ') + e.description());
    }
}

void Aid::fermer_Click()
{
    // The form is hidden, not destroyed, so the current page and its path outlive the closing
    // while the history starts again empty.
    hide();
    List1->clear();
    List2->clear();
}

void EnregistreAide()
{
    // The registry receives a factory, the help command a way to read the current number and a way
    // to open the viewer. The viewer ignores the number it is given, since Aid reads RubriqueAide
    // itself.
    ui::Forms::registerForm(QStringLiteral("Aid"), [] { return new Aid(); });
    ui::setHelpPageSource([] { return RubriqueAide; });
    ui::setHelpViewer([](int) {
        if (Aid* aid = ui::Forms::load<Aid>(QStringLiteral("Aid")))
            aid->ouvre();
    });
}
