/*
 * Checks that a template is fit to become a data file and words the error when it is not; it
 * copies nothing. DefautModele builds both paths from the global folders, which must be set by
 * then, and DefautCopieModele does the checking. Cheap tests come first: the file's presence,
 * readability and length, then, for a database, its side files, its pages and its tables. The
 * first defect found is returned, and nullopt means that none was found.
 */
#include "kernel/modeles.h"
#include "db/database.h"
#include "db/sidefiles.h"
#include "kernel/globals.h"
#include "platform/etatfichier.h"
#include "db/jettext.h"
#include "db/schema/schema.h"
#include <QSet>
#include <memory>

namespace {

constexpr int FichierIntrouvable = 53;
constexpr int FichierEndommage = 75;

// etat is a phrase that continues the sentence, so it takes no full stop; fichier is the data file
// that was not made.
plat::Error defaut(int numero, const QString& chemin, const QString& etat, const QString& fichier)
{
    return plat::Error(numero, QStringLiteral("Le modèle ") + chemin + QStringLiteral(" du répertoire du programme ")
                                   + etat + QStringLiteral(" : ") + fichier
                                   + QStringLiteral(" n'en a pas été fait. Réinstallez Perlinor pour remettre ses "
                                                    "modèles, puis relancez-le."));
}

} // namespace

// Names are compared in folded form, but the missing ones are returned as attendues spells them
// and in its order.
QStringList TablesIntrouvables(const QStringList& tables, const QStringList& attendues)
{
    QSet<QString> trouvees;
    for (const QString& t : tables)
        trouvees.insert(db::detail::foldName(t));
    QStringList manquent;
    for (const QString& t : attendues)
        if (!trouvees.contains(db::detail::foldName(t)))
            manquent << t;
    return manquent;
}

// Tables of every database that names this template are gathered, so a shared template must hold
// them all. A template no schema names gives an empty list, and the check for missing tables then
// passes.
QStringList TablesDuModele(const QString& modele)
{
    QStringList tables;
    for (const QString& cle : db::schema::databaseKeys()) {
        const db::schema::DatabaseSchema& base = db::schema::database(cle);
        if (base.templateName.compare(modele, Qt::CaseInsensitive) == 0)
            for (const db::schema::Table& t : base.tables)
                tables << t.name;
    }
    return tables;
}

std::optional<plat::Error> DefautModele(const QString& modele, const QString& fichier)
{
    return DefautCopieModele(DossierProgramme + modele, DossierDonnees + fichier);
}

std::optional<plat::Error> DefautCopieModele(const QString& chemin, const QString& cible)
{
    // Without a backslash lastIndexOf gives -1, and mid(0) keeps the whole name.
    const QString modele = chemin.mid(chemin.lastIndexOf(QLatin1Char('\\')) + 1);
    const QString fichier = cible.mid(cible.lastIndexOf(QLatin1Char('\\')) + 1);
    // The data file's own bound: its template is an empty one of it.
    plat::FileBound borne;
    // A name plat::knownFile does not list leaves borne at its defaults.
    if (const plat::KnownFile* k = plat::knownFile(fichier))
        borne = {k->recordLength, k->least, k->most, 0};
    std::unique_ptr<plat::Error> pourquoi;
    const plat::Finding trouve = plat::examine(chemin, borne, &pourquoi);
    switch (trouve) {
    case plat::Finding::Whole:
        break;
    case plat::Finding::Missing:
        return defaut(FichierIntrouvable, chemin, QStringLiteral("est introuvable"), cible);
    case plat::Finding::NotAFile:
        return defaut(FichierEndommage, chemin, QStringLiteral("n'est pas un fichier"), cible);
    case plat::Finding::Unreadable:
        // The system's own number is kept when there is one; 75 stands in otherwise.
        return defaut(pourquoi ? pourquoi->number() : FichierEndommage, chemin,
                      QStringLiteral("ne peut pas être lu")
                          + (pourquoi ? QStringLiteral(" (") + pourquoi->description() + QLatin1Char(')') : QString()),
                      cible);
    case plat::Finding::Cut:
    case plat::Finding::PastBound:
        return defaut(FichierEndommage, chemin, QStringLiteral("est endommagé (sa longueur ne peut pas être juste)"),
                      cible);
    }
    // The target's extension decides, not the template's: for any other file the length and
    // readability tests are enough.
    if (!fichier.endsWith(QLatin1String(".MDB"), Qt::CaseInsensitive))
        return std::nullopt;
    // A side file beside the template (a FIFO at its journal's name…) is named as itself, with its
    // way out: the template is whole, and a reinstall would not take it away.
    try {
        db::checkSideFiles(chemin);
    } catch (const plat::Error& e) {
        return e.reworded(e.description() + QStringLiteral(" Le modèle ") + chemin + QStringLiteral(" est intact ; ")
                          + cible + QStringLiteral(" n'en a pas été fait."));
    }
    // A database: its pages whole and the tables its data file must hold. A template lies outside
    // the data folder: read without a byte written beside it, its damage named here.
    try {
        const auto base = db::Database::openToRead(chemin);
        const db::Database::Check examen = base->check(0);
        // The names are read while the database is still open. The schema is searched by modele,
        // the bare file name, since templateName carries no folder.
        const QStringList introuvables = TablesIntrouvables(base->tableNames(), TablesDuModele(modele));
        base->close();
        // FreePages is accepted along with Sound. Damaged pages are reported before missing
        // tables, as a damaged file can lose tables too.
        if (examen.verdict != db::Database::Check::Sound && examen.verdict != db::Database::Check::FreePages)
            return defaut(FichierEndommage, chemin, QStringLiteral("est endommagé (des pages sont abîmées)"), cible);
        if (!introuvables.isEmpty())
            return defaut(FichierEndommage, chemin,
                          QStringLiteral("est endommagé (il lui manque ") + introuvables.join(QStringLiteral(", "))
                              + QLatin1Char(')'),
                          cible);
    } catch (const plat::Error& e) {
        // A file closed to this account is said to be unreadable, not damaged, and keeps its own
        // number.
        if (e.cause() == plat::Error::Cause::Closed)
            return defaut(e.number(), chemin, QStringLiteral("ne peut pas être lu (") + e.description() + QLatin1Char(')'),
                          cible);
        // The description is made anew from the number alone, so the caught error's own sentence
        // does not end up inside this one.
        return defaut(FichierEndommage, chemin,
                      QStringLiteral("est endommagé (") + plat::Error(e.number()).description() + QLatin1Char(')'),
                      cible);
    }
    return std::nullopt;
}
