// The tab "Bilans et soldes" of the accounts form: the type list and its dispatcher, the
// statements of bilans.h shown and written to ~liste.txt; and the print of ~liste.txt.
#include "accounts/finans.h"
#include "accounts/parametrage.h"
#include "accounts/sortes.h"
#include "kernel/document.h"
#include "kernel/globals.h"
#include "kernel/messages.h"
#include "platform/error.h"
#include "platform/printhandoff.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/help.h"
#include "ui/twips.h"
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTextEdit>

namespace {

const QString ChoisissezType = QStringLiteral("CHOISISSEZ LE TYPE DE BILAN ->");
constexpr unsigned Blanc = 0xFFFFFF;

// The type list: what each item is about, and whether it asks for one record.
struct Type {
    Fichier fichier;
    bool unSeul;
};
constexpr Type Types[7] = {{Fichier::Finances, false}, {Fichier::Comptes, false},   {Fichier::Comptes, true},
                           {Fichier::Classes, false},  {Fichier::Classes, true},    {Fichier::Chapitres, false},
                           {Fichier::Chapitres, true}};

QString libelleType(const Type& t)
{
    if (t.fichier == Fichier::Finances)
        return QStringLiteral("Bilan général");
    return t.unSeul ? T(SorteDe(t.fichier).choixUn) : T(SorteDe(t.fichier).tous);
}

} // namespace

void Finans::construitBilans(QWidget* p)
{
    ordre = new QLabel(p);
    ordre->setObjectName(QStringLiteral("ordre"));
    ui::place(ordre, 180, 4470, 3075, 285);
    ordre->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ordre->setStyleSheet(QStringLiteral("color: rgb(192, 0, 0); font-weight: bold;"));
    ComboBil = new QComboBox(p);
    ComboBil->setObjectName(QStringLiteral("ComboBil"));
    ui::place(ComboBil, 3450, 4440, 3675, 315);
    ui::setTag(ComboBil, QStringLiteral("Choisissez le bilan à afficher."));
    Panel3D6 = new ui::Panel(p, QStringLiteral("Panel3D6"));
    ui::place(Panel3D6, 90, 540, 8925, 3855);
    AffBilTitre = new ui::Panel(Panel3D6, QStringLiteral("AffBilTitre"));
    // Tall enough for a line of its caption inside its border; it ends where AffBil begins.
    ui::place(AffBilTitre, 135, 60, 8655, 300);
    AffBil = new QTextEdit(Panel3D6);
    AffBil->setObjectName(QStringLiteral("AffBil"));
    ui::place(AffBil, 120, 360, 8685, 3315);
    AffBil->setReadOnly(true);
    AffBil->setAcceptRichText(false);
    AffBil->setFont(QFont(QStringLiteral("Courier New"), 8));
    Imp_Soldes = new QPushButton(p);
    Imp_Soldes->setObjectName(QStringLiteral("Imp_Soldes"));
    ui::place(Imp_Soldes, 7170, 4410, 855, 375);
    Imp_Soldes->setIcon(ui::standardIcon(this, QStyle::SP_FileIcon));
    ui::setTag(Imp_Soldes, QStringLiteral("Ce bouton imprime le dernier bilan affiché."));
    QuitteMod = new QPushButton(p);
    QuitteMod->setObjectName(QStringLiteral("QuitteMod"));
    ui::place(QuitteMod, 8100, 4410, 855, 375);
    QuitteMod->setIcon(ui::standardIcon(this, QStyle::SP_DialogCloseButton));
    ui::setTag(QuitteMod, QStringLiteral("Ce bouton vous ramène au module de départ."));
    handle(ComboBil, &QComboBox::activated, [this] { ComboBil_Click(); });
    handle(Imp_Soldes, &QPushButton::clicked, [this] { OuvreListeTexte(); });
    handle(QuitteMod, &QPushButton::clicked, [this] { QuitterModule(); });
    hoverHelp({ComboBil, Imp_Soldes, QuitteMod});
    ui::setKeyOrder({AffBil, ComboBil}, Imp_Soldes, {QuitteMod});
}

void Finans::OngletBilans()
{
    ModeBilan = 0;
    colore({AffBil, AffBilTitre, ComboBil}, Blanc);
    restaureTypes();
}

void Finans::restaureTypes()
{
    ComboBil->clear();
    for (const Type& t : Types)
        ComboBil->addItem(libelleType(t));
    ComboBil->setCurrentIndex(-1);
    ordre->setText(ChoisissezType);
    ModeBilan = 0;
}

