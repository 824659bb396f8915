#include "accounts/reparation.h"
#include "accounts/creation.h"
#include "platform/files.h"
#include "platform/textfile.h"
#include "ui/dialogs.h"
#include <QHash>
#include <QtEndian>
#include <memory>
#include <vector>

namespace {

constexpr int L = FicheOperation::LongueurNom;

// A stored name as the records compare it: up to its first zero byte, padded with blanks.
QByteArray cle(const char* p)
{
    QByteArray k(p, L);
    const qsizetype zero = k.indexOf('\0');
    if (zero >= 0)
        k.replace(zero, L - zero, QByteArray(L - zero, ' '));
    return k;
}

struct Table {
    QByteArray octets;             // the whole file
    std::vector<vb::Currency> bilan;
    QHash<QByteArray, int> premier; // name -> index of its first record
};

Table charge(const FichiersFinanciers& fichiers, Fichier f)
{
    Table t;
    t.octets = fichiers.contenu(f);
    const int n = int(t.octets.size() / FicheCompte::Length);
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
    for (int i = 0; i < int(t.bilan.size()); ++i) {
        char* p = out.data() + i * FicheCompte::Length;
        const vb::Currency depart(qFromLittleEndian<qint64>(p + 30));
        const vb::Currency solde = depart + t.bilan[i];
        qToLittleEndian<qint64>(solde.value, p + 38);
        qToLittleEndian<qint64>(t.bilan[i].value, p + 46);
    }
    return out;
}

} // namespace

void RecalculeBases(const FichiersFinanciers& fichiers)
{
    // operation offsets of the class, chapter and account names, in the files' order
    constexpr int Decalage[3] = {60, 0, 30};
    std::array<Table, 3> tables;
    for (int k = 0; k < 3; ++k)
        tables[k] = charge(fichiers, FichiersDeComptes[k]);
    const QByteArray ops = fichiers.contenu(Fichier::Finances);
    const int nombre = int(ops.size() / FicheOperation::Length);
    for (int i = 0; i < nombre; ++i) {
        const char* op = ops.constData() + qsizetype(i) * FicheOperation::Length;
        const vb::Currency montant(qFromLittleEndian<qint64>(op + 170));
        for (int k = 0; k < 3; ++k) {
            Table& t = tables[k];
            const auto it = t.premier.constFind(cle(op + Decalage[k]));
            if (it != t.premier.constEnd())
                t.bilan[*it] += montant;
        }
    }
    std::array<QByteArray, 3> nouveaux;
    for (int k = 0; k < 3; ++k)
        nouveaux[k] = recalcule(tables[k]);
    // Every new file is whole and checked on disk before any file is replaced; a failure leaves
    // none behind (an uncommitted new file goes with its object).
    std::vector<std::unique_ptr<plat::AtomicFile>> ecritures;
    for (int k = 0; k < 3; ++k) {
        if (!fichiers.existe(FichiersDeComptes[k]))
            continue;
        auto f = std::make_unique<plat::AtomicFile>(fichiers.chemin(FichiersDeComptes[k]));
        f->write(nouveaux[k]);
        f->complete();
        ecritures.push_back(std::move(f));
    }
    for (const auto& f : ecritures)
        f->commit();
}

QString CopieLibre(const FichiersFinanciers& fichiers, Fichier f)
{
    for (int nn = 0; nn <= 98; ++nn) {
        const QString nom = fichiers.dossier() + FichiersFinanciers::base(f) + QStringLiteral(".f")
            + QString::number(nn).rightJustified(2, u'0');
        if (!plat::fileExists(nom))
            return nom;
    }
    return {};
}

bool RemetAZero(const FichiersFinanciers& fichiers, const std::array<bool, 3>& efface)
{
    std::vector<Fichier> misDeCote{Fichier::Finances};
    for (int k = 0; k < 3; ++k)
        if (efface[k])
            misDeCote.push_back(FichiersDeComptes[k]);
    for (const Fichier f : misDeCote)
        if (fichiers.existe(f) && CopieLibre(fichiers, f).isEmpty()) {
            const QString nom = FichiersFinanciers::base(f);
            ui::MsgBox(QStringLiteral("Remise à 0 impossible : les copies ") + nom + QStringLiteral(".f00 à ") + nom
                           + QStringLiteral(".f98 existent toutes. Supprimez les plus anciennes."),
                       ui::vbExclamation, QStringLiteral("Mise à 0"));
            return false;
        }
    FicheCompte premier;
    if (efface[0])
        premier = DemandePremierCompte();
    for (const Fichier f : misDeCote)
        if (fichiers.existe(f))
            plat::rename(fichiers.chemin(f), CopieLibre(fichiers, f));
    fichiers.remplace(Fichier::Finances, {});
    if (efface[0])
        fichiers.remplace(Fichier::Comptes, premier.write());
    for (int k = 1; k < 3; ++k)
        if (efface[k])
            fichiers.remplace(FichiersDeComptes[k], FicheSysteme(FichiersDeComptes[k]).write());
    return true;
}
