#pragma once
// The school labels file parascol.ini of the data folder (FicheLibelle records): 1-6 the
// heading lines, 7 the opening of letters, 8-11 the captions of the free fields, 12 the
// e-mail, 13 the national school code; and the check of that code.
#include <QString>
#include <array>
#include <functional>

QString FichierParascol(); // DossierDonnees + "parascol.ini"

// Opens the file, creating a missing one with blank records 1 to 7, 12 and 13 (8 to 11 are
// left as the zero bytes the gap gets). true when it was created. Raises plat::Error.
bool CreeParascol(const QString& fichier);

// Records 1 to 13 as stored (index 0 unused), the file created first when missing. Raises
// plat::Error.
using LibellesEcole = std::array<QString, 14>;
LibellesEcole LitParascol();

// The captions of the free fields as the settings show them: each record up to its first zero
// byte, and "Divers 1" to "Divers 4" only for an empty one (a record of blanks stays blanks,
// unless blancsVides: enrolpad's chooser takes blanks as empty).
std::array<QString, 4> LegendesDivers(const QString& fichier, bool blancsVides = false);

// A school code: a digit, a blank, three digits, a blank, four digits, a blank and a capital
// "A" to "Z" (by character code); what follows the 12th character is not examined.
bool CodeRneValide(const QString& code);
// While code is not valid: the re-entry box "Votre code RNE est incorrect. ..." (the
// application's title), whose answer, as typed, goes to recoit and is tested again. Returns
// the valid code; Cancel counts as a wrong code.
QString RedemandeCodeRne(QString code, const std::function<void(const QString&)>& recoit);

// The headings of the free fields Champ1 to Champ4.
using TitresDivers = std::array<QString, 4>;
// Records 8 to 11 of parascol.ini, "Divers 1" to "Divers 4" for a blank one; a label that is
// not blank keeps its trailing blanks. A missing parascol.ini is first created with its
// records 1 to 7, 12 and 13 blank (8 to 11 are not written, and read as blank).
// Raises plat::Error.
TitresDivers LitTitresDivers();
