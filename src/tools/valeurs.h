#pragma once
// A field of a pupil's record as the tools' lists and certificates write it.
#include <QString>
#include <QVariant>

// Null, or no value at all.
bool EstNul(const QVariant& v);
// The text trimmed; a Null gives nothing.
QString TexteDe(const QVariant& v);
