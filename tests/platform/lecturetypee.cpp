// Built as it is, it compiles; built with one of the faults defined, it must not: the platform's
// readers take only a file the gate looked at (plat::toRead), never a name, a path found by hand
// nor a look made elsewhere or kept.
#include "platform/etatfichier.h"
#include "platform/printhandoff.h"
#include "platform/recordfile.h"
#include "platform/textfile.h"
#include <optional>

QByteArray litEssai(const QString& dossier)
{
    const QString nom = dossier + QStringLiteral("b.ini");
#if defined(PERLINOR_STRING_READ)
    return plat::readAll(nom);
#elif defined(PERLINOR_STRING_LINES)
    return plat::readLines(nom).join(u' ').toLatin1();
#elif defined(PERLINOR_STRING_RECORDS)
    return plat::RecordReader(nom, 4).read(1);
#elif defined(PERLINOR_STRING_TEXT)
    return plat::TextReader(nom).readLine().toLatin1();
#elif defined(PERLINOR_STRING_PRINT_PROGRAM)
    return plat::readPrintProgramLines(nom).program.toLatin1();
#elif defined(PERLINOR_RESOLVED_READ)
    // A path found by the drive map is no look at what stands there.
    return plat::readAll(plat::ResolvedPath::of(nom));
#elif defined(PERLINOR_LOOK_MADE)
    const plat::ReadPath lu(plat::ResolvedPath::of(nom), plat::Finding::Whole, nullptr);
    return plat::readAll(lu);
#elif defined(PERLINOR_LOOK_KEPT)
    // A look kept for a later reading: the file may be another by then.
    static std::optional<plat::ReadPath> garde;
    garde.emplace(plat::toRead(nom));
    return plat::readAll(*garde);
#elif defined(PERLINOR_LOOK_COPIED)
    const plat::ReadPath lu = plat::toRead(nom);
    const plat::ReadPath copie = lu;
    return plat::readAll(copie);
#else
    const plat::ReadPath lu = plat::toRead(nom, {4, 0, 0, 0});
    if (!lu.readable())
        return {};
    QByteArray tout = plat::readAll(lu);
    tout += plat::readLines(lu).join(u' ').toLatin1();
    tout += plat::RecordReader(lu, 4).read(1);
    tout += plat::TextReader(lu).readLine().toLatin1();
    tout += plat::readPrintProgramLines(plat::toRead(nom)).program.toLatin1();
    return tout;
#endif
}
