#include "attendance/entry/majfichierpresences.h"
#include "attendance/entry/ficheassiduite.h"
#include "attendance/entry/fichierpresences.h"
#include "attendance/entry/lienfiche.h"
#include "attendance/entry/registrejours.h"
#include "attendance/entry/verroupresences.h"
#include "db/database.h"
#include "db/recordset.h"
#include "kernel/globals.h"
#include "kernel/messages.h"
#include "kernel/procgen2.h"
#include "kernel/verroudonnees.h"
#include "platform/clock.h"
#include "platform/drivemap.h"
#include "platform/encoding.h"
#include "platform/error.h"
#include "platform/etatfichier.h"
#include "platform/files.h"
#include "platform/nativefiles.h"
#include "platform/recordfile.h"
#include "platform/textfile.h"
#include "platform/vb.h"
#include "ui/datacontrol.h"
#include "ui/dialogs.h"
#include <QDateTime>
#include <QFile>
#include <limits>
#include <optional>
#include <vector>

namespace {

// A database date as the record stores it; nothing for Null.
std::optional<double> joursDepuis1899(const QVariant& date)
{
    if (date.isNull())
        return std::nullopt;
    if (date.typeId() == QMetaType::QDate) {
        // A date alone needs no time zone: counting days is enough, and far cheaper.
        static const qint64 origine = QDate(1899, 12, 30).toJulianDay();
        const QDate d = date.toDate();
        return d.isValid() ? std::optional<double>(double(d.toJulianDay() - origine)) : std::nullopt;
    }
    const QDateTime dt = date.toDateTime();
    if (!dt.isValid())
        return std::nullopt;
    return plat::toDateSerial(dt);
}

// Columns of eleves the rebuild reads, found once.
struct Colonnes {
    int nom, prenom, naissance, cours, classe, cantine, garderieM, garderieS, etude, selection, inscript;

    explicit Colonnes(const db::Recordset& rs)
    {
        const auto colonne = [&rs](const char* nom) {
            const int i = rs.fieldIndex(QString::fromUtf8(nom));
            if (i < 0)
                throw plat::Error(3265, QStringLiteral("Élément non trouvé dans cette collection : ")
                                            + QString::fromUtf8(nom));
            return i;
        };
        nom = colonne("Nom");
        prenom = colonne("Prénom");
        naissance = colonne("Naissance");
        cours = colonne("cours");
        classe = colonne("Classe");
        cantine = colonne("Cantine");
        garderieM = colonne("GarderieM");
        garderieS = colonne("GarderieS");
        etude = colonne("Etude");
        selection = colonne("Sélection");
        inscript = colonne("inscript");
    }
};

// The current row as the rebuild sees it.
struct Eleve {
    qint64 ligne;
    QString nomPrenom;
    QVariant naissance;
    std::optional<double> jours; // the birth date as the record stores it
    QVariant cours;
    QVariant classe;
    bool cantine, garderieM, garderieS, etude;
    std::optional<int> selection; // Null stays apart: it is neither 0 nor 1
    quint16 inscription;          // the enrolment date on the card, 0 when none

    Eleve(const db::Recordset& rs, const Colonnes& c)
        : ligne(rs.bookmark()),
          nomPrenom(vb::Trim(rs.value(c.nom).toString()) + QLatin1Char(' ')
                    + vb::Trim(rs.value(c.prenom).toString())),
          naissance(rs.value(c.naissance)),
          jours(joursDepuis1899(naissance)),
          cours(rs.value(c.cours)),
          classe(rs.value(c.classe)),
          cantine(rs.value(c.cantine).toInt() != 0),
          garderieM(rs.value(c.garderieM).toInt() != 0),
          garderieS(rs.value(c.garderieS).toInt() != 0),
          etude(rs.value(c.etude).toInt() != 0),
          inscription(FicheAssiduite::jourDe(rs.value(c.inscript).toDate()))
    {
        const QVariant s = rs.value(c.selection);
        if (!s.isNull())
            selection = s.toInt();
    }

