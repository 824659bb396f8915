#pragma once
// The school library program's borrower files, built whole from the selection walked from its
// first pupil: WBCDI.DBF (dBASE III, its accented letters in the DOS code page), WBCDI2.DBF
// (dBASE IV, appended to a copy of the shipped empty table) and WBCDI3.XML.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringView>

namespace db {
class Recordset;
}

// The dBASE data control's binding: the folder holding the tables and the table's name.
struct LiaisonDbf {
    QString DatabaseName;
    QString RecordSource;
};

// Text to bytes: Ç ü é â ä à ç ê ë è ï î É ô ö û ù to their code-page-437/850 bytes, every
// other character to its Windows-1252 byte ("?" outside it).
QByteArray AnsiVersOem(const QString& texte);

// The XML value: & < > as entity references, ISO-8859-1 characters as their byte, any other as a
// decimal character reference, the control characters XML forbids left out.
QByteArray TexteXml(QStringView texte);

// The files' bytes; each walks the selection from its first pupil (nothing for an empty one).
QByteArray FichierBcdi(db::Recordset& rs);
// modele: the shipped empty table's bytes; the count and the date of the day rewritten.
// Raises plat::Error 3343 when modele is not a table.
QByteArray FichierBcdi2(db::Recordset& rs, const QByteArray& modele, const QDate& aujourdhui);
QByteArray FichierBcdi3(db::Recordset& rs);
