#include "accounts/fichiersfinanciers.h"
#include "kernel/journaux.h"
#include "kernel/messages.h"
#include "kernel/verroudonnees.h"
#include "platform/etatfichier.h"
#include "platform/files.h"
#include "platform/nativefiles.h"
#include "platform/recordfile.h"
#include "platform/textfile.h"
#include <algorithm>
#include <QCryptographicHash>
#include <cstdio>
#include <memory>

FichiersFinanciers::FichiersFinanciers(QString dossier) : dossier_(std::move(dossier)) {}

FichiersFinanciers::FichiersFinanciers(const plat::ResolvedFolder& dossier)
    : dossier_(dossier.windows()), resolu_(dossier)
{
}

const plat::ResolvedFolder& FichiersFinanciers::resolu() const
{
    if (!resolu_)
        resolu_.emplace(dossier_);
    return *resolu_;
}

namespace {

// A lock of another folder proves nothing of these files: a fault of the program, which stops.
void verifieDossier(const FichiersFinanciers& fichiers, const VerrouComptes& verrou, const char* qui)
{
    if (verrou.file("finances.fin").windows().compare(fichiers.chemin(Fichier::Finances), Qt::CaseInsensitive) != 0)
        qFatal("%s: the accounts' lock is another folder's", qui);
}

} // namespace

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

plat::GroupFile<GroupeComptes> FichiersFinanciers::duGroupe(Fichier f)
{
    switch (f) {
    case Fichier::Finances:
        return "finances.fin";
    case Fichier::Comptes:
        return "comptes.fin";
    case Fichier::Classes:
        return "classes.fin";
    case Fichier::Chapitres:
        break;
    }
    return "chapitres.fin";
}

int FichiersFinanciers::longueur(Fichier f)
{
    return f == Fichier::Finances ? FicheOperation::Length : FicheCompte::Length;
}

QString FichiersFinanciers::chemin(Fichier f) const
{
    return dossier() + base(f) + QStringLiteral(".fin");
}

plat::ResolvedPath FichiersFinanciers::fichier(Fichier f) const
{
    return resolu().file(base(f) + QStringLiteral(".fin"));
}

bool FichiersFinanciers::existe(Fichier f) const
{
    // Only a missing file is an accounts book not begun: a folder, a FIFO or a link out of the
    // data folder at its name, or a file closed to this account, is named.
    return plat::readableFile(fichier(f));
}

int FichiersFinanciers::nombre(Fichier f) const
{
    const plat::ResolvedPath p = fichier(f);
    if (!plat::readableFile(p))
        return 0;
    return static_cast<int>(plat::fileLen(p) / longueur(f));
}

QByteArray FichiersFinanciers::lit(Fichier f, int n) const
{
    return plat::RecordReader(plat::toRead(fichier(f)), longueur(f)).read(n);
}

void FichiersFinanciers::ecrit(const VerrouComptes& verrou, Fichier f, int n, const QByteArray& rec) const
{
    verifieDossier(*this, verrou, "FichiersFinanciers::ecrit");
    plat::RecordFile(verrou.file(duGroupe(f)), longueur(f)).write(n, rec);
}

