#pragma once
// Values of Jet's field types as they are stored in SQLite and handed to the code:
// dates as ISO text, Yes/No as -1/0, currency as below.
#include "db/schema/schema.h"
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace db::detail {

// The declared type of a column, read back from the database file. Variant is a column this
// layer did not create (a computed column, a type it does not know): values by storage class.
enum class Kind { Text, Memo, Byte, Integer, Long, Single, Double, Currency, DateTime, YesNo, Counter, Variant };

Kind kindOf(schema::FieldType t);
bool isTextKind(Kind k);
// Declared SQLite type of a field ("TEXT(30)", "YESNO"...), the inverse of parseDeclaredType.
QString declaredType(schema::FieldType t, int size);
// Kind and size of a declared type; unknown names fall back on SQLite's affinity rules.
Kind parseDeclaredType(const QString& declared, int* size);

// The value the code may assign to a field of that kind, as the recordset hands it back:
// raises 3421 when it cannot be converted, 3163 when a text exceeds size (0 = unlimited),
// 3349 when a number does not fit.
QVariant normalize(Kind kind, int size, const QVariant& v);

// Currency. A count of ten-thousandths a double carries exactly (up to 2^50, some 112 billion)
// is stored as the REAL amount, as the files always held it and as SQL sums, compares and
// sorts it; a larger one as the INTEGER count itself, exact, of the amount's sign and above
// every smaller amount, and beyond any whole amount of the range, so the two never mix up.
bool currencyStoredAsReal(qint64 units);
// A stored INTEGER: a whole amount, or past them a count; a stored text: its exact decimal,
// else its number; out of range, the end it passed.
qint64 currencyFromStoredInteger(qint64 stored);
qint64 currencyFromStoredText(const char* text, int size);

// Dates.
QString isoText(const QDate& d);
QString isoText(const QDateTime& dt); // date alone when the time is midnight
// The same text as bytes, made in out without a QString (a copy writes one a row): its length.
int isoBytes(char (&out)[32], const QDate& d, const QTime& t = QTime(0, 0));
// A stored date: ISO text, or a Jet day number (days since 30 December 1899).
QVariant dateFromStored(const QString& text);
QVariant dateFromUtf8(const char* text, int size); // the same, straight from SQLite's bytes
QDateTime dateTimeFromDays(double days);
// A date typed the French way: d/m/y with "/", "-" or "." (two-digit years as Windows reads
// them), an optional time, or ISO. Invalid when it is not a date.
QDateTime parseFrenchDate(const QString& text);
// The inside of a Jet date literal #m/d/y#, blanks allowed; ISO accepted too.
QDateTime parseUsDate(const QString& text);
// Number of a text as the code writes numbers: blanks around, "." or "," as decimal point.
bool parseNumber(const QString& text, double* out);
// VB's Val: the leading number of a text, blanks skipped; 0 when there is none.
double vbVal(const QString& text);

} // namespace db::detail
