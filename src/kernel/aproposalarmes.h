#pragma once
// The about box apart from its window: the greeting of the day, and the notes of the notepad
// that carry an alarm for today. Shared by both programs' about boxes.
#include <QDate>
#include <QString>
#include <QTime>
#include <QVariant>

// "Bonjour !", a blank line, "Nous sommes " and the long date, "Il est " and the long time.
QString TexteBonjour(const QDate& jour, const QTime& heure);

// 11 July to 19 August inclusive.
bool GrandesVacances(const QDate& jour);
// The remark of the day: on Sundays and in the summer holidays "Les enseignants sont
// formidables!" and a sentence on the next line; "" on any other day.
QString RemarqueDuJour(const QDate& jour);

// The folder whose notepad the alarms come from: DossierDonnees, or, while the start module
// has not read the configuration yet, record 1 of PERLIN32.INI; "" when neither is known.
QString DossierDesAlarmes();

// Whether a note rings today: its alarm on and its date (time of day ignored) today. A date
// that is Null or does not read as a date never rings.
bool AlarmeDuJour(const QVariant& date, const QVariant& alarme, const QDate& jour);

// For each note of BLOCAGEN.MDB in the folder, in date order, that rings today: a beep, then
// the question "MESSAGE PROGRAMME"; Yes turns its alarm off for good. A notepad that is
// missing or cannot be read shows nothing and reports nothing; an alarm that cannot be turned
// off is reported. Returns the number of notes shown.
int AfficheAlarmesDuJour(const QString& dossier, const QDate& jour);
