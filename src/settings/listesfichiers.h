#pragma once
// What the lists of fixed records of the data folder share (classe.ini, listens2.ini, and the
// lists of programs and lookup bases): the removal of records by rewriting the list whole.
#include <QByteArray>
#include <QString>
#include <functional>

// Rewrites `fichier` without its record `numero` (from 1), the others in their order. Raises
// plat::Error; the list is then as it was.
void SupprimeEnregistrement(const QString& fichier, int longueur, int numero);
// The list replaced by these bytes, written under a hidden name of this run's own, checked on
// disk, then put in its place in one rename: two programs removing at once each put a whole list
// in place (the last one's stays), and the list is never missing. Raises plat::Error, the list
// then as it was and no new file left.
void RemplaceListe(const QString& fichier, const QByteArray& contenu);
// The list with only the records for which garde(n) is true, in their order.
void GardeEnregistrements(const QString& fichier, int longueur, const std::function<bool(int)>& garde);
