/*
 * Shows one lookup list at a time out of four, each kept as a file of fixed-length records, and
 * lets the user append an entry or remove selected ones. A number from 2 to 5 picks a row of a
 * constant table, which supplies the file, record length, prompt and titles, so showing, adding
 * and deleting share one path. The current number lives in the host's BaseAffichee: AfficheBase
 * sets it, and the two other handlers read it and do nothing while it lies outside that range.
 * Both kinds of change run under the group's lock, then the list is read again from disk.
 */
#include "settings/ongletbases.h"
#include "kernel/globals.h"
#include "kernel/messages.h"
#include "kernel/saisiereprise.h"
#include "platform/error.h"
#include "platform/recordfile.h"
#include "settings/fichelibelle.h"
#include "settings/fichesbases.h"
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

// What differs between the bases, apart from the layout of their records. longueur is handed to
// the reader and to both write functions, so it must be the length of the record type that texte
// and the add handler use for the same base.
struct Base {
    const char* legende;  // NomCombo
    FichierBase fichier;
    int longueur;
    const char* invite;
    const char* titre;
    Liste liste;
};

// Indexed by BaseAffichee - 2.
const Base Bases[] = {
    {"Villes", "VILLE.INI", FicheVille::Length, "Entrez la nouvelle Ville", "Perlinor - Villes", Liste::Villes},
    {"Lieux dits", "LIEUX.INI", FicheLibelle::Length, "Entrez le nouveau lieu dit", "Perlinor - Lieux dits", Liste::LieuxDits},
    {"Rues", "RUE.INI", FicheLibelle::Length, "Entrez la nouvelle rue", "Perlinor - Rues", Liste::Rues},
    {"Médecins", "MEDECIN.INI", FicheMedecin::Length, "Entrez le nom du Nouveau Médecin",
     "Perlinor - Médecins", Liste::Medecins},
};
// A base number, not a table index: the doctors are Bases[3]. This base alone asks for a second
// field.
constexpr int Medecins = 5;

// Turns a base number into its row: 2 gives Bases[0] and 5 gives Bases[3]. Any other number gives
// null, which the callers test before they touch a file.
const Base* base(int numero)
{
    return numero >= 2 && numero <= 5 ? &Bases[numero - 2] : nullptr;
}

QString chemin(const char* nom)
{
    // Plain concatenation, so DossierDonnees must already end with its separator.
    return DossierDonnees + QString::fromUtf8(nom);
}

// The entry shown for a record: the text as stored (a doctor's name only).
QString texte(int numero, const QByteArray& rec)
{
    switch (numero) {
    case 2: return FicheVille::read(rec).ville;
    case Medecins: return FicheMedecin::read(rec).nom;
    default: return FicheLibelle::read(rec).texte;
    }
}

// A town, lieu-dit or street record holding the text.
QByteArray enregistrement(int numero, const QString& t)
{
    // Not meant for doctors: their record has two fields and Command2_Click builds it itself.
    return numero == 2 ? FicheVille{t}.write() : FicheLibelle{t}.write();
}

QPushButton* bouton(QWidget* parent, const char* nom, const QString& texte, const QString& tag, int l, int t)
{
    auto* b = new QPushButton(texte, parent);
    b->setObjectName(QString::fromUtf8(nom));
    ui::setTag(b, tag);
    ui::place(b, l, t, 1575, 375);
    return b;
}

} // namespace

