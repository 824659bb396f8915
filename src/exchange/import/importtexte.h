#pragma once
// The import of pupils from a separated text file made by another program: the file's shape,
// the saved filters of filtres.ini or the mapping of its columns by hand, then the
// conversion of every line into a new pupils' database of the data folder, which may be
// handed at once to the record-by-record import. Line breaks of its messages are CR alone.
#include "exchange/import/filtreimport.h"
#include <QString>
#include <array>
#include <optional>

// The shape of a text file, from a pass over its lines: separator and field count of the
// last line. Lines end as plat::TextReader::LineEnds::CarriageReturn says.
struct FormeTexte {
    int lignes = 0;
    QString separateur;
    int champs = 0;
};
FormeTexte MesureTexte(const QString& chemin);

QString NomDuSeparateur(const QString& separateur);
QString ResumeTexte(const FormeTexte& forme);
// The 33 labels of the importable fields and "-0- Si aucune correspondance", one a line.
QString ListeChampsImportables();

// The separator and the column of each importable field 1 to 33 (entry 0 unused).
struct FiltreCourant {
    QString separateur;
    std::array<qint16, FiltreImport::Champs + 1> colonnes{};
};

// The saved filters of the data folder's filtres.ini whose separator and field count are
// those of the file: their numbers, and the list the choice shows.
struct FiltresCompatibles {
    int nombre = 0;   // records of filtres.ini
    QString liste;    // " 2 - <title>" and a CR per compatible filter
    bool vide() const { return liste.isEmpty(); }
};
FiltresCompatibles ChercheFiltres(const FormeTexte& forme);
// The choice of a saved filter: nullopt for 0 (the mapping by hand). A number naming no
// record is asked again; an answer that is not a number raises 13.
std::optional<FiltreCourant> ChoisitFiltre(const FiltresCompatibles& filtres);
// The mapping by hand of each column of the first line; the separator is the file's.
FiltreCourant AssocieChamps(const QString& chemin, const FormeTexte& forme);
// The question whether to save the mapping, the title asked, the record appended.
void ProposeEnregistrement(const QString& chemin, const FormeTexte& forme, const FiltreCourant& filtre);

// The conversion into DossierDonnees & base name & ".MDB", its end message and the hand-off. A
// database already of that name is replaced only once the user has said so ("Non" the default).
// Raises plat::Error after committing the rows stored before the failure.
void ConvertitTexte(const QString& chemin, const FiltreCourant& filtre);

// The whole import, every failure told by the general message.
void ImportTexte();
