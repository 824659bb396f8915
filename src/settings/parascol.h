#pragma once
// The school labels file parascol.ini of the data folder (FicheLibelle records): 1-6 the
// heading lines, 7 the opening of letters, 8-11 the captions of the free fields, 12 the
// e-mail, 13 the national school code; and the check of that code.
#include "platform/etatfichier.h"
#include "platform/steplock.h"
#include "settings/fichelibelle.h"
#include <QString>
#include <array>
#include <functional>
#include <optional>

// The lock of the school's labels (".perlinor-libelles" in the data folder): parascol.ini and
// the summary LIBEL.INI written from it.
struct GroupeLibelles {
    static constexpr char step[] = "libelles";
    static constexpr char what[] = "les libellés de l'école";
    static constexpr const char* files[] = {"parascol.ini", "LIBEL.INI"};
};
using VerrouLibelles = plat::GroupLock<GroupeLibelles>;

QString FichierParascol(); // DossierDonnees + "parascol.ini"
// The labels are made at once. An earlier version's file may hold fewer (seven, or twelve without
// the school code): the records it lacks read as empty, and the start asks the code and writes it
// as record 13.
constexpr int NombreLibelles = 13;

// Creates a missing file (parascol.ini of fichier's folder), under its lock and only while it is
// still missing, whole in one rename: blank records 1 to 7, 12 and 13, and 8 to 11 zero bytes.
// true when it was created. Raises plat::Error.
bool CreeParascol(const QString& fichier);

// The labels saved: each record 1 to 13 that is given replaces the file's as it is now, the
// others (another program's changes among them) and whatever follows record 13 kept; the file
// replaced whole in one rename, then LIBEL.INI rewritten from the result (its line 2 the e-mail
// given, else the stored one). Raises plat::Error.
using LibellesChanges = std::array<std::optional<QString>, 14>;
void EcritLibelles(const VerrouLibelles& verrou, const LibellesChanges& changes);
// Record 13, the school's national code, in place.
void EcritCodeRne(const VerrouLibelles& verrou, const QString& code);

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
