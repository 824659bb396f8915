#pragma once
// The rebuild of the attendance file ELEVES2.PRS from the pupils' table eleves of
// eleves2000.mdb, in the table's insertion order: created when missing, otherwise merged
// record by record with the table (records of pupils who left go to RADIES.PRS).

// Raises plat::Error and leaves ELEVES2.PRS and the table as they were: the new file is built
// as ELEVES2.PR$ and takes the place of the old one at the end, and the marks written into
// the table (Sélection, Vitesse, Retard_scol) are saved in one transaction before that and
// committed only once it has.
void MajFichierPresences();

// The start module's menu command fprésences: the rebuild, a failure shown as "Erreur n°"
// with its number and text. Returns whether the file was rebuilt.
bool fpresences_Click();
