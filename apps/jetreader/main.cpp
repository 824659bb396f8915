// The Jet reader: jetreader FILE [TABLE] writes on its standard output the
// answer of db/jetanswer.h (the file's catalogue, or that table's rows) and
// nothing else. libmdb prints on both standard streams: they go to /dev/null
// once the answer has its own descriptor. Its memory and processor time are
// bounded before the file is opened, and it ends with the program that started
// it, so a damaged file can only make it fail.
#include "db/jetanswer.h"
#include "db/jetread/jetread.h"
#include "platform/error.h"
#include <QFile>
#include <QString>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#ifdef __SANITIZE_ADDRESS__
// AddressSanitizer reserves terabytes of address space for its shadow, so the bound of address
// space would fail every reading: built so, the reader's memory is bounded by the sanitizer's
// own allocator instead. One allocation past ReaderMemory fails as it would against the bound,
// and the whole process is ended past 1 GB resident, room left for the shadow and the
// quarantine of freed blocks.
extern "C" const char* __asan_default_options()
{
    return "allocator_may_return_null=1:max_allocation_size_mb=256:hard_rss_limit_mb=1024";
}
static_assert(db::jetanswer::ReaderMemory == 256ul << 20);
#endif

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3)
        return 2;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() == 1)
        return 2;
    const rlimit cpu{db::jetanswer::ReaderCpuSeconds, db::jetanswer::ReaderCpuSeconds};
    if (setrlimit(RLIMIT_CPU, &cpu) != 0)
        return 2;
#ifndef __SANITIZE_ADDRESS__
    const rlimit memory{db::jetanswer::ReaderMemory, db::jetanswer::ReaderMemory};
    if (setrlimit(RLIMIT_AS, &memory) != 0)
        return 2;
#endif
    const int answer = dup(STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    if (answer < 0 || null < 0 || dup2(null, STDOUT_FILENO) < 0 || dup2(null, STDERR_FILENO) < 0)
        return 2;
    close(null);
    fcntl(answer, F_SETFD, FD_CLOEXEC);

    db::jetanswer::Writer w(answer);
    try {
        db::jetread::read(QFile::decodeName(argv[1]), argc == 3 ? QString::fromUtf8(argv[2]) : QString(), w);
    } catch (const plat::Error& e) {
        w.error(e.number(), e.description());
    } catch (const std::bad_alloc&) {
        w.error(3343, QStringLiteral("mémoire épuisée"));
    }
    // The answer is whole once written: nothing of libmdb's is left to run.
    _exit(w.flush() ? 0 : 1);
}
