/*
 * Shows a set of pupil fields as check boxes, reads their ticks from the field file of the current
 * mode and writes them back. A static table chosen from the JeuDrapeaux gives the boxes and their
 * places, and Cases then finds them by flag index. Form_Load reads the free captions, then Cadre
 * loads the file into the mode's working copy, the boxes and the global ChampsChoisis.
 * SauveParametres goes the other way, from boxes to copy to file. Reading follows
 * ModeOuvertureChamps and saving ModeSauvegardeChamps, so both must name the same mode for the
 * loaded copy to be the one saved.
 */
#include "settings/paramt.h"
#include "kernel/globals.h"
#include "kernel/messages.h"
#include "platform/error.h"
#include "platform/files.h"
#include "settings/parascol.h"
#include "ui/dialogs.h"
#include "ui/forms.h"
#include "ui/twips.h"
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <iterator>

namespace {

// One check box: the flag it shows, its name, its caption ("" for a free field, captioned from
// parascol.ini) and its place in the frame, in twips.
struct Case {
    // Flag index in TableChamps, and the box's slot in Cases; the order of the rows in a table has
    // no bearing on it.
    int index;
    const char* nom;
    const char* legende;
    int gauche, haut, largeur, hauteur;
};

struct Rectangle {
    int gauche, haut, largeur, hauteur;
};

// The chooser of one field set: its boxes, its note and its two buttons.
struct Disposition {
    // Points into one of the constant tables below, which last as long as the program; nothing is
    // owned here.
    const Case* cases;
    size_t nombre;
    Rectangle label32, annuler, valider;
    // A free field's label made of blanks gives "Divers n" (perlin2001 shows the blanks).
    bool diversBlancs;
};

// perlin2001: 46 boxes in three columns of rows, "Terminaison" and "Term. Resp." beside
// "Sexe" and "Responsable".
const Case CasesCompletes[] = {
    {champ::Ordre, "A_Ordre", "N° d'Ordre", 120, 300, 2535, 270},
    {champ::Nom, "A_nom", "Nom", 120, 570, 2535, 270},
    {champ::Prenom, "A_prénom", "Prénom", 120, 840, 2535, 270},
    {champ::Sexe, "A_sexe", "Sexe", 120, 1110, 1215, 270},
    {champ::MailEleve, "A_mail_enf", "E-mail élève", 120, 1380, 2535, 270},
    {champ::Naissance, "A_naissance", "Date de naissance", 120, 1650, 2535, 270},
    {champ::Lieu, "A_lieu", "Lieu de naissance", 120, 1920, 2535, 270},
    {champ::Departement, "A_département", "Département", 120, 2190, 2535, 270},
    {champ::Nationalite, "A_nationalité", "Nationalité", 120, 2460, 2535, 270},
    {champ::Niveau, "A_niveau", "Niveau suivi", 120, 2730, 2535, 270},
    {champ::Enseignant, "A_enseignant", "Enseignant", 120, 3000, 2535, 270},
    {champ::Cours, "A_cours", "Nom de la classe", 120, 3270, 2535, 270},
    {champ::Cantine, "A_cantine", "Mange à la cantine", 120, 3540, 2535, 270},
    {champ::Ramassage, "A_ramassage", "Prend le Ramassage", 120, 3810, 2535, 270},
    {champ::Etude, "A_etude", "Reste à l'étude", 120, 4080, 2535, 270},
    {champ::GarderieMatin, "A_garderiem", "Reste à la garderie du matin", 2760, 300, 2655, 270},
    {champ::GarderieSoir, "A_garderies", "Reste à la garderie du soir", 2760, 570, 2655, 270},
    {champ::Responsable, "A_responsable", "Responsable", 2760, 840, 1335, 270},
    {champ::Adresse, "A_adresse", "N°+Rue", 2760, 1110, 2655, 270},
    {champ::LieuDit, "A_Lieudit", "Lieu dit", 2760, 1380, 2655, 270},
    {champ::Ville, "A_ville", "Code Postal + Ville", 2760, 1650, 2655, 270},
    {champ::Urgence, "A_urgence", "Contact en cas d'urgence + tél.", 2760, 1920, 2655, 270},
    {champ::NomPere, "A_nompere", "Nom du Père", 2760, 2190, 2655, 270},
    {champ::NomMere, "A_Nommere", "Nom de la Mère", 2760, 2460, 2655, 270},
    {champ::TravailPere, "A_travpère", "Tél. Travail du père", 2760, 2730, 2655, 270},
    {champ::TravailMere, "A_travmère", "Tél. Travail de la mère", 2760, 3000, 2655, 270},
    {champ::ProfPere, "A_profpere", "Prof. père", 2760, 3270, 2655, 270},
    {champ::ProfMere, "A_profmere", "Prof. mère", 2760, 3540, 2655, 270},
    {champ::CodePere, "A_numpere", "Code Père", 2760, 3810, 2655, 270},
    {champ::CodeMere, "A_nummere", "Code Mère", 2760, 4080, 2655, 270},
    {champ::MailResponsable, "A_mail_resp", "E-mail responsable", 5520, 300, 2535, 270},
    {champ::Assurance, "A_assurance", "Assurance", 5520, 570, 2535, 270},
    {champ::Contrat, "A_contrat", "Contrat", 5520, 840, 2535, 270},
    {champ::Electeur, "A_électeur", "Electeur", 5520, 1110, 2535, 270},
    {champ::Telephone, "A_téléphone", "Téléphone", 5520, 1380, 2535, 270},
    {champ::Medecin, "A_médecin", "Médecin traitant", 5520, 1650, 2535, 270},
    {champ::Retard, "A_retard", "Retard scolaire", 5520, 1920, 2535, 270},
    {champ::AgeNiveau, "A_Ageniv", "Age/Niveau", 5520, 2190, 2535, 270},
    {champ::Accompagnateur, "A_accompt", "Accompagnateur", 5520, 2460, 2535, 270},
    {champ::Nourrice, "A_nourrice", "Nourrice", 5520, 2730, 2535, 270},
    {champ::Divers1, "A_Divers1", "", 5520, 3000, 2535, 270},
    {champ::Divers2, "A_divers2", "", 5520, 3270, 2535, 270},
    {champ::Divers3, "A_divers3", "", 5520, 3540, 2535, 270},
    {champ::Divers4, "A_divers4", "", 5520, 3810, 2535, 270},
    {champ::Terminaison, "A_ter", "Terminaison", 1380, 1110, 1275, 270},
    {champ::TermResponsable, "A_Ter_Resp", "Term. Resp.", 4140, 840, 1275, 270},
};

// enrolpad: 44 boxes, without the e-mails.
const Case CasesPreinscriptions[] = {
    {champ::Nom, "A_nom", "Nom", 240, 480, 1212, 252},
    {champ::Prenom, "A_prénom", "Prénom", 240, 780, 1092, 252},
    {champ::Sexe, "A_sexe", "Sexe", 240, 1080, 705, 255}, // clear of "Terminaison" beside it
    {champ::Naissance, "A_naissance", "Date de naissance", 240, 1380, 1932, 252},
    {champ::Lieu, "A_lieu", "Lieu de naissance", 240, 1680, 1932, 252},
    {champ::Departement, "A_département", "Département", 240, 1980, 1812, 252},
    {champ::Nationalite, "A_nationalité", "Nationalité", 240, 2280, 1692, 252},
    {champ::Niveau, "A_niveau", "Niveau suivi", 240, 2580, 1332, 252},
    {champ::Enseignant, "A_enseignant", "Enseignant", 240, 2880, 2172, 252},
    {champ::Cours, "A_cours", "Nom de la classe", 240, 3180, 1812, 252},
    {champ::Cantine, "A_cantine", "Mange à la cantine", 240, 3480, 2055, 255},
    {champ::Ramassage, "A_ramassage", "Prend le Ramassage", 240, 3780, 2172, 252},
    {champ::GarderieMatin, "A_garderiem", "Reste à la garderie du matin", 2400, 180, 3012, 252},
    {champ::GarderieSoir, "A_garderies", "Reste à la garderie du soir", 2400, 480, 2652, 252},
    {champ::Responsable, "A_responsable", "Responsable", 2400, 750, 1275, 255},
    {champ::Adresse, "A_adresse", "N°+Rue", 2400, 1020, 2655, 255},
    {champ::Telephone, "A_téléphone", "Téléphone", 5700, 960, 1692, 252},
    {champ::Urgence, "A_urgence", "Contact en cas d'urgence + tél.", 2400, 1920, 3135, 255},
    {champ::Assurance, "A_assurance", "Assurance", 5700, 180, 1932, 252},
    {champ::Contrat, "A_contrat", "Contrat", 5700, 420, 1452, 252},
    {champ::Electeur, "A_électeur", "Electeur", 5700, 660, 1812, 252},
    {champ::Ville, "A_ville", "Code Postal + Ville", 2400, 1620, 2772, 252},
    {champ::Medecin, "A_médecin", "Médecin traitant", 5700, 1260, 1932, 252},
    {champ::Retard, "A_retard", "Retard scolaire", 5700, 1560, 1932, 252},
    {champ::Divers1, "A_Divers1", "", 5700, 2760, 2235, 315},
    {champ::Ordre, "A_Ordre", "N° d'Ordre", 240, 195, 1212, 252},
    {champ::LieuDit, "A_Lieudit", "Lieu dit", 2400, 1320, 2772, 252},
    {champ::TravailPere, "A_travpère", "Tél. Travail du père", 2400, 2820, 1932, 252},
    {champ::TravailMere, "A_travmère", "Tél. Travail de la mère", 2400, 3120, 1932, 252},
    {champ::Nourrice, "A_nourrice", "Nourrice", 5700, 2460, 1932, 252},
    {champ::Accompagnateur, "A_accompt", "Accompagnateur", 5700, 2160, 1932, 252},
    {champ::Divers2, "A_divers2", "", 5700, 3060, 2235, 315},
    {champ::Divers3, "A_divers3", "", 5700, 3360, 2235, 315},
    {champ::Divers4, "A_divers4", "", 5700, 3660, 2235, 255},
    {champ::Terminaison, "A_ter", "Terminaison", 960, 1080, 1215, 255},
    {champ::TermResponsable, "A_Ter_Resp", "Term. Resp.", 3780, 720, 1455, 315},
    {champ::ProfPere, "A_profpere", "Prof. père", 2400, 3420, 1932, 252},
    {champ::ProfMere, "A_profmere", "Prof. mère", 2400, 3720, 1932, 252},
    {champ::CodePere, "A_numpere", "Code Père", 2400, 4020, 1155, 255},
    {champ::CodeMere, "A_nummere", "Code Mère", 2400, 4320, 1155, 255},
    {champ::Etude, "A_etude", "Reste à l'étude", 240, 4080, 1635, 255},
    {champ::NomPere, "A_nompere", "Nom du Père", 2400, 2220, 1932, 252},
    {champ::NomMere, "A_Nommere", "Nom de la Mère", 2400, 2520, 1932, 252},
    {champ::AgeNiveau, "A_Ageniv", "Age/Niveau", 5700, 1860, 1932, 252},
};

// The fifteen rows of 270 end at 4080 + 270 = 4350, so the note starts at 4440 and the buttons at
// 4920, ending at 5295 within the frame's height of 5412. std::size follows the table when a row
// is added.
const Disposition Complete = {CasesCompletes, std::size(CasesCompletes), {120, 4440, 7935, 435},
                              {1800, 4920, 1815, 375}, {4560, 4920, 1815, 375}, false};
// The lowest box, "Code Mère", ends at 4320 + 255 = 4575, above the note. The buttons stand to the
// right of the note, which ends at 240 + 4935 = 5175.
const Disposition Preinscriptions = {CasesPreinscriptions, std::size(CasesPreinscriptions), {240, 4680, 4935, 495},
                                     {5280, 4740, 975, 375}, {6240, 4740, 975, 375}, true};

// The presence of the e-mail fields alone decides the layout, and with it the treatment of blank
// labels.
const Disposition& disposition(const JeuDrapeaux& jeu)
{
    return jeu.courriels() ? Complete : Preinscriptions;
}

// Size of the frame in twips, shared by both layouts: a box or button placed beyond it would be
// cut off.
constexpr int Largeur = 8172;
constexpr int Hauteur = 5412;
// Flag index of free field i + 1, which ties the four captions, counted from 0, to their boxes.
// Both tables must contain these four flags, since LitLibellesDivers uses their boxes without a
// null test.
const int DiversIndex[] = {champ::Divers1, champ::Divers2, champ::Divers3, champ::Divers4};

} // namespace

