// The fields of eleves that the pupils' documents and exports read, for the plain passes of the
// benchmarks, and the empty dBASE IV borrower file the program folder holds.
#pragma once
#include "db/dbf.h"
#include "exchange/external/lignesexport.h"
#include <QStringList>

// The fields the sheets read.
inline const QStringList ChampsFiche = {QStringLiteral("Nom"),
                                 QStringLiteral("Prénom"),
                                 QStringLiteral("Ordre"),
                                 QStringLiteral("text3"),
                                 QStringLiteral("inscript"),
                                 QStringLiteral("Sexe"),
                                 QStringLiteral("Nationalité"),
                                 QStringLiteral("Naissance"),
                                 QStringLiteral("Lieu"),
                                 QStringLiteral("département"),
                                 QStringLiteral("Type_Responsable"),
                                 QStringLiteral("Nom_Responsable"),
                                 QStringLiteral("text4"),
                                 QStringLiteral("électeur"),
                                 QStringLiteral("Num_rue"),
                                 QStringLiteral("adresse"),
                                 QStringLiteral("rue"),
                                 QStringLiteral("Code_Postal"),
                                 QStringLiteral("Ville"),
                                 QStringLiteral("Téléphone"),
                                 QStringLiteral("fratrie"),
                                 QStringLiteral("NP"),
                                 QStringLiteral("NM"),
                                 QStringLiteral("TravPère"),
                                 QStringLiteral("TravMère"),
                                 QStringLiteral("Contact_urgence"),
                                 QStringLiteral("Téléphone_urgence"),
                                 QStringLiteral("Médecin"),
                                 QStringLiteral("AdMéd"),
                                 QStringLiteral("Cantine"),
                                 QStringLiteral("Ramassage"),
                                 QStringLiteral("GarderieM"),
                                 QStringLiteral("GarderieS"),
                                 QStringLiteral("Etude"),
                                 QStringLiteral("cours"),
                                 QStringLiteral("Enseignant"),
                                 QStringLiteral("Classe"),
                                 QStringLiteral("Vitesse"),
                                 QStringLiteral("Scolarité"),
                                 QStringLiteral("Assurance"),
                                 QStringLiteral("Contrat"),
                                 QStringLiteral("Nourrice"),
                                 QStringLiteral("Accompt"),
                                 QStringLiteral("ProfPere"),
                                 QStringLiteral("NumPere"),
                                 QStringLiteral("ProfMere"),
                                 QStringLiteral("NumMere"),
                                 QStringLiteral("Observ"),
                                 QStringLiteral("Champ1"),
                                 QStringLiteral("Champ2"),
                                 QStringLiteral("Champ3"),
                                 QStringLiteral("Champ4")};

// The fields of the printed list's 28 columns.
inline const QStringList ChampsListe = {QStringLiteral("Ordre"),
                                 QStringLiteral("Nom"),
                                 QStringLiteral("Prénom"),
                                 QStringLiteral("Sexe"),
                                 QStringLiteral("text3"),
                                 QStringLiteral("Naissance"),
                                 QStringLiteral("Lieu"),
                                 QStringLiteral("département"),
                                 QStringLiteral("Nationalité"),
                                 QStringLiteral("Classe"),
                                 QStringLiteral("Enseignant"),
                                 QStringLiteral("cours"),
                                 QStringLiteral("Vitesse"),
                                 QStringLiteral("Cantine"),
                                 QStringLiteral("GarderieM"),
                                 QStringLiteral("GarderieS"),
                                 QStringLiteral("Ramassage"),
                                 QStringLiteral("Assurance"),
                                 QStringLiteral("Contrat"),
                                 QStringLiteral("Type_Responsable"),
                                 QStringLiteral("Nom_Responsable"),
                                 QStringLiteral("text4"),
                                 QStringLiteral("électeur"),
                                 QStringLiteral("Num_rue"),
                                 QStringLiteral("adresse"),
                                 QStringLiteral("rue"),
                                 QStringLiteral("Code_Postal"),
                                 QStringLiteral("Ville"),
                                 QStringLiteral("Téléphone"),
                                 QStringLiteral("Contact_urgence"),
                                 QStringLiteral("Téléphone_urgence"),
                                 QStringLiteral("Médecin"),
                                 QStringLiteral("Retard_scol")};

// The fields of the text export's columns, every one chosen.
inline QStringList ChampsExport()
{
    // Builds a new list on each call from the export's own column table, so a column added,
    // removed or moved there shows here without a second list to keep in step. A caller that needs
    // the names repeatedly should keep the result outside its timed loop, or the building is
    // measured with the rest.
    QStringList fields;
    // The columns are taken in the table's order, and that order carries over to the names. The
    // reference is valid for the whole loop even if the call returns a temporary, since the range
    // is kept alive until the loop ends.
    for (const ColonneExport& c : ColonnesExport()) {
        // Added without a test, so every column yields at least one entry. Nothing removes
        // duplicates either: a field used by two columns appears twice in the list.
        fields << c.champ;
        // A column can draw on two fields, and the second goes right behind the first. An empty
        // second name means there is none; adding it anyway would put a nameless field into
        // whatever is built from the list.
        if (!c.champ2.isEmpty())
            fields << c.champ2;
    }
    // The length is the number of columns plus the number of those with a second field: three
    // columns of which one has two fields give four names. A position in this list is therefore
    // not a column number.
    return fields;
}

// The fields of the library program's borrower files: dBASE III, then dBASE IV.
inline const QStringList ChampsBcdi = {QStringLiteral("Nom"),     QStringLiteral("Prénom"),      QStringLiteral("Classe"),
                                QStringLiteral("Num_rue"), QStringLiteral("adresse"),     QStringLiteral("rue"),
                                QStringLiteral("Code_Postal"), QStringLiteral("Ville")};
// The eight shared fields keep positions 0 to 7, with Téléphone at 8 and Enseignant at 9. The
// addition makes a new list and leaves ChampsBcdi as it was. This definition must stay below that
// of ChampsBcdi, whose value it reads while being initialized. A field added there enters both
// lists and moves the last two along.
inline const QStringList ChampsBcdi2 = ChampsBcdi + QStringList{QStringLiteral("Téléphone"), QStringLiteral("Enseignant")};

// WBCDI2.D~F: the dBASE IV table of the borrowers, without records.
inline QByteArray modeleBcdi2()
{
    // Each pair is a column's name and its width in characters, in the order of the table. The
    // names keep to the ten characters that a dBASE field name allows, which EMPRUNTE_M,
    // CODEPOST_M and IDENTIFI_M use up entirely. The widths add up to 206, so a record takes 207
    // bytes with its deletion mark. There are seven columns against the ten names of ChampsBcdi2,
    // so the two cannot be matched by position. The bytes are returned by value and do not depend
    // on the temporary table.
    return db::dbf::Table({{"EMPRUNTE_M", 65}, {"CLASSE_M", 20}, {"ADRESSE_M", 65}, {"CODEPOST_M", 6},
                           {"VILLE_M", 20}, {"TEL_M", 14}, {"IDENTIFI_M", 16}},
                          0x03, 0x03)
        .bytes(true);
}
