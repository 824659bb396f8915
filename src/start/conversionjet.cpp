#include "start/conversionjet.h"
#include "db/database.h"
#include "db/jetfile.h"
#include "db/jettext.h"
#include "db/schema/schema.h"
#include "kernel/globals.h"
#include "kernel/modeles.h"
#include "platform/error.h"
#include "platform/etatfichier.h"
#include "platform/files.h"
#include "platform/vb.h"
#include "start/migration.h"
#include <QHash>
#include <QSet>
#include <memory>

namespace {

// An error of the Jet file, kept apart from the new database's.
struct ErreurJet {
    plat::Error erreur;
};

void retire(const QString& chemin) noexcept
{
    try {
        if (plat::fileExists(chemin))
            plat::kill(plat::UngroupedPath(plat::Ungrouped::WholeFolder, chemin));
    } catch (const plat::Error&) {
        // a stray temporary file is replaced by the next attempt
    }
}

// A file the gate finds whole, whose header may say Jet. What else stands at the name (a
// folder, a FIFO, a link to nothing, a file cut or closed to this account) is named by the
// start's look at the folder and by the database's opening: nothing to convert here.
bool entier(const QString& chemin)
{
    try {
        return plat::examine(chemin) == plat::Finding::Whole;
    } catch (const plat::Error&) {
        // A path the drive map cannot find holds nothing to convert.
        return false;
    }
}

// How the message names a refused row: its first two values (the pupil's name and first name).
QString nomDeLigne(const QString& table, const db::Recordset& cible)
{
    QStringList valeurs;
    for (int i = 0; i < cible.fieldNames().size() && valeurs.size() < 2; ++i) {
        QVariant v;
        try {
            v = cible.value(i);
        } catch (const plat::Error&) {
            // A value that cannot be read: the row is named by the ones before it.
            break;
        }
        if (!v.isNull() && !v.toString().isEmpty())
            valeurs << v.toString();
    }
    return table + QStringLiteral(" : ") + valeurs.join(QLatin1Char(' '));
}

// The name the Jet file is kept under: NAME.jet, or NAME.1.jet, NAME.2.jet… when taken.
QString nomGarde(const QString& nom)
{
    const int point = nom.lastIndexOf(QLatin1Char('.'));
    const QString base = point < 0 ? nom : nom.left(point);
    // A conversion killed after keeping the Jet file left that name on the same bytes: it serves
    // again rather than a second one.
    for (const QString& garde : plat::dir(DossierDonnees + base + QStringLiteral("*.jet")))
        if (plat::sameFile(DossierDonnees + garde, DossierDonnees + nom)) {
            plat::kill(plat::UngroupedPath(plat::Ungrouped::WholeFolder, DossierDonnees + garde));
            return garde;
        }
    if (!plat::fileExists(DossierDonnees + base + QStringLiteral(".jet"))
        && !plat::folderExists(DossierDonnees + base + QStringLiteral(".jet")))
        return base + QStringLiteral(".jet");
    return plat::freeName(DossierDonnees, base + QLatin1Char('.'), QStringLiteral(".jet"));
}

// The rows of one table, copied field by field under the template's names, as the reader
// sends them. The Jet table's fields the template lacks, or whose type this system cannot hold,
// are named in the report: they stay in the Jet file.
// How many rows were read and how many refused.
struct Comptes {
    qint64 lues = 0;
    qint64 refusees = 0;
    int erreur = 0; // of the first refused row
};

Comptes copieTable(db::JetFile::Rows& source, db::Recordset& cible, BilanConversion& bilan,
                   const std::function<void()>& patiente)
{
    Comptes comptes;
    const db::JetFile::Table& tete = source.head();
    const QStringList champs = cible.fieldNames();
    QHash<QString, int> parNom;
    for (int i = 0; i < champs.size(); ++i)
        parNom.insert(db::detail::foldName(champs[i]), i);
    std::vector<std::pair<int, int>> paires; // (field of the template, column of the Jet table)
    for (int i = 0; i < tete.columns.size(); ++i) {
        const auto c = parNom.constFind(db::detail::foldName(tete.columns[i]));
        if (c == parNom.cend() || tete.unreadable.contains(tete.columns[i]))
            bilan.laissees.push_back({tete.name, tete.columns[i]});
        else
            paires.emplace_back(*c, i);
    }
    std::vector<QVariant> ligne;
    const auto suivante = [&] {
        try {
            return source.next(ligne);
        } catch (const plat::Error& e) {
            throw ErreurJet{e};
        }
    };
    while (suivante()) {
        ++comptes.lues;
        if (patiente && comptes.lues % 64 == 0)
            patiente();
        cible.AddNew();
        try {
            for (const auto& [champ, colonne] : paires)
                cible.setValue(champ, ligne[size_t(colonne)]);
            cible.Update();
        } catch (const plat::Error& e) {
            if (!LigneRefusee(e.number()))
                throw;
            // The row stays in the Jet file, kept beside the new database.
            bilan.refusees << nomDeLigne(tete.name, cible) + QStringLiteral(" (Erreur n°") + vb::Str(e.number())
                    + QLatin1Char(')');
            cible.CancelUpdate();
            if (comptes.refusees++ == 0)
                comptes.erreur = e.number();
        }
    }
    return comptes;
}

qint64 nombreDeLignes(db::Database& base, const QString& table)
{
    const auto rs = base.openRecordset(QStringLiteral("SELECT COUNT(*) FROM [") + table + QLatin1Char(']'));
    const qint64 n = rs->value(0).toLongLong();
    rs->Close();
    return n;
}

// Every table of the Jet file the template holds, in one transaction: the rows land together,
// and far faster than one by one. Nothing is kept when a table's every row was refused.
void copieTables(db::JetFile& jet, db::Database& base, const QHash<QString, QString>& parNom, BilanConversion& bilan,
                 const std::function<void()>& patiente)
{
    base.BeginTrans();
    for (const QString& table : jet.tableNames()) {
        const auto t = parNom.constFind(db::detail::foldName(table));
        if (t == parNom.cend()) {
            bilan.laissees.push_back({table, QString()});
            continue;
        }
        std::unique_ptr<db::JetFile::Rows> source;
        try {
            source = jet.rows(table);
        } catch (const plat::Error& e) {
            throw ErreurJet{e};
        }
        const qint64 avant = nombreDeLignes(base, *t);
        const auto cible = base.openRecordset(*t);
        const Comptes c = copieTable(*source, *cible, bilan, patiente);
        cible->Close();
        // What was read and not refused must be there, no more and no less.
        const qint64 ecrites = nombreDeLignes(base, *t) - avant;
        if (ecrites != c.lues - c.refusees)
            bilan.incompletes.push_back({table, c.lues, c.refusees, ecrites});
        // A table emptied by its refusals (a damaged column count refuses every row) would be a
        // converted file of nothing.
        if (c.lues > 0 && c.refusees == c.lues)
            bilan.toutesRefusees.push_back({table, c.lues, c.erreur});
    }
    if (bilan.toutesRefusees.isEmpty())
        base.CommitTrans();
    else
        base.Rollback();
}

} // namespace

