#include "platform/etatfichier.h"
#include <QString>
#include <algorithm>

namespace plat {

namespace {

// The lists the user fills an entry at a time: far past any school's (their records were
// numbered in 16 bits), and read whole in a blink.
constexpr qint64 Liste = 32767;
// The pupils a school ever had, one attendance record each (and each leaver's, archived).
constexpr qint64 Eleves = 20000;
// A settings file of a few records or lines: a hundred times what the program writes there,
// room for what an earlier version left after its records.
constexpr qint64 Reglages = 64 * 1024;
// A field-choice file: 98 bytes from perlin2001, 94 from enrolpad; a shorter one is read all the
// same, the flags past its end as 0, and only an emptied one is damaged.
constexpr qint64 ChoixChamps = 1;

// Each file of the data folder the program reads, by its name: whole records of its one reader's
// length (or bytes for a text file), at least what every version of the program, this one and
// the earlier ones, always wrote there (never empty where it writes at least one record), at
// most what it can write. Under the least it is cut, past the most damaged: it is never read
// short nor for a minute or into gigabytes, and no write grows it further. A least that depends
// on other files (the attendance files hold a record a pupil) is given by their reader. A file
// this version makes longer than an earlier one did keeps the earlier least: its readers take
// the records it lacks as empty.
const KnownFile Bornes[] = {
    {"classe.ini", 20, 0, Liste},
    {"listens2.ini", 106, 0, Liste},
    {"LOGEXT.INI", 80, 0, Liste},
    {"VILLE.INI", 30, 0, Liste},
    {"LIEUX.INI", 50, 0, Liste},
    {"RUE.INI", 50, 0, Liste},
    {"MEDECIN.INI", 90, 0, Liste},
    {"CodeVill.INI", 35, 0, Liste},
    {"requete.ini", 252, 0, Liste},
    {"Document.ini", 628, 0, Liste},
    {"filtres.ini", 130, 0, Liste},
    {"comptes.fin", 54, 0, Liste},
    {"classes.fin", 54, 0, Liste},
    {"chapitres.fin", 54, 0, Liste},
    // An operation a line of the accounts book: a school's entries of a century.
    {"finances.fin", 190, 0, 100000},
    {"ELEVES2.PRS", 1708, 0, Eleves},
    {"RADIES.PRS", 1708, 0, Eleves},
    // Emptied by the attendance reset.
    {"Nombre.jrs", 4, 0, 1},
    {"PERLINOR.PWD", 6, 1, 1},
    // Thirteen labels now; an earlier version's file holds seven or twelve, without the school
    // code the start then asks and writes as record 13.
    {"parascol.ini", 50, 1, Reglages / 50},
    {"LIBEL.INI", 0, 0, Reglages},
    {"impression.ini", 52, 1, Reglages / 52},
    // Five rates now, three in an earlier version's file: a rate it lacks is typed in its menu.
    {"TVA.ini", 4, 1, Reglages / 4},
    {"affiche.ini", 0, ChoixChamps, Reglages},
    {"export.ini", 0, ChoixChamps, Reglages},
    {"impress1.ini", 0, ChoixChamps, Reglages},
    // The program and the keys: never written empty.
    {"logicimp.ini", 0, 1, Reglages},
    // Six short lines.
    {"GESTJ.INI", 0, 0, 4096},
    // The folder's school year: two short lines.
    {"ANSCOL.INI", 0, 1, 4096},
};

const KnownFile* entryNamed(const QString& name)
{
    for (const KnownFile& b : Bornes)
        if (name.compare(QLatin1String(b.name), Qt::CaseInsensitive) == 0)
            return &b;
    return nullptr;
}

} // namespace

std::span<const KnownFile> knownFiles()
{
    return Bornes;
}

const KnownFile* knownFile(const QString& winPath)
{
    const qsizetype cut = std::max(winPath.lastIndexOf(u'\\'), winPath.lastIndexOf(u'/'));
    return entryNamed(winPath.mid(cut + 1));
}

FileMost mostOf(const QString& winPath)
{
    const KnownFile* b = knownFile(winPath);
    if (!b)
        return {};
    return {b->recordLength, b->most};
}

} // namespace plat
