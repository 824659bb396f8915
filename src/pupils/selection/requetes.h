#pragma once
// The typed-query builder of the selection and sort panel: the field labels, operators and
// conditions of its three boxes and the text each appends to ClauseSelection, the values
// asked in input boxes, and the rule of "Requête terminée".
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// The labels of the free fields Champ1 to Champ4.
using LibellesChamps = std::array<QString, 4>;
// Records 8 to 11 of parascol.ini (Windows path), trimmed, "Divers 1" to "Divers 4" for a
// blank or missing one. A missing file is not created. Raises plat::Error.
LibellesChamps LitLibellesChamps(const QString& cheminParascol);

// A field of ChampsRequete: its label and the text it appends (" NOM" ...).
struct ChampRequete {
    QString libelle;
    QString texte;
    bool date = false;      // completed by an operator and a date asked in input boxes
    bool numerique = false; // its value goes in without quotes (Département)
};
// The 34 fields in list order: 30 fixed labels, then the four free fields.
QList<ChampRequete> ChampsRequete(const LibellesChamps& libres);
// The first field, in list order, whose label equals the text trimmed of blanks; -1 for none.
int TrouveChampRequete(const QList<ChampRequete>& champs, const QString& texte);

// The items of OpérateursRequete and ConditionsRequete, and the text an item appends
// (trailing blanks of the item ignored); a null QString when the text is no item.
QStringList OperateursRequete();
QString TexteOperateur(const QString& item);
QStringList ConditionsRequete();
QString TexteCondition(const QString& item);

// The text "Autre Condition" appends for an answer: a blank and the answer between double
// quotes, its own double quotes doubled; for a numeric field a blank and the answer trimmed,
// only when it is a whole number (nothing otherwise).
std::optional<QString> TexteAutreCondition(const QString& reponse, bool numerique);

// The date step: the operator answered must be =, <, >, <=, >= or <> (blanks trimmed).
bool OperateurDateValide(const QString& operateur);
// The column's text, the operator trimmed and " datevalue(" with the date quoted (its double
// quotes doubled) and ")": " NAISSANCE> datevalue("12/05/1986")".
QString TexteConditionDate(const QString& colonne, const QString& operateur, const QString& date);

// "Requête terminée" on ClauseSelection and ClausePrecedente, given the text of the query
// box: an empty box selects every pupil on the roll; otherwise the clause is trimmed and,
// unless it already ends with " AND Sélection<>2", replaced by the box's text (trailing
// blanks removed) followed by " AND Sélection<>2".
void TermineRequete(QString& clause, QString& precedente, const QString& affichage);