// Only builds the widgets; no file is read before Form_Load. jeu is copied into jeu_, so the
// caller's object need not outlive the call.
Paramt::Paramt(const JeuDrapeaux& jeu) : ui::Form(QStringLiteral("Paramt")), jeu_(jeu)
{
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowState(Qt::WindowMaximized);
    auto* centre = new QWidget(this);
    setCentralWidget(centre);
    paramaffiche = new QGroupBox(QStringLiteral("Paramètres pour l'Affichage des champs"), centre);
    paramaffiche->setObjectName(QStringLiteral("paramaffiche"));
    // Stays hidden until Cadre has placed it and tried to read the ticks, so that empty boxes are
    // not seen first.
    paramaffiche->hide();

    const Disposition& d = disposition(jeu_);
    for (size_t i = 0; i < d.nombre; ++i) {
        const Case& c = d.cases[i];
        auto* b = new QCheckBox(QString::fromUtf8(c.legende), paramaffiche);
        b->setObjectName(QString::fromUtf8(c.nom));
        ui::place(b, c.gauche, c.haut, c.largeur, c.hauteur);
        // Flags without a row keep their null pointer, for example the two e-mails in the shorter
        // layout. Loops over Cases must therefore test the pointer.
        Cases[size_t(c.index)] = b;
    }
    Label32 = new QLabel(QStringLiteral("Cliquez sur les cases des champs que vous désirez voir afficher ou imprimer. Si "
                                        "l'option est validée, une croix est inscrite dans la case."),
                         paramaffiche);
    Label32->setObjectName(QStringLiteral("Label32"));
    Label32->setWordWrap(true);
    ui::place(Label32, d.label32.gauche, d.label32.haut, d.label32.largeur, d.label32.hauteur);
    A_annuler = new QPushButton(QStringLiteral("Annuler"), paramaffiche);
    A_annuler->setObjectName(QStringLiteral("A_annuler"));
    ui::place(A_annuler, d.annuler.gauche, d.annuler.haut, d.annuler.largeur, d.annuler.hauteur);
    A_valider = new QPushButton(QStringLiteral("Sauver"), paramaffiche);
    A_valider->setObjectName(QStringLiteral("A_valider"));
    ui::place(A_valider, d.valider.gauche, d.valider.haut, d.valider.largeur, d.valider.hauteur);
    handle(A_annuler, &QPushButton::clicked, [this] { A_annuler_Click(); });
    handle(A_valider, &QPushButton::clicked, [this] { A_valider_Click(); });
}

