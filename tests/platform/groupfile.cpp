// Built as it is, it compiles; built with one of the faults defined, it must not: a group lock
// names only its group's files, and the platform writes only a path a lock (or a reason outside
// every group) made, and a path lives no longer than its lock; a run's document is named only by
// its maker, and a file made while missing only by the writers that never replace.
#include "db/database.h"
#include "platform/files.h"
#include "platform/nativefiles.h"
#include "platform/recordfile.h"
#include "platform/rundocuments.h"
#include "platform/steplock.h"
#include "platform/textfile.h"
#include <optional>

struct GroupeEssai {
    static constexpr char step[] = "essai";
    static constexpr const char* files[] = {"A.INI", "b.ini", "d.mdb"};
    static constexpr const char* copies[] = {"bak", "v##"};
};

plat::WritePath cheminEssai(const plat::GroupLock<GroupeEssai>& lock)
{
#if defined(PERLINOR_OUTSIDE_NAME)
    return lock.file("C.INI");
#elif defined(PERLINOR_UNNAMED_OF_TWO)
    return lock.file();
#elif defined(PERLINOR_PATH_MADE)
    return plat::WritePath(lock.folder(), lock.folder());
#elif defined(PERLINOR_FOREIGN_COPY)
    return lock.copyOf("b.ini", "tmp");
#elif defined(PERLINOR_KEPT_PAST_LOCK)
    // Kept in a variable, then handed out past the lock's scope.
    const plat::WritePath kept = lock.file("b.ini");
    return kept;
#else
    return lock.file("b.ini");
#endif
}

// A path kept in an object that outlives the lock.
struct Garde {
    std::optional<plat::WritePath> path;
};

void gardeEssai(const QString& dossier, Garde& garde)
{
    const plat::GroupLock<GroupeEssai> lock(dossier);
#if defined(PERLINOR_STORED_PAST_LOCK)
    garde.path = lock.file("A.INI");
#else
    (void)garde;
    plat::kill(lock.copyOf("A.INI", "v##", 7));
    plat::kill(lock.copyOf("b.ini", "bak"));
#endif
}

void ecritEssai(const plat::GroupLock<GroupeEssai>& lock)
{
#if defined(PERLINOR_STRING_WRITE)
    plat::writeFileAtomically(lock.folder() + QStringLiteral("b.ini"), "x");
#elif defined(PERLINOR_STRING_RECORD)
    plat::RecordFile(lock.folder() + QStringLiteral("b.ini"), 4).write(1, "x");
#elif defined(PERLINOR_READER_WRITES)
    plat::RecordReader(plat::toRead(lock.folder() + QStringLiteral("b.ini")), 4).write(1, "x");
#elif defined(PERLINOR_STRING_REMOVE)
    plat::kill(lock.folder() + QStringLiteral("b.ini"));
#elif defined(PERLINOR_STRING_RENAME)
    plat::rename(lock.file("A.INI"), lock.folder() + QStringLiteral("b.ini"));
#elif defined(PERLINOR_STRING_DATABASE)
    db::Database::create(lock.folder() + QStringLiteral("d.mdb"), db::schema::DatabaseSchema{});
#else
    db::Database::create(lock.file("d.mdb"), db::schema::DatabaseSchema{});
    plat::writeFileAtomically(lock.file("b.ini"), "x");
    plat::RecordFile(lock.file("A.INI"), 4).write(1, "x");
    plat::rename(lock.file("b.ini"), lock.file("A.INI"));
    plat::kill(lock.file("A.INI"));
#endif
}

// The reasons only their makers give, and the writers a file made while missing goes to.
bool ecritHorsGroupe(const QString& dossier)
{
    const QString nom = dossier + QStringLiteral("n.ini");
#if defined(PERLINOR_RUN_DOCUMENT_MADE)
    plat::kill(plat::UngroupedPath(plat::Ungrouped::RunDocument, nom));
#elif defined(PERLINOR_MISSING_MADE)
    plat::kill(plat::UngroupedPath(plat::Ungrouped::MadeWhileMissing, nom));
#elif defined(PERLINOR_NEW_ONLY_REWRITTEN)
    plat::writeFileAtomically(plat::NewOnlyPath(nom), "x");
#elif defined(PERLINOR_NEW_ONLY_REPLACED)
    plat::replaceFile(plat::UngroupedPath(plat::Ungrouped::UserNamed, dossier), plat::NewOnlyPath(nom));
#elif defined(PERLINOR_NEW_ONLY_COPIED_OVER)
    plat::fileCopy(dossier, plat::NewOnlyPath(nom));
#elif defined(PERLINOR_NEW_ONLY_COMMITTED)
    plat::AtomicFile f{plat::NewOnlyPath(nom)};
    f.commit();
#else
    plat::kill(plat::runDocumentFile(plat::runDocument(dossier, QStringLiteral("~liste.txt"))));
    const plat::NewOnlyPath neuf(nom);
    plat::WorkingCopy copie(dossier, neuf);
    copie.renameTo(neuf);
    plat::native::NewFile f = plat::native::NewFile::beside(neuf);
    return f.place(neuf) && plat::fileCopyIfMissing(dossier, neuf) && plat::createFile(neuf, "x")
        && plat::createLines(neuf, {nom});
#endif
    return false;
}
