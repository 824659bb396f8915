#include "attendance/entry/registrejours.h"
#include "attendance/entry/ficheassiduite.h"
#include "db/database.h"
#include "kernel/globals.h"
#include "kernel/messages.h"
#include "kernel/verroudonnees.h"
#include "platform/drivemap.h"
#include "platform/files.h"
#include "platform/recordfile.h"
#include "platform/error.h"
#include "platform/etatfichier.h"
#include "platform/textfile.h"
#include "platform/vb.h"
#include <QFileInfo>
#include <QtMath>
#include <cmath>
#include <map>

namespace {

QString cheminNombre()
{
    return DossierDonnees + QStringLiteral("Nombre.jrs");
}

QString cheminDates()
{
    return DossierDonnees + QStringLiteral("dates.mdb");
}

std::shared_ptr<db::Database> ouvreDates(bool lecture = false)
{
    try {
        return db::Database::open(cheminDates(), lecture);
    } catch (const plat::Error& e) {
        // A register that is no database it can read is damaged: said so, with what to do, and
        // its number kept; the date looked for has no part in it.
        if (e.number() == 3343 && !e.namesFile())
            throw plat::Error::aboutFile(
                e.number(), plat::damagedFile(cheminDates(), QStringLiteral("Perlinor n'y reconnaît pas la base des "
                                                                            "jours enregistrés"))
                                .description());
        throw RefusFichierPresences(cheminDates(), e);
    }
}

std::unique_ptr<db::Recordset> ouvreJours(db::Database& base)
{
    return base.openTable(QStringLiteral("datalpha"), QStringLiteral("Jours"));
}

// A stored day number, when it is one of the day arrays' 1 to 160.
std::optional<int> numeroValide(double v)
{
    if (!std::isfinite(v) || v < 0.5 || v >= FicheAssiduite::DernierJour + 0.5)
        return std::nullopt;
    return qRound(v);
}

QString numeroLu(double v)
{
    return std::isfinite(v) ? vb::Str(v).trimmed() : QStringLiteral("pas un nombre");
}

// The number of the day at the recordset's row; a number that has no place in the day arrays
// (damaged) is given the first that has none, which every reader of the arrays refuses (9).
int numeroCourant(const db::Recordset& rs)
{
    return numeroValide(rs.value(QStringLiteral("Numéro")).toDouble()).value_or(FicheAssiduite::DernierJour + 1);
}

// The count as stored: valide false for a value that is no number of days (damaged).
struct Compte {
    float valeur = 0;
    bool valide = true;
};

// Nothing is written through a link that leads out of the data folder (or nowhere).
void refuseLienSortant(const QString& chemin)
{
    const QFileInfo fi(plat::DriveMap::instance().resolve(chemin));
    if (!fi.isSymLink())
        return;
    const QString dossier = QFileInfo(plat::DriveMap::instance().resolve(DossierDonnees)).canonicalFilePath();
    const QFileInfo cible(fi.symLinkTarget());
    if (cible.exists() && cible.canonicalPath() == dossier)
        return;
    throw plat::Error(plat::PathFileAccessError,
                      QStringLiteral("Le fichier ") + chemin + QStringLiteral(" est un lien vers ")
                          + fi.symLinkTarget()
                          + QStringLiteral(", hors du dossier des données : Perlinor n'écrit pas au travers, et rien "
                                           "n'a été enregistré. Remplacez ce lien par le fichier lui-même (celui d'une "
                                           "sauvegarde, onglet Restauration)."));
}

// What holds the count's name must be a file (or nothing, for a count to create).
void verifieNombre()
{
    const plat::Entry e = plat::entryAt(cheminNombre());
    if (e != plat::Entry::None && e != plat::Entry::File)
        throw RefusFichierPresences(cheminNombre(), plat::Error(plat::PathFileAccessError));
}

// Record 1 of an existing Nombre.jrs.
Compte litCompte()
{
    float v = 0;
    try {
        verifieNombre();
        // Cut inside its record, the count would be read from the bytes left.
        plat::RecordReader f(plat::toRead(cheminNombre(), {4, 0, 0, 0}), 4);
        v = plat::FieldReader(f.read(1)).float32();
    } catch (const plat::Error& e) {
        throw RefusFichierPresences(cheminNombre(), e);
    }
    if (!std::isfinite(v) || v < 0 || v > FicheAssiduite::DernierJour)
        return {0.0f, false};
    return {v, true};
}

// What the register holds, read whole: the highest number that has a place in the day arrays,
// the days numbered outside 1 to 160, and the numbers given to two days or more.
struct Registre {
    int haut = 0;
    QStringList horsLimites;                  // "le 07/09/2026 (n° 500)"
    std::map<int, QStringList> jours;         // number → its days
};

Registre litRegistre(db::Database& base)
{
    Registre r;
    const auto rs = base.openRecordset(QStringLiteral("SELECT JOURS, Numéro FROM datalpha ORDER BY JOURS"));
    for (; !rs->isEOF(); rs->MoveNext()) {
        const double v = rs->value(1).toDouble();
        const QString jour = vb::shortDate(rs->value(0).toDate());
        if (const std::optional<int> n = numeroValide(v)) {
            r.haut = qMax(r.haut, *n);
            r.jours[*n] << jour;
        } else {
            r.horsLimites << QStringLiteral("le ") + jour + QStringLiteral(" (n° ") + numeroLu(v) + u')';
        }
    }
    return r;
}

} // namespace

