/*
 * Turns the results of the start's conversions, migrations and checks into finished French lines,
 * kept in one list per kind, which message() joins under headings. The wording is done when a
 * result arrives, so the lists hold plain text. A database found unreadable gets both a line and
 * an error number in erreurs_, which erreur() gives back by name. remplacee() undoes both once the
 * database has been replaced, and finds the lines by their opening, the path followed by " (", so
 * the helpers that build lines and remplacee() must agree on it.
 */
#include "start/bilanverification.h"
#include "kernel/globals.h"
#include "platform/vb.h"
#include "start/conversionjet.h"
#include "start/migration.h"
#include "start/verifdonnees.h"
#include <algorithm>

using verif::donnees;
using verif::numero;

namespace {

const QChar SautDeLigne = QLatin1Char('\n');

// "1 fiche lue", "3 fiches lues", "0 fiche écrite".
QString fiches(qint64 n, const QString& participe)
{
    // Zero takes the singular in French, so only n > 1 adds the "s" to both words.
    return QString::number(n) + (n > 1 ? QStringLiteral(" fiches ") + participe + QLatin1Char('s')
                                       : QStringLiteral(" fiche ") + participe);
}

// "table Fournisseur introuvable", "tables Fournit1, Fournisseur introuvables".
QString tablesIntrouvables(const QStringList& tables)
{
    // The list must hold at least one name: an empty one would still give the words, around
    // nothing.
    return (tables.size() > 1 ? QStringLiteral("tables ") : QStringLiteral("table ")) + tables.join(QStringLiteral(", "))
        + (tables.size() > 1 ? QStringLiteral(" introuvables") : QStringLiteral(" introuvable"));
}

// What a Jet file left as it is would have lost, converted: its missing tables, or the tables of
// which no row could be taken.
QString pertes(const BilanConversion& r)
{
    // Missing tables come first and share one number: ConvertitBaseJet copies nothing when a table
    // is missing, so toutesRefusees is then empty.
    if (!r.introuvables.isEmpty())
        return tablesIntrouvables(r.introuvables) + QStringLiteral(", ") + numero(r.erreur);
    // Here each table has its own number, that of its first refused row. With lues 1 the text is
    // "sa fiche n'a pas pu être reprise", with 40 "aucune de ses 40 fiches n'a pu être reprise".
    QStringList parties;
    for (const BilanConversion::Refus& t : r.toutesRefusees)
        parties << QStringLiteral("table ") + t.table + QStringLiteral(" : ")
                + (t.lues == 1 ? QStringLiteral("sa fiche n'a pas pu être reprise")
                               : QStringLiteral("aucune de ses ") + QString::number(t.lues)
                                     + QStringLiteral(" fiches n'a pu être reprise"))
                + QStringLiteral(", ") + numero(t.erreur);
    return parties.join(QStringLiteral(" ; "));
}

// "C:\Perlinor\datas\DATES.MDB (le modèle C:\Perlinor\DATES.M~B n'a pas pu être copié, Erreur n° 61)".
QString sansModele(const QString& fichier, const QString& modele, int erreur)
{
    return fichier + QStringLiteral(" (le modèle ") + DossierProgramme + modele
        + QStringLiteral(" n'a pas pu être copié, ") + numero(erreur) + QStringLiteral(")");
}

// "C:\Perlinor\datas\DATES.MDB (illisible, Erreur n° 3049)"; with the cause that names the file
// (closed to this account, not a file, damaged) after the number.
QString illisibleErreur(const QString& fichier, int erreur, const QString& cause = {})
{
    // The path and " (" must stay at the head of the line, as remplacee() looks for them.
    return fichier + QStringLiteral(" (illisible, ") + numero(erreur)
        + (cause.isEmpty() ? QString() : QStringLiteral(" : ") + cause) + QStringLiteral(")");
}

} // namespace

void BilanVerification::nonCree(const QString& fichier, const QString& dossierModeles)
{
    // fichier is listed as given, without donnees(), so the caller passes the full path. A
    // template folder is kept once however many files it failed, since message() names the folders
    // in a single sentence.
    nonCrees_ << fichier;
    if (!dossiersModeles_.contains(dossierModeles))
        dossiersModeles_ << dossierModeles;
}

