#pragma once
// The catalogue's articles as the lists show them, and the record sources the selections and
// sorts give the article data control.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// A stock count in the lists: the number with its sign place, then zeros put in front of the
// text without its blank up to five characters ("0007", "000-5"); a count of five digits or
// more is written whole ("12345"), a count with no value as 0.
QString FormateNombre(const QVariant& nombre);
// The count a list tests: no value counts as 0.
long long ValeurNombre(const QVariant& nombre);

// An article's row in the grid (four cells: reference 10, name 40, class 25 and two blanks,
// count and four blanks, each padded by its trimmed length) and its line in ~liste.txt (cut to
// 10, 40 and 25, no padding, separated by tabs).
QStringList CellulesArticle(const QVariant& reference, const QVariant& fourniture, const QVariant& classification,
                            const QVariant& nombre);
QString LigneArticle(const QVariant& reference, const QVariant& fourniture, const QVariant& classification,
                     const QVariant& nombre);

// The heading over the grid: "Référence", "Fourniture", "Classification" and "Nombre en
// réserve" at characters 0, 22, 71 and 105.
QString EnteteListeArticles();

// The class selection: the value as a quoted literal, an apostrophe written twice.
QString SourceClasse(const QString& valeur);
// The selections by a typed pattern: the query, the answer bound as its one parameter.
inline const QString SourceReference = QStringLiteral("select * from fournit1 where référence like ?");
inline const QString SourceNom = QStringLiteral("select * from fournit1 where fourniture like ?");
inline const QString SourceFournisseur = QStringLiteral("select * from fournit1 where fournisseur like ?");
// The selection by quantity, from the two bounds as the questions hold them (" 5").
QString SourceQuantite(const QString& minimum, const QString& maximum);
// A quantity answer: the number it begins with, as text with its sign place; nothing when it
// is below 0 or above 9999 (or too large to read).
std::optional<QString> BorneQuantite(const QString& reponse);
