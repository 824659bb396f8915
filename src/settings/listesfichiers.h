#pragma once
// What the lists of fixed records of the data folder share (classe.ini, listens2.ini, and the
// lists of programs and lookup bases): the removal of one record through a temporary file.
#include <QString>
#include <functional>

// Rewrites `fichier` without its record `numero` (from 1), the others in their order: the kept
// records go to `temporaire`, emptied first, which then replaces the list. Raises plat::Error;
// until the list is deleted it is left as it was.
// The file's path with its extension (after the last ".") replaced: "classe.ini", "$$$" gives
// "classe.$$$".
QString AutreExtension(const QString& fichier, const QString& extension);

void SupprimeEnregistrement(const QString& fichier, const QString& temporaire, int longueur, int numero);
// The list replaced by these bytes through its temporary file (emptied first, checked on disk),
// as the removals do. Raises plat::Error, the list then as it was and no temporary file left.
void RemplaceParTemporaire(const QString& fichier, const QString& temporaire, const QByteArray& contenu);
// The same with the records for which garde(n) is true kept, in their order.
void GardeEnregistrements(const QString& fichier, const QString& temporaire, int longueur,
                          const std::function<bool(int)>& garde);
