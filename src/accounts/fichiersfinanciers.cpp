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

QByteArray FichiersFinanciers::lit(Fichier f, int n) const
{
    return plat::RecordFile(chemin(f), longueur(f)).read(n);
}

void FichiersFinanciers::ecrit(const VerrouComptes&, Fichier f, int n, const QByteArray& rec) const
{
    plat::RecordFile(chemin(f), longueur(f)).write(n, rec);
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

void FichiersFinanciers::compacte(const VerrouComptes& verrou, Fichier f, const std::function<bool(int)>& jette) const
{
    const QByteArray tout = contenu(f);
    const int l = longueur(f);
    QByteArray garde;
    garde.reserve(tout.size());
    for (int n = 1; n * l <= tout.size(); ++n)
        if (!jette(n))
            garde += tout.mid((n - 1) * l, l);
    remplace(verrou, f, garde);
}

void FichiersFinanciers::remplace(const VerrouComptes&, Fichier f, const QByteArray& contenu) const
{
    plat::writeFileAtomically(chemin(f), contenu);
}

namespace {

const QByteArray EnTete("PERLINOR COMPTES 1\n");
const QByteArray Fin("FIN\n");

int indice(Fichier f)
{
    return f == Fichier::Finances ? 0 : f == Fichier::Comptes ? 1 : f == Fichier::Classes ? 2 : 3;
}

// A copy's name as the reset makes it: "base.fNN", its own file's base.
bool copieValide(Fichier f, const QString& nom)
{
    const QString base = FichiersFinanciers::base(f) + QStringLiteral(".f");
    return nom.size() == base.size() + 2 && nom.startsWith(base) && nom.at(base.size()).isDigit()
        && nom.at(base.size() + 1).isDigit();
}

} // namespace

void ChangementComptes::remplace(Fichier f, const QByteArray& contenu)
{
    etapes_.append({f, false, {}, contenu});
}

void ChangementComptes::metDeCote(Fichier f, const QString& copie)
{
    etapes_.append({f, true, copie, {}});
}

QByteArray ChangementComptes::journal() const
{
    QByteArray j = EnTete;
    for (const Etape& e : etapes_) {
        if (e.copie)
            j += "C " + QByteArray::number(indice(e.fichier)) + ' ' + e.nom.toLatin1() + '\n';
        else
            j += "R " + QByteArray::number(indice(e.fichier)) + ' ' + QByteArray::number(e.contenu.size()) + '\n'
                + e.contenu;
    }
    return j + Fin;
}

bool ChangementComptes::lit(const QByteArray& journal, ChangementComptes& change)
{
    constexpr Fichier Fichiers[4] = {Fichier::Finances, Fichier::Comptes, Fichier::Classes, Fichier::Chapitres};
    change.etapes_.clear();
    if (!journal.startsWith(EnTete))
        return false;
    qsizetype pos = EnTete.size();
    while (pos < journal.size()) {
        const qsizetype finLigne = journal.indexOf('\n', pos);
        if (finLigne < 0)
            return false;
        const QByteArray ligne = journal.mid(pos, finLigne - pos);
        pos = finLigne + 1;
        if (ligne == "FIN")
            return pos == journal.size();
        const QList<QByteArray> mots = ligne.split(' ');
        bool ok = false;
        const int i = mots.size() == 3 ? mots[1].toInt(&ok) : -1;
        if (!ok || i < 0 || i > 3)
            return false;
        const Fichier f = Fichiers[i];
        if (mots[0] == "C") {
            const QString nom = QString::fromLatin1(mots[2]);
            if (!copieValide(f, nom))
                return false;
            change.metDeCote(f, nom);
        } else if (mots[0] == "R") {
            const qlonglong taille = mots[2].toLongLong(&ok);
            if (!ok || taille < 0 || taille > journal.size() - pos)
                return false;
            change.remplace(f, journal.mid(pos, taille));
            pos += taille;
        } else {
            return false;
        }
    }
    return false;
}

void ChangementComptes::joue(const FichiersFinanciers& fichiers) const
{
    // Played again after a kill, each step finds its work done or not yet: a copy already made
    // is not made again, a file replaced is replaced by the same bytes.
    for (const Etape& e : etapes_) {
        if (!e.copie)
            continue;
        const QString copie = fichiers.dossier() + e.nom;
        if (!plat::fileExists(copie) && fichiers.existe(e.fichier))
            plat::rename(fichiers.chemin(e.fichier), copie);
    }
    for (const Etape& e : etapes_) {
        if (!e.copie)
            plat::writeFileAtomically(fichiers.chemin(e.fichier), e.contenu);
    }
}

void ChangementComptes::applique(const FichiersFinanciers& fichiers, const VerrouComptes&) const
{
    if (AvantEcritureComptes)
        AvantEcritureComptes();
    // One file replaced in one rename is whole by itself.
    if (etapes_.size() == 1 && !etapes_.first().copie) {
        plat::writeFileAtomically(fichiers.chemin(etapes_.first().fichier), etapes_.first().contenu);
        return;
    }
    const QString journal = JournalComptes(fichiers);
    plat::writeFileAtomically(journal, this->journal());
    joue(fichiers);
    plat::kill(journal);
    plat::syncFolder(fichiers.dossier());
}

QString JournalComptes(const FichiersFinanciers& fichiers)
{
    return fichiers.dossier() + QStringLiteral("~COMPTES.JNL");
}

bool TermineChangementInterrompu(const FichiersFinanciers& fichiers, const VerrouComptes&)
{
    const QString journal = JournalComptes(fichiers);
    if (!plat::fileExists(journal))
        return false;
    ChangementComptes change;
    if (!ChangementComptes::lit(plat::readAll(journal), change)) {
        plat::replaceFile(journal, journal + QStringLiteral(".BAD"));
        return false;
    }
    change.joue(fichiers);
    plat::kill(journal);
    plat::syncFolder(fichiers.dossier());
    return true;
}
