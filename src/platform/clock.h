#pragma once
// Today and now. Nothing else in the code reads the system date: a run sets them with
// PERLINOR_TODAY=dd/mm/yyyy and PERLINOR_NOW=hh:mm:ss, tests with setToday/setNow.
#include <QDate>
#include <QDateTime>
#include <QTime>

namespace plat::Clock {
QDate today();
QTime now();
QDateTime nowDateTime();
void setToday(const QDate& d); // an invalid date goes back to the environment / system
void setNow(const QTime& t);
} // namespace plat::Clock
