#pragma once
// The file steps of the change of school year, once every data file is backed up: the empty
// dates database, no attendance file, a day count of 0 and the next year in PERLIN32.INI.
// From its first change to the end of the promotion the change is marked in progress in the
// data folder ("~ANNEE.ENC": the backup it made first and the year it left), so that a start
// after a kill knows it was interrupted and no second change begins over a half-changed year.
#include "kernel/journaux.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class OperationDossier;

// The data files the change and its promotion write: the backup before it must hold them.
QStringList FichiersDuChangementAnnee();

// Nothing of the data folder changes until every step can be done: the template Dates.m~b is
// first copied beside Dates.mdb under a temporary name, the mark written (naming sauvegarde, the
// backup folder), record 4 of PERLIN32.INI and the folder's year (ANSCOL.INI, naming the year the
// change reached) written; when one fails one message names the
// file, the copy and the mark are removed and false comes back, the year unchanged. Then conseil
// (the advice box), then the copy renamed over Dates.mdb in one step, ELEVES2.PRS deleted,
// Nombre.jrs made again holding 0 and AnneeScolaire moved on by one. A failure in that last
// stretch is told in one message naming the file; the rest is done and true comes back (the
// year has moved on with record 4), the mark standing.
// Its writes take their paths from operation, which holds the folder whole.
bool ChangementAnneeFichiers(const OperationDossier& operation, const std::function<void()>& conseil,
                             const QString& sauvegarde);

// Why a change from school year annee (the one it ends) cannot be made on jour: the pupils
// already moved up into annee are not moved up again before its last months (from 1 June of its
// ending year, when the first start offers the coming year too), nor into a year a change already
// reached on this folder (changement, from its ANSCOL.INI); a year far from today's is set on the
// parameters page. Empty when it can.
QString ChangementAnneeRefuse(int annee, const QDate& jour, int changement = 0);
// The question asked before a change made while days of the ending year remain after jour (up to
// 31 July), "Non" its default; empty when none remain.
QString JoursRestantsAvantChangement(int annee, const QDate& jour);

// The copy of the dates template that a change killed before its rename left ("~Dates.tmp").
void RetireCopieDates() noexcept;

// The mark of a change in progress.
struct MarqueChangementAnnee {
    QString sauvegarde; // the backup folder, Windows path ending with "\"
    int annee = 0;      // the school year before the change
};
// Anything at its name, a plain file or not.
bool MarqueChangementPresente();
// The mark as written, read by kernel/journaux (checksummed; an earlier build's unchecked mark
// when whole); nullopt when there is none or no whole one. forme: what stands at its name;
// texte: that, in a sentence, when it is not a whole file.
std::optional<MarqueChangementAnnee> LitMarqueChangement(FormeJournal* forme = nullptr, QString* texte = nullptr);
QString CheminMarqueChangement();
// The change has ended (or the user keeps its files as they stand): the mark goes, when it is a
// plain file.
void EffaceMarqueChangement();
// Whether the mark was written by the change this start module runs now; a load of the start
// module forgets it (the promotion panel is gone with the form).
bool ChangementDeCetteSession();
void OublieChangementDeCetteSession();
