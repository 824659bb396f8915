#pragma once
// Two user accounts of the school that share a group of the test's own, as an administrator
// shares the program and data folders among the staff's accounts; each has a primary group of
// its own (of its number). While a Compte lives, the test's process is that account (real and
// effective ids, its groups, the umask given), then root again. The test must run as root
// (actif() false otherwise).
#include <QString>
#include <optional>
#include <ostream>
#include <sys/types.h>
#include <vector>

namespace comptesgroupe {

inline constexpr gid_t Ecole = 64990;
inline constexpr uid_t A = 64991;
inline constexpr uid_t B = 64992;

class Compte {
public:
    Compte(uid_t compte, mode_t umask);
    ~Compte();
    Compte(const Compte&) = delete;
    Compte& operator=(const Compte&) = delete;
    bool actif() const { return actif_; }

private:
    bool actif_ = false;
    mode_t umask_ = 0;
    std::vector<gid_t> groupes_;
};

// When wanted, the test's process becomes account B (umask 022) while compte holds it: the test
// reads as another account of the school. false when it cannot, the test then to be skipped
// (SKIP_WITHOUT): not run as root. A switch refused as root fails the test.
[[nodiscard]] bool commeAutreCompte(std::optional<Compte>& compte, bool voulu);

// The folder (native) shared through the school's group: root's, of the group Ecole, with these
// rights (02770, 0770); the folders from the root of the test down to it let every account
// pass.
[[nodiscard]] bool partage(const QString& racine, const QString& dossierNatif, mode_t droits);

// The mode (with the set-group-ID bit) and group of a file or folder; -1 when it is missing.
struct Etat {
    mode_t mode = mode_t(-1);
    gid_t groupe = gid_t(-1);
    bool operator==(const Etat&) const = default;
};
Etat etat(const QString& natif);
inline void PrintTo(const Etat& e, std::ostream* os)
{
    *os << std::oct << "0" << e.mode << std::dec << " group " << e.groupe;
}

} // namespace comptesgroupe
