/*
 * Restarts the test program as a child process running one registered operation, and can have
 * strace kill that child at a chosen system call. Entry points enter a map by name during static
 * initialization; in the child, choisitEnfant takes the name from the command line, registers a
 * GoogleTest test around the function and narrows the filter to it. In the parent, lance builds
 * the command and environment, waits, and sorts the ending into three outcomes. The other
 * functions read and write folder contents as maps, or carry step messages from child to parent
 * over standard output.
 */
#include "support/interruption.h"
#include "platform/steplock.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <string>
#include <gtest/gtest.h>

namespace interruption {

namespace {

// The map is a local static because declare runs from the initializers of static variables in
// other source files: it is built at the first call, whatever order those files are initialized
// in.
std::map<std::string, void (*)()>& entrees()
{
    static std::map<std::string, void (*)()> e;
    return e;
}

class Enfant : public ::testing::Test {
public:
    explicit Enfant(void (*entree)()) : entree_(entree) {}
    void TestBody() override { entree_(); }

private:
    void (*entree_)();
};

const char* const Option = "--enfant=";

} // namespace

bool declare(const char* nom, void (*entree)())
{
    // emplace leaves an existing entry alone and reports false, so a second use of a name is
    // caught before any test runs.
    if (!entrees().emplace(nom, entree).second) {
        std::fprintf(stderr, "child entry point %s declared twice\n", nom);
        std::abort();
    }
    return true;
}

bool choisitEnfant(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], Option, std::strlen(Option)) != 0)
            continue;
        const std::string nom = argv[i] + std::strlen(Option);
        const auto e = entrees().find(nom);
        if (e == entrees().end()) {
            std::fprintf(stderr, "no child entry point %s in this program (ENTREE_ENFANT declares one)\n", nom.c_str());
            return false;
        }
        void (*entree)() = e->second;
        ::testing::RegisterTest("EntreeEnfant", nom.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                                [entree]() -> Enfant* { return new Enfant(entree); });
        // Has to be set before RUN_ALL_TESTS, and replaces any filter already given: for
        // Restauration1 it becomes "EntreeEnfant.Restauration1", so the program's ordinary tests
        // stay out of the child.
        GTEST_FLAG_SET(filter, "EntreeEnfant." + nom);
        return true;
    }
    return true;
}

bool disponible()
{
    // Traces a real run of "true" rather than looking for the program: a missing strace and a
    // machine that forbids tracing both give false.
    QProcess p;
    p.start(QStringLiteral("strace"), {QStringLiteral("-qq"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                                       QStringLiteral("-e"), QStringLiteral("trace=renameat2"),
                                       QStringLiteral("true")});
    return p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

Fin lance(const QString& enfant, const QString& racine, int n, const QString& appel)
{
    // Resolved here in the parent: handed to strace as it stands, /proc/self/exe would name
    // strace's own program.
    QString programme = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    QStringList args{QString::fromLatin1(Option) + enfant};
    if (n > 0) {
        // With appel "renameat2" and n = 3 this gives inject=renameat2:signal=KILL:when=3. The
        // program and its --enfant option come last, after strace's own options.
        args = QStringList{QStringLiteral("-f"),
                           QStringLiteral("-qq"),
                           QStringLiteral("-o"),
                           QStringLiteral("/dev/null"),
                           QStringLiteral("-e"),
                           QStringLiteral("trace=") + appel,
                           QStringLiteral("-e"),
                           QStringLiteral("inject=%1:signal=KILL:when=%2").arg(appel).arg(n),
                           programme}
            + args;
        programme = QStringLiteral("strace");
    }
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(Racine), racine);
    // LeakSanitizer cannot run in a traced process (it stops on its own tracer and ends the run
    // with a failure): in the sanitized build, the traced child keeps every other check.
    if (n > 0) {
        const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
        // Appended after the options already set, so that it prevails over an earlier
        // detect_leaks.
        env.insert(QStringLiteral("ASAN_OPTIONS"),
                   (asan.isEmpty() ? QString() : asan + QLatin1Char(':')) + QStringLiteral("detect_leaks=0"));
    }
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(programme, args);
    if (!p.waitForFinished(120000)) {
        // Reached on a timeout, or when the program could not start. The second wait collects the
        // killed process before p is destroyed.
        p.kill();
        p.waitForFinished();
        return Fin::Echoue;
    }
    // strace ends as its child did: killed by the same signal, or with 128 + the signal.
    if (p.exitStatus() == QProcess::CrashExit || p.exitCode() == 128 + 9)
        return Fin::Tue;
    // Fini also tells the caller that n went past the last such call: the child ended by itself
    // with its assertions passed. An unknown entry name makes main return 2, hence Echoue.
    return p.exitCode() == 0 ? Fin::Fini : Fin::Echoue;
}

QMap<QString, QByteArray> fichiers(const QString& dossierNatif)
{
    QMap<QString, QByteArray> m;
    for (const QFileInfo& fi : QDir(dossierNatif).entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (plat::isLockFileName(fi.fileName()))
            continue;
        QFile f(fi.filePath());
        // An unreadable file keeps its place in the map with "?" as its content, so it differs
        // from a missing file and from an empty one.
        m[fi.fileName()] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("?");
    }
    return m;
}

QMap<QString, QByteArray> arbre(const QString& dossierNatif)
{
    QMap<QString, QByteArray> m;
    QDirIterator it(dossierNatif, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        // The key keeps its leading slash when the folder is given without a final one: under
        // /tmp/a, the file /tmp/a/b/c gives "/b/c". ecrit joins folder and key with nothing
        // between them and relies on that slash.
        m[f.fileName().mid(dossierNatif.size())] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("?");
    }
    return m;
}

void ecrit(const QString& dossierNatif, const QMap<QString, QByteArray>& arbre)
{
    // Files already in the folder but absent from the map are left as they are.
    for (auto i = arbre.cbegin(); i != arbre.cend(); ++i) {
        const QString chemin = dossierNatif + i.key();
        QDir().mkpath(QFileInfo(chemin).absolutePath());
        QFile f(chemin);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(i.value());
    }
}

void dit(const QByteArray& etape)
{
    // endl flushes: in a pipe the line would otherwise sit in the buffer while the parent waits
    // for it.
    std::cout << "@ " << etape.constData() << std::endl;
}

QByteArray ditPar(QProcess& enfant)
{
    for (;;) {
        // The minute applies to each wait for new output, so it starts again whenever the child
        // prints something.
        while (!enfant.canReadLine())
            if (!enfant.waitForReadyRead(60000))
                return "(" + enfant.readAllStandardError() + ")";
        const QByteArray l = enfant.readLine().trimmed();
        if (l.startsWith("@ "))
            return l.mid(2);
        // trimmed() has removed the space after the mark, so an empty step arrives as a lone "@".
        if (l == "@")
            return {};
    }
}

} // namespace interruption