    bool dejaDansLeFichier() const { return selection == 1 || selection == 11; }
    IdentiteEleve identite() const { return {ligne, nomPrenom, jours, dejaDansLeFichier()}; }
};


qint16 ouiNon(bool v)
{
    return v ? -1 : 0;
}

// What changes with the table: the name, birth date, class, registered flags and struck-off
// state. The class is the card's, so that a pupil brought in before his class was given, or
// moved to another class, is in the reports of the class he is in; a record holds one class,
// and his earlier days go with him. The name and birth date are the card's, corrected or not.
void inscriptions(FicheAssiduite& f, const Eleve& e)
{
    LienFiches::suitLaFiche(f, e.identite());
    const QString cours = vb::Trim(e.cours.toString());
    f.NomCours = cours.isEmpty() ? QStringLiteral("n.c.") : cours;
    f.InscritCantine = ouiNon(e.cantine);
    f.InscritGarderieM = ouiNon(e.garderieM);
    f.InscritGarderieS = ouiNon(e.garderieS);
    f.InscritEtude = ouiNon(e.etude);
    // The day he came is the card's enrolment date, when it has one (the user sees it and can
    // correct it); without one, the days typed before he had his record are the days before he came.
    if (e.inscription != 0)
        f.Arrivee = e.inscription;
    // Struck off since the last rebuild: today (the pupils' module rebuilds as it is left).
    const qint16 etat = e.selection == 2 ? -1 : 1;
    if (etat != -1)
        f.Radiation = 0;
    else if (f.EtatRadie == 1)
        f.Radiation = FicheAssiduite::jourDe(plat::Clock::today());
    f.EtatRadie = etat;
}

FicheAssiduite nouvelleFiche(const Eleve& e, bool dateSiPositive, int joursMarques)
{
    FicheAssiduite f;
    inscriptions(f, e);
    if (dateSiPositive && f.DateNaissance < 0)
        f.DateNaissance = 0;
    // Struck off before he had his record: struck off from his arrival, when it is known.
    if (f.EtatRadie == -1)
        f.Radiation = f.Arrivee;
    // Days that passed before the pupil came; a count of 1 marks none.
    for (int j = 1; j <= joursMarques; ++j) {
        f.JoursClasse[j] = FicheAssiduite::PasEncoreDansLeFichier;
        f.JoursCantine[j] = FicheAssiduite::PasEncoreDansLeFichier;
        f.JoursGarderieM[j] = FicheAssiduite::PasEncoreDansLeFichier;
        f.JoursGarderieS[j] = FicheAssiduite::PasEncoreDansLeFichier;
        f.JoursEtude[j] = FicheAssiduite::PasEncoreDansLeFichier;
    }
    return f;
}

// Which record is whose: every row of the table, then every record of the old file, read once
// before the walk; the table is left on its first row.
template <class Lit>
LienFiches lienDesFiches(db::Recordset& rs, const Colonnes& c, int n, Lit lit)
{
    LienFiches lien;
    if (rs.isEOF())
        return lien;
    for (; !rs.isEOF(); rs.MoveNext())
        lien.eleve(Eleve(rs, c).identite());
    for (int i = 1; i <= n; ++i)
        lien.fiche(FicheAssiduite::read(lit(i)));
    rs.MoveFirst();
    return lien;
}

// The rebuild's walk of the table against a file of n records, reading only: the pupils the
// file should have held that it reaches once the file is used up. Nothing when a record is not
// where its pupil stands (one the rebuild would archive, or leave untaken): the file is then not
// just short at its end.
template <class Lit>
std::optional<QStringList> marquesSansFiche(db::Recordset& rs, const Colonnes& c, int n, Lit lit)
{
    QStringList sans;
    const LienFiches lien = lienDesFiches(rs, c, n, lit);
    int i = 1;
    // The first pupils met past the file's end are those whose records a cut took away, when
    // the file says it held more.
    const qint64 dites = n > 0 ? FicheAssiduite::read(lit(n)).Fiches : 0;
    qint64 apres = 0;
    std::optional<FicheAssiduite> f;
    for (; !rs.isEOF(); rs.MoveNext()) {
        const Eleve e(rs, c);
        if (i > n) {
            if (e.dejaDansLeFichier() || apres < dites - n)
                sans << e.nomPrenom;
            ++apres;
            continue;
        }
        if (!f)
            f = FicheAssiduite::read(lit(i));
        if (lien.compare(*f, e.identite()) != LienFiches::Lien::Sienne)
            return std::nullopt; // marked or not (a card validated since), his record is lost
        ++i;
        f.reset();
    }
    if (i <= n)
        return std::nullopt;
    return sans;
}

const char* const SelectEleves = "select Nom, Prénom, Naissance, cours, Classe, Cantine, GarderieM, GarderieS, Etude, "
                                 "Sélection, Vitesse, Retard_scol, inscript from eleves";

// The file or the table changed between the question and the answer: what the user agreed to
// is no longer what would be written.
plat::Error refusChange(const QString& fichier)
{
    return plat::Error::aboutFile(
        plat::PathFileAccessError,
        QStringLiteral("Le fichier des présences ") + fichier
            + QStringLiteral(" ou le fichier des élèves a changé depuis la question (un autre programme y a écrit) : "
                             "rien n'a été écrit. Relancez « Mise à jour du Fichier des Présences »."));
}

// A change of the row, written once the new file is in place: decided again then from the
// row as it stands, the pupil read first (his name) being the one the new file holds.
struct Marque {
    Marque(qint64 l, const Eleve& e, std::optional<int> s) : ligne(l), nomPrenom(e.nomPrenom), selection(s) {}
    qint64 ligne;
    QString nomPrenom;
    std::optional<int> selection;
    std::optional<QString> vitesse;
    bool retard = false;
};

// A pupil with no mark at all is on the roll as one with 0 is.
std::optional<int> selectionMarquee(const Eleve& e)
{
    if (!e.selection || e.selection == 0)
        return 1;
    if (e.selection == 10)
        return 11;
    return std::nullopt;
}

void categorie(Marque& m, const Eleve& e)
{
    const QString niveau = vb::Trim(e.classe.toString());
    if (e.classe.isNull() || niveau.isEmpty() || niveau == QStringLiteral("n.c."))
        return;
    const QString v = CalculVitesse(e.naissance, niveau);
    m.vitesse = v;
    m.retard = !(v.isEmpty() || v == QStringLiteral("Standard") || v == QStringLiteral("1 an d'avance")
                 || v == QStringLiteral("2 ans d'avance"));
}

// A pupil's row changed by another program in a way the new file cannot follow, in words.
plat::Error refusModifie(const QString& nomPrenom)
{
    return plat::Error(db::RowChangedError,
                       QStringLiteral("Fiche de ") + nomPrenom + QStringLiteral(" : ")
                           + ui::refusalText(db::RowRefusal::Changed,
                                             QStringLiteral("Le fichier des présences n'a pas été mis à jour ; "
                                                            "relancez sa mise à jour.")));
}

// Inside the transaction that writes them, under the table's write lock: each row read again
// and its change decided from what it holds now, so that what another program wrote since the
// first reading (a strike-off, a class) stands. A row deleted meanwhile has nothing to mark; a
// row that no longer holds the pupil read first is refused: the new file would not be his.
void ecritMarques(db::Recordset& rs, const Colonnes& c, const std::vector<Marque>& marques)
{
    const int vitesse = rs.fieldIndex(QStringLiteral("Vitesse"));
    const int retard = rs.fieldIndex(QStringLiteral("Retard_scol"));
    for (const Marque& premiere : marques) {
        try {
            rs.setBookmark(premiere.ligne);
        } catch (const plat::Error& e) {
            if (db::rowRefusal(e) == db::RowRefusal::Deleted)
                continue;
            throw;
        }
        const Eleve e(rs, c);
        if (e.nomPrenom != premiere.nomPrenom)
            throw refusModifie(premiere.nomPrenom);
        Marque m(premiere.ligne, e, premiere.selection ? selectionMarquee(e) : std::nullopt);
        if (premiere.vitesse)
            categorie(m, e);
        if (!m.selection && !m.vitesse)
            continue;
        rs.Edit();
        if (m.selection)
            rs.setValue(c.selection, *m.selection);
        if (m.vitesse)
            rs.setValue(vitesse, *m.vitesse);
        if (m.retard)
            rs.setValue(retard, -1);
        rs.Update();
    }
}

// The old file and the new one are each gone through once, in order, record by record:
// through a buffer rather than one system call per record.
class Lecture {
public:
    explicit Lecture(const plat::WritePath& path) : f_(path.native())
    {
        if (!f_.open(QIODevice::ReadOnly))
            plat::native::raiseOpenError(f_.fileName(), true);
    }
    int count() const { return int(f_.size() / FicheAssiduite::Length); }
    QByteArray suivante()
    {
        QByteArray rec = f_.read(FicheAssiduite::Length);
        if (rec.size() != FicheAssiduite::Length)
            throw plat::Error(plat::PathFileAccessError);
        return rec;
    }

private:
    QFile f_;
};

// The new file, built under a hidden name of its own to this run (two programs of the school
// may rebuild at once, each then puts a whole file in place) and checked on disk before it
// takes the place of the old one: a failure leaves neither the temporary file nor a shorter
// attendance file behind.
class Ecriture {
public:
    explicit Ecriture(const plat::WritePath& fichier) : f_(fichier) {}
    void ajoute(const QByteArray& rec)
    {
        tampon_ += rec;
        if (tampon_.size() >= Bloc)
            vide();
    }
    // Complete and checked, not yet in place.
    void termine()
    {
        vide();
        f_.complete();
    }
    // In one rename: there is never a moment without an attendance file, which the start-up
    // check would take for a new school year.
    void remplace() { f_.commit(); }

private:
    static constexpr qsizetype Bloc = 1 << 16;
    void vide()
    {
        if (!tampon_.isEmpty())
            f_.write(tampon_);
        tampon_.clear();
    }
    plat::AtomicFile f_;
    QByteArray tampon_;
};

// The records archived on the way, appended to RADIES.PRS only once the new attendance file
// is complete, and taken back when the rebuild fails after that: a failed rebuild adds
// nothing to the archive and leaves no empty archive behind.
class Archivage {
public:
    explicit Archivage(const plat::WritePath& chemin) : chemin_(chemin) {}
    // A path made in the call would be gone before the archive is written.
    explicit Archivage(plat::WritePath&&) = delete;
    void garde(const QByteArray& rec) { gardes_ += rec; }
    void ecrit()
    {
        const bool existait = plat::fileExists(chemin_);
        try {
            fichier_.emplace(chemin_, FicheAssiduite::Length);
            avant_ = fichier_->count();
            const int nombre = int(gardes_.size() / FicheAssiduite::Length);
            for (int k = dejaArchives(nombre); k < nombre; ++k)
                fichier_->append(gardes_.mid(qsizetype(k) * FicheAssiduite::Length, FicheAssiduite::Length));
        } catch (const plat::Error&) {
            annule(existait);
            throw;
        }
        cree_ = !existait;
    }
    void annule() noexcept { annule(!cree_); }

private:
    // A rebuild killed after its archive and before its new file took its place left the first
    // of these records at the archive's end: they are not archived twice.
    int dejaArchives(int nombre) const
    {
        const int L = FicheAssiduite::Length;
        QByteArray fin;
        for (int i = qMax(1, avant_ - nombre + 1); i <= avant_; ++i)
            fin += fichier_->read(i);
        for (int j = int(fin.size() / L); j > 0; --j)
            if (QByteArrayView(fin).last(qsizetype(j) * L) == QByteArrayView(gardes_).first(qsizetype(j) * L))
                return j;
        return 0;
    }
    void annule(bool existait) noexcept
    {
        try {
            if (fichier_)
                fichier_->resize(avant_);
        } catch (const plat::Error&) {
            // the first error is the one to report
        }
        fichier_.reset();
        if (!existait)
            plat::discardTemporaryFile(chemin_);
    }
    // Under the rebuild's lock, which outlives it.
    const plat::WritePath& chemin_;
    QByteArray gardes_;
    std::optional<plat::RecordFile> fichier_;
    int avant_ = 0;
    bool cree_ = false;
};

int joursAMarquer(float compte)
{
    if (!(compte > 1))
        return 0;
    if (compte >= FicheAssiduite::DernierJour)
        return FicheAssiduite::DernierJour;
    return int(compte);
}

std::function<void()>& avantMarques()
{
    static std::function<void()> avant;
    return avant;
}

// The marks' transaction, begun under the table's write lock (a write that changes nothing,
// waited for while another program writes: a transaction that read first could only be
// refused), each row's change written.
void commenceMarques(db::Database& base, db::Recordset& rs, const Colonnes& c, const std::vector<Marque>& marques)
{
    base.BeginTrans();
    base.execute(QStringLiteral("UPDATE eleves SET Nom = Nom WHERE False"));
    ecritMarques(rs, c, marques);
}

void annuleMarques(db::Database& base) noexcept
{
    try {
        base.Rollback();
    } catch (const plat::Error&) {
        // the first error is the one to report
    }
}

// Once the attendance file is written: a refusal now says that the file is up to date, and
// what of the table was not written.
void valideMarques(db::Database& base, const plat::WritePath& fichier, size_t nombre)
{
    try {
        base.CommitTrans();
    } catch (const plat::Error& e) {
        const QString cause = e.namesFile() ? e.description() : e.description() + u'.';
        throw plat::Error::aboutFile(
            e.number(), cause + QStringLiteral(" Le fichier des présences ") + fichier.windows()
                            + QStringLiteral(" est à jour ; seuls les changements de %1 fiche%2 d'élève%2 (marque de "
                                             "présence dans ce fichier, catégorie d'âge) n'ont pas été écrits dans ")
                                  .arg(nombre)
                                  .arg(nombre > 1 ? QStringLiteral("s") : QString())
                            + DossierDonnees + QStringLiteral("ELEVES2000.MDB."));
    }
}

} // namespace

