/*
 * Gives read access to Jet files, whose contents are parsed in a separate reader process. Opening
 * a file runs that process once for the catalogue and keeps the version and table names; each
 * table read afterwards starts a process of its own. Its output is cut into messages, then
 * batches, then single rows, which are either streamed or gathered into an in-memory recordset
 * that refuses changes. A source wrapper puts the same calls over a Jet file or one of the
 * program's own databases. Closing a Jet file only stops new requests: streams and recordsets
 * already made hold their own data and go on.
 */
#include "db/jetfile.h"
#include "db/database.h"
#include "db/jetanswer.h"
#include "db/jeterror.h"
#include "db/jettext.h"
#include "platform/drivemap.h"
#include "platform/error.h"
#include "platform/etatfichier.h"
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <deque>

#ifndef PERLINOR_JETREADER
#define PERLINOR_JETREADER ""
#endif

namespace db {

using detail::raise;

namespace {

namespace ja = jetanswer;

// One run of the reader program: its answer cut into messages as they come.
class ReaderRun {
public:
    // path is the name shown in errors, native the one the reader opens. With no further argument
    // the reader answers with the catalogue, with a table's name it streams that table.
    ReaderRun(const QString& path, const QString& native, const QStringList& args)
        : path_(path)
    {
        p_.setProgram(JetFile::readerProgram());
        p_.setArguments(QStringList{native} + args);
        // No input to wait on, and no error output either: nothing here reads it, so QProcess
        // would only pile it up in memory.
        p_.setStandardInputFile(QProcess::nullDevice());
        p_.setStandardErrorFile(QProcess::nullDevice());
        p_.start(QIODevice::ReadOnly);
        if (!p_.waitForStarted(ja::ReaderSilenceMs))
            fails(QStringLiteral("le lecteur de fichiers Jet %1 n'a pas pu être lancé").arg(p_.program()));
    }
    // A run is often dropped before its end: JetFile::open takes one message, and a caller may
    // stop in mid-table. The reader is then killed and waited for, so that it does not outlive the
    // object.
    ~ReaderRun()
    {
        if (p_.state() != QProcess::NotRunning) {
            p_.kill();
            p_.waitForFinished(5000);
        }
    }

    // The next message; an 'X' from the reader is raised as its error.
    ja::Message next()
    {
        ja::Message m;
        // Started once per call and not again when bytes arrive, so the limit covers the whole
        // message: if half of it came after 12 s, 3 s are left for the rest.
        QElapsedTimer waited;
        waited.start();
        // One read may bring several messages; those already held are handed out before the
        // process is waited on again.
        while (!r_.next(m)) {
            if (r_.malformed())
                fails(r_.why());
            const qint64 left = ja::ReaderSilenceMs - waited.elapsed();
            if (left <= 0)
                fails(QStringLiteral("sa lecture ne finit pas"));
            // waitForReadyRead tells only of new bytes, so those already there are looked for
            // first. They are looked for again after it fails, since the last output can come
            // together with the reader's exit.
            if (p_.bytesAvailable() == 0 && !p_.waitForReadyRead(int(left)) && p_.bytesAvailable() == 0) {
                if (p_.state() == QProcess::NotRunning || p_.error() != QProcess::Timedout) {
                    // Lets the exit be recorded, so that a crash can be told from a reader that
                    // ended before its answer was whole.
                    p_.waitForFinished(1000);
                    if (p_.exitStatus() == QProcess::CrashExit)
                        fails(QStringLiteral("sa lecture s'est arrêtée"));
                    fails(QStringLiteral("réponse incomplète"));
                }
                // Only the wait ran out while the reader still runs: the next turn finds no time
                // left and ends the call.
                continue;
            }
            if (!r_.feed(p_.readAll()))
                fails(r_.why());
        }
        // Only these three numbers may pass from the reader to the caller; another one, or a body
        // that does not parse, counts as an unreadable answer.
        if (m.kind == 'X') {
            int n = 0;
            QString text;
            if (!ja::parseError(m.body, n, text) || (n != 3343 && n != 3078 && n != 3024))
                fails(QStringLiteral("réponse illisible"));
            raise(n, text);
        }
        return m;
    }