void Finans::ComboBil_Click()
{
    // Each test reads the mode afresh: a one-record statement brings the type list back with
    // nothing picked, so the last test then does nothing.
    if (ModeBilan == 1)
        BilanCompte(ComboBil->currentIndex());
    if (ModeBilan == 2)
        BilanClasse(ComboBil->currentIndex());
    if (ModeBilan == 3)
        BilanChapitre(ComboBil->currentIndex());
    if (ModeBilan != 0)
        return;
    const int i = ComboBil->currentIndex();
    if (i < 0 || i >= 7)
        return;
    const Type& t = Types[i];
    colore({AffBil, AffBilTitre, ComboBil}, CouleurDe(t.fichier));
    if (t.fichier == Fichier::Finances)
        BilanGeneral();
    else if (t.unSeul)
        proposeNoms(t.fichier);
    else
        bilanTous(t.fichier);
}

void Finans::BilanGeneral()
{
    AffBilTitre->setCaption(QStringLiteral("Bilans général"));
    AffBil->clear();
    try {
        montreEtat(EtatGeneral(fichiers()));
    } catch (const plat::Error& e) {
        restaureTypes();
        AfficheErreur(e, ui::vbExclamation);
    }
}

void Finans::BilanTousComptes()
{
    bilanTous(Fichier::Comptes);
}

void Finans::BilanToutesClasses()
{
    bilanTous(Fichier::Classes);
}

void Finans::BilanTousChapitres()
{
    bilanTous(Fichier::Chapitres);
}

void Finans::ProposeComptes()
{
    proposeNoms(Fichier::Comptes);
}

void Finans::ProposeClasses()
{
    proposeNoms(Fichier::Classes);
}

void Finans::ProposeChapitres()
{
    proposeNoms(Fichier::Chapitres);
}

void Finans::BilanCompte(int p)
{
    bilanUn(Fichier::Comptes, p);
}

void Finans::BilanClasse(int p)
{
    bilanUn(Fichier::Classes, p);
}

void Finans::BilanChapitre(int p)
{
    bilanUn(Fichier::Chapitres, p);
}

void Finans::bilanTous(Fichier f)
{
    AffBilTitre->setCaption(T(SorteDe(f).titreTous));
    AffBil->clear();
    try {
        montreEtat(EtatTous(fichiers(), f));
    } catch (const plat::Error& e) {
        restaureTypes();
        AfficheErreur(e, ui::vbExclamation);
    }
}

void Finans::proposeNoms(Fichier f)
{
    ComboBil->clear();
    try {
        ComboBil->addItems(NomsDesFiches(fichiers(), f));
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
    }
    ComboBil->setCurrentIndex(-1);
    ordre->setText(T(SorteDe(f).invitationChoix));
    ModeBilan = f == Fichier::Comptes ? 1 : f == Fichier::Classes ? 2 : 3;
}

void Finans::bilanUn(Fichier f, int p)
{
    if (p < 0 || p >= ComboBil->count())
        return;
    QStringList noms;
    for (int i = 0; i < ComboBil->count(); ++i)
        noms << ComboBil->itemText(i);
    AffBil->clear();
    QByteArray contenu;
    try {
        contenu = fichiers().contenu(f);
    } catch (const plat::Error& e) {
        restaureTypes();
        AfficheErreur(e, ui::vbExclamation);
        return;
    }
    // The record of the name shown, wherever another program moved it since the names were
    // listed; one gone or not told from its twin is said and the names listed again.
    std::optional<Etat> etat;
    try {
        etat = EtatChoisi(contenu, f, LigneSurListe(noms, p), noms[p]);
    } catch (const plat::Error& e) {
        // Only the refusal of a twin can come here: nothing is lost, the user chooses again.
        AfficheErreur(e, ui::vbExclamation);
        proposeNoms(f);
        return;
    }
    if (!etat) {
        ListeChangee();
        proposeNoms(f);
        return;
    }
    montreEtat(*etat);
}

void Finans::montreEtat(const Etat& e)
{
    AffBilTitre->setCaption(e.titre);
    AffBil->setPlainText(e.ecran);
    restaureTypes();
    // The statement stays on screen when the file cannot be written; the print would hand
    // over an older document, so the user is told.
    try {
        EcritListeTexte(DossierDonnees, e.fichier);
    } catch (const plat::Error& err) {
        AfficheErreur(err, ui::vbExclamation);
    }
}

void Finans::OuvreListeTexte()
{
    try {
        plat::handOffDocument(DossierDonnees, FichierDocument(QStringLiteral("~liste.txt")));
    } catch (const plat::Error& e) {
        ui::MsgBox(QStringLiteral("Erreur n°") + vb::Str(e.number()) + QStringLiteral(" (") + e.description()
                       + QStringLiteral(") Retournez à l'application servant à imprimer -comme Write -(Alt+Echap "
                                        "plusieurs fois)\net fermez-le (Alt+F4) pour\npouvoir continuer..."),
                   ui::vbOKOnly);
    }
}
