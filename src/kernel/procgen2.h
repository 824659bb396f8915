#pragma once
// General procedures shared by the modules: the pupil's progress category and the small
// text helpers (RTF accents, typed amounts, separated lines, a file's base name).
#include <QString>
#include <array>
#include <QVariant>
#include <QtGlobal>

// Category of a pupil's birth year against the level followed, for the school year
// AnneeScolaire: "Standard", "1 an d'avance", "2 ans d'avance", "1 an de retard",
// "2 ans de retard", "ens. spéc." or "". The birth date is a QDate/QDateTime, a text that
// reads as a date, or null (empty QVariant or invalid date); anything else raises
// plat::Error 13. The level is compared exactly: callers trim it.
QString CalculVitesse(const QVariant& naissance, const QString& niveau);

// The fifteen lower-case French accented letters as RTF escapes (é → \'e9); every other
// character, capitals and RTF's own specials included, is copied unchanged.
QString AccentsRtf(const QString& texte);
// Whether AccentsRtf escapes c, and the escape it writes for it (é → \'e9), for a writer
// that escapes straight into its bytes.
bool AccentRtf(QChar c);
std::array<char, 4> CodeAccentRtf(QChar c);

// A typed amount cleaned for conversion under French settings: digits, "-" and "," kept,
// "." turned into ",", everything else dropped. The result is not checked.
QString NettoieSomme(const QString& valeur);
QString NettoieSomme(double valeur);
// No arguments, no result, no effect: what a command that does nothing calls.
inline void ProcedureVide() {}

// The last ";", "," or tab of the line, or "" when it holds none.
QString TrouveSeparateur(const QString& ligne);

// 1 + the number of ";", "," and tab characters of the line, whatever the real separator.
// Raises plat::Error 6 past the 16-bit range.
qint16 NombreChamps(const QString& ligne);

// Field n (from 1) of the line split on the separator, double quotes removed; " " for an
// empty or missing field.
QString ExtraitChamp(const QString& separateur, const int& n, const QString& ligne);

// The base name of a chosen file: its characters up to the first ".", each "\" or ":"
// starting it again. "C:\Modeles\Lettre.rtf" gives "Lettre"; a folder whose name holds a "."
// gives that folder's beginning ("C:\Mes.Modeles\Lettre.rtf" gives "Mes").
QString BaseDuFichier(const QString& chemin);