// Only JetIllisible and Incomplet record an error number, because there the old file itself is at
// fault. With a template missing or a new database that could not be written, erreur() has nothing
// to report for nom.
void BilanVerification::conversion(const QString& nom, const QString& modele, const BilanConversion& r)
{
    const QString fichier = donnees(nom);
    switch (r.issue) {
    case BilanConversion::PasJet:
        break;
    case BilanConversion::Faite:
        converties_ << fichier + QStringLiteral(" (l'ancien est gardé sous ") + r.gardee + QStringLiteral(")");
        // Each entry already names its table, the row's first values and the error; only the
        // database is put in front.
        for (const QString& f : r.refusees)
            fichesRefusees_ << nom + QStringLiteral(", ") + f;
        // An empty champ means the whole table had no place in the template; otherwise only that
        // column stayed behind.
        for (const BilanConversion::Laissee& l : r.laissees)
            laissees_ << nom
                    + (l.champ.isEmpty() ? QStringLiteral(", table ") + l.table + QStringLiteral(" : conservée dans ")
                                         : QStringLiteral(", champ ") + l.table + QLatin1Char('.') + l.champ
                                               + QStringLiteral(" : conservé dans "))
                    + r.gardee;
        // A table comes here when the rows written differ from those read less those refused. With
        // 10 read, 1 refused and 8 written, 9 were expected, and the line says "10 fiches lues, 1
        // fiche refusée, 8 fiches écrites".
        for (const BilanConversion::Incomplete& i : r.incompletes)
            incompletes_ << nom + QStringLiteral(", table ") + i.table + QStringLiteral(" : ")
                    + fiches(i.lues, QStringLiteral("lue")) + QStringLiteral(", ")
                    + fiches(i.refusees, QStringLiteral("refusée")) + QStringLiteral(", ")
                    + fiches(i.ecrites, QStringLiteral("écrite")) + QStringLiteral(" ; l'ancien est gardé sous ")
                    + r.gardee;
        break;
    case BilanConversion::ModeleIntrouvable:
        // When the error's own words name the file they are said alone; otherwise the template's
        // path and the number are given.
        nonRepris_ << (r.fichierNomme ? fichier + QStringLiteral(" (") + r.description + QLatin1Char(')')
                                      : sansModele(fichier, modele, r.erreur));
        break;
    case BilanConversion::JetIllisible:
        nonRepris_ << illisibleErreur(fichier, r.erreur, r.fichierNomme ? r.description : QString());
        erreurs_.insert(nom, r.erreur);
        break;
    case BilanConversion::Incomplet:
        nonRepris_ << fichier + QStringLiteral(" (") + pertes(r) + QStringLiteral(")");
        erreurs_.insert(nom, r.erreur);
        break;
    case BilanConversion::NouvelleImpossible:
        // The kept name is said only if there is one: ConvertitBaseJet clears gardee when the
        // final exchange fails, the Jet file being still under its own name.
        nonRepris_ << fichier + QStringLiteral(" (n'a pas pu être converti, ") + numero(r.erreur)
                + (r.gardee.isEmpty() ? QString() : QStringLiteral(" ; l'ancien est gardé sous ") + r.gardee)
                + QStringLiteral(")");
        break;
    }
}

// No issue here touches erreurs_, so a failed migration never makes erreur() answer for either
// database.
void BilanVerification::migration(const QString& ancienneBase, const QString& nouvelleBase, const QString& modele,
                                  const BilanMigration& b)
{
    const QString ancienne = donnees(vb::UCase(ancienneBase));
    const QString nouvelle = vb::UCase(nouvelleBase);
    switch (b.issue) {
    case BilanMigration::Faite:
        // A migration that refused no row adds no line.
        if (b.refusees == 1)
            nonRepris_ << ancienne + QStringLiteral(" : 1 fiche n'a pas pu être reprise dans ") + nouvelle
                    + QLatin1Char('.');
        else if (b.refusees > 1)
            nonRepris_ << ancienne + QStringLiteral(" : ") + QString::number(b.refusees)
                    + QStringLiteral(" fiches n'ont pas pu être reprises dans ") + nouvelle + QLatin1Char('.');
        break;
    case BilanMigration::ModeleIntrouvable:
        nonRepris_ << (b.fichierNomme ? ancienne + QStringLiteral(" (") + b.description + QLatin1Char(')')
                                      : sansModele(ancienne, modele, b.erreur));
        break;
    case BilanMigration::AncienneIllisible:
        nonRepris_ << illisibleErreur(ancienne, b.erreur, b.fichierNomme ? b.description : QString());
        break;
    case BilanMigration::NouvelleImpossible:
        nonRepris_ << ancienne + QStringLiteral(" (") + donnees(nouvelle) + QStringLiteral(" n'a pas pu être écrit, ")
                + numero(b.erreur) + QStringLiteral(")");
        break;
    }
}

void BilanVerification::illisible(const QString& nom, int erreur, const QString& proprietaire, const QString& cause)
{
    // A known owner takes the place of the cause, which is then left out of the line.
    illisibles_ << (proprietaire.isEmpty()
                        ? illisibleErreur(donnees(nom), erreur, cause)
                        : donnees(nom) + QStringLiteral(" (pas accessible à ce compte, propriétaire : ") + proprietaire
                              + QStringLiteral(", ") + numero(erreur) + QStringLiteral(")"));
    // The key is nom exactly as given, case included, so erreur() and remplacee() must be called
    // with the same spelling. A second error for the same name replaces the first, while both
    // lines stay.
    erreurs_.insert(nom, erreur);
}

