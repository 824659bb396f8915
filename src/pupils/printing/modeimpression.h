#pragma once
// The print mode of the pupils' module: the dialog that writes record 1 of impression.ini,
// and the choice of an RTF template, copied into the data folder under a free name.
#include <QString>
#include <functional>

// The first of base, base0, base01, base012… + extension that does not exist in the data
// folder, as a full path.
QString CheminModeleLibre(const QString& base, const QString& extension);

// Shows the message, then the file dialog on the data folder. A chosen RTF file is copied into
// the data folder under CheminModeleLibre and that copy is the template; any other file is used
// where it lies. "" when the dialog is closed without a choice, or (longueurMax > 0) when the
// template's path would be longer than longueurMax: that is refused with a message before
// anything is copied. A failed copy raises plat::Error.
QString ChoisitModele(const QString& message, const QString& motif, const QString& extension,
                      int longueurMax = 0);

// Tests: called by ChoisitModele with each free name it found, before its copy is put there;
// none when empty.
void CrochetModeleLibre(std::function<void(const QString& copie)> crochet);

// "&Choisir le mode d'Impression": asks for 1 (the predefined print), 2 (a template kept) or 3
// (a template chosen at each print) until the answer is one of them, then rewrites record 1
// of impression.ini in place. An empty answer (Cancel) or a template dialog closed without a
// choice writes nothing; a failure shows the print error message, record 1 as it was.
void ConfImp();

// The school's heading of the record form's print look: records 1 and 2 of parascol.ini
// trimmed, joined by a blank (parascol.ini created when missing). Raises plat::Error.
QString EnteteImpressionEcran();
