#pragma once
// The file steps of the change of school year, once every data file is backed up: the empty
// dates database, no attendance file, a day count of 0 and the next year in PERLIN32.INI.
#include <functional>

// Nothing of the data folder changes until every step can be done: the template Dates.m~b is
// first copied beside Dates.mdb under a temporary name and record 4 of PERLIN32.INI written;
// when either fails one message names the file, the copy is removed and false comes back, the
// year unchanged. Then conseil (the advice box), then the copy put in the place of Dates.mdb,
// ELEVES2.PRS deleted, Nombre.jrs made again holding 0 and AnneeScolaire moved on by one. A
// failure in that last stretch is told in one message naming the file; the rest is done and
// true comes back (the year has moved on with record 4).
bool ChangementAnneeFichiers(const std::function<void()>& conseil);
