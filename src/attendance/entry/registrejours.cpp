#include "attendance/entry/registrejours.h"
#include "attendance/entry/ficheassiduite.h"
#include "db/database.h"
#include "kernel/globals.h"
#include "platform/files.h"
#include "platform/recordfile.h"
#include "platform/error.h"
#include "platform/vb.h"
#include <QtMath>
#include <cmath>

namespace {

QString cheminNombre()
{
    return DossierDonnees + QStringLiteral("Nombre.jrs");
}

std::unique_ptr<db::Recordset> ouvreJours(db::Database& base)
{
    return base.openTable(QStringLiteral("datalpha"), QStringLiteral("Jours"));
}

int numeroCourant(const db::Recordset& rs)
{
    return qRound(rs.value(QStringLiteral("Numéro")).toDouble());
}

// Record 1 of an existing Nombre.jrs; a count that is no number of days reads as 0.
float litCompte()
{
    plat::RecordFile f(cheminNombre(), 4);
    const float v = plat::FieldReader(f.read(1)).float32();
    return std::isfinite(v) && v >= 0 ? v : 0.0f;
}

// The highest day number of the register, 0 when it holds none.
int plusHautNumero(db::Database& base)
{
    const auto rs = base.openRecordset(QStringLiteral("SELECT Max(Numéro) FROM datalpha"));
    return rs->isEOF() ? 0 : qRound(rs->value(0).toDouble());
}

} // namespace

float LitNombreJours()
{
    if (!plat::fileExists(cheminNombre())) {
        const VerrouPresences verrou(DossierDonnees);
        if (!plat::fileExists(cheminNombre())) {
            EcritNombreJours(verrou, 0);
            return NombreJours;
        }
    }
    NombreJours = litCompte();
    return NombreJours;
}

void EcritNombreJours(const VerrouPresences&, float nombre)
{
    plat::RecordFile f(cheminNombre(), 4);
    plat::FieldWriter w;
    w.float32(nombre);
    f.write(1, w.data());
    f.close();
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
    int haut = 0;
    try {
        if (!plat::fileExists(DossierDonnees + QStringLiteral("dates.mdb")))
            return {};
        // Not read-only: a program killed in the middle of a row leaves SQLite a journal that
        // only a writer rolls back.
        auto base = db::Database::open(DossierDonnees + QStringLiteral("dates.mdb"));
        haut = plusHautNumero(*base);
    } catch (const plat::Error&) {
        return {}; // the search says it when a day is looked for
    }
    const float compte = plat::fileExists(cheminNombre()) ? litCompte() : 0.0f;
    if (compte == float(haut))
        return {};
    const QString constat = QStringLiteral("Le compteur des jours %1 valait %2, alors que le dernier jour "
                                           "enregistré porte le numéro %3 : ")
                                .arg(cheminNombre(), vb::Str(compte).trimmed(), QString::number(haut));
    try {
        EcritNombreJours(*verrou, float(haut));
    } catch (const plat::Error& e) {
        return constat + QStringLiteral("il n'a pas pu être remis à %1 (erreur n°%2).").arg(haut).arg(e.number());
    }
    return constat + QStringLiteral("il a été remis à %1.").arg(haut);
}

std::optional<int> ChercheJour(const QDate& jour)
{
    auto base = db::Database::open(DossierDonnees + QStringLiteral("dates.mdb"));
    auto rs = ouvreJours(*base);
    rs->Seek(QStringLiteral("="), {jour});
    if (rs->NoMatch())
        return std::nullopt;
    return numeroCourant(*rs);
}

ResultatJour TrouveOuCreeJour(const QDate& jour, int codeService)
{
    // Only class attendance creates days: it looks the day up and adds it under the lock, so
    // that two programs creating the same date, or two dates, at once never share a number.
    std::optional<VerrouPresences> verrou;
    if (codeService == 3)
        verrou.emplace(DossierDonnees);
    auto base = db::Database::open(DossierDonnees + QStringLiteral("dates.mdb"));
    auto rs = ouvreJours(*base);
    rs->Seek(QStringLiteral("="), {jour});
    if (!rs->NoMatch())
        return {ResultatJour::Trouve, numeroCourant(*rs)};
    if (codeService != 3)
        return {ResultatJour::Absent};

    // One above the stored count, whatever day was looked at before, and above every number
    // the register holds (a count a kill left behind); a 161st day would have no element in
    // the day arrays.
    const int compte = int(plat::fileExists(cheminNombre()) ? litCompte() : 0.0f);
    const int numero = qMax(compte, plusHautNumero(*base)) + 1;
    if (numero > FicheAssiduite::DernierJour)
        return {ResultatJour::Complet};
    // The count written back as it stands first: a count that cannot be written (a full disk)
    // refuses the day before its row. Then the row, then the new count: the count is never
    // ahead of the days.
    EcritNombreJours(*verrou, float(compte));
    try {
        rs->AddNew();
        rs->setValue(QStringLiteral("JOURS"), jour);
        rs->setValue(QStringLiteral("Numéro"), float(numero));
        rs->Update();
    } catch (const std::exception&) {
        if (rs->editMode() != db::EditMode::None)
            rs->CancelUpdate();
        throw;
    }
    EcritNombreJours(*verrou, float(numero));
    return {ResultatJour::Cree, numero};
}

std::vector<JourRegistre> JoursParDate(const QDate& depuis)
{
    std::vector<JourRegistre> jours;
    auto base = db::Database::open(DossierDonnees + QStringLiteral("dates.mdb"), true);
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
