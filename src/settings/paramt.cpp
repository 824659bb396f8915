#include "settings/paramt.h"
#include "frame/globals.h"
#include "frame/messages.h"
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

namespace {

struct Case {
    int index;
    const char* nom;
    const char* legende; // "" for the free fields, captioned from parascol.ini
};

// The three columns, top to bottom; a second box of the same row stands on its right.
const Case Gauche[] = {
    {champ::Ordre, "A_Ordre", "N° d'Ordre"}, {champ::Nom, "A_nom", "Nom"}, {champ::Prenom, "A_prénom", "Prénom"},
    {champ::Sexe, "A_sexe", "Sexe"}, {champ::MailEleve, "A_mail_enf", "E-mail élève"},
    {champ::Naissance, "A_naissance", "Date de naissance"}, {champ::Lieu, "A_lieu", "Lieu de naissance"},
    {champ::Departement, "A_département", "Département"}, {champ::Nationalite, "A_nationalité", "Nationalité"},
    {champ::Niveau, "A_niveau", "Niveau suivi"}, {champ::Enseignant, "A_enseignant", "Enseignant"},
    {champ::Cours, "A_cours", "Nom de la classe"}, {champ::Cantine, "A_cantine", "Mange à la cantine"},
    {champ::Ramassage, "A_ramassage", "Prend le Ramassage"}, {champ::Etude, "A_etude", "Reste à l'étude"},
};
const Case Milieu[] = {
    {champ::GarderieMatin, "A_garderiem", "Reste à la garderie du matin"},
    {champ::GarderieSoir, "A_garderies", "Reste à la garderie du soir"},
    {champ::Responsable, "A_responsable", "Responsable"}, {champ::Adresse, "A_adresse", "N°+Rue"},
    {champ::LieuDit, "A_Lieudit", "Lieu dit"}, {champ::Ville, "A_ville", "Code Postal + Ville"},
    {champ::Urgence, "A_urgence", "Contact en cas d'urgence + tél."}, {champ::NomPere, "A_nompere", "Nom du Père"},
    {champ::NomMere, "A_Nommere", "Nom de la Mère"}, {champ::TravailPere, "A_travpère", "Tél. Travail du père"},
    {champ::TravailMere, "A_travmère", "Tél. Travail de la mère"}, {champ::ProfPere, "A_profpere", "Prof. père"},
    {champ::ProfMere, "A_profmere", "Prof. mère"}, {champ::CodePere, "A_numpere", "Code Père"},
    {champ::CodeMere, "A_nummere", "Code Mère"},
};
const Case Droite[] = {
    {champ::MailResponsable, "A_mail_resp", "E-mail responsable"}, {champ::Assurance, "A_assurance", "Assurance"},
    {champ::Contrat, "A_contrat", "Contrat"}, {champ::Electeur, "A_électeur", "Electeur"},
    {champ::Telephone, "A_téléphone", "Téléphone"}, {champ::Medecin, "A_médecin", "Médecin traitant"},
    {champ::Retard, "A_retard", "Retard scolaire"}, {champ::AgeNiveau, "A_Ageniv", "Age/Niveau"},
    {champ::Accompagnateur, "A_accompt", "Accompagnateur"}, {champ::Nourrice, "A_nourrice", "Nourrice"},
    {champ::Divers1, "A_Divers1", ""}, {champ::Divers2, "A_divers2", ""}, {champ::Divers3, "A_divers3", ""},
    {champ::Divers4, "A_divers4", ""},
};
// Beside Sexe and Responsable.
const Case ADroite[] = {
    {champ::Terminaison, "A_ter", "Terminaison"},
    {champ::TermResponsable, "A_Ter_Resp", "Term. Resp."},
};

constexpr int Largeur = 8172;
constexpr int Hauteur = 5412;
constexpr int Ligne = 270;
const int DiversIndex[] = {champ::Divers1, champ::Divers2, champ::Divers3, champ::Divers4};

} // namespace