// Modes count from 1 and the array from 0: 1 gives modes_[0], 3 gives modes_[2], while 0 and 4
// give null. Callers must test the result; null means there is nothing to read or write.
Paramt::Mode* Paramt::mode(int numero)
{
    return numero >= 1 && numero <= int(modes_.size()) ? &modes_[size_t(numero - 1)] : nullptr;
}

// Captions and ticks are in place before the window is shown, and the window is shown before the
// pupils' form is unloaded, so the screen is not left without a form in between.
void Paramt::Form_Load()
{
    LitLibellesDivers();
    show();
    ui::Forms::unload(QStringLiteral("directio"));
}

void Paramt::LitLibellesDivers()
{
    std::array<QString, 4> legendes;
    // With diversBlancs a label of three blanks in the second free field becomes "Divers 2";
    // without it the blanks are shown as they stand, and only an empty label is replaced.
    try {
        legendes = LegendesDivers(FichierParascol(), disposition(jeu_).diversBlancs);
    } catch (const plat::Error& e) {
        // The file is named; its captions give way to the default ones and the chooser goes on.
        AfficheErreur(e, ui::vbExclamation);
        // legendes is assigned only when the whole read succeeds, so after a failure the four
        // captions are set together and never mix file and default.
        for (int i = 0; i < 4; ++i)
            legendes[size_t(i)] = QStringLiteral("Divers %1").arg(i + 1);
    }
    for (int i = 0; i < 4; ++i)
        Cases[size_t(DiversIndex[i])]->setText(legendes[size_t(i)]);
    // Also reached after a failed read of the captions, since the ticks come from another file.
    Cadre(ModeOuvertureChamps);
}

