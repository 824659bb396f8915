#pragma once
// The field-choice files of the data folder: affiche.ini (the list view's columns),
// export.ini (the text exports) and impress1.ini (the printed list). One record each,
// record 1 of a 98-byte random-access file: 49 signed 16-bit flags, index 0 to 48,
// 1 = the pupil field of that index is chosen.
#include "platform/steplock.h"
#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <array>

struct TableChamps {                  // affiche.ini, export.ini, impress1.ini
    static constexpr int Length = 98;
    static constexpr int Nombre = 49; // flags, index 0 to 48
    std::array<qint16, Nombre> drapeaux{};

    // A shorter record (enrolpad writes 94 bytes, without the two e-mail flags) reads its
    // missing flags as 0.
    static TableChamps read(const QByteArray& rec);
    QByteArray write() const;

    qint16& operator[](int i) { return drapeaux.at(size_t(i)); }
    qint16 operator[](int i) const { return drapeaux.at(size_t(i)); }
    bool operator==(const TableChamps&) const = default;

    // The choice a new display file starts with: "Nom" and "Prénom".
    static TableChamps parDefaut();
    // Flag 25 as the chooser saves it: the sum of flags 1 to 24 and 26 to 45 (the e-mail
    // flags 47 and 48 are not counted).
    qint16 compte() const;
};

// The indexes of the chooser's check boxes; 0, 25 (the count) and 46 name no field.
namespace champ {
enum Index : int {
    Nom = 1, Prenom = 2, Sexe = 3, Naissance = 4, Lieu = 5, Departement = 6, Nationalite = 7,
    Niveau = 8, Enseignant = 9, Cours = 10, Cantine = 11, Ramassage = 12, GarderieMatin = 13,
    GarderieSoir = 14, Responsable = 15, Adresse = 16, Telephone = 17, Urgence = 18,
    Assurance = 19, Contrat = 20, Electeur = 21, Ville = 22, Medecin = 23, Retard = 24,
    Compte = 25, Divers1 = 26, Ordre = 27, LieuDit = 28, TravailPere = 29, TravailMere = 30,
    Nourrice = 31, Accompagnateur = 32, Divers2 = 33, Divers3 = 34, Divers4 = 35,
    Terminaison = 36, TermResponsable = 37, ProfPere = 38, ProfMere = 39, CodePere = 40,
    CodeMere = 41, Etude = 42, NomPere = 43, NomMere = 44, AgeNiveau = 45,
    MailEleve = 47, MailResponsable = 48,
};
} // namespace champ

// The flags a program keeps in the field-choice files it shares with the other. perlin2001
// has the 49 of the record; enrolpad the first 47 (94 bytes), without the two e-mail flags:
// it reads at most 94 bytes (a shorter file reads as 0), writes bytes 0 to 93 in place and
// leaves what follows them, and its loaders copy and test flags 1 to 45 only.
struct JeuDrapeaux {
    int nombre;        // flags of the record: 49 or 47
    int dernier;       // the last flag the loaders copy into ChampsChoisis: 48 or 45
    int octets() const { return 2 * nombre; }
    bool courriels() const { return dernier >= champ::MailResponsable; }
    bool operator==(const JeuDrapeaux&) const = default;
    static JeuDrapeaux complet();          // perlin2001
    static JeuDrapeaux preinscriptions();  // enrolpad
};

// Whether a display choice lets the list be built: one of flags 1 to jeu.dernier at 1, the
// count (flag 25) included.
bool ChoisitUnChamp(const TableChamps& t, const JeuDrapeaux& jeu);

// Full paths in the data folder (DossierDonnees).
QString FichierAffiche();     // affiche.ini
QString FichierExport();      // export.ini
QString FichierImpress1();    // impress1.ini

// Record 1 of a field-choice file, the flags of `jeu` (the others 0). Raises plat::Error (53
// when the file is missing).
TableChamps LitTableChamps(const QString& winPath, const JeuDrapeaux& jeu = JeuDrapeaux::complet());
// The lock of the three field-choice files (".perlinor-champs" in the data folder).
struct GroupeChamps {
    static constexpr char step[] = "champs";
    static constexpr char what[] = "les choix de champs des listes";
    static constexpr const char* files[] = {"affiche.ini", "export.ini", "impress1.ini"};
};
using VerrouChamps = plat::GroupLock<GroupeChamps>;
using FichierChamps = plat::GroupFile<GroupeChamps>;

// Writes the flags of `jeu` of t at the head of the file; whatever follows them in the file as
// it is now is kept. The file is rewritten whole through a temporary file, so a failed write
// keeps its former content.
void EcritTableChamps(const VerrouChamps& verrou, FichierChamps fichier, const TableChamps& t,
                      const JeuDrapeaux& jeu = JeuDrapeaux::complet());
// A missing file of the data folder created holding `creation`, under its lock and only while it
// is still missing (another program's first file is kept). true when created.
bool CreeTableChamps(FichierChamps fichier, const TableChamps& creation,
                     const JeuDrapeaux& jeu = JeuDrapeaux::complet());
// Record 1 of the data folder's file; a missing file is first created holding `creation`.
TableChamps ChargeTableChamps(FichierChamps fichier, const TableChamps& creation,
                              const JeuDrapeaux& jeu = JeuDrapeaux::complet());