Paramt::Paramt() : ui::Form(QStringLiteral("Paramt"))
{
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowState(Qt::WindowMaximized);
    auto* centre = new QWidget(this);
    setCentralWidget(centre);
    paramaffiche = new QGroupBox(QStringLiteral("Paramètres pour l'Affichage des champs"), centre);
    paramaffiche->setObjectName(QStringLiteral("paramaffiche"));
    paramaffiche->hide();

    auto ajoute = [this](const Case& c, int gauche, int rang, int largeur) {
        auto* b = new QCheckBox(QString::fromUtf8(c.legende), paramaffiche);
        b->setObjectName(QString::fromUtf8(c.nom));
        ui::place(b, gauche, 300 + rang * Ligne, largeur, Ligne);
        Cases[size_t(c.index)] = b;
    };
    int rang = 0;
    for (const Case& c : Gauche)
        ajoute(c, 120, rang++, c.index == champ::Sexe ? 1215 : 2535);
    rang = 0;
    for (const Case& c : Milieu)
        ajoute(c, 2760, rang++, c.index == champ::Responsable ? 1335 : 2655);
    rang = 0;
    for (const Case& c : Droite)
        ajoute(c, 5520, rang++, 2535);
    ajoute(ADroite[0], 1380, 3, 1275);
    ajoute(ADroite[1], 4140, 2, 1275);

    Label32 = new QLabel(QStringLiteral("Cliquez sur les cases des champs que vous désirez voir afficher ou imprimer. Si "
                                        "l'option est validée, une croix est inscrite dans la case."),
                         paramaffiche);
    Label32->setObjectName(QStringLiteral("Label32"));
    Label32->setWordWrap(true);
    ui::place(Label32, 120, 4440, 7935, 435);
    A_annuler = new QPushButton(QStringLiteral("Annuler"), paramaffiche);
    A_annuler->setObjectName(QStringLiteral("A_annuler"));
    ui::place(A_annuler, 1800, 4920, 1815, 375);
    A_valider = new QPushButton(QStringLiteral("Sauver"), paramaffiche);
    A_valider->setObjectName(QStringLiteral("A_valider"));
    ui::place(A_valider, 4560, 4920, 1815, 375);
    handle(A_annuler, &QPushButton::clicked, [this] { A_annuler_Click(); });
    handle(A_valider, &QPushButton::clicked, [this] { A_valider_Click(); });
}

Paramt::Mode* Paramt::mode(int numero)
{
    return numero >= 1 && numero <= int(modes_.size()) ? &modes_[size_t(numero - 1)] : nullptr;
}

void Paramt::Form_Load()
{
    LitLibellesDivers();
    show();
    ui::Forms::unload(QStringLiteral("directio"));
}

void Paramt::LitLibellesDivers()
{
    std::array<QString, 4> legendes;
    try {
        legendes = LegendesDivers(FichierParascol());
    } catch (const plat::Error&) {
        // captions that cannot be read give way to the default ones; the chooser goes on
        for (int i = 0; i < 4; ++i)
            legendes[size_t(i)] = QStringLiteral("Divers %1").arg(i + 1);
    }
    for (int i = 0; i < 4; ++i)
        Cases[size_t(DiversIndex[i])]->setText(legendes[size_t(i)]);
    Cadre(ModeOuvertureChamps);
}

void Paramt::Cadre(int numero)
{
    Mode* m = mode(numero);
    if (!m)
        return;
    ui::place(paramaffiche, qRound((ui::screenWidth() - Largeur) / 2.0), qRound((ui::screenHeight() - 7000) / 2.0),
              Largeur, Hauteur);
    try {
        const QString fichier = m->fichier();
        if (!plat::fileExists(fichier)) {
            TableChamps t = TableChamps::parDefaut();
            t[0] = m->copie[0];
            EcritTableChamps(fichier, t);
        }
        m->copie = LitTableChamps(fichier);
        for (int i = 0; i < TableChamps::Nombre; ++i) {
            if (Cases[size_t(i)])
                Cases[size_t(i)]->setChecked(m->copie[i] == 1);
        }
        for (int i = 1; i < TableChamps::Nombre; ++i)
            ChampsChoisis[size_t(i)] = m->copie[i];
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
    }
    paramaffiche->show();
}

void Paramt::SauveParametres()
{
    Mode* m = mode(ModeSauvegardeChamps);
    if (!m)
        return;
    for (int i = 0; i < TableChamps::Nombre; ++i) {
        if (Cases[size_t(i)])
            m->copie[i] = Cases[size_t(i)]->isChecked() ? 1 : 0;
    }
    m->copie[champ::Compte] = m->copie.compte();
    try {
        EcritTableChamps(m->fichier(), m->copie);
    } catch (const plat::Error& e) {
        // The file keeps its former content; the pupils' form comes back all the same.
        AfficheErreur(e, ui::vbExclamation);
    }
}

void Paramt::A_valider_Click()
{
    SauveParametres();
    ui::Forms::load(QStringLiteral("directio"));
}

void Paramt::A_annuler_Click()
{
    ModeSauvegardeChamps = 0;
    ui::Forms::load(QStringLiteral("directio"));
}

void EnregistreFormulaireParamt()
{
    ui::Forms::registerForm(QStringLiteral("Paramt"), [] { return new Paramt(); });
}
