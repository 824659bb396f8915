#pragma once
// The platform's conversions, each written once.
#include <QDate>
#include <QString>
#include <QTime>
#include <optional>

namespace vb {

QString Str(double v);          // " 13", "-2", " 1.5"
QString CStr(double v);         // "13"
double Val(const QString& s);   // leading blanks skipped, "." decimal mark, 0 when none
int CInt(double v);             // half to even
long long CLng(double v);       // half to even
QString UCase(const QString& s);
QString LCase(const QString& s);
QString Trim(const QString& s); // blanks only: a tab survives
QString LTrim(const QString& s);
QString RTrim(const QString& s);
QString Left(const QString& s, int n);
QString Right(const QString& s, int n);
QString Mid(const QString& s, int start1, int len = -1);

QString shortDate(const QDate& d);   // "12/02/2024"
QString longDate(const QDate& d);    // "lundi 12 février 2024"
QString longTime(const QTime& t);    // "14:30:00"
// "dd/mm/yy" or "dd/mm/yyyy" (also with "-" or "."); yy 00-29 → 20yy, 30-99 → 19yy.
std::optional<QDate> parseDate(const QString& s);
bool IsDate(const QString& s);

} // namespace vb
