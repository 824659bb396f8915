/*
 * Builds the panel in which one teacher is typed in, and turns its boxes into a FicheEnseignant
 * and back. videPourNouveau or montre fills the boxes and then keeps in rempli_ the bytes of the
 * record they would give; change compares these with the bytes they give now. saisie is the one
 * path from boxes to record, used for the snapshot, the comparison and the save alike. Flags are
 * numbered from 1 here, so loops over Drapeaux start at 1 and slot 0 stays null.
 */
#include "settings/panneauensei.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/twips.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString SansClasse = QStringLiteral("Sans classe");
// Counted from 1 like Drapeaux: the row "TD" has index 22 in DrapeauxEnseignant, hence 23. Moving
// rows of that table means changing this number too.
constexpr int PositionTitulaireDefinitif = 23;

// The flags by position: object name and caption. The levels 1 to 11 and 25 in the left
// column, the duties 12 to 24 in the right one.
const char* const DrapeauxEnseignant[FicheEnseignant::NombreDrapeaux][2] = {
    {"tps", "TPS"}, {"ps", "PS"}, {"MS", "MS"}, {"gs", "GS"}, {"CP", "CP"}, {"CE1", "CE1"},
    {"CE2", "CE2"}, {"CM1", "CM1"}, {"CM2", "CM2"}, {"adapt", "Adaptation"}, {"perf", "Perf./CLIS"},
    {"Zil", "Zil"}, {"BGC", "Brig. Congés"}, {"BGS", "Brig. Stages"}, {"Ensp", "Ens. Spéc."},
    {"Psy", "Psyc. Scol."}, {"AED", "Aide Educat."}, {"Autre", "Adjoint"}, {"PE", "Prof. Ecole"},
    {"Direct", "Direction"}, {"dech", "Décharge direction"}, {"mitps", "Mi-temps"},
    {"TD", "Nommé T. Définitif"}, {"tit", "Titulaire de la classe"}, {"clin", "Initiation (CLIN)"},
};

// The label belongs to its parent, which deletes it. The width of 2415 from 120 ends at 2535, just
// before the boxes that start at 2580.
QLabel* etiquette(QWidget* parent, const QString& texte, int haut)
{
    auto* l = new QLabel(texte, parent);
    ui::place(l, 120, haut, 2415, 255);
    return l;
}

} // namespace

PanneauEnseignant::PanneauEnseignant(QWidget* parent)
    : ui::Panel(parent, QStringLiteral("PanneauEnsei"))
{
    etiquette(this, QStringLiteral("Nom de l'enseignant"), 150);
    NomEns = new QLineEdit(this);
    NomEns->setObjectName(QStringLiteral("NomEns"));
    ui::place(NomEns, 2580, 120, 2655, 315);
    etiquette(this, QStringLiteral("Prénom de l'enseignant"), 570);
    PrenomEns = new QLineEdit(this);
    PrenomEns->setObjectName(QStringLiteral("PrénomEns"));
    ui::place(PrenomEns, 2580, 540, 2655, 315);
    // Each box takes no more than its field holds.
    ui::holdToLength(NomEns, FicheEnseignant::LongueurNom);
    ui::holdToLength(PrenomEns, FicheEnseignant::LongueurPrenom);
    etiquette(this, QStringLiteral("Nom de la classe (par ex: CE1B)"), 990);
    NomClasse = new QComboBox(this);
    NomClasse->setObjectName(QStringLiteral("NomClasse"));
    NomClasse->setEditable(true);
    // Enter in the box must not add the typed class to the list, which comes from remplitClasses
    // alone.
    NomClasse->setInsertPolicy(QComboBox::NoInsert);
    NomClasse->setEditText(SansClasse);
    ui::holdToLength(NomClasse, FicheEnseignant::LongueurClasse);
    ui::place(NomClasse, 2580, 960, 2655, 315);
    Label17 = new QLabel(QStringLiteral("Niveau(x) de sa classe et caractéristiques professionnelles"), this);
    Label17->setObjectName(QStringLiteral("Label17"));
    ui::place(Label17, 120, 1410, 5115, 255);

    // Each column counts its own rows, as the positions do not follow the columns. Flag 25 is the
    // twelfth on the left (rank 11, top 1740 + 11 * 255 = 4545); flag 24 is the thirteenth on the
    // right (top 4800, foot 5055), which still clears the buttons at 5220.
    int gauche = 0, droite = 0;
    for (int k = 1; k <= FicheEnseignant::NombreDrapeaux; ++k) {
        auto* c = new QCheckBox(QString::fromUtf8(DrapeauxEnseignant[k - 1][1]), this);
        c->setObjectName(QString::fromUtf8(DrapeauxEnseignant[k - 1][0]));
        const bool niveau = k <= 11 || k == 25;
        const int rang = niveau ? gauche++ : droite++;
        ui::place(c, niveau ? 240 : 2700, 1740 + rang * 255, niveau ? 2355 : 2535, 255);
        Drapeaux[size_t(k)] = c;
    }

    Sauver_ = new QPushButton(QStringLiteral("Sauver"), this);
    Sauver_->setObjectName(QStringLiteral("Sauver_"));
    ui::place(Sauver_, 600, 5220, 1815, 435);
    Annuler_ = new QPushButton(QStringLiteral("Annuler"), this);
    Annuler_->setObjectName(QStringLiteral("Annuler_"));
    ui::place(Annuler_, 2940, 5220, 1815, 435);
    // Tab reads the left column to its foot (the last flag stands there) before the right one.
    QList<QWidget*> boites{NomEns, PrenomEns, NomClasse};
    for (int k = 1; k <= FicheEnseignant::NombreDrapeaux; ++k)
        if (k <= 11 || k == 25)
            boites << Drapeaux[size_t(k)];
    for (int k = 12; k <= 24; ++k)
        boites << Drapeaux[size_t(k)];
    ui::setKeyOrder(boites, Sauver_, {Annuler_});
    // Enter on "Annuler" asks before what was typed is dropped; a click drops it at once.
    ui::guardDrop(Annuler_, [this] { return change(); });
    hide();
}