plat::Error RefusFichierPresences(const QString& chemin, const plat::Error& e)
{
    QString cible;
    plat::Entry entree = plat::Entry::File;
    try {
        entree = plat::entryAt(chemin, &cible);
    } catch (const plat::Error&) {
        // What stands there cannot be told: the file is named as a file, with the error the caller gives.
    }
    const QString debut = QStringLiteral("Le fichier ") + chemin;
    const QString rien = QStringLiteral(" : rien n'a été enregistré.");
    const QString sauvegarde = QStringLiteral(" Remplacez-le par celui d'une sauvegarde (onglet Restauration).");
    if (entree == plat::Entry::DanglingLink)
        return plat::Error(e.number(), debut + QStringLiteral(" est un lien vers ") + cible
                                           + QStringLiteral(", qui n'existe pas (un partage qui n'est pas monté ?)")
                                           + rien
                                           + QStringLiteral(" Rendez accessible ce qu'il désigne, ou remplacez-le par "
                                                            "le fichier d'une sauvegarde."));
    try {
        refuseLienSortant(chemin);
    } catch (const plat::Error& lien) {
        return plat::Error(e.number(), lien.description());
    }
    if (entree == plat::Entry::Folder || entree == plat::Entry::Other)
        return plat::Error(e.number(), debut + QStringLiteral(" n'est pas un fichier") + rien + sauvegarde);
    if (e.number() == plat::PermissionDenied || e.cause() == plat::Error::Cause::Closed) {
        // The refusal names the file and its owner with what to do: one text for every file.
        const plat::Error refus = e.refusedPath().isEmpty() ? plat::Error::refused(plat::DriveMap::instance().resolve(chemin), e.number()) : e;
        return plat::Error(e.number(), QStringLiteral("Rien n'a été enregistré. ") + refus.description());
    }
    // A file that could not be made says its own cause (a full disk…), never that it is missing.
    if (e.namesFile())
        return e;
    if (entree == plat::Entry::None)
        return plat::Error(e.number(), debut + QStringLiteral(" n'existe pas") + rien
                                           + QStringLiteral(" Relancez Perlinor, qui le refait, ou restaurez-le "
                                                            "depuis une sauvegarde (onglet Restauration)."));
    // A full disk and the like: the error says it as it is.
    return e;
}

float LitNombreJours()
{
    verifieNombre();
    // Only a missing count is made; anything else at its name is named by its reading.
    if (plat::examine(cheminNombre()) == plat::Finding::Missing) {
        const VerrouPresences verrou(DossierDonnees);
        if (plat::examine(cheminNombre()) == plat::Finding::Missing) {
            EcritNombreJours(verrou, 0);
            return NombreJours;
        }
    }
    NombreJours = litCompte().valeur;
    return NombreJours;
}

void EcritNombreJours(const VerrouPresences& verrou, float nombre)
{
    verifieNombre();
    const plat::WritePath chemin = verrou.file("Nombre.jrs");
    refuseLienSortant(chemin.windows());
    try {
        plat::FieldWriter w;
        w.float32(nombre);
        // Whole or not at all: a count a full disk cut would read as no day.
        plat::writeFileAtomically(chemin, w.data());
    } catch (const plat::Error& e) {
        throw RefusFichierPresences(chemin.windows(), e);
    }
    NombreJours = nombre;
}

