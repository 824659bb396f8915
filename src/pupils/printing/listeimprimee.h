#pragma once
// The printed list: one line per pupil of the selection with the columns chosen
// in impress1.ini, in padded columns with dotted fillers, each followed by a
// Tab, in ~Liste.txt.
#include "pupils/printing/impressionfiches.h"
#include "pupils/selection/listeeleves.h"
#include <QString>

namespace db {
class Recordset;
}

// The line of one pupil: each column whose flag is 1, in the list's own order
// (the number first), then a Tab. A value longer than its column is written
// whole, unpadded.
QString LigneImpressionListe(const ChoixChamps& choix, const LectureChamp& champ);

// impress1.ini's flags (created with 49 zero flags when missing). Raises
// plat::Error.
ChoixChamps ChargeChampsImpression();

// ~Liste.txt of the data folder, rewritten whole: the line of every pupil of rs
// from its first record to its end (only the ticked ones when coches is given).
// Raises plat::Error; the file then stays as it was.
void EcritListeImprimee(db::Recordset& rs, const ChoixChamps& choix, const Coches* coches);