void PanneauEnseignant::videPourNouveau()
{
    NomEns->clear();
    PrenomEns->clear();
    NomClasse->setEditText(SansClasse);
    ui::holdToLength(NomClasse, FicheEnseignant::LongueurClasse);
    for (int k = 1; k <= FicheEnseignant::NombreDrapeaux; ++k)
        Drapeaux[size_t(k)]->setChecked(k == PositionTitulaireDefinitif);
    // Taken last, once the boxes hold their starting values; taken earlier, change would report an
    // untouched panel as modified.
    rempli_ = saisie().write();
}

void PanneauEnseignant::remplitClasses(const QStringList& noms)
{
    // Emptying an editable combo box clears its text, and the first item added to an empty one
    // becomes current, so the text is set aside and put back.
    const QString texte = NomClasse->currentText();
    NomClasse->clear();
    NomClasse->addItems(noms);
    NomClasse->setEditText(texte);
}

void PanneauEnseignant::montre(const FicheEnseignant& fiche)
{
    ui::showRecordText(NomEns, fiche.nom, FicheEnseignant::LongueurNom);
    ui::showRecordText(PrenomEns, fiche.prenom, FicheEnseignant::LongueurPrenom);
    ui::showRecordText(NomClasse, fiche.classe, FicheEnseignant::LongueurClasse);
    for (int k = 1; k <= FicheEnseignant::NombreDrapeaux; ++k)
        Drapeaux[size_t(k)]->setChecked(fiche.drapeau(k));
    // Read back from the boxes and not from fiche: a stored record that saisie would write
    // differently does not count as changed as soon as it is shown.
    rempli_ = saisie().write();
}

FicheEnseignant PanneauEnseignant::saisie() const
{
    // coches counts from 0 and Drapeaux from 1, so flag 23 goes to coches[22].
    std::array<bool, FicheEnseignant::NombreDrapeaux> coches{};
    for (int k = 1; k <= FicheEnseignant::NombreDrapeaux; ++k)
        coches[size_t(k - 1)] = Drapeaux[size_t(k)]->isChecked();
    return FicheEnseignant::saisie(NomEns->text(), PrenomEns->text(), NomClasse->currentText(), coches);
}

// Compares contents and keeps no trace of keystrokes: a box ticked and then unticked again leaves
// the panel unchanged.
bool PanneauEnseignant::change() const
{
    return saisie().write() != rempli_;
}
