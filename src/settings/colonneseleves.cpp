/*
 * Holds the one table that fixes the order of the pupil columns, and offers it in two forms:
 * Table() gives the full rows, with title, kind and width data, and OrdreColonnes() a shorter copy
 * with the flag index and the fields to read. A row's place in the table is its place in the
 * output, while its index only names the flag that chooses it, so moving a row changes the order
 * without changing the choice. Rows with a word or label but a single field need nullptr in the
 * champ2 position, or the word would be taken for a second field.
 */
#include "settings/colonneseleves.h"
#include "settings/fieldchoice.h"

namespace colonneseleves {

namespace {

// The list's order, which is not the chooser's.
const Colonne Liste[] = {
    {champ::Ordre, "N° Ordre", Genre::Valeur, "Ordre"},
    {champ::Nom, "Nom", Genre::Valeur, "Nom"},
    {champ::Prenom, "Prénom", Genre::Valeur, "Prénom"},
    {champ::Sexe, "Sexe", Genre::Valeur, "Sexe"},
    {champ::Terminaison, "Term.", Genre::Valeur, "Ter_élève"},
    {champ::MailEleve, "E-mail élève", Genre::Valeur, "text3"},
    {champ::Naissance, "Date Naiss", Genre::Date, "Naissance"},
    {champ::Lieu, "Lieu", Genre::Valeur, "Lieu"},
    {champ::Departement, "Dépt", Genre::Nombre, "département"},
    {champ::Nationalite, "Nationalité", Genre::ValeurCourte, "Nationalité"},
    {champ::Niveau, "Niv.", Genre::ValeurCourte, "Classe"},
    {champ::Enseignant, "Enseig.", Genre::ValeurCourte, "Enseignant"},
    {champ::Cours, "Classe", Genre::ValeurCourte, "cours"},
    {champ::AgeNiveau, "Age/Niv", Genre::ValeurCourte, "Vitesse"},
    {champ::Cantine, "Cantine", Genre::Mot, "Cantine", nullptr, "Cantine", 7},
    {champ::GarderieMatin, "Gard. Matin", Genre::Mot, "GarderieM", nullptr, "garderie du matin", 14},
    {champ::GarderieSoir, "Gard. Soir", Genre::Mot, "GarderieS", nullptr, "garderie du soir", 16},
    {champ::Etude, "Etude du soir", Genre::Mot, "Etude", nullptr, "Etude", 16},
    {champ::Ramassage, "Ramassage", Genre::Mot, "Ramassage", nullptr, "Prend le ramassage", 16},
    {champ::Assurance, "Assur.", Genre::ValeurCourte, "Assurance"},
    {champ::Contrat, "Contrat", Genre::ValeurCourte, "Contrat"},
    {champ::Responsable, "Responsable", Genre::Responsable, "Type_Responsable", "Nom_Responsable"},
    {champ::TermResponsable, "Ter.R.", Genre::Valeur, "Ter_Responsable"},
    {champ::MailResponsable, "E-mail Responsable", Genre::Valeur, "text4"},
    {champ::Electeur, "Electeur", Genre::Mot, "électeur", nullptr, "Electeur", 9},
    {champ::Adresse, "Adresse", Genre::Adresse, "Num_rue", "adresse"},
    {champ::LieuDit, "Lieu dit", Genre::LieuDit, "rue"},
    {champ::Ville, "Ville", Genre::Ville, "Code_Postal", "Ville"},
    {champ::Telephone, "Téléphone", Genre::ValeurTexte, "Téléphone"},
    {champ::Urgence, "Urgence", Genre::Urgence, "Contact_urgence", "Téléphone_urgence"},
    {champ::Medecin, "Médecin", Genre::ValeurTexte, "Médecin"},
    {champ::Retard, "Retard Scolaire", Genre::Mot, "Retard_scol", nullptr, "a un retard scolaire", 22},
    {champ::NomPere, "Nom Père", Genre::ValeurCourte, "NP"},
    {champ::NomMere, "Nom Mère", Genre::ValeurCourte, "NM"},
    {champ::ProfPere, "Profession père", Genre::ValeurTexte, "ProfPere"},
    {champ::CodePere, "Code père", Genre::ValeurTexte, "NumPere"},
    {champ::TravailPere, "Travail père", Genre::ValeurTexte, "TravPère"},
    {champ::ProfMere, "Profession mère", Genre::ValeurTexte, "ProfMere"},
    {champ::CodeMere, "Code mère", Genre::ValeurTexte, "NumMere"},
    {champ::TravailMere, "Travail mère", Genre::ValeurTexte, "TravMère"},
    {champ::Nourrice, "Nourrice", Genre::ValeurTexte, "Nourrice"},
    {champ::Accompagnateur, "Accompagnateur", Genre::ValeurTexte, "Accompt"},
    {champ::Divers1, nullptr, Genre::Divers, "Champ1", nullptr, "0"},
    {champ::Divers2, nullptr, Genre::Divers, "Champ2", nullptr, "1"},
    {champ::Divers3, nullptr, Genre::Divers, "Champ3", nullptr, "2"},
    {champ::Divers4, nullptr, Genre::Divers, "Champ4", nullptr, "3"},
};

} // namespace

// The span looks straight at the static array, so it stays valid for the whole run and costs no
// copy.
std::span<const Colonne> Table()
{
    return Liste;
}

} // namespace colonneseleves

using colonneseleves::Colonne;
using colonneseleves::Genre;
using colonneseleves::Table;

const std::vector<ChampsColonne>& OrdreColonnes()
{
    // Built at the first call and kept, so the returned reference stays valid and later calls do
    // no conversion. C++ guarantees that this initialisation runs once, even with several threads.
    static const std::vector<ChampsColonne> ordre = [] {
        std::vector<ChampsColonne> o;
        // The address row gives "Num_rue" and "adresse" with divers -1; the "Champ3" row gives an
        // empty champ2 and, from its label "2", divers 2. mot is read only for Genre::Divers, as
        // it is null in many other rows: a new Divers row must therefore carry a digit there.
        for (const Colonne& c : Table())
            o.push_back({c.index, QString::fromUtf8(c.champ), c.champ2 ? QString::fromUtf8(c.champ2) : QString(),
                         c.genre == Genre::Divers ? c.mot[0] - '0' : -1});
        return o;
    }();
    return ordre;
}
