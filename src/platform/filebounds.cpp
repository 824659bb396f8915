#include "platform/etatfichier.h"
#include <QString>
#include <algorithm>

namespace plat {

namespace {

// The most a file of the school can hold, by its name: whole records of its one reader's length
// times the most records the program writes there, or bytes for a text file. Past it a file
// is damaged: it is never read for a minute nor into gigabytes, and no write grows it further.
struct Borne {
    const char* name;
    int recordLength; // 0 for a text file
    qint64 most;      // records, or bytes for a text file
};

// The lists the user fills an entry at a time: far past any school's (their records were
// numbered in 16 bits), and read whole in a blink.
constexpr qint64 Liste = 32767;
// The pupils a school ever had, one attendance record each (and each leaver's, archived).
constexpr qint64 Eleves = 20000;
// A settings file of a few records or lines: a hundred times what the program writes there,
// room for what an earlier version left after its records.
constexpr qint64 Reglages = 64 * 1024;

constexpr Borne Bornes[] = {
    {"classe.ini", 20, Liste},
    {"listens2.ini", 106, Liste},
    {"LOGEXT.INI", 80, Liste},
    {"VILLE.INI", 30, Liste},
    {"LIEUX.INI", 50, Liste},
    {"RUE.INI", 50, Liste},
    {"MEDECIN.INI", 90, Liste},
    {"CodeVill.INI", 35, Liste},
    {"requete.ini", 252, Liste},
    {"Document.ini", 628, Liste},
    {"filtres.ini", 130, Liste},
    {"comptes.fin", 54, Liste},
    {"classes.fin", 54, Liste},
    {"chapitres.fin", 54, Liste},
    // An operation a line of the accounts book: a school's entries of a century.
    {"finances.fin", 190, 100000},
    {"ELEVES2.PRS", 1708, Eleves},
    {"RADIES.PRS", 1708, Eleves},
    {"Nombre.jrs", 4, 1},
    {"PERLINOR.PWD", 6, 1},
    {"parascol.ini", 0, Reglages},
    {"LIBEL.INI", 0, Reglages},
    {"impression.ini", 0, Reglages},
    {"TVA.ini", 0, Reglages},
    {"affiche.ini", 0, Reglages},
    {"export.ini", 0, Reglages},
    {"impress1.ini", 0, Reglages},
    {"logicimp.ini", 0, Reglages},
    // Six short lines.
    {"GESTJ.INI", 0, 4096},
};

const Borne* borneDe(const QString& winPath)
{
    const qsizetype cut = std::max(winPath.lastIndexOf(u'\\'), winPath.lastIndexOf(u'/'));
    const QString name = winPath.mid(cut + 1);
    for (const Borne& b : Bornes)
        if (name.compare(QLatin1String(b.name), Qt::CaseInsensitive) == 0)
            return &b;
    return nullptr;
}

} // namespace

FileMost mostOf(const QString& winPath)
{
    const Borne* b = borneDe(winPath);
    if (!b)
        return {};
    return {b->recordLength, b->most};
}

} // namespace plat