QString RepareNombreJours()
{
    // Refused (another program holds the attendance past the wait): nothing checked nor
    // written, and said; the next day created still takes a number above every stored one.
    std::optional<VerrouPresences> verrou;
    try {
        verrou.emplace(DossierDonnees);
    } catch (const plat::Error& e) {
        return e.number() == plat::GroupRefused ? e.description() : QString();
    }
    Registre registre;
    try {
        if (!plat::readableFile(cheminDates()))
            return {};
        // Not read-only: a program killed in the middle of a row leaves SQLite a journal that
        // only a writer rolls back.
        auto base = db::Database::open(cheminDates());
        registre = litRegistre(*base);
    } catch (const plat::Error&) {
        return {}; // the search says it when a day is looked for
    }
    QStringList constats;
    if (!registre.horsLimites.isEmpty())
        constats << QStringLiteral("Le registre des jours ") + cheminDates()
                + QStringLiteral(" contient des jours dont le numéro n'est pas de 1 à 160 : ")
                + registre.horsLimites.join(QStringLiteral(", "))
                + QStringLiteral(". Leurs présences ne peuvent être ni lues ni saisies, et aucun nouveau jour ne "
                                 "prend leur numéro ; pour les retrouver, restaurez une sauvegarde du fichier des "
                                 "dates.");
    for (const auto& [numero, jours] : registre.jours)
        if (jours.size() > 1)
            constats << QStringLiteral("Les jours ") + jours.join(QStringLiteral(", "))
                    + QStringLiteral(" portent tous le numéro %1 dans le registre des jours : leurs présences sont "
                                     "confondues. Aucun nouveau jour ne prend ce numéro ; pour les séparer, "
                                     "restaurez une sauvegarde du fichier des dates et du fichier des présences.")
                          .arg(numero);
    const int haut = registre.haut;
    const bool manquant = plat::fileState(cheminNombre()) == plat::FileState::Absent;
    const Compte compte = manquant ? Compte{} : litCompte();
    if (!compte.valide || compte.valeur != float(haut)) {
        const QString constat = manquant
            ? QStringLiteral("Le compteur des jours %1 manquait, alors que le dernier jour enregistré porte le "
                             "numéro %2 : ")
                  .arg(cheminNombre(), QString::number(haut))
            : compte.valide
            ? QStringLiteral("Le compteur des jours %1 valait %2, alors que le dernier jour enregistré porte le "
                             "numéro %3 : ")
                  .arg(cheminNombre(), vb::Str(compte.valeur).trimmed(), QString::number(haut))
            : QStringLiteral("Le compteur des jours %1 ne contenait pas un nombre de jours de 0 à 160 (fichier "
                             "endommagé), alors que le dernier jour enregistré porte le numéro %2 : ")
                  .arg(cheminNombre(), QString::number(haut));
        try {
            EcritNombreJours(*verrou, float(haut));
            constats << constat + QStringLiteral("il a été remis à %1.").arg(haut);
        } catch (const plat::Error& e) {
            constats << constat
                    + QStringLiteral("il n'a pas pu être remis à %1 (erreur n°%2).").arg(haut).arg(e.number());
        }
    }
    return constats.join(QStringLiteral("\n\n"));
}

std::optional<int> ChercheJour(const QDate& jour)
{
    auto base = ouvreDates();
    auto rs = ouvreJours(*base);
    rs->Seek(QStringLiteral("="), {jour});
    if (rs->NoMatch())
        return std::nullopt;
    return numeroCourant(*rs);
}

