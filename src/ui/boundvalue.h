#pragma once
// How a field's value becomes the text of a bound box, and back: the conversions the data
// control applies when it shows a row and when it writes a changed box.
#include "db/schema/schema.h"
#include <QString>
#include <QVariant>

namespace ui {

// The text a box shows for a field value: "" for Null, dates as dd/mm/yyyy (with the time
// when there is one), numbers without a leading blank.
QString boundText(const QVariant& value);
// The same for a field of a known type: a currency amount (ten-thousandths) as its decimal,
// "," as mark and no trailing zero ("12,5", "-0,0001", "3").
QString boundText(const QVariant& value, db::schema::FieldType type);

// The value a box's text stores into a field of that type: "" stores Null; numbers accept
// blanks around them and "," or "." as decimal mark (a currency amount is kept exact, in
// ten-thousandths); dates are read day/month/year; Yes/No gives -1 or 0 from a number,
// "Vrai"/"Faux" or "True"/"False". Raises plat::Error 3421 when the text does not convert.
QVariant boundFieldValue(const QString& text, db::schema::FieldType type);

// Multi-line boxes keep "\n"; the fields keep the CR LF of the records.
QString fromFieldLines(const QString& s);
QString toFieldLines(const QString& s);

// A text cut to what a field of n characters holds, counted as the table counts them (UTF-16
// units), never in the middle of a character: a pair of surrogates stays whole or goes.
QString fieldCut(const QString& s, int n);
// The same for a several-line box's text ("\n"), whose field keeps each line break as CR LF:
// never half a line break either.
QString fieldCutLines(const QString& s, int n);

} // namespace ui