void RetireProvisoire(const QString& nom)
{
    retire(DossierDonnees + NomProvisoire(nom));
}

const QList<BaseAConvertir>& BasesAConvertir()
{
    static const QList<BaseAConvertir> bases = {
        {QStringLiteral("ELEVES2000.MDB"), QStringLiteral("ELEVES2000.M~B")},
        {QStringLiteral("DATES.MDB"), QStringLiteral("DATES.M~B")},
        {QStringLiteral("FOURNIT2.MDB"), QStringLiteral("FOURNIT.M~B")},
        {QStringLiteral("INVENTA2.MDB"), QStringLiteral("INVENTAI.M~B")},
        {QStringLiteral("BLOCAGEN.MDB"), QStringLiteral("BLOCAGEN.M~B")},
        // The pre-enrolments are made from the pupils' template.
        {QStringLiteral("DIRUZO2000.MDB"), QStringLiteral("ELEVES2000.M~B")},
    };
    return bases;
}

QString GardeSousNomJet(const QString& nom)
{
    const QString garde = nomGarde(nom);
    plat::keepUnder(plat::UngroupedPath(plat::Ungrouped::WholeFolder, DossierDonnees + nom), plat::UngroupedPath(plat::Ungrouped::WholeFolder, DossierDonnees + garde));
    return garde;
}

