#pragma once
#include <QStringList>

// The databases the program keeps in the data folder under fixed names (pupils',
// pre-enrolment, dates, supplies, inventory, notepad; the statistics database is named from
// the school code) and the older ones the check migrates: no file made from outside may take
// one of these names.
const QStringList& BasesDePerlinor();
