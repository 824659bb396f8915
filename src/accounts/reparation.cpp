/*
 * Rebuilds the balances from the operations, and resets the accounts after putting the old files
 * aside. The rebuild works on raw bytes: names are indexed, each amount is added to the records
 * its three names lead to, then solde and bilan are written into a copy of each file. The reset
 * first makes sure that every file to put aside has a free copy name, then moves and creates files
 * in one change. Both expect the caller to hold the lock.
 */
#include "accounts/reparation.h"
#include "accounts/creation.h"
#include "platform/files.h"
#include "ui/dialogs.h"
#include <QHash>
#include <QtEndian>
#include <vector>

namespace {

constexpr int L = FicheOperation::LongueurNom;

// A stored name as the records compare it: up to its first zero byte, padded with blanks.
QByteArray cle(const char* p)
{
    // Takes L bytes whatever they hold, since a stored name need not end in a zero byte.
    QByteArray k(p, L);
    const qsizetype zero = k.indexOf('\0');
    // Bytes after the zero are leftovers and must not count: "Auto", a zero and any remains give
    // "Auto" and 26 blanks, the same key as the name padded with blanks.
    if (zero >= 0)
        k.replace(zero, L - zero, QByteArray(L - zero, ' '));
    return k;
}

// bilan has one sum per record, in file order, and premier gives indexes into it, from 0.
struct Table {
    QByteArray octets;             // the whole file
    std::vector<vb::Currency> bilan;
    QHash<QByteArray, int> premier; // name -> index of its first record
};

Table charge(const QByteArray& octets)
{
    Table t;
    t.octets = octets;
    const int n = int(t.octets.size() / FicheCompte::Length);
    // The sums start from zero, not from the bilan stored in the file, so a wrong stored value
    // does not carry over.
    t.bilan.assign(n, vb::Currency(0));
    t.premier.reserve(n);
    // backwards, so that the first record of a name is the one kept
    for (int i = n - 1; i >= 0; --i)
        t.premier[cle(t.octets.constData() + i * FicheCompte::Length)] = i;
    return t;
}

QByteArray recalcule(const Table& t)
{
    QByteArray out = t.octets;
    // Only bytes 38 to 53 of each record change: solde, then bilan, 8 bytes each. Name, depart and
    // any incomplete record at the end are copied as they are. A later twin of a name has sum 0,
    // so its solde becomes its depart.
    for (int i = 0; i < int(t.bilan.size()); ++i) {
        char* p = out.data() + i * FicheCompte::Length;
        // The stored integers are added as they are, without passing through text or floating
        // point, so nothing is rounded.
        const vb::Currency depart(qFromLittleEndian<qint64>(p + 30));
        const vb::Currency solde = depart + t.bilan[i];
        qToLittleEndian<qint64>(solde.value, p + 38);
        qToLittleEndian<qint64>(t.bilan[i].value, p + 46);
    }
    return out;
}

} // namespace

// Pure computation on the bytes given: ModifieFiche passes contents not yet written,
// RecalculeBases those read from the files.
std::array<QByteArray, 3> SommesRecalculees(const std::array<QByteArray, 3>& fiches, const QByteArray& ops)
{
    // operation offsets of the account, class and chapter names, in the files' order
    constexpr int Decalage[3] = {60, 0, 30};
    std::array<Table, 3> tables;
    for (int k = 0; k < 3; ++k)
        tables[k] = charge(fiches[k]);
    const int nombre = int(ops.size() / FicheOperation::Length);
    for (int i = 0; i < nombre; ++i) {
        const char* op = ops.constData() + qsizetype(i) * FicheOperation::Length;
        const vb::Currency montant(qFromLittleEndian<qint64>(op + 170));
        for (int k = 0; k < 3; ++k) {
            Table& t = tables[k];
            // A name in no record leaves this file's sums alone; the same operation still counts
            // for its other names.
            const auto it = t.premier.constFind(cle(op + Decalage[k]));
            if (it != t.premier.constEnd())
                t.bilan[*it] += montant;
        }
    }
    std::array<QByteArray, 3> nouveaux;
    for (int k = 0; k < 3; ++k)
        nouveaux[k] = recalcule(tables[k]);
    return nouveaux;
}