// With a mode outside 1 to 3 nothing happens, and the frame keeps the hidden state the constructor
// gave it.
void Paramt::Cadre(int numero)
{
    Mode* m = mode(numero);
    if (!m)
        return;
    // Centred across by its real width, but down the screen as if it were 7000 high, which sets it
    // above the middle: on a screen 9000 twips high the top is at 1000, where Hauteur would give
    // 1794.
    ui::place(paramaffiche, qRound((ui::screenWidth() - Largeur) / 2.0), qRound((ui::screenHeight() - 7000) / 2.0),
              Largeur, Hauteur);
    try {
        // The default table, except for entry 0, which is carried over from the working copy.
        TableChamps creation = TableChamps::parDefaut();
        creation[0] = m->copie[0];
        // Assigned only once the load has succeeded: on an error the copy, the boxes and
        // ChampsChoisis keep what they held before.
        m->copie = ChargeTableChamps(m->fichier, creation, jeu_);
        // Only the value 1 gives a tick. An entry of 2 would show unticked and be saved as 0.
        for (int i = 0; i < TableChamps::Nombre; ++i) {
            if (Cases[size_t(i)])
                Cases[size_t(i)]->setChecked(m->copie[i] == 1);
        }
        // Takes the flags from the table and not from the boxes, so those without a box are passed
        // on too. Entry 0 is left alone, and jeu_.dernier bounds the copy.
        for (int i = 1; i <= jeu_.dernier; ++i)
            ChampsChoisis[size_t(i)] = m->copie[i];
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
    }
    // Outside the try block, so that the chooser and its "Annuler" button can be used even when
    // the file could not be read.
    paramaffiche->show();
}

