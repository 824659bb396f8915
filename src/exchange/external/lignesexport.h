#pragma once
// The export field choice (export.ini) and the ";"-separated export line and header built
// from it. The columns come in the list view's order and read its fields; their value rules
// and header labels are the export's own.
#include "settings/colonneseleves.h"
#include "settings/fieldchoice.h"
#include "settings/parascol.h"
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVariant>
#include <vector>

namespace db {
class Recordset;
}

// Loads record 1 of export.ini into tableExport and entries 1 to jeu.dernier (48, or 45 for
// enrolpad) of ChampsChoisis (the others untouched). A missing file is first created with no
// field chosen; a short record reads as zeros. Raises plat::Error.
void ChargeChampsExport(TableChamps& tableExport, const JeuDrapeaux& jeu = JeuDrapeaux::complet());

enum class GenreExport {
    Texte,       // trimmed (or as stored); one blank when Null or empty
    Naissance,   // dd/mm/yyyy after 30/12/1899, else one blank
    Nombre,      // the sign's blank and the number; one blank when Null
    OuiNon,      // "oui" / "non" (Null: "non")
    Responsable, // civility and name
    Rue,         // number and "rue : " street
    LieuDit,     // trimmed, or nothing
    Ville,       // postal code and town
    Urgence,     // contact and telephone
};

struct ColonneExport {
    int index;           // the flag of TableChamps that chooses it
    GenreExport genre;
    QString titre;       // the header label; empty for a free field (its parascol.ini label)
    QString champ;
    QString champ2;
    int divers = -1;     // free field 0 .. 3
};

// perlin2001's 46 columns; enrolpad's 44, without the two e-mail columns.
const std::vector<ColonneExport>& ColonnesExport(bool courriels = true);
// Whether the choice takes one of these columns: without one, every line would be empty.
bool ChoisitUneColonne(const std::vector<ColonneExport>& colonnes, const ChoixChamps& choix);

// Builds the lines of one recordset: the chosen columns and the positions of their fields are
// found once. Without rogne the text values are written as stored, blanks around them kept.
class ConstructeurLigne {
public:
    ConstructeurLigne(const db::Recordset& rs, const std::vector<ColonneExport>& colonnes,
                      const ChoixChamps& choix, bool rogne = true);
    // LigneExport: the current record's line into `ligne`, emptied first. A failed read
    // (3265 for an unknown field, 3021 without a current record) is raised with `ligne` as
    // far as it was built.
    void LigneExport(QString& ligne) const;
    // The same line as Windows-1252 bytes and its CR LF, after those already in `octets`.
    void LigneExport(QByteArray& octets) const;

private:
    template <class Sortie>
    void ecrit(Sortie& ligne) const;
    struct Choisie {
        const ColonneExport* colonne;
        int champ;
        int champ2;
    };
    const db::Recordset& rs_;
    std::vector<Choisie> choisies_;
    bool rogne_;
};

// EnteteExport: the labels of the chosen columns joined by ";", free fields under `divers`.
QString EnteteExport(const std::vector<ColonneExport>& colonnes, const ChoixChamps& choix,
                     const TitresDivers& divers);
