#pragma once
// The journal of the start's reset of the attendance, ~RAZDATES.JNL in the data folder: the step
// the reset has reached (start/remisepresences says what each step means and who moves it). Read
// and written here alone, so that the backup and the restore, below the start, know it too.
#include <QString>

enum class EtapeRemise { Aucune, AFaire, JoursGardes, DatesVidees, Illisible };

QString CheminJournalRemise();

// The journal as it stands (read by kernel/journaux, checksummed). Illisible: this account cannot
// read it, or something that is no file of ours holds its name (a folder, a link...): *texte names
// what stands there and what to do. A file of ours naming no step, cut, damaged or longer than
// any the reset writes is taken as the last step, which empties and copies nothing; *etranger
// says so.
EtapeRemise LitEtapeRemise(QString* texte = nullptr, bool* etranger = nullptr);

// The journal moved to etape (Aucune: removed), under the folder's whole lock. Raises plat::Error.
void EcritEtapeRemise(EtapeRemise etape);
// The reset noted as to do while other programs have the folder open: put only where no
// journal stands, so that one another program wrote meanwhile is kept (false then). Raises
// plat::Error.
bool NoteRemiseAFaire();