void BilanVerification::endommagee(const QString& nom, bool index)
{
    // No caught error supplies a number here, so it is fixed; ConvertitBaseJet reports the same
    // one for missing tables.
    constexpr int Endommagee = 3343;
    illisibles_ << donnees(nom)
            + (index ? QStringLiteral(" (endommagé : un index du fichier ne correspond plus à ses fiches, ")
                     : QStringLiteral(" (endommagé : des pages du fichier sont abîmées, "))
            + numero(Endommagee) + QStringLiteral(")");
    erreurs_.insert(nom, Endommagee);
}

void BilanVerification::autresTables(const QString& nom, const QStringList& introuvables)
{
    constexpr int TableIntrouvable = 3078;
    illisibles_ << donnees(nom) + QStringLiteral(" (base d'autres tables : ") + tablesIntrouvables(introuvables)
            + QStringLiteral(", ") + numero(TableIntrouvable) + QStringLiteral(")");
    erreurs_.insert(nom, TableIntrouvable);
}

void BilanVerification::occupee(const QString& nom)
{
    // No number is recorded: the database was not checked, so it must not pass for unreadable.
    occupees_ << donnees(nom);
}

void BilanVerification::nomsOccupes(const QStringList& lignes)
{
    // The lines arrive complete and are added one by one; an empty list adds nothing.
    occupes_ << lignes;
}

std::optional<int> BilanVerification::erreur(const QString& nom) const
{
    // The lookup inserts nothing, and tells a name never recorded from one recorded with any
    // number, zero included.
    const auto e = erreurs_.constFind(nom);
    if (e == erreurs_.cend())
        return std::nullopt;
    return *e;
}

void BilanVerification::remplacee(const QString& nom, const QString& phrase)
{
    // The " (" ends the path, so that a longer name beginning with the same letters does not
    // match.
    const QString ligne = donnees(nom) + QStringLiteral(" (");
    // Only these two lists say that a file was kept as it is. A line of converties_ begins the
    // same way but remains true after the replacement, so it is left.
    for (QStringList* l : {&nonRepris_, &illisibles_})
        l->erase(std::remove_if(l->begin(), l->end(), [&](const QString& x) { return x.startsWith(ligne); }),
                 l->end());
    autres_ << phrase;
    // From here on erreur(nom) gives nullopt, as for a database never found unreadable.
    erreurs_.remove(nom);
}

QString BilanVerification::message() const
{
    // One break separates the files of a list, two separate headings, lists and sentences.
    const QString paragraphe = QString(SautDeLigne) + SautDeLigne;
    QStringList parties;
    if (!nonCrees_.isEmpty())
        parties << QStringLiteral("Les fichiers suivants n'ont pas pu être créés :") + paragraphe
                + nonCrees_.join(SautDeLigne) + paragraphe
                + QStringLiteral("Leurs modèles ont été cherchés dans le répertoire du programme ")
                + dossiersModeles_.join(QStringLiteral(", "))
                + QStringLiteral(" : vérifiez qu'ils s'y trouvent et que le disque n'est pas plein.");
    // A heading, then the files it is about, one a line.
    const auto section = [&](const QString& titre, const QStringList& fichiers) {
        if (!fichiers.isEmpty())
            parties << titre + paragraphe + fichiers.join(SautDeLigne);
    };
    section(QStringLiteral("Les fichiers suivants, de la version Windows de Perlinor, ont été convertis ; "
                           "chaque ancien fichier est gardé tel quel, sous un autre nom :"),
            converties_);
    section(QStringLiteral("Les fiches suivantes n'ont pas pu être reprises dans la conversion ; "
                           "elles restent dans l'ancien fichier :"),
            fichesRefusees_);
    section(QStringLiteral("Les tables et champs suivants n'ont pas de place dans les nouveaux fichiers ; "
                           "ils restent dans l'ancien fichier :"),
            laissees_);
    section(QStringLiteral("Les tables suivantes n'ont pas été reprises entières dans la conversion ; "
                           "elles restent entières dans l'ancien fichier :"),
            incompletes_);
    section(QStringLiteral("Les noms suivants du dossier des données sont pris par autre chose qu'un fichier du "
                           "logiciel ; rien n'y a été écrit. Déplacez ou renommez ce qui s'y trouve, puis relancez "
                           "Perlinor :"),
            occupes_);
    section(QStringLiteral("Les fichiers suivants ne sont pas des bases de données que le logiciel peut lire ; "
                           "ils restent tels quels :"),
            illisibles_);
    section(QStringLiteral("Les fichiers suivants sont utilisés par un autre programme ; ils n'ont pas pu être "
                           "vérifiés et restent tels quels. Fermez ce programme, puis relancez Perlinor :"),
            occupees_);
    section(QStringLiteral("Les anciens fichiers suivants n'ont pas pu être repris entièrement ; "
                           "ils restent tels quels :"),
            nonRepris_);
    // Each of these sentences becomes a paragraph of its own, after all the lists.
    parties << autres_;
    return parties.join(paragraphe);
}
