/*
 * Reads and writes the data folder's two-line year record and places a school year against a date.
 * Reading has two levels: the lower turns a file without a usable year into annee 0, and the upper
 * turns that 0 into an error naming the file. Both writers share one formatter, whose lines must
 * keep the form the reader accepts. The path is built from the global DossierDonnees at each call,
 * so the folder must be set, with its ending separator, beforehand.
 */
#include "kernel/anneedossier.h"
#include "kernel/configuration.h"
#include "kernel/globals.h"
#include "kernel/messages.h"
#include "platform/files.h"
#include "platform/writepath.h"
#include "platform/error.h"
#include "platform/etatfichier.h"
#include "platform/textfile.h"
#include <QRegularExpression>

namespace {

QStringList lignes(const AnneeDossier& a)
{
    return {QStringLiteral("Annee=%1").arg(a.annee), QStringLiteral("Changement=%1").arg(a.changement)};
}

} // namespace

QString CheminAnneeDossier()
{
    return DossierDonnees + QStringLiteral("ANSCOL.INI");
}

std::optional<AnneeDossier> LitFichierAnneeDossier()
{
    const plat::ReadPath lu = plat::toRead(CheminAnneeDossier());
    if (lu.missing())
        return std::nullopt;
    // Only what this version writes is taken: a year read wrong would put a machine, and the
    // days it stores, into another year.
    static const QRegularExpression forme(QStringLiteral("^(Annee|Changement)=(\\d{1,4})$"));
    // Empty optionals tell a line that is absent from one that says 0. If a key is repeated, its
    // last line wins.
    std::optional<int> annee;
    std::optional<int> changement;
    bool etranger = false;
    for (const QString& l : plat::readLines(lu)) {
        const QRegularExpressionMatch m = forme.match(l);
        if (m.hasMatch())
            (m.captured(1) == QLatin1String("Annee") ? annee : changement) = m.captured(2).toInt();
        else if (!l.trimmed().isEmpty())
            etranger = true;
    }
    // One foreign line spoils the whole file: "Annee = 2028", with spaces, does not match and
    // gives annee 0. A missing Changement does not: "Annee=2028" alone gives {2028, 0}.
    if (etranger || !annee || !AnneeScolaireValide(*annee)
        || (changement && *changement != 0 && !AnneeScolaireValide(*changement)))
        return AnneeDossier{};
    return AnneeDossier{*annee, changement.value_or(0)};
}

std::optional<AnneeDossier> LitAnneeDossier()
{
    const std::optional<AnneeDossier> a = LitFichierAnneeDossier();
    if (a && a->annee == 0)
        throw plat::damagedFile(CheminAnneeDossier(),
                                QStringLiteral("il ne donne pas l'année scolaire du dossier (une ligne « Annee= » "
                                               "suivie d'une année de 1950 à 2099)"));
    return a;
}

void EcritAnneeDossier(const plat::WritePath& chemin, const AnneeDossier& a)
{
    plat::writeLines(chemin, lignes(a));
}

bool CreeAnneeDossier(const plat::NewOnlyPath& chemin, const AnneeDossier& a)
{
    return plat::createLines(chemin, lignes(a));
}

QString NomAnneeScolaire(int annee)
{
    return QStringLiteral("%1 - %2").arg(annee - 1).arg(annee);
}

QString RetireAnneeDossierAbsenteDe(const QStringList& nomsRestaures)
{
    for (const QString& n : nomsRestaures)
        if (n.compare(QLatin1String("ANSCOL.INI"), Qt::CaseInsensitive) == 0)
            return {};
    // A plat::Error becomes a sentence for the caller to show, since the restored files are
    // already in place by now.
    try {
        if (plat::fileExists(CheminAnneeDossier()))
            plat::kill(plat::UngroupedPath(plat::Ungrouped::WholeFolder, CheminAnneeDossier()));
    } catch (const plat::Error& e) {
        return TexteErreur(e) + QLatin1Char(' ') + CheminAnneeDossier() + QStringLiteral(" : ") + VoieParametresAnnee()
             + QLatin1Char('.');
    }
    return {};
}

// 31 July 2027 gives 2027 and 1 August 2027 gives 2028.
int AnneeScolaireDe(const QDate& jour)
{
    return jour.month() > 7 ? jour.year() + 1 : jour.year();
}

EcartAnnee EcartAnneeScolaire(int annee, const QDate& aujourdhui)
{
    // On 15 September 2027 duJour is 2028: 2027 is EnRetard, 2029 EnAvance, and 2026 or an unset 0
    // Lointaine.
    const int duJour = AnneeScolaireDe(aujourdhui);
    if (annee == duJour)
        return EcartAnnee::DuJour;
    if (annee == duJour - 1)
        return EcartAnnee::EnRetard;
    if (annee == duJour + 1)
        return EcartAnnee::EnAvance;
    return EcartAnnee::Lointaine;
}

// These texts start in lower case and carry no full stop because they are set inside a sentence:
// the caller above puts " : " before and the stop after.
QString VoieParametresAnnee()
{
    return QStringLiteral("corrigez l'année scolaire dans les paramètres (onglet « Paramètres », « Protection et "
                          "année en cours »)");
}

QString VoieChangementAnnee()
{
    return QStringLiteral("faites d'abord le changement d'année scolaire (onglet « Fichiers », « Chgt d'année "
                          "scolaire »)");
}

QString VoieRestaurationAnnee()
{
    return QStringLiteral("restaurez la sauvegarde faite par ce changement (onglet « Fichiers », « Restauration »), "
                          "puis refaites le changement quand ces jours sont saisis");
}