    // A body that does not hold what it says.
    [[noreturn]] void malformed() { fails(QStringLiteral("réponse illisible")); }

private:
    // Kills the reader itself before raising: when the constructor throws, the destructor does not
    // run.
    [[noreturn]] void fails(const QString& why)
    {
        p_.kill();
        p_.waitForFinished(5000);
        raise(3343, QStringLiteral("Le fichier « %1 » est illisible (%2).").arg(path_, why));
    }

    QString path_;
    QProcess p_;
    ja::Reader r_;
};

// One table streamed from its own reader process. Rows are handed out before the final count is
// checked, so a caller must not take the table as complete until next returns false; an error can
// still come after many good rows.
class TableRows final : public JetFile::Rows {
public:
    TableRows(const QString& path, const QString& native, const QString& table)
        : l_(path, native, {table})
    {
        const ja::Message m = l_.next();
        ja::TableInfo info;
        // The name is compared exactly, so the caller must pass the catalogue's own spelling, as
        // JetFile::rows does through exactName.
        if (m.kind != 'D' || !ja::parseTable(m.body, info) || info.name != table)
            l_.malformed();
        info_ = std::move(info);
        head_.name = info_.name;
        head_.columns = info_.columns;
        for (size_t i = 0; i < info_.kinds.size(); ++i)
            if (info_.kinds[i] == ja::Kind::Unreadable)
                head_.unreadable << info_.columns[qsizetype(i)];
    }
    const JetFile::Table& head() const override { return head_; }
    bool next(std::vector<QVariant>& row) override
    {
        // A loop, not a single test: a batch may hold no rows, and after 'E' one more turn is
        // needed to reach done_. Later calls then return false without touching the process.
        while (at_ >= batch_.size()) {
            if (done_)
                return false;
            batch_.clear();
            at_ = 0;
            const ja::Message m = l_.next();
            if (m.kind == 'R') {
                // The sum is made in 64 bits so that it cannot wrap. With 100 rows declared and 60
                // received, a batch of 50 makes 110 and is refused before any of its rows is given
                // out.
                if (!ja::parseRows(m.body, info_, batch_) || quint64(got_) + batch_.size() > info_.rows)
                    l_.malformed();
                got_ += quint32(batch_.size());
            } else if (m.kind == 'E') {
                quint32 n = 0;
                // The count sent, the count received and the count in the table's definition must
                // all agree, else a shortened table would pass for a whole one.
                if (!ja::parseEnd(m.body, n) || n != got_ || n != info_.rows)
                    l_.malformed();
                done_ = true;
            } else {
                l_.malformed();
            }
        }
        row = std::move(batch_[at_++]);
        return true;
    }

private:
    ReaderRun l_;
    ja::TableInfo info_;
    JetFile::Table head_;
    std::vector<std::vector<QVariant>> batch_;
    size_t at_ = 0;
    quint32 got_ = 0;
    bool done_ = false;
};

} // namespace

// The environment variable comes first, then an executable beside the application, then the path
// set at build time. The second needs a QCoreApplication, without which its folder is not known.
QString JetFile::readerProgram()
{
    const QString set = qEnvironmentVariable("PERLINOR_JETREADER");
    if (!set.isEmpty())
        return set;
    if (QCoreApplication::instance()) {
        const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/jetreader");
        if (QFileInfo(beside).isExecutable())
            return beside;
    }
    return QStringLiteral(PERLINOR_JETREADER);
}

// Compares the first 19 bytes: 4 fixed ones, then a 15-character signature. The length 4 is given
// because the first byte is zero and would end a C string. A file that is shorter or cannot be
// opened gives false, but a path the drive map cannot resolve raises.
bool JetFile::isJetFile(const QString& winPath)
{
    QFile f(plat::DriveMap::instance().resolve(winPath));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(19);
    return head.size() == 19 && head.startsWith(QByteArray("\x00\x01\x00\x00", 4))
        && (head.mid(4) == "Standard Jet DB" || head.mid(4) == "Standard ACE DB");
}

std::shared_ptr<JetFile> JetFile::open(const QString& winPath)
{
    const QString native = plat::DriveMap::instance().resolve(winPath);
    const QFileInfo fi(native);
    if (!fi.exists() || !fi.isFile())
        raise(3024, QStringLiteral("Fichier « %1 » introuvable.").arg(winPath));
    if (!isJetFile(winPath))
        raise(3343, QStringLiteral("Format de base de données non reconnu « %1 ».").arg(winPath));
    std::shared_ptr<JetFile> j(new JetFile);
    j->path_ = winPath;
    // Made absolute so that later runs find the same file even if the current directory changes.
    j->native_ = fi.absoluteFilePath();
    ReaderRun l(winPath, j->native_, {});
    const ja::Message m = l.next();
    ja::FileInfo info;
    if (m.kind != 'F' || !ja::parseFile(m.body, info))
        l.malformed();
    j->version_ = info.version;
    j->tables_ = info.tables;
    j->open_ = true;
    return j;
}

JetFile::~JetFile() = default;

void JetFile::close()
{
    open_ = false;
}

int JetFile::version() const
{
    if (!open_)
        raise(3420);
    return version_;
}

QStringList JetFile::tableNames() const
{
    if (!open_)
        raise(3420);
    return tables_;
}

// Compares folded names and returns the first match in the catalogue's spelling. Being called by
// rows(), it also makes a closed file or an unknown table fail before any process is started.
QString JetFile::exactName(const QString& name) const
{
    if (!open_)
        raise(3420);
    const QString wanted = detail::foldName(name);
    for (const QString& t : tables_)
        if (detail::foldName(t) == wanted)
            return t;
    raise(3078, QStringLiteral("Table « %1 » introuvable dans « %2 ».").arg(name, path_));
}

std::unique_ptr<JetFile::Rows> JetFile::rows(const QString& name) const
{
    return std::make_unique<TableRows>(path_, native_, exactName(name));
}

// Holds the whole table in memory. An error in mid-stream leaves by exception, so a partial table
// is never returned.
JetFile::Table JetFile::readTable(const QString& name) const
{
    const auto r = rows(name);
    Table t = r->head();
    std::vector<QVariant> row;
    while (r->next(row))
        t.rows.push_back(std::move(row));
    return t;
}

namespace {

// The rows of a Jet table, read at open; nothing of it can be written.
class JetRecordset final : public Recordset {
public:
    explicit JetRecordset(JetFile::Table t)
        : t_(std::move(t))
    {
        for (qsizetype i = 0; i < t_.columns.size(); ++i) {
            const QString f = detail::foldName(t_.columns[i]);
            // When two names fold alike the first column keeps the name; the later one is reached
            // by index only.
            if (!byName_.contains(f))
                byName_.insert(f, int(i));
            unreadable_.push_back(t_.unreadable.contains(t_.columns[i]));
        }
        pos_ = t_.rows.empty() ? -1 : 0;
    }