void setAvantMarques(std::function<void()> avant)
{
    avantMarques() = std::move(avant);
}

void MajFichierPresences(const SansFiche* completer)
{
    const QString dossier = DossierDonnees;
    // From the reading of the old file to the new one in place, one program at a time: two
    // rebuilds at once would both find the same leavers and both append them to the archive;
    // the second reads the first's new file and finds none left. An entry of a day holds the
    // same lock for its write, so neither undoes the other.
    const VerrouPresences uneALaFois(dossier);
    // Read whole or not at all: a cut attendance file would give its missing pupils new records
    // and lose their marks for good, a cut archive would have its last record written over; what
    // is no file (a link to a share not mounted, a folder) is no missing file either. Nothing is
    // made through it or in its place.
    const plat::ResolvedFolder resolu(dossier);
    const auto verifie = [](const plat::WritePath& chemin, const std::function<bool()>& lisible) {
        try {
            lisible();
        } catch (const plat::Error& e) {
            throw RefusFichierPresences(chemin.windows(), e);
        }
    };
    const plat::WritePath fichier = uneALaFois.file("ELEVES2.PRS");
    const plat::WritePath archive = uneALaFois.file("RADIES.PRS");
    const plat::WritePath compte = uneALaFois.file("Nombre.jrs");
    verifie(compte, [&] { return plat::readableFile(compte, {4, 0, 0, 0}); });
    // A file shorter than the records it says it holds, or than the pupils marked in it, was
    // cut, and the marks it lost are never rewritten as new. Completing, the file is taken as
    // it stands; it must still hold the records the user was asked about (below).
    verifie(fichier, [&] {
        return completer ? plat::readableFile(fichier, {FicheAssiduite::Length, 0, 0, 0})
                         : PresencesEntieres(resolu, fichier, false);
    });
    verifie(archive, [&] { return plat::readableFile(archive, {FicheAssiduite::Length, 0, 0, 0}); });
    {
        plat::RecordFile nombre(compte, 4);
        const QByteArray rec = nombre.read(1);
        NombreJoursLu = plat::FieldReader(rec).float32();
    }
    const int joursMarques = joursAMarquer(NombreJoursLu);

    const bool creation = !plat::fileExists(fichier);

    auto base = db::Database::open(dossier + QStringLiteral("ELEVES2000.MDB"));
    // The table in its insertion order, reduced to the fields the rebuild reads and writes.
    auto rs = base->openRecordset(QString::fromUtf8(SelectEleves));
    const Colonnes c(*rs);
    // Every row gets one record: the count every record of a new file says.
    const qint16 total = qint16(qMin(rs->RecordCount(), int(std::numeric_limits<qint16>::max())));
    const auto neuve = [&](const Eleve& e, bool dateSiPositive, int jours) {
        FicheAssiduite f = nouvelleFiche(e, dateSiPositive, jours);
        f.Fiches = total;
        return f.write();
    };
    std::vector<Marque> marques;

    // Built only when the old records cannot all stay where they are.
    std::optional<Ecriture> nouveau;
    Archivage radies(archive);
    QStringList completes; // completing: the pupils given a record whom the file should have held
    // As long as every record read stays as it was and no pupil comes before the file's end, the
    // new records are only appended: bringing pupils in writes what it adds. Completing never
    // rewrites a record it read.
    bool ajoutSeul = !creation;
    QByteArray ajouts;
    int n = 0;
    if (creation && completer)
        throw refusChange(fichier.windows());
    if (creation) {
        nouveau.emplace(fichier);
        for (; !rs->isEOF(); rs->MoveNext()) {
            const Eleve e(*rs, c);
            nouveau->ajoute(neuve(e, true, 0));
            if (const auto s = selectionMarquee(e))
                marques.emplace_back(rs->bookmark(), e, s);
        }
    } else {
        Lecture ancien(fichier);
        n = ancien.count();
        if (completer && n != completer->fiches)
            throw refusChange(fichier.windows());
        const LienFiches lien = [&] {
            Lecture avant(fichier);
            return lienDesFiches(*rs, c, n, [&avant](int) { return avant.suivante(); });
        }();
        int i = 1;
        int gardees = 0;       // old records 1 to gardees, kept as read, not yet in a new file
        qint64 dites = 0;      // the records the old file says it holds
        int apres = 0;         // pupils met once the old file is used up
        QByteArray lu;          // old record i
        FicheAssiduite f;
        bool aLire = true;
        // Leaves the append: the old records kept so far go into a new file, saying its count.
        const auto versNouveau = [&] {
            if (!ajoutSeul)
                return;
            ajoutSeul = false;
            nouveau.emplace(fichier);
            Lecture relu(fichier);
            for (int k = 0; k < gardees; ++k) {
                QByteArray r = relu.suivante();
                FicheAssiduite::metFiches(r, total);
                nouveau->ajoute(r);
            }
            nouveau->ajoute(ajouts);
            ajouts.clear();
        };
        const auto ecrit = [&](const QByteArray& rec) {
            if (ajoutSeul)
                ajouts += rec;
            else
                nouveau->ajoute(rec);
        };
        while (!rs->isEOF()) {
            const Eleve e(*rs, c);
            if (i > n) {
                // The old file is used up: every pupil left gets a new record. The first of them
                // are those whose records a cut took away, when the file says it held more.
                if (e.dejaDansLeFichier() || apres < dites - n)
                    completes << e.nomPrenom;
                ++apres;
                ecrit(neuve(e, false, joursMarques));
                if (const auto s = selectionMarquee(e))
                    marques.emplace_back(rs->bookmark(), e, s);
                rs->MoveNext();
                continue;
            }
            if (aLire) {
                lu = ancien.suivante();
                f = FicheAssiduite::read(lu);
                if (i == n)
                    dites = f.Fiches;
                aLire = false;
            }
            const LienFiches::Lien sienne = lien.compare(f, e.identite());
            if (sienne == LienFiches::Lien::Sienne) {
                // Completing rewrites no record it read.
                if (!completer) {
                    inscriptions(f, e);
                    if (ajoutSeul && f.write() != lu)
                        versNouveau();
                    if (!ajoutSeul) {
                        f.Fiches = total;
                        nouveau->ajoute(f.write());
                    }
                }
                if (ajoutSeul)
                    ++gardees;
                // Found in his record, he is marked as in the file again (a card validated since
                // put him back to 0): the least count of the file stays that of its pupils.
                if (const auto s = selectionMarquee(e))
                    marques.emplace_back(rs->bookmark(), e, s);
                ++i;
                aLire = true;
                rs->MoveNext();
            } else if (sienne == LienFiches::Lien::Partie) {
                // A pupil already in the file meets a record not his: it belonged to a pupil
                // who left. The same pupil is compared with the next record.
                if (completer)
                    throw refusChange(fichier.windows());
                versNouveau();
                radies.garde(lu);
                ++i;
                aLire = true;
            } else {
                if (completer)
                    throw refusChange(fichier.windows());
                versNouveau();
                nouveau->ajoute(neuve(e, false, joursMarques));
                Marque m(rs->bookmark(), e, selectionMarquee(e));
                categorie(m, e);
                if (m.selection || m.vitesse)
                    marques.push_back(m);
                rs->MoveNext();
            }
        }
        if (completer && (i <= n || completes != completer->eleves))
            throw refusChange(fichier.windows());
        // Records no pupil took are archived too: no attendance history is dropped.
        if (i <= n)
            versNouveau();
        for (; i <= n; ++i) {
            if (aLire)
                lu = ancien.suivante();
            aLire = true;
            radies.garde(lu);
        }
    }
    if (!ajoutSeul)
        nouveau->termine();
    if (avantMarques())
        avantMarques()();
    const bool transaction = !marques.empty();
    if (ajoutSeul && ajouts.isEmpty() && !transaction)
        return;
    // A merge leaves the archive made, even with nothing in it.
    if (!creation)
        radies.ecrit();
    // The marks are saved, but land only once the new records are on disk: a row that cannot
    // be saved leaves the old file as it was. Killed between, the records appended stand with
    // their pupils not yet marked, and the next rebuild finds each in his own.
    std::optional<plat::RecordFile> presences;
    bool ajoutees = false;
    try {
        if (ajoutSeul && !ajouts.isEmpty()) {
            // After the last record, in one write under the lock: a write the disk refuses leaves
            // the file's length as it was.
            presences.emplace(fichier, FicheAssiduite::Length);
            if (presences->count() != n)
                throw refusChange(fichier.windows());
            presences->writeRecords(n + 1, ajouts);
            ajoutees = true;
            presences->sync();
        }
        if (transaction)
            commenceMarques(*base, *rs, c, marques);
        if (!ajoutSeul)
            nouveau->remplace();
    } catch (const plat::Error&) {
        if (ajoutees) {
            try {
                presences->resize(n);
            } catch (const plat::Error&) {
                // the first error is the one to report; the records left are found again by
                // the next rebuild, their pupils being unmarked
            }
        }
        radies.annule();
        if (transaction)
            annuleMarques(*base);
        throw;
    }
    if (transaction)
        valideMarques(*base, fichier, marques.size());
}