void RecalculeBases(const FichiersFinanciers& fichiers, const VerrouComptes& verrou)
{
    TermineChangementInterrompu(fichiers, verrou);
    std::array<QByteArray, 3> fiches;
    for (int k = 0; k < 3; ++k)
        fiches[k] = fichiers.contenu(FichiersDeComptes[k]);
    // finances.fin is read but not added to the change.
    const std::array<QByteArray, 3> nouveaux = SommesRecalculees(fiches, fichiers.contenu(Fichier::Finances));
    ChangementComptes change;
    for (int k = 0; k < 3; ++k)
        change.remplace(FichiersDeComptes[k], fiches[k], nouveaux[k]);
    change.applique(fichiers, verrou);
    // The sums agree with the operations again: the journal set aside says nothing more.
    RetireJournalMisDeCote(fichiers, verrou);
}

QString CopieLibre(const FichiersFinanciers& fichiers, Fichier f)
{
    // Takes the lowest gap: with .f00 and .f02 present, .f01 is given. The number is padded to two
    // digits, and 99 is not tried.
    for (int nn = 0; nn <= 98; ++nn) {
        const QString nom = fichiers.dossier() + FichiersFinanciers::base(f) + QStringLiteral(".f")
            + QString::number(nn).rightJustified(2, u'0');
        if (!plat::fileExists(nom))
            return nom;
    }
    return {};
}

std::optional<Fichier> SansCopieLibre(const FichiersFinanciers& fichiers, const std::array<bool, 3>& efface)
{
    // The operations are put aside whatever is ticked in efface.
    std::vector<Fichier> misDeCote{Fichier::Finances};
    for (int k = 0; k < 3; ++k)
        if (efface[k])
            misDeCote.push_back(FichiersDeComptes[k]);
    // A file that does not exist has nothing to put aside and needs no copy name.
    for (const Fichier f : misDeCote)
        if (fichiers.existe(f) && CopieLibre(fichiers, f).isEmpty())
            return f;
    return std::nullopt;
}

void CopiesEpuisees(Fichier f)
{
    const QString nom = FichiersFinanciers::base(f);
    ui::MsgBox(QStringLiteral("Remise à 0 impossible : les copies ") + nom + QStringLiteral(".f00 à ") + nom
                   + QStringLiteral(".f98 existent toutes. Supprimez les plus anciennes."),
               ui::vbExclamation, QStringLiteral("Mise à 0"));
}

// Takes no lock, so copies may appear before the reset starts; RemetAZero tests again for itself.
bool CopiesPossibles(const FichiersFinanciers& fichiers, const std::array<bool, 3>& efface)
{
    const std::optional<Fichier> sans = SansCopieLibre(fichiers, efface);
    if (sans)
        CopiesEpuisees(*sans);
    return !sans;
}

std::optional<Fichier> RemetAZero(const FichiersFinanciers& fichiers, const VerrouComptes& verrou,
                                  const std::array<bool, 3>& efface, const FicheCompte& premier)
{
    TermineChangementInterrompu(fichiers, verrou);
    // Returned, not shown: a message box here would keep the lock held while it waits for the
    // user.
    if (const std::optional<Fichier> sans = SansCopieLibre(fichiers, efface))
        return sans;
    ChangementComptes change;
    const bool misDeCote[4] = {true, efface[0], efface[1], efface[2]};
    const Fichier tous[4] = {Fichier::Finances, Fichier::Comptes, Fichier::Classes, Fichier::Chapitres};
    for (int k = 0; k < 4; ++k)
        if (misDeCote[k] && fichiers.existe(tous[k])) {
            const QString copie = CopieLibre(fichiers, tous[k]);
            // CopieLibre gives a full path; the folder is cut off the front, leaving the bare
            // name, such as "base.f03".
            change.metDeCote(tous[k], copie.mid(fichiers.dossier().size()));
        }
    // Starts without any operation. This comes after the step that puts the old file aside, which
    // has to keep the old contents.
    change.cree(Fichier::Finances, {});
    if (efface[0])
        change.cree(Fichier::Comptes, premier.write());
    // Starts at 1 because accounts, index 0, take the record the caller gave; classes and chapters
    // get their system record.
    for (int k = 1; k < 3; ++k)
        if (efface[k])
            change.cree(FichiersDeComptes[k], FicheSysteme(FichiersDeComptes[k]).write());
    change.applique(fichiers, verrou);
    return std::nullopt;
}
