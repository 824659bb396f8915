#include "db/jeterror.h"
#include "db/recordset.h"
#include "platform/drivemap.h"
#include "platform/error.h"
#include "platform/textfile.h"
#include "platform/writepath.h"
#include <QFileInfo>
#include <QHash>
#include <cerrno>
#include <sqlite3.h>

namespace db {
extern const QString DamageMark = QStringLiteral("~VERIF.ABI");
}

namespace db::detail {

namespace {

// The texts of the numbers only this layer raises: every other number's text is the
// platform's, so that no number is said in two ways.
const QHash<int, QString>& ownTable()
{
    static const QHash<int, QString> t = {
        {3000, QStringLiteral("Erreur du moteur de base de données.")},
        {3043, QStringLiteral("Erreur de disque ou de réseau.")},
        {3141, QStringLiteral("L'instruction SELECT contient un mot réservé ou un nom d'argument mal "
                              "orthographié ou absent, ou la ponctuation est incorrecte.")},
        {3159, QStringLiteral("Signet incorrect.")},
        {3420, QStringLiteral("Objet incorrect ou qui n'est plus défini.")},
        {3464, QStringLiteral("Type de données incompatible dans l'expression du critère.")},
    };
    return t;
}

QString ownText(int number)
{
    return ownTable().value(number);
}

// The database's native path, for the errors that say its disk ("" when it cannot be told).
QString natif(const QString& winPath)
{
    if (winPath.isEmpty())
        return {};
    try {
        return plat::DriveMap::instance().resolve(winPath);
    } catch (const plat::Error&) {
        // A path the drive map cannot find: the message names the Windows path alone.
        return {};
    }
}

} // namespace

void markDamaged(const QString& winPath)
{
    const qsizetype cut = winPath.lastIndexOf(u'\\');
    if (cut < 0)
        return;
    try {
        plat::createFile(plat::NewOnlyPath(winPath.left(cut + 1) + db::DamageMark), QByteArray());
    } catch (const plat::Error&) {
        // The damage is said by the error raised; the mark only spares a whole check its trust.
    }
}

QList<int> ownNumbers()
{
    return ownTable().keys();
}

QString jetText(int number)
{
    const QString t = plat::errorText(number);
    return t.isEmpty() ? ownText(number) : t;
}

void raise(int number, const QString& text)
{
    throw plat::Error(number, text.isEmpty() ? jetText(number) : text);
}

QByteArray functionError(int number, const QString& text)
{
    return "JET:" + QByteArray::number(number) + ':' + (text.isEmpty() ? jetText(number) : text).toUtf8();
}

void raiseSqlite(sqlite3* db, int rc, const QString& path, bool foreign)
{
    const int ext = db ? sqlite3_extended_errcode(db) : rc;
    const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    if (msg.startsWith(QLatin1String("JET:"))) {
        const int colon = msg.indexOf(QLatin1Char(':'), 4);
        raise(msg.mid(4, colon - 4).toInt(), msg.mid(colon + 1));
    }
    switch (ext) {
    case SQLITE_READONLY_DBMOVED:
        // Another program renamed a file over this one (a restore): the write would go into the
        // old file, which no name leads to any more. Jet says so of a file gone from under it.
        raise(3043, QStringLiteral("Le fichier %1 a été remplacé par un autre programme (une restauration, "
                                   "par exemple) pendant qu'il était ouvert ici : l'enregistrement n'a pas été "
                                   "écrit. Fermez cette fenêtre, puis rouvrez-la pour travailler sur le nouveau "
                                   "fichier.")
                        .arg(path.isEmpty() ? QStringLiteral("de la base de données") : path));
    case SQLITE_READONLY_ROLLBACK:
        // A write of the file was killed, and this connection may not undo it: what stands there
        // is half of that write, never read as the file.
        if (!foreign)
            break;
        throw plat::Error::aboutFile(
            3051, QStringLiteral("Le fichier %1 ne peut pas être lu : une écriture y a été interrompue (son journal "
                                 "%1-journal se trouve à côté de lui), et ce programme ne peut pas l'annuler sans "
                                 "écrire dans ce fichier. Ouvrez-le avec le programme qui l'a écrit, puis "
                                 "recommencez.")
                      .arg(path.isEmpty() ? QStringLiteral("de la base de données") : path));
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
        raise(3022);
    case SQLITE_CONSTRAINT_NOTNULL:
        raise(3058);
    case SQLITE_CONSTRAINT_CHECK:
        // The constraints are named by Database::create after the error they stand for.
        if (msg.contains(QLatin1String("size:")))
            raise(3163);
        if (msg.contains(QLatin1String("empty:")))
            raise(3058);
        raise(3000, ownText(3000) + QLatin1Char(' ') + msg);
    default:
        break;
    }
    // The disk's own cause, where the system gave one: a full disk or a medium that takes no
    // writing is said as such, the file named, whatever SQLite's code for it.
    const int code = rc & 0xff;
    if (const QString native = natif(path);
        !native.isEmpty()
        && (code == SQLITE_FULL || code == SQLITE_IOERR || code == SQLITE_READONLY || code == SQLITE_CANTOPEN)) {
        // The system's error of this failure (an I/O one: never a stale one behind a SQL error).
        int sys = db ? sqlite3_system_errno(db) : 0;
        // SQLite loses the system's error of a file it could not make (its journal, beside the
        // database): the folder says then why it takes no new file.
        if ((code == SQLITE_CANTOPEN || code == SQLITE_IOERR) && sys != ENOSPC && sys != EDQUOT && sys != EFBIG
            && sys != EROFS && sys != EACCES && sys != EPERM)
            if (const int refus = plat::newFileRefusal(QFileInfo(native).absolutePath()); refus != 0)
                sys = refus;
        if (code == SQLITE_FULL || sys == ENOSPC || sys == EDQUOT || sys == EFBIG)
            throw plat::Error::diskFull(native, 3026);
        if ((code == SQLITE_READONLY || sys == EROFS) && plat::onReadOnlyMedium(native))
            throw plat::Error::refused(native, 3027);
        // The file itself closed to this account, else its folder, which refused its journal.
        if (code != SQLITE_READONLY && (sys == EACCES || sys == EPERM)) {
            const QFileInfo fi(native);
            throw plat::Error::refused(fi.exists() && !fi.isWritable() ? native : fi.absolutePath(), 3043);
        }
    }
    switch (code) {
    case SQLITE_READONLY:
        raise(3027);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        raise(3260);
    case SQLITE_NOTADB:
        raise(3343, path.isEmpty() ? jetText(3343)
                                   : QStringLiteral("Format de base de données non reconnu « %1 ».").arg(path));
    case SQLITE_CORRUPT:
        // Found by a statement, on a file that opened: a page of it (an index, a table) is
        // damaged. What the statement was to write is not written; the form may still show it.
        // The start's last good check of it is no longer to be trusted.
        // A file read from outside is named and left as it is, no mark beside it: its damage is
        // not the data folder's.
        if (foreign)
            throw plat::Error::aboutFile(
                3343, QStringLiteral("Le fichier %1 est endommagé : des pages de la base sont abîmées. Il a été "
                                     "laissé tel qu'il est.")
                          .arg(path.isEmpty() ? QStringLiteral("de la base de données") : path));
        markDamaged(path);
        raise(3343, QStringLiteral("Le fichier %1 est endommagé : des pages de la base sont abîmées, et rien de ce "
                                   "qui vient d'être demandé n'y a été écrit. Quittez ce module, puis remplacez ce "
                                   "fichier par celui de votre dernière sauvegarde (menu Fichiers, "
                                   "Restaurer) ; les changements faits depuis cette sauvegarde seront à refaire.")
                        .arg(path.isEmpty() ? QStringLiteral("de la base de données") : path));
    case SQLITE_FULL:
        raise(3026);
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
        raise(3043);
    case SQLITE_CONSTRAINT:
        raise(3022);
    case SQLITE_ERROR:
        if (msg.startsWith(QLatin1String("no such column")))
            raise(3061);
        if (msg.startsWith(QLatin1String("no such table")))
            raise(3078);
        raise(3075, jetText(3075) + QLatin1String(" (") + msg + QLatin1Char(')'));
    default:
        raise(3000, ownText(3000) + QLatin1Char(' ') + msg);
    }
}

} // namespace db::detail

namespace db {

RowRefusal rowRefusal(const plat::Error& e)
{
    switch (e.number()) {
    case RowDeletedError: return RowRefusal::Deleted;
    case RowChangedError: return RowRefusal::Changed;
    default: return RowRefusal::None;
    }
}

} // namespace db