    // pos_ runs from -1 (before the first row) to rows() (after the last). With 3 rows, MoveNext
    // from 2 goes to 3, which is EOF; one more raises 3021, while MovePrevious returns to 2. An
    // empty table is at both ends at once.
    bool isEOF() const override { return t_.rows.empty() || pos_ >= rows(); }
    bool isBOF() const override { return t_.rows.empty() || pos_ < 0; }
    int RecordCount() const override { return int(rows()); }
    void MoveFirst() override
    {
        alive();
        if (t_.rows.empty())
            raise(3021);
        pos_ = 0;
    }
    void MoveNext() override
    {
        alive();
        if (isEOF())
            raise(3021);
        ++pos_;
    }
    void MovePrevious() override
    {
        alive();
        if (isBOF())
            raise(3021);
        --pos_;
    }
    void MoveLast() override
    {
        alive();
        if (t_.rows.empty())
            raise(3021);
        pos_ = rows() - 1;
    }
    int AbsolutePosition() const override { return current() ? int(pos_) : -1; }
    void setAbsolutePosition(int pos) override
    {
        alive();
        if (pos < 0 || pos >= rows())
            raise(3001);
        pos_ = pos;
    }

    QStringList fieldNames() const override { return t_.columns; }
    int fieldIndex(const QString& name) const override { return byName_.value(detail::foldName(name), -1); }
    QVariant value(const QString& field) const override
    {
        const int i = fieldIndex(field);
        if (i < 0)
            raise(3265);
        return value(i);
    }
    // The order of the checks decides the error: closed (3420), unknown column (3265), no current
    // row (3021), then a column whose values could not be converted (3421).
    QVariant value(int index) const override
    {
        alive();
        if (index < 0 || index >= t_.columns.size())
            raise(3265);
        if (!current())
            raise(3021);
        // Never an empty value in place of one this system cannot hold.
        if (unreadable_[size_t(index)])
            raise(3421);
        return t_.rows[size_t(pos_)][size_t(index)];
    }
    void setValue(const QString&, const QVariant&) override { raise(3027); }
    void setValue(int, const QVariant&) override { raise(3027); }
    void AddNew() override { raise(3027); }
    void Edit() override { raise(3027); }
    // AddNew and Edit always refuse, so there is never a pending change to save or cancel: hence
    // 3020 here and not 3027.
    void Update() override { raise(3020); }
    void CancelUpdate() override { raise(3020); }
    void Delete() override { raise(3027); }
    EditMode editMode() const override { return EditMode::None; }
    void Seek(const QString&, const QVariantList&) override { raise(3251); }
    bool NoMatch() const override { return true; }
    void Close() override { closed_ = true; }
    // The bookmark is the row's index, which stays valid because the rows never change after
    // opening.
    qint64 bookmark() const override
    {
        alive();
        if (!current())
            raise(3021);
        return pos_;
    }
    void setBookmark(qint64 b) override
    {
        alive();
        if (b < 0 || b >= rows())
            raise(3159);
        pos_ = b;
    }
    bool updatable() const override { return false; }

private:
    qint64 rows() const { return qint64(t_.rows.size()); }
    bool current() const { return pos_ >= 0 && pos_ < rows(); }
    void alive() const
    {
        if (closed_)
            raise(3420);
    }

