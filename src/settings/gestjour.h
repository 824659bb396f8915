#pragma once
// GESTJ.INI of the data folder: the daily-management options, read for the start module's
// chain and set by its options panel.
#include "platform/steplock.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// The five daily-management flags from the first five lines of GESTJ.INI, in the order
// class, canteen, morning day-care, evening day-care, evening study: "N" for a line that is
// exactly "0", "O" for any other. Nothing when the file holds fewer than five lines.
std::optional<std::array<QString, 5>> DrapeauxGestJour(const QStringList& lignes);

// GESTJ.INI of the data folder read for the chain (raises plat::Error, 53 when missing).
std::optional<std::array<QString, 5>> LitDrapeauxGestJour();

// The options' side of GESTJ.INI: lines 1 to 5 the five services, line 6 the date of the last
// completed run, "01/01/80" for none. Each raises plat::Error.
QString FichierGestJour(); // DossierDonnees + "GESTJ.INI"
// The lock of GESTJ.INI: its writers hold it from the reading they are based on to their write.
struct GroupeGestJour {
    static constexpr char step[] = "gestj";
    static constexpr char what[] = "les options de la gestion quotidienne";
    static constexpr const char* files[] = {"GESTJ.INI"};
};
using VerrouGestJour = plat::GroupLock<GroupeGestJour>;
// Creates a missing file with five lines `valeur` and "01/01/80"; true when it did (false when
// it is there, another program's made meanwhile included).
bool CreeOptionsGestJour(const VerrouGestJour& verrou, const QString& valeur);
// The services as the options panel shows them: ticked unless the line is exactly "0" (a
// missing line counts as an empty one); nothing for an empty file.
std::optional<std::array<bool, 5>> LitOptionsGestJour();
// The file rewritten whole: "1" or "0" a service, then "01/01/80".
void EcritOptionsGestJour(const VerrouGestJour& verrou, const std::array<bool, 5>& services);
// Line 6 set to the day of a completed run, the five services' lines as the file holds them now
// (missing ones empty).
void NoteJourneeGestJour(const VerrouGestJour& verrou, const QDate& jour);