qint64 PresencesSuiventLeRole()
{
    const plat::ResolvedFolder dossier = DossierDonneesResolu();
    // Missing, the file is the start's to make (with the day register's reset); odd, cut or short
    // of the pupils marked in it, its reader names it, with the way out: a rebuild here could only
    // be refused.
    const plat::ResolvedPath presences = dossier.file(QStringLiteral("ELEVES2.PRS"));
    if (plat::fileState(presences, {FicheAssiduite::Length, FichesAttendues(dossier, presences), 0, 0})
        != plat::FileState::Readable)
        return 0;
    const qint64 manquants = ElevesHorsPresences(dossier);
    if (manquants == 0)
        return 0;
    try {
        MajFichierPresences();
    } catch (const plat::Error& e) {
        throw plat::Error::aboutFile(
            e.number(),
            (manquants == 1 ? QStringLiteral("Un élève inscrit au fichier des élèves n'a pas encore de fiche")
                            : QStringLiteral("%1 élèves inscrits au fichier des élèves n'ont pas encore de fiche")
                                  .arg(manquants))
                + QStringLiteral(" dans le fichier des présences, et la mise à jour qui "
                                 "l'y ajoute n'a pas pu "
                                 "se faire : ")
                + e.description()
                + QStringLiteral("\nUne fois la cause levée, lancez « Mise à jour du Fichier des Présences » (module "
                                 "de départ, menu Fichiers, Sauvegarder / Mise à Jour)."));
    }
    return manquants;
}

