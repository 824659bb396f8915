#include "attendance/entry/registrejours.h"
#include "attendance/entry/ficheassiduite.h"
#include "db/database.h"
#include "kernel/globals.h"
#include "platform/files.h"
#include "platform/recordfile.h"
#include <QtMath>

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

} // namespace

float LitNombreJours()
{
    if (!plat::fileExists(cheminNombre())) {
        EcritNombreJours(0);
        return NombreJours;
    }
    plat::RecordFile f(cheminNombre(), 4);
    const QByteArray rec = f.read(1);
    NombreJours = plat::FieldReader(rec).float32();
    return NombreJours;
}

void EcritNombreJours(float nombre)
{
    plat::RecordFile f(cheminNombre(), 4);
    plat::FieldWriter w;
    w.float32(nombre);
    f.write(1, w.data());
    f.close();
    NombreJours = nombre;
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
    auto base = db::Database::open(DossierDonnees + QStringLiteral("dates.mdb"));
    auto rs = ouvreJours(*base);
    rs->Seek(QStringLiteral("="), {jour});
    if (!rs->NoMatch())
        return {ResultatJour::Trouve, numeroCourant(*rs)};
    if (codeService != 3)
        return {ResultatJour::Absent};

    // One above the stored count, whatever day was looked at before; a 161st day would have
    // no element in the day arrays.
    const float compte = LitNombreJours();
    if (compte >= FicheAssiduite::DernierJour)
        return {ResultatJour::Complet};
    const int numero = int(compte) + 1;
    // The count first: a program killed before the row is stored skips the number, it never
    // gives it twice. A row refused (a full disk) gives the count back, so that only a stored
    // day is counted.
    EcritNombreJours(float(numero));
    try {
        rs->AddNew();
        rs->setValue(QStringLiteral("JOURS"), jour);
        rs->setValue(QStringLiteral("Numéro"), float(numero));
        rs->Update();
    } catch (const std::exception&) {
        if (rs->editMode() != db::EditMode::None)
            rs->CancelUpdate();
        try {
            EcritNombreJours(compte);
        } catch (const std::exception&) {
            // The count stays ahead: the number is skipped, as after a kill; the row's own
            // failure is the one to report.
        }
        throw;
    }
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
