#pragma once
// The restore of data files from a backup folder into the data folder, in four modes: every
// file, the missing ones (each on confirmation), the present ones, or one chosen file. Files
// whose names begin with "~" are never restored. Only the data folder is written.
#include "maintenance/remplacement.h"
#include <QString>

// The folder proposed: DossierDonnees & "Svg" & the last number of the unbroken run SVG1,
// SVG2, ... (at most 99) of the data folder's entries; "" when there is no SVG1.
QString PropositionRestauration();

// The folder question's answer as a source folder: the trimmed answer with a final "\" when
// it lacks one, else the answer as typed. Its letter case is kept.
QString DossierSource(const QString& reponse);

// The number a mode or file answer chooses: its leading number when it is a whole number,
// 0 otherwise (a fraction is no choice).
int NumeroChoisi(const QString& reponse);

// The files noms of the folder source (ending with "\") put into the data folder all together or
// not at all, each copy checked first (its size on disk, a database's copy opened). Under the
// folder's exclusive lock. The journals that would act on the files brought back (the accounts'
// ~COMPTES.JNL, the attendance reset's ~RAZDATES.JNL) are played or set aside, so that what is
// restored stays: what that leaves undone is returned, in French ("" when nothing). Raises
// plat::Error with the data folder as it was.
QString RestaureDepuis(const QString& source, const QStringList& noms,
                    const RemplacementFichiers::Operations* operations = nullptr);

// At the start, once ReprendRestauration has finished (Terminee) or undone (Annulee) a restore a
// kill interrupted in the data folder, suites being its journal's lines: the journals the restore
// changed around its swap (the attendance reset's step, the accounts' journal set aside) set as
// the restore itself would have at its end, or put back as they were before it. What the user
// must know, in French ("" when nothing): the reset the restored files replace, and an accounts'
// journal that stands set aside (the accounts may be torn).
QString SuiteRestaurationInterrompue(RepriseRestauration issue, const QStringList& suites);

// The whole restore, its questions and messages through the dialog service. All or nothing:
// every chosen file is first copied beside its target and checked (its size on disk, and a
// database's copy opened); when a copy, a check or a rename fails (a full disk among them),
// "Une erreur s'est produite. Restauration abandonnée." is shown and the data folder is as it
// was. operations replace the file operations (tests).
void RestaureFichiers(const RemplacementFichiers::Operations* operations = nullptr);
