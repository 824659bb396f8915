// Stands in for the Jet reader (PERLINOR_JETREADER): runs the real one
// (PERLINOR_LECTEUR_REEL) with the same arguments and hands its answer on. When a table is
// read, once the first bytes are on their way it makes the file "lecture" in the folder
// PERLINOR_LECTEUR_SIGNAL and from then on hands on a few bytes at a time (each message still
// well within the reader's silence bound), until the file "suite" appears there; then the rest
// at once. Its status is the real reader's.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool ecrit(const char* octets, ssize_t n)
{
    while (n > 0) {
        const ssize_t w = write(STDOUT_FILENO, octets, size_t(n));
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        octets += w;
        n -= w;
    }
    return true;
}

bool existe(const std::string& chemin)
{
    struct stat s;
    return stat(chemin.c_str(), &s) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    const char* reel = std::getenv("PERLINOR_LECTEUR_REEL");
    const char* signal = std::getenv("PERLINOR_LECTEUR_SIGNAL");
    if (!reel || !signal)
        return 2;
    const std::string lecture = std::string(signal) + "/lecture";
    const std::string suite = std::string(signal) + "/suite";
    int tube[2];
    if (pipe(tube) != 0)
        return 2;
    const pid_t enfant = fork();
    if (enfant < 0)
        return 2;
    if (enfant == 0) {
        dup2(tube[1], STDOUT_FILENO);
        close(tube[0]);
        close(tube[1]);
        argv[0] = const_cast<char*>(reel);
        execv(reel, argv);
        _exit(127);
    }
    close(tube[1]);
    const bool table = argc == 3;
    bool signale = false;
    static char tampon[1 << 16];
    for (;;) {
        const bool lent = table && !existe(suite);
        const ssize_t n = read(tube[0], tampon, lent ? 4096 : sizeof tampon);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        if (!ecrit(tampon, n))
            break;
        if (table && !signale) {
            if (FILE* f = std::fopen(lecture.c_str(), "w"))
                std::fclose(f);
            signale = true;
        }
        if (lent)
            usleep(50000);
    }
    close(tube[0]);
    int etat = 0;
    while (waitpid(enfant, &etat, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(etat)) {
        std::signal(WTERMSIG(etat), SIG_DFL);
        raise(WTERMSIG(etat));
    }
    return WIFEXITED(etat) ? WEXITSTATUS(etat) : 1;
}