QByteArray FichiersFinanciers::contenu(Fichier f) const
{
    const plat::ResolvedPath p = fichier(f);
    if (!plat::readableFile(p))
        return {};
    // Whole records: the gate names a cut file before it is read.
    return plat::readAll(plat::toRead(p));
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

void FichiersFinanciers::remplace(const VerrouComptes& verrou, Fichier f, const QByteArray& contenu) const
{
    verifieDossier(*this, verrou, "FichiersFinanciers::remplace");
    plat::writeFileAtomically(verrou.file(duGroupe(f)), contenu);
}

namespace {

const QByteArray EnTete("PERLINOR COMPTES 2\n");
const QByteArray EnTeteAncienne("PERLINOR COMPTES 1\n");
const QByteArray Fin("FIN ");
constexpr Fichier Fichiers[4] = {Fichier::Finances, Fichier::Comptes, Fichier::Classes, Fichier::Chapitres};
// The most records a file can hold (the platform's bound of its name): a record numbered past it
// is damage, and would grow the file past what any reading takes.
int maxFiches(Fichier f)
{
    return int(plat::mostOf(FichiersFinanciers::base(f) + QStringLiteral(".fin")).most);
}

int indice(Fichier f)
{
    return f == Fichier::Finances ? 0 : f == Fichier::Comptes ? 1 : f == Fichier::Classes ? 2 : 3;
}

QByteArray somme(const QByteArray& octets)
{
    return QCryptographicHash::hash(octets, QCryptographicHash::Sha256).toHex();
}

// A copy's name as the reset makes it: "base.fNN", its own file's base, in the data folder.
bool copieValide(Fichier f, const QString& nom)
{
    const QString base = FichiersFinanciers::base(f) + QStringLiteral(".f");
    return nom.size() == base.size() + 2 && nom.startsWith(base) && nom.at(base.size()).isDigit()
        && nom.at(base.size() + 1).isDigit();
}

// A number as the journal writes it: decimal digits only, no sign, no blank, no leading zero,
// at most max.
bool nombreValide(const QByteArray& mot, int max, int& n)
{
    if (mot.isEmpty() || mot.size() > 9 || (mot.size() > 1 && mot.front() == '0'))
        return false;
    qint64 v = 0;
    for (const char c : mot) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    if (v > max)
        return false;
    n = int(v);
    return true;
}

QByteArray ligne(char sorte, Fichier f, const QByteArray& reste)
{
    return QByteArray(1, sorte) + ' ' + QByteArray::number(indice(f)) + ' ' + reste + '\n';
}

} // namespace

void ChangementComptes::ecrit(Fichier f, int n, const QByteArray& rec)
{
    const int l = FichiersFinanciers::longueur(f);
    QByteArray octets = rec.left(l);
    if (octets.size() < l)
        octets.append(l - octets.size(), '\0');
    ajoute(f, n, octets);
}

void ChangementComptes::ajoute(Fichier f, int n, QByteArrayView recs)
{
    const int l = FichiersFinanciers::longueur(f);
    if (!etapes_.isEmpty()) {
        Etape& e = etapes_.last();
        if (e.sorte == Sorte::Ecrit && e.fichier == f && e.numero + e.octets.size() / l == n) {
            e.octets += recs;
            return;
        }
    }
    etapes_.append({Sorte::Ecrit, f, n, {}, recs.toByteArray()});
}

void ChangementComptes::remplace(Fichier f, const QByteArray& avant, const QByteArray& apres)
{
    const int l = FichiersFinanciers::longueur(f);
    const qsizetype avantN = avant.size() / l, apresN = apres.size() / l;
    // Each run of records that differ is one step.
    for (qsizetype i = 0; i < apresN;) {
        const auto differe = [&](qsizetype k) {
            return k >= avantN
                || QByteArrayView(avant.constData() + k * l, l) != QByteArrayView(apres.constData() + k * l, l);
        };
        if (!differe(i)) {
            ++i;
            continue;
        }
        qsizetype fin = i + 1;
        while (fin < apresN && differe(fin))
            ++fin;
        ajoute(f, int(i + 1), QByteArrayView(apres.constData() + i * l, (fin - i) * l));
        i = fin;
    }
    if (apresN < avantN)
        etapes_.append({Sorte::Coupe, f, int(apresN), {}, {}});
}

void ChangementComptes::cree(Fichier f, const QByteArray& contenu)
{
    const int l = FichiersFinanciers::longueur(f);
    const qsizetype n = contenu.size() / l;
    if (n > 0)
        ajoute(f, 1, QByteArrayView(contenu.constData(), n * l));
    etapes_.append({Sorte::Coupe, f, int(n), {}, {}});
}

void ChangementComptes::metDeCote(Fichier f, const QString& copie)
{
    etapes_.append({Sorte::Copie, f, 0, copie, {}});
}

QByteArray ChangementComptes::journal() const
{
    QByteArray j = EnTete;
    // Room for every line at once: a deletion's journal holds every record moved.
    qsizetype taille = EnTete.size() + Fin.size() + 64 + 1;
    for (const Etape& e : etapes_)
        taille += 32 + e.nom.size() + e.octets.size() / FichiersFinanciers::longueur(e.fichier) * 32 + e.octets.size();
    j.reserve(taille);
    for (const Etape& e : etapes_) {
        switch (e.sorte) {
        case Sorte::Copie:
            j += ligne('C', e.fichier, e.nom.toLatin1());
            break;
        case Sorte::Ecrit: {
            // One line a record, as the journal has always been written.
            const int l = FichiersFinanciers::longueur(e.fichier);
            for (qsizetype k = 0; k * l < e.octets.size(); ++k) {
                char tete[48];
                const int n = std::snprintf(tete, sizeof tete, "E %d %lld %d\n", indice(e.fichier),
                                            static_cast<long long>(e.numero + k), l);
                j.append(tete, n);
                j.append(e.octets.constData() + k * l, l);
            }
            break;
        }
        case Sorte::Coupe:
            j += ligne('T', e.fichier, QByteArray::number(e.numero));
            break;
        }
    }
    return j + Fin + somme(j) + '\n';
}

bool ChangementComptes::lit(const QByteArray& journal, ChangementComptes& change)
{
    change.etapes_.clear();
    // The checksum first: nothing of a damaged journal is taken.
    // The last line is "FIN " and the checksum of everything before it, 64 hexadecimal digits.
    const qsizetype finCorps = journal.size() - (Fin.size() + 64 + 1);
    if (finCorps < EnTete.size() || !journal.startsWith(EnTete)
        || journal.mid(finCorps) != Fin + somme(journal.left(finCorps)) + '\n')
        return false;
    ChangementComptes lu;
    bool copie[4] = {}, coupe[4] = {}, ecrits = false;
    int plusHaut[4] = {};
    qsizetype pos = EnTete.size();
    while (pos < finCorps) {
        const qsizetype finLigne = journal.indexOf('\n', pos);
        if (finLigne < 0 || finLigne >= finCorps)
            return false;
        const QList<QByteArray> mots = journal.mid(pos, finLigne - pos).split(' ');
        pos = finLigne + 1;
        int i = -1;
        if (mots.size() < 3 || mots[0].size() != 1 || !nombreValide(mots[1], 3, i))
            return false;
        const Fichier f = Fichiers[i];
        // Every step of a file put aside or cut comes before its cut; the copies before any write.
        if (coupe[i])
            return false;
        const char sorte = mots[0].front();
        int n = 0;
        if (sorte == 'C' && mots.size() == 3) {
            const QString nom = QString::fromLatin1(mots[2]);
            if (copie[i] || ecrits || !copieValide(f, nom))
                return false;
            copie[i] = true;
            lu.metDeCote(f, nom);
        } else if (sorte == 'E' && mots.size() == 4) {
            int longueur = 0;
            if (!nombreValide(mots[2], maxFiches(f), n) || n < 1 || !nombreValide(mots[3], 1000, longueur)
                || longueur != FichiersFinanciers::longueur(f) || longueur > finCorps - pos)
                return false;
            lu.ecrit(f, n, journal.mid(pos, longueur));
            pos += longueur;
            plusHaut[i] = qMax(plusHaut[i], n);
            ecrits = true;
        } else if (sorte == 'T' && mots.size() == 3) {
            if (!nombreValide(mots[2], maxFiches(f), n) || plusHaut[i] > n)
                return false;
            lu.etapes_.append({Sorte::Coupe, f, n, {}, {}});
            coupe[i] = true;
            ecrits = true;
        } else {
            return false;
        }
    }
    if (pos != finCorps)
        return false;
    change = std::move(lu);
    return true;
}

bool ChangementComptes::litAncien(const QByteArray& journal, ChangementComptes& change)
{
    // Earlier builds journalled whole files and no checksum: "R i taille" and the file's bytes,
    // "C i copie", then "FIN". Taken only whole: its end where it must be, every index, size and
    // copy name sound, each file a whole number of records.
    change.etapes_.clear();
    if (!journal.startsWith(EnTeteAncienne))
        return false;
    ChangementComptes lu;
    QList<Etape> remplaces;
    qsizetype pos = EnTeteAncienne.size();
    while (pos < journal.size()) {
        const qsizetype finLigne = journal.indexOf('\n', pos);
        if (finLigne < 0)
            return false;
        const QByteArray ligne = journal.mid(pos, finLigne - pos);
        pos = finLigne + 1;
        if (ligne == "FIN") {
            if (pos != journal.size())
                return false;
            // The copies first, as earlier builds made them, then each file made anew.
            for (const Etape& r : remplaces)
                lu.cree(r.fichier, r.octets);
            change = std::move(lu);
            return true;
        }
        const QList<QByteArray> mots = ligne.split(' ');
        int i = -1;
        if (mots.size() != 3 || !nombreValide(mots[1], 3, i))
            return false;
        const Fichier f = Fichiers[i];
        int taille = 0;
        if (mots[0] == "C" && copieValide(f, QString::fromLatin1(mots[2]))) {
            lu.metDeCote(f, QString::fromLatin1(mots[2]));
        } else if (mots[0] == "R" && nombreValide(mots[2], 999999999, taille) && taille <= journal.size() - pos
                   && taille % FichiersFinanciers::longueur(f) == 0) {
            remplaces.append({Sorte::Ecrit, f, 0, {}, journal.mid(pos, taille)});
            pos += taille;
        } else {
            return false;
        }
    }
    return false;
}

void ChangementComptes::joue(const FichiersFinanciers& fichiers, const VerrouComptes& verrou, Touches* touches) const
{
    // Played again after a kill, each step finds its work done or not yet: a copy already made
    // is not made again, and every write and cut says where it goes, so it gives the same bytes.
    for (const Etape& e : etapes_) {
        if (e.sorte != Sorte::Copie)
            continue;
        // The reset's copies (base.fNN), kept beside the group's files under its lock: their
        // names checked when the journal is read.
        const plat::WritePath copie =
            verrou.copyOf(FichiersFinanciers::duGroupe(e.fichier), "f##", e.nom.right(2).toInt());
        if (!plat::readableFile(copie) && fichiers.existe(e.fichier)) {
            plat::rename(verrou.file(FichiersFinanciers::duGroupe(e.fichier)), copie);
            if (touches)
                touches->misDeCote[indice(e.fichier)] = true;
        }
    }
    std::unique_ptr<plat::RecordFile> ouverts[4];
    for (const Etape& e : etapes_) {
        if (e.sorte == Sorte::Copie)
            continue;
        std::unique_ptr<plat::RecordFile>& fichier = ouverts[indice(e.fichier)];
        if (!fichier) {
            fichier = std::make_unique<plat::RecordFile>(verrou.file(FichiersFinanciers::duGroupe(e.fichier)),
                                                         FichiersFinanciers::longueur(e.fichier));
            if (touches)
                touches->ouvert[indice(e.fichier)] = true;
        }
        if (e.sorte == Sorte::Ecrit)
            fichier->writeRecords(e.numero, e.octets);
        else
            fichier->resize(e.numero);
    }
    // On the disk before the journal goes.
    for (const std::unique_ptr<plat::RecordFile>& fichier : ouverts)
        if (fichier)
            fichier->sync();
}

ChangementComptes::Avant ChangementComptes::avant(const FichiersFinanciers& fichiers, const VerrouComptes& verrou) const
{
    Avant a;
    bool misDeCote[4] = {};
    for (const Etape& e : etapes_)
        if (e.sorte == Sorte::Copie)
            misDeCote[indice(e.fichier)] = true;
    std::unique_ptr<plat::RecordReader> lus[4];
    for (const Fichier f : Fichiers) {
        const int i = indice(f);
        a.existe[i] = fichiers.existe(f);
        a.nombre[i] = fichiers.nombre(f);
    }
    for (const Etape& e : etapes_) {
        const int i = indice(e.fichier);
        // A file put aside comes back whole from its copy.
        if (e.sorte == Sorte::Copie || misDeCote[i] || !a.existe[i])
            continue;
        const int l = FichiersFinanciers::longueur(e.fichier);
        // The records written over, or those a cut takes off.
        const int premier = e.sorte == Sorte::Ecrit ? e.numero : e.numero + 1;
        const int dernier = e.sorte == Sorte::Ecrit ? std::min<int>(e.numero + int(e.octets.size() / l) - 1, a.nombre[i])
                                                    : a.nombre[i];
        if (premier > dernier)
            continue;
        if (!lus[i])
            lus[i] = std::make_unique<plat::RecordReader>(
                plat::toRead(verrou.file(FichiersFinanciers::duGroupe(e.fichier))), l);
        // One read for the whole run: a deletion moves every record after the one it takes.
        a.fiches[i].append({premier, lus[i]->readRange(premier, dernier - premier + 1)});
    }
    return a;
}

bool ChangementComptes::defait(const FichiersFinanciers& fichiers, const VerrouComptes& verrou, const Avant& avant,
                               const Touches& touches) const
{
    try {
        for (const Fichier f : Fichiers) {
            const int i = indice(f);
            const plat::WritePath chemin = verrou.file(FichiersFinanciers::duGroupe(f));
            if (touches.misDeCote[i]) {
                // The file made anew goes, and the copy takes its name back.
                if (plat::entryAt(chemin) != plat::Entry::None)
                    plat::kill(chemin);
                for (const Etape& e : etapes_)
                    if (e.sorte == Sorte::Copie && e.fichier == f)
                        plat::rename(verrou.copyOf(FichiersFinanciers::duGroupe(f), "f##", e.nom.right(2).toInt()),
                                     chemin);
            } else if (touches.ouvert[i] && !avant.existe[i]) {
                if (plat::entryAt(chemin) != plat::Entry::None)
                    plat::kill(chemin);
            } else if (touches.ouvert[i]) {
                // A file its write refused whole (closed to this account) is as it was: not
                // written again, which it would refuse as well.
                const int l = FichiersFinanciers::longueur(f);
                bool tel = fichiers.nombre(f) == avant.nombre[i];
                if (tel) {
                    const plat::RecordReader lu(plat::toRead(chemin), l);
                    for (const auto& [n, octets] : avant.fiches[i])
                        if (tel)
                            tel = lu.readRange(n, int(octets.size() / l)) == octets;
                }
                if (tel)
                    continue;
                // Records written back in place take no room the file did not have.
                plat::RecordFile fichier(chemin, l);
                for (const auto& [n, octets] : avant.fiches[i])
                    fichier.writeRecords(n, octets);
                fichier.resize(avant.nombre[i]);
                fichier.sync();
            }
        }
        plat::syncFolder(fichiers.dossier());
        return true;
    } catch (const plat::Error&) {
        // Said by the caller: the journal stays, and the next opening finishes the change.
        return false;
    }
}

void ChangementComptes::applique(const FichiersFinanciers& fichiers, const VerrouComptes& verrou) const
{
    verifieDossier(fichiers, verrou, "ChangementComptes");
    if (AvantEcritureComptes)
        AvantEcritureComptes();
    if (etapes_.isEmpty())
        return;
    // One record added after the last is whole by itself: a write the disk refuses leaves the
    // file's length as it was. One written over another may be refused half-way (a disk that
    // copies on write, a file-size limit): it goes through the journal like the rest.
    if (etapes_.size() == 1 && etapes_.first().sorte == Sorte::Ecrit
        && etapes_.first().octets.size() == FichiersFinanciers::longueur(etapes_.first().fichier)
        && etapes_.first().numero > fichiers.nombre(etapes_.first().fichier)) {
        const Etape& e = etapes_.first();
        fichiers.ecrit(verrou, e.fichier, e.numero, e.octets);
        return;
    }
    // What a refused write leaves half-done is put back from this: a change refused is refused
    // whole, its journal gone, so that doing it again as the error says cannot make it twice.
    const Avant avantChangement = avant(fichiers, verrou);
    const plat::WritePath journal = verrou.file("~COMPTES.JNL");
    plat::writeFileAtomically(journal, this->journal());
    Touches touches;
    try {
        plat::native::syncFolder(fichiers.resolu().native());
        if (ApresJournalComptes)
            ApresJournalComptes();
        joue(fichiers, verrou, &touches);
    } catch (const plat::Error& e) {
        bool defaite = defait(fichiers, verrou, avantChangement, touches);
        if (defaite) {
            try {
                plat::kill(journal);
            } catch (const plat::Error&) {
                // The files are as before, but the journal stays for the next opening to play:
                // said below as a change to be finished.
                defaite = false;
            }
        }
        if (defaite) {
            plat::syncFolder(fichiers.dossier());
            throw;
        }
        throw e.reworded(SansRecommencer(e.description())
                         + QStringLiteral(" La modification des comptes n'a pu être ni terminée ni défaite : son "
                                          "journal ") + JournalComptes(fichiers)
                         + QStringLiteral(" est gardé, et elle sera terminée à la prochaine ouverture des comptes, "
                                          "une fois la cause levée. Ne la refaites pas : elle serait enregistrée "
                                          "deux fois."));
    }
    // The removal need not reach the disk at once: a journal that comes back after a power cut
    // is played again to the same files.
    try {
        plat::kill(journal);
    } catch (const plat::Error& e) {
        throw e.reworded(SansRecommencer(e.description())
                         + QStringLiteral(" La modification des comptes est enregistrée, mais son journal ")
                         + JournalComptes(fichiers)
                         + QStringLiteral(" n'a pas pu être retiré : la prochaine ouverture des comptes le rejouera "
                                          "sans rien changer. Ne refaites pas la modification : elle serait "
                                          "enregistrée deux fois."));
    }
}

QString JournalComptes(const FichiersFinanciers& fichiers)
{
    return fichiers.dossier() + QStringLiteral("~COMPTES.JNL");
}

QString JournalComptesMisDeCote(const FichiersFinanciers& fichiers)
{
    return JournalComptes(fichiers) + QStringLiteral(".BAD");
}

QString AvisJournalMisDeCote(const FichiersFinanciers& fichiers)
{
    const JournalProgramme& deCote = JournalNomme("~COMPTES.JNL.BAD");
    const LectureJournal lu = LitJournal(fichiers.dossier(), deCote);
    if (!lu.present())
        return {};
    const QString dechire = QStringLiteral("une modification des comptes n'a peut-être été faite qu'en partie : les "
                                           "soldes des comptes, des classes et des chapitres peuvent ne pas "
                                           "correspondre aux opérations. Lancez la « Réparation des bases » (menu "
                                           "Paramètres), qui recalcule leurs soldes");
    if (lu.entier() || lu.forme == FormeJournal::Vide)
        return QStringLiteral("Le journal ") + lu.chemin
            + QStringLiteral(", mis de côté parce qu'il était incomplet ou abîmé, dit qu'") + dechire
            + QStringLiteral(" et retire ce journal.");
    return lu.constat(deCote) + QStringLiteral(" Un journal des comptes y a peut-être été mis de côté : ") + dechire
        + QStringLiteral(". ") + lu.quoiFaire(deCote);
}

void RetireJournalMisDeCote(const FichiersFinanciers& fichiers, const VerrouComptes& verrou)
{
    verifieDossier(fichiers, verrou, "RetireJournalMisDeCote");
    if (plat::entryAt(JournalComptesMisDeCote(fichiers)) == plat::Entry::File)
        plat::kill(verrou.file("~COMPTES.JNL.BAD"));
}

namespace {

// A journal of ours carries at most each record of the four files as they will be, with a line
// each: far less than this, which a journal read whole at an opening never passes.
qint64 TailleMaximale(const FichiersFinanciers& fichiers)
{
    qint64 taille = qint64(16) << 20;
    for (const Fichier f : Fichiers)
        if (fichiers.existe(f))
            taille += 2 * plat::fileLen(fichiers.chemin(f));
    return taille;
}

// A journal not played for what stands at its name: named as it is, with what to do.
QString nonJoue(const LectureJournal& lu, const JournalProgramme& journal)
{
    return lu.constat(journal)
        + QStringLiteral(" Une modification des comptes a peut-être été interrompue : les comptes, les classes et les "
                         "chapitres peuvent ne pas être d'accord avec les opérations. Rien n'a été modifié, et aucune "
                         "modification des comptes ne sera enregistrée tant qu'il sera là. ")
        + lu.quoiFaire(journal);
}

QString misDeCote(const QString& journal, const QString& bad)
{
    return QStringLiteral("Le journal des comptes ") + journal
        + QStringLiteral(" était incomplet ou abîmé : il n'a pas été joué, et il a été mis de côté sous le nom ")
        + bad
        + QStringLiteral(". La modification des comptes qu'il devait terminer (interrompue par un arrêt du "
                         "programme) n'a peut-être été faite qu'en partie : les soldes des comptes, des classes et "
                         "des chapitres peuvent ne plus correspondre aux opérations. Rien d'autre n'a été modifié ; "
                         "une modification que vous faisiez à l'instant n'a pas été enregistrée. Lancez la "
                         "« Réparation des bases » (menu Paramètres) pour recalculer les soldes à partir des "
                         "opérations ; s'il manque une opération ou s'il y en a une de trop, restaurez la dernière "
                         "sauvegarde.");
}

} // namespace

bool TermineChangementInterrompu(const FichiersFinanciers& fichiers, const VerrouComptes& verrou)
{
    return TermineChangementInterrompu(fichiers, verrou, JournalAbime::MisDeCote);
}

bool TermineChangementInterrompu(const FichiersFinanciers& fichiers, const VerrouComptes& verrou, JournalAbime abime)
{
    verifieDossier(fichiers, verrou, "TermineChangementInterrompu");
    const QString journal = JournalComptes(fichiers);
    if (plat::entryAt(verrou.file("~COMPTES.JNL")) == plat::Entry::None)
        return false;
    const JournalProgramme& leJournal = JournalNomme("~COMPTES.JNL");
    const LectureJournal lu = LitJournal(verrou.file("~COMPTES.JNL"), leJournal, TailleMaximale(fichiers));
    // The lock is held (a group lock not held refuses at its taking): no other program's change
    // is under way, so the journal is a killed change's. Only a plain file of ours is read; a
    // link is never followed.
    switch (lu.forme) {
    case FormeJournal::Absent:
        return false;
    case FormeJournal::Illisible:
        throw JournalComptesRefuse(plat::PermissionDenied, nonJoue(lu, leJournal));
    case FormeJournal::Dossier:
    case FormeJournal::Special:
    case FormeJournal::Lien:
    case FormeJournal::LienMort:
        throw JournalComptesRefuse(plat::PathFileAccessError, nonJoue(lu, leJournal));
    default:
        break;
    }
    ChangementComptes change;
    bool entier = lu.forme == FormeJournal::Entier
        && (ChangementComptes::lit(lu.contenu, change) || ChangementComptes::litAncien(lu.contenu, change));
    // Each write and cut lands within the records its file has and those the journal adds: a
    // record numbered past them (with a right checksum) would grow the file by gigabytes.
    if (entier) {
        qint64 borne[4] = {};
        bool misDeCote[4] = {};
        for (const ChangementComptes::Etape& e : change.etapes_)
            if (e.sorte == ChangementComptes::Sorte::Copie)
                misDeCote[indice(e.fichier)] = true;
        for (const Fichier f : Fichiers)
            borne[indice(f)] = misDeCote[indice(f)] ? 0 : fichiers.nombre(f);
        // A write step may carry several records one after another.
        const auto nombreEcrit = [](const ChangementComptes::Etape& e) {
            return e.sorte == ChangementComptes::Sorte::Ecrit
                ? qint64(e.octets.size() / FichiersFinanciers::longueur(e.fichier))
                : qint64(0);
        };
        for (const ChangementComptes::Etape& e : change.etapes_)
            borne[indice(e.fichier)] += nombreEcrit(e);
        for (const ChangementComptes::Etape& e : change.etapes_)
            if (e.sorte != ChangementComptes::Sorte::Copie
                && e.numero + std::max<qint64>(nombreEcrit(e) - 1, 0) > borne[indice(e.fichier)])
                entier = false;
    }
    if (!entier && abime == JournalAbime::Laisse)
        throw JournalComptesAbime(plat::PathFileAccessError,
                                  QStringLiteral("Le journal des comptes ") + journal
                                      + QStringLiteral(" est incomplet ou abîmé : il n'a pas été joué."));
    if (!entier) {
        const QString bad = JournalComptesMisDeCote(fichiers);
        // Only a plain file is replaced by the one set aside: anything else there stays, and the
        // journal with it.
        const JournalProgramme& deCote = JournalNomme("~COMPTES.JNL.BAD");
        const LectureJournal ancien = LitJournal(verrou.file("~COMPTES.JNL.BAD"), deCote);
        if (ancien.present() && !ancien.entier() && ancien.forme != FormeJournal::Vide)
            throw JournalComptesRefuse(plat::PathFileAccessError,
                                       QStringLiteral("Le journal des comptes ") + journal
                                           + QStringLiteral(" est incomplet ou abîmé : il n'a pas été joué, et il ne "
                                                            "peut pas être mis de côté. ")
                                           + ancien.constat(deCote)
                                           + QStringLiteral(" Rien n'a été modifié, et aucune modification des "
                                                            "comptes ne sera enregistrée tant qu'il sera là. ")
                                           + ancien.quoiFaire(deCote));
        plat::replaceFile(verrou.file("~COMPTES.JNL"), verrou.file("~COMPTES.JNL.BAD"));
        plat::syncFolder(fichiers.dossier());
        throw JournalComptesRefuse(plat::PathFileAccessError, misDeCote(journal, bad));
    }
    change.joue(fichiers, verrou);
    plat::kill(verrou.file("~COMPTES.JNL"));
    plat::syncFolder(fichiers.dossier());
    return true;
}

FinChangementInterrompu TermineChangementInterrompu(const FichiersFinanciers& fichiers, JournalAbime abime)
{
    FinChangementInterrompu fin;
    fin.issue = plat::writeUnder<GroupeComptes>(fichiers.dossier(), [&](const VerrouComptes& verrou) {
        try {
            return TermineChangementInterrompu(fichiers, verrou, abime);
        } catch (const JournalComptesAbime&) {
            fin.journalRefuse = true;
            fin.journalAbime = true;
            throw;
        } catch (const JournalComptesRefuse&) {
            fin.journalRefuse = true;
            throw;
        }
    });
    return fin;
}