OngletBases::OngletBases(HoteParametres& depart, QWidget* parent) : QWidget(parent), depart_(depart)
{
    Label2 = new QLabel(QStringLiteral("Bases possédant des données à modifier, ajouter ou supprimer."), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setWordWrap(true);
    ui::place(Label2, 120, 120, 1935, 735);
    Shape2 = new QFrame(this);
    Shape2->setObjectName(QStringLiteral("Shape2"));
    Shape2->setFrameShape(QFrame::Box);
    ui::setTag(Shape2, QStringLiteral("Les données des 5 bases indiquées peuvent être mises à jour ici."));
    ui::place(Shape2, 120, 960, 1935, 2415);
    Ovilles = bouton(Shape2, "Ovilles", QStringLiteral("Villes"), QStringLiteral("Base des \"villes\""), 180, 240);
    Olieux = bouton(Shape2, "Olieux", QStringLiteral("Lieux dits"), QStringLiteral("Base des \"lieux dits\""), 180, 780);
    Orues = bouton(Shape2, "Orues", QStringLiteral("Rues"), QStringLiteral("Base des données \"Rues\""), 180, 1320);
    Omedecins = bouton(Shape2, "Omedecins", QStringLiteral("Médecins"), QStringLiteral("Base des médecins"), 180, 1860);

    Panel3D11 = new ui::Panel(this, QStringLiteral("Panel3D11"));
    Panel3D11->setCaption(QStringLiteral("Sélectionnez les \"items\" à supprimer"));
    Panel3D11->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    ui::place(Panel3D11, 2280, 120, 4095, 735);
    NomCombo = new ui::Panel(Panel3D11, QStringLiteral("NomCombo"));
    ui::place(NomCombo, 60, 360, 3975, 315);
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ui::setTag(List1, QStringLiteral("List des items disponibles dans la base. Pour en supprimer, les sélectionner en "
                                     "cliquant dessus une fois et en appuyant sur supprimer."));
    ui::place(List1, 2280, 960, 4095, 3015);
    Command2 = bouton(this, "Command2", QStringLiteral("Ajouter"),
                      QStringLiteral("Pour ajouter des données à la base sélectionnée."), 2280, 4080);
    Command1 = bouton(this, "Command1", QStringLiteral("Supprimer"),
                      QStringLiteral("Pour supprimer des données à la base sélectionnée."), 4800, 4080);

    depart_.formulaire().hoverHelp({Shape2, Ovilles, Olieux, Orues, Omedecins, List1, Command2, Command1});
    // Pairs each button with the number base() expects. The handler copies n into itself because
    // it runs long after this array is gone.
    const std::pair<QPushButton*, int> boutons[] = {{Ovilles, 2}, {Olieux, 3}, {Orues, 4}, {Omedecins, Medecins}};
    for (const auto& [b, n] : boutons)
        depart_.formulaire().handle(b, &QPushButton::clicked, [this, n = n] { AfficheBase(n); });
    depart_.formulaire().handle(Command2, &QPushButton::clicked, [this] { Command2_Click(); });
    depart_.formulaire().handle(Command1, &QPushButton::clicked, [this] { Command1_Click(); });
}

void OngletBases::AfficheBase(int numero)
{
    const Base* b = base(numero);
    if (!b)
        return;
    // Set before the file is read, so a base that cannot be read is still the target of the next
    // add or delete.
    depart_.BaseAffichee = numero;
    NomCombo->setCaption(QString::fromUtf8(b->legende));
    QStringList lignes;
    QList<QByteArray> lus;
    try {
        plat::RecordReader f(plat::toRead(chemin(b->fichier.name())), b->longueur);
        const int n = f.count();
        // Records count from 1, and an empty file simply gives an empty list. Raw record and shown
        // text are added in the same turn, so one index means the same entry in both lists.
        for (int i = 1; i <= n; ++i) {
            lus << f.read(i);
            lignes << texte(numero, lus.last());
        }
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
    }
    // Reached after an error too: the list then holds the records read before it, or none if the
    // file did not open.
    RemplitListe(*List1, lignes, lus);
}

void OngletBases::Command2_Click()
{
    const int numero = depart_.BaseAffichee;
    const Base* b = base(numero);
    if (!b)
        return;
    const QString titre = QString::fromUtf8(b->titre);
    SaisieReprise reprise(QStringLiteral("ajouter à la base"), titre);
    // A doctor's name is only part of his record and is held to LongueurNom; for the other bases
    // the text may fill the whole record.
    const QString saisie = reprise.inputBox(QString::fromUtf8(b->invite), titre, {},
                                            {numero == Medecins ? FicheMedecin::LongueurNom : b->longueur});
    if (saisie.isEmpty())
        return;
    QByteArray rec;
    if (numero == Medecins) {
        QString adresse = reprise.inputBox(QStringLiteral("Entrez son adresse"), titre, {}, {FicheMedecin::LongueurAdresse});
        // Unlike an empty name, an empty address does not abandon the entry.
        if (adresse.isEmpty())
            adresse = QStringLiteral("n.c.");
        rec = FicheMedecin{saisie, adresse}.write();
    } else {
        rec = enregistrement(numero, saisie);
    }
    // The record is complete before the lock is requested, so no prompt stays open while other
    // programs wait for the files.
    DitEcriture(reprise.issue(plat::writeUnder<GroupeBases>(DossierDonnees, [&](const VerrouBases& verrou) {
        AjouteEntreeBase(verrou, b->fichier, b->longueur, rec);
    })));
    AfficheBase(numero);
}

void OngletBases::Command1_Click()
{
    const int numero = depart_.BaseAffichee;
    const Base* b = base(numero);
    if (!b)
        return;
    // The entries chosen as they were shown, address included, found again in the base as it is.
    QList<Choisi> choisis;
    // Index i below serves for the rows and for these records alike, so both must be taken from
    // the list before it is refilled.
    const QList<QByteArray> affiches = EnregistrementsMontres(*List1);
    for (int i = 0; i < List1->count(); ++i) {
        if (List1->item(i)->isSelected())
            choisis.append(EnregistrementAffiche(b->liste, affiches, i, List1->item(i)->text().trimmed()));
    }
    DitEcriture(plat::writeUnder<GroupeBases>(DossierDonnees, [&](const VerrouBases& verrou) {
        return RetireEntreesBase(verrou, b->fichier, b->longueur, choisis);
    }));
    // Done whatever the outcome, so the list shows the file as it now is.
    AfficheBase(numero);
}
