#include "accounts/fichiersfinanciers.h"
#include "platform/files.h"
#include "platform/recordfile.h"
#include "platform/textfile.h"

FichiersFinanciers::FichiersFinanciers(QString dossier) : dossier_(std::move(dossier)) {}

QString FichiersFinanciers::base(Fichier f)
{
    switch (f) {
    case Fichier::Finances:
        return QStringLiteral("finances");
    case Fichier::Comptes:
        return QStringLiteral("comptes");
    case Fichier::Classes:
        return QStringLiteral("classes");
    case Fichier::Chapitres:
        break;
    }
    return QStringLiteral("chapitres");
}

int FichiersFinanciers::longueur(Fichier f)
{
    return f == Fichier::Finances ? FicheOperation::Length : FicheCompte::Length;
}

QString FichiersFinanciers::chemin(Fichier f) const
{
    return dossier_ + base(f) + QStringLiteral(".fin");
}

bool FichiersFinanciers::existe(Fichier f) const
{
    return plat::fileExists(chemin(f));
}

int FichiersFinanciers::nombre(Fichier f) const
{
    if (!existe(f))
        return 0;
    return static_cast<int>(plat::fileLen(chemin(f)) / longueur(f));
}

void FichiersFinanciers::cree(Fichier f) const
{
    plat::RecordFile(chemin(f), longueur(f));
}

QByteArray FichiersFinanciers::lit(Fichier f, int n) const
{
    return plat::RecordFile(chemin(f), longueur(f)).read(n);
}

void FichiersFinanciers::ecrit(Fichier f, int n, const QByteArray& rec) const
{
    plat::RecordFile(chemin(f), longueur(f)).write(n, rec);
}

int FichiersFinanciers::ajoute(Fichier f, const QByteArray& rec) const
{
    plat::RecordFile fichier(chemin(f), longueur(f));
    const int n = fichier.count() + 1;
    fichier.write(n, rec);
    return n;
}

QByteArray FichiersFinanciers::contenu(Fichier f) const
{
    if (!existe(f))
        return {};
    QByteArray tout = plat::readAll(chemin(f));
    tout.truncate(tout.size() - tout.size() % longueur(f));
    return tout;
}

int FichiersFinanciers::cherche(Fichier f, const QString& nom) const
{
    const QString voulu = NomSur30(nom);
    const QByteArray tout = contenu(f);
    const int l = longueur(f);
    for (int n = 1; n * l <= tout.size(); ++n)
        if (NomSur30(FicheCompte::read(tout.mid((n - 1) * l, l)).nom) == voulu)
            return n;
    return 0;
}

void FichiersFinanciers::compacte(Fichier f, const std::function<bool(int)>& jette) const
{
    const QByteArray tout = contenu(f);
    const int l = longueur(f);
    QByteArray garde;
    garde.reserve(tout.size());
    for (int n = 1; n * l <= tout.size(); ++n)
        if (!jette(n))
            garde += tout.mid((n - 1) * l, l);
    remplace(f, garde);
}

void FichiersFinanciers::remplace(Fichier f, const QByteArray& contenu) const
{
    plat::writeFileAtomically(chemin(f), contenu);
}