    JetFile::Table t_;
    QHash<QString, int> byName_;
    std::vector<bool> unreadable_;
    qint64 pos_ = -1;
    bool closed_ = false;
};

} // namespace

std::unique_ptr<Recordset> JetFile::openRecordset(const QString& table) const
{
    return std::make_unique<JetRecordset>(readTable(table));
}

std::unique_ptr<SourceDatabase> SourceDatabase::open(const QString& winPath, bool readOnly, bool jet)
{
    return opened(winPath, readOnly, jet, false);
}

std::unique_ptr<SourceDatabase> SourceDatabase::openToRead(const QString& winPath, bool jet)
{
    return opened(winPath, true, jet, true);
}

// Sets exactly one of jet_ and base_, on which the other methods choose their path. readOnly
// matters only for a database that is not foreign; a Jet file is read-only in any case.
std::unique_ptr<SourceDatabase> SourceDatabase::opened(const QString& winPath, bool readOnly, bool jet, bool foreign)
{
    std::unique_ptr<SourceDatabase> s(new SourceDatabase);
    // A folder, a FIFO (whose opening would wait for a writer) or a link out of its folder is
    // named before any byte is read.
    std::unique_ptr<plat::Error> why;
    if (plat::fileState(winPath, {}, &why) == plat::FileState::NotAFile)
        throw *why;
    if (jet && JetFile::isJetFile(winPath))
        s->jet_ = JetFile::open(winPath);
    else
        s->base_ = foreign ? Database::openToRead(winPath) : Database::open(winPath, readOnly);
    return s;
}

std::unique_ptr<Recordset> SourceDatabase::openRecordset(const QString& table)
{
    if (jet_)
        return jet_->openRecordset(table);
    if (!base_)
        raise(3420);
    return base_->openRecordset(table);
}

bool SourceDatabase::hasRows(const QString& table)
{
    // Reads the whole table to answer, so damage far into it raises here even when its first rows
    // are sound.
    if (jet_)
        return !jet_->openRecordset(table)->isEOF();
    if (!base_)
        raise(3420);
    return base_->hasRows(table);
}

QStringList SourceDatabase::tableNames() const
{
    if (jet_)
        return jet_->tableNames();
    if (!base_)
        raise(3420);
    return base_->tableNames();
}

// The pointers are kept: a Jet source used after this raises 3420 from JetFile's own check.
void SourceDatabase::close()
{
    if (jet_)
        jet_->close();
    if (base_)
        base_->close();
}

} // namespace db