// Does nothing when ModeSauvegardeChamps names no mode, as after a cancel.
void Paramt::SauveParametres()
{
    Mode* m = mode(ModeSauvegardeChamps);
    if (!m)
        return;
    // Flags without a box keep the value in the working copy, so a save does not wipe settings
    // this layout cannot show.
    for (int i = 0; i < TableChamps::Nombre; ++i) {
        if (Cases[size_t(i)])
            m->copie[i] = Cases[size_t(i)]->isChecked() ? 1 : 0;
    }
    // Counted after the flags have been copied and before the write; earlier, the stored count
    // would be that of the previous ticks.
    m->copie[champ::Compte] = m->copie.compte();
    // A failure keeps the file's former content; the pupils' form comes back all the same.
    DitEcriture(plat::writeUnder<GroupeChamps>(DossierDonnees, [&](const VerrouChamps& verrou) {
        // Runs with the lock of the field files in DossierDonnees, which writeUnder hands over as
        // verrou. The copy already holds the new ticks at this point, whether or not the write
        // succeeds.
        EcritTableChamps(verrou, m->fichier, m->copie, jeu_);
    }));
}

void Paramt::A_valider_Click()
{
    SauveParametres();
    ui::Forms::load(QStringLiteral("directio"));
}

// Resetting the mode means a later SauveParametres finds no mode and writes nothing until the
// global is set again. The ticks are simply not copied anywhere.
void Paramt::A_annuler_Click()
{
    ModeSauvegardeChamps = 0;
    ui::Forms::load(QStringLiteral("directio"));
}

void EnregistreFormulaireParamt(const JeuDrapeaux& jeu)
{
    // jeu is captured by value because the factory runs later, when the reference, perhaps to a
    // default argument, may no longer be valid.
    ui::Forms::registerForm(QStringLiteral("Paramt"), [jeu] { return new Paramt(jeu); });
}