namespace {

// The pupils marked as in the file that have no record there, when the file is short of them at
// its end alone; read outside the rebuild's lock, since the user is asked about them.
std::optional<std::pair<QString, SansFiche>> fichesManquantes()
{
    const plat::ResolvedFolder dossier = DossierDonneesResolu();
    const plat::ResolvedPath presences = dossier.file(QStringLiteral("ELEVES2.PRS"));
    const std::optional<QString> dommage = PresencesCourtes(dossier, presences);
    if (!dommage)
        return std::nullopt;
    plat::RecordReader f(plat::toRead(presences, {FicheAssiduite::Length, 1, 0, 0}), FicheAssiduite::Length);
    auto base = db::Database::open(dossier.file(QStringLiteral("ELEVES2000.MDB")), true);
    auto rs = base->openRecordset(QString::fromUtf8(SelectEleves));
    const Colonnes c(*rs);
    SansFiche sans;
    sans.fiches = f.count();
    const auto eleves = marquesSansFiche(*rs, c, sans.fiches, [&f](int i) { return f.read(i); });
    if (!eleves || eleves->isEmpty())
        return std::nullopt;
    sans.eleves = *eleves;
    return std::make_pair(*dommage, sans);
}

QString question(const QString& dommage, const SansFiche& sans)
{
    constexpr int Nommes = 10;
    const qsizetype n = sans.eleves.size();
    QString noms = QStringList(sans.eleves.mid(0, Nommes)).join(QStringLiteral(", "));
    if (n > Nommes)
        noms += QStringLiteral(" et %1 autre%2").arg(n - Nommes).arg(n - Nommes > 1 ? QStringLiteral("s") : QString());
    return dommage
           + (n > 1 ? QStringLiteral("\n\nCes %1 élèves sont marqués comme inscrits dans ce fichier mais n'y ont pas de "
                                     "fiche : ")
                          .arg(n)
                    : QStringLiteral("\n\nCet élève est marqué comme inscrit dans ce fichier mais n'y a pas de fiche : "))
           + noms
           + QStringLiteral(".\n\nRemettre le fichier depuis une sauvegarde (onglet Restauration) garde les présences "
                            "déjà saisies pour eux.\n\nDonner une fiche neuve à ces seuls élèves ? Leurs présences "
                            "d'avant, s'ils en avaient, ne sont pas dans le fichier et restent perdues ; les fiches des "
                            "autres élèves et leurs présences restent telles quelles.");
}

} // namespace

bool fpresences_Click()
{
    try {
        const auto manque = fichesManquantes();
        if (!manque) {
            MajFichierPresences();
            return true;
        }
        if (ui::MsgBox(question(manque->first, manque->second),
                       ui::vbYesNo + ui::vbExclamation + ui::vbDefaultButton2, QStringLiteral("Perlinor"))
            != ui::vbYes)
            return false;
        MajFichierPresences(&manque->second);
        return true;
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
        return false;
    }
}
