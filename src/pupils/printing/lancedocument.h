#pragma once
// The hand-off of the pupils' module's documents to the word processor of logicimp.ini.
#include "platform/printhandoff.h"
#include <QString>

// Starts the word processor on the data folder's document `nom` ("~liste.rtf") and sends
// it its keys. Raises plat::Error; no key is sent after a failed start.
void LanceDocument(const QString& nom, const plat::HandOffOptions& options = {});

// The list view's ~liste.txt to the word processor. logicimp.ini is read whole before
// anything starts; a failure (no line 2 included) shows "retournez à l'application…" and
// stops.
void LanceTraitementTexte();