namespace {

// One above the stored count and above every number the register holds (a count a kill left
// behind); a count or a number outside the day arrays gives no number. 0 once 160 days stand.
int numeroSuivant(db::Database& base, const Compte& compte)
{
    const int numero = qMax(int(compte.valeur), litRegistre(base).haut) + 1;
    return numero > FicheAssiduite::DernierJour ? 0 : numero;
}

Compte compteStocke()
{
    return plat::examine(cheminNombre()) == plat::Finding::Missing ? Compte{} : litCompte();
}

void ajouteJour(db::Recordset& rs, const QDate& jour, int numero)
{
    try {
        rs.AddNew();
        rs.setValue(QStringLiteral("JOURS"), jour);
        rs.setValue(QStringLiteral("Numéro"), float(numero));
        rs.Update();
    } catch (const std::exception&) {
        if (rs.editMode() != db::EditMode::None)
            rs.CancelUpdate();
        throw;
    }
}

// A day looked up in the register, nothing written: Trouve, Absent (a day of another service
// than class attendance not registered), Complet, or Nouveau with the number it would take and
// the stored count it was taken from.
ResultatJour chercheJour(db::Database& base, const QDate& jour, int codeService, Compte& compte)
{
    {
        const auto rs = ouvreJours(base);
        rs->Seek(QStringLiteral("="), {jour});
        if (!rs->NoMatch()) {
            const int numero = numeroCourant(*rs);
            // Closed before anything else is read or written.
            rs->Close();
            return {ResultatJour::Trouve, numero};
        }
    }
    if (codeService != 3)
        return {ResultatJour::Absent};
    compte = compteStocke();
    const int numero = numeroSuivant(base, compte);
    return numero == 0 ? ResultatJour{ResultatJour::Complet} : ResultatJour{ResultatJour::Nouveau, numero};
}

} // namespace

ResultatJour TrouveOuCreeJour(const QDate& jour, int codeService)
{
    // Only class attendance creates days: it looks the day up and adds it under the lock, so
    // that two programs creating the same date, or two dates, at once never share a number.
    std::optional<VerrouPresences> verrou;
    if (codeService == 3)
        verrou.emplace(DossierDonnees);
    auto base = ouvreDates();
    Compte compte;
    const ResultatJour r = chercheJour(*base, jour, codeService, compte);
    if (r.issue != ResultatJour::Nouveau)
        return r;
    // The count written back as it stands first: a count that cannot be written (a full disk)
    // refuses the day before its row. Then the row, then the new count: the count is never
    // ahead of the days.
    EcritNombreJours(*verrou, compte.valeur);
    ajouteJour(*ouvreJours(*base), jour, r.numero);
    EcritNombreJours(*verrou, float(r.numero));
    return {ResultatJour::Cree, r.numero};
}

ResultatJour TrouveJour(const QDate& jour, int codeService)
{
    // Not read-only: a journal a killed writer left is rolled back before the day is looked for.
    auto base = ouvreDates();
    Compte compte;
    return chercheJour(*base, jour, codeService, compte);
}

JourInscrit InscritJourAvecSesCodes(const VerrouPresences& verrou, const QDate& jour,
                                    const std::function<void(int numero)>& ecritCodes)
{
    auto base = ouvreDates();
    Compte compte;
    const ResultatJour r = chercheJour(*base, jour, 3, compte);
    if (r.issue == ResultatJour::Trouve) {
        ecritCodes(r.numero);
        return {r.numero, false, {}};
    }
    const int numero = r.numero;
    if (r.issue == ResultatJour::Complet)
        throw plat::Error(9, QStringLiteral("Le registre compte déjà 160 jours : aucun jour ne peut plus être "
                                            "ajouté."));
    // The count written back as it stands first: a count that cannot be written (a full disk)
    // refuses the day before anything else.
    EcritNombreJours(verrou, compte.valeur);
    base->BeginTrans();
    try {
        auto rs = ouvreJours(*base);
        ajouteJour(*rs, jour, numero);
        rs->Close();
        ecritCodes(numero);
        base->CommitTrans();
    } catch (...) {
        try {
            base->Rollback();
        } catch (const plat::Error&) {
            // The transaction already undone by SQLite (its commit failed): nothing stands of it.
        }
        throw;
    }
    QString note;
    try {
        EcritNombreJours(verrou, float(numero));
    } catch (const plat::Error& e) {
        note = QStringLiteral("Le jour est enregistré avec ses présences, mais le compteur des jours n'a pas pu "
                              "être mis à jour : ")
             + TexteErreur(e)
             + QStringLiteral(" Il sera remis à jour à la prochaine ouverture de la gestion des présences.");
    }
    return {numero, true, note};
}

std::vector<JourRegistre> JoursParDate(const QDate& depuis)
{
    std::vector<JourRegistre> jours;
    auto base = ouvreDates(true);
    auto rs = ouvreJours(*base);
    if (depuis.isValid()) {
        rs->Seek(QStringLiteral("="), {depuis});
        if (rs->NoMatch())
            return jours;
    } else if (!rs->isEOF()) {
        rs->MoveFirst();
    }
    for (; !rs->isEOF(); rs->MoveNext())
        jours.push_back({rs->value(QStringLiteral("JOURS")).toDate(), numeroCourant(*rs)});
    return jours;
}