BilanConversion ConvertitBaseJet(const QString& nom, const QString& modele, const std::function<void()>& patiente)
{
    BilanConversion bilan;
    const QString chemin = DossierDonnees + nom;
    if (!entier(chemin) || !db::JetFile::isJetFile(chemin))
        return bilan;

    std::unique_ptr<plat::WorkingCopy> provisoire;
    const auto echec = [&](BilanConversion::Issue issue, const plat::Error& e) {
        provisoire.reset();
        bilan.issue = issue;
        bilan.erreur = e.number();
        bilan.description = e.description();
        bilan.fichierNomme = e.namesFile();
        bilan.refusees.clear();
        bilan.laissees.clear();
        bilan.incompletes.clear();
        bilan.introuvables.clear();
        bilan.toutesRefusees.clear();
        return bilan;
    };

    std::shared_ptr<db::JetFile> jet;
    try {
        jet = db::JetFile::open(chemin);
    } catch (const plat::Error& e) {
        return echec(BilanConversion::JetIllisible, e);
    }
    // The new database under a name of this run's own, which no other start takes for a
    // leftover while it is filled.
    if (const std::optional<plat::Error> defaut = DefautModele(modele, nom)) {
        echec(BilanConversion::ModeleIntrouvable, *defaut);
        bilan.fichierNomme = true;
        return bilan;
    }
    try {
        provisoire = std::make_unique<plat::WorkingCopy>(DossierProgramme + modele, plat::UngroupedPath(plat::Ungrouped::WholeFolder, chemin));
    } catch (const plat::Error& e) {
        return echec(BilanConversion::ModeleIntrouvable, e);
    }

    try {
        const auto base = db::Database::open(provisoire->path());
        QHash<QString, QString> parNom; // the template's tables
        for (const QString& t : base->tableNames())
            parNom.insert(db::detail::foldName(t), t);
        // A catalogue that gives none of the template's tables is a damaged one: converted, the
        // school would find an empty file and nothing to say it was not. One that gives some of
        // them only would lose the others the same way (the supplies without their suppliers).
        const QStringList tables = jet->tableNames();
        bilan.introuvables = TablesIntrouvables(tables, base->tableNames());
        if (bilan.introuvables.size() == parNom.size())
            throw ErreurJet{plat::Error(3343, QStringLiteral("Le fichier « %1 » ne contient aucune des tables attendues.")
                                                  .arg(chemin))};
        if (bilan.introuvables.isEmpty())
            copieTables(*jet, *base, parNom, bilan, patiente);
        base->close();
    } catch (const ErreurJet& e) {
        return echec(BilanConversion::JetIllisible, e.erreur);
    } catch (const plat::Error& e) {
        return echec(BilanConversion::NouvelleImpossible, e);
    }
    jet->close();
    if (!bilan.introuvables.isEmpty() || !bilan.toutesRefusees.isEmpty()) {
        provisoire.reset();
        bilan.issue = BilanConversion::Incomplet;
        bilan.erreur = bilan.introuvables.isEmpty() ? bilan.toutesRefusees.first().erreur : 3343;
        bilan.refusees.clear();
        bilan.laissees.clear();
        bilan.incompletes.clear();
        return bilan;
    }

    // The Jet file keeps its bytes under a name of its own, then the new database takes its
    // name in one rename: the school is never without NAME.MDB.
    try {
        bilan.gardee = nomGarde(nom);
        provisoire->replaceKeeping(plat::UngroupedPath(plat::Ungrouped::WholeFolder, chemin), plat::UngroupedPath(plat::Ungrouped::WholeFolder, DossierDonnees + bilan.gardee));
    } catch (const plat::Error& e) {
        // The Jet file is still nom, and its second name is gone again.
        bilan.gardee.clear();
        return echec(BilanConversion::NouvelleImpossible, e);
    }
    bilan.issue = BilanConversion::Faite;
    return bilan;
}
