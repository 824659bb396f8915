#include "maintenance/changementannee.h"
#include "attendance/entry/registrejours.h"
#include "kernel/anneedossier.h"
#include "kernel/configuration.h"
#include "kernel/globals.h"
#include "kernel/journaux.h"
#include "kernel/messages.h"
#include "kernel/modeles.h"
#include "kernel/verroudonnees.h"
#include "platform/drivemap.h"
#include "platform/encoding.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/textfile.h"
#include "platform/vb.h"
#include "ui/dialogs.h"
#include <QFileInfo>
#include <QRegularExpression>
#include <optional>

namespace {

const JournalProgramme& journalMarque()
{
    return JournalNomme("~ANNEE.ENC");
}
const QString Marque = QString::fromLatin1(journalMarque().nom);
const QString EnteteMarque = QStringLiteral("Changement d'année scolaire en cours");
bool marqueDeCetteSession = false;

QString cheminMarque()
{
    return DossierDonnees + Marque;
}

void ecritMarque(const OperationDossier& operation, const QString& sauvegarde, int annee)
{
    // Checksummed: a byte changed in its year must never be put back into PERLIN32.INI.
    const QString texte = QStringList{EnteteMarque, sauvegarde, vb::Str(annee)}.join(QStringLiteral("\r\n"))
        + QStringLiteral("\r\n");
    plat::writeFileAtomically(operation.fichier(Marque), ScelleJournal(plat::toAnsi(texte)));
    plat::syncFolder(DossierDonnees);
    marqueDeCetteSession = true;
}

void signale(const plat::Error& e, const QString& fichier)
{
    ui::MsgBox(TexteErreur(e) + QLatin1Char(' ') + fichier, ui::vbExclamation,
               QStringLiteral("Changement d'année scolaire"));
}

void supprimeSiPresent(const plat::WritePath& fichier)
{
    if (plat::fileExists(fichier))
        plat::kill(fichier);
}

QString copieDates()
{
    // "~" keeps it out of any backup while it waits.
    return DossierDonnees + QStringLiteral("~Dates.tmp");
}

} // namespace

QStringList FichiersDuChangementAnnee()
{
    return {QStringLiteral("Dates.mdb"), QStringLiteral("ELEVES2.PRS"), QStringLiteral("Nombre.jrs"),
            QStringLiteral("PERLIN32.INI"), QStringLiteral("Eleves2000.MDB")};
}

QString ChangementAnneeRefuse(int annee, const QDate& jour, int changement)
{
    if (!AnneeScolaireValide(annee))
        return {};
    if (changement > annee)
        return QStringLiteral("Le changement d'année scolaire vers %1 - %2 a déjà été fait sur ce dossier des données : "
                              "ses élèves sont passés dans leurs classes de cette année. Le refaire les ferait passer "
                              "une seconde fois.")
            .arg(changement - 1)
            .arg(changement);
    const EcartAnnee ecart = EcartAnneeScolaire(annee, jour);
    // One change moves one year: from a year far from today's it would leave the school in a
    // year that is not its own.
    if (ecart == EcartAnnee::Lointaine) {
        const int duJour = AnneeScolaireDe(jour);
        QString voie = VoieParametresAnnee();
        voie[0] = voie[0].toUpper();
        return QStringLiteral("L'année scolaire de Perlinor, %1 - %2, est loin de celle d'aujourd'hui (%3 - %4) : le "
                              "changement d'année scolaire ne la ferait avancer que d'une année. ")
                   .arg(annee - 1)
                   .arg(annee)
                   .arg(duJour - 1)
                   .arg(duJour)
             + voie + QLatin1Char('.');
    }
    const QDate debut(annee, 6, 1);
    if (jour >= debut)
        return {};
    // The pupils already moved up into annee are not moved up again before its last months.
    if (changement == annee || ecart == EcartAnnee::DuJour)
        return QStringLiteral("L'année scolaire en cours est déjà %1 - %2 : ses élèves sont passés dans leurs classes "
                              "de cette année. Le changement d'année scolaire les ferait passer une seconde fois ; il "
                              "n'est possible qu'à partir du %3, pour l'année scolaire %2 - %4.")
            .arg(annee - 1)
            .arg(annee)
            .arg(vb::shortDate(debut))
            .arg(annee + 1);
    return QStringLiteral("Perlinor travaille déjà dans l'année scolaire %1 - %2 : le changement d'année scolaire "
                          "vers %2 - %3 n'est possible qu'à partir du %4.")
        .arg(annee - 1)
        .arg(annee)
        .arg(annee + 1)
        .arg(vb::shortDate(debut));
}

QString JoursRestantsAvantChangement(int annee, const QDate& jour)
{
    const QDate fin(annee, 7, 31);
    if (!AnneeScolaireValide(annee) || jour >= fin || jour < QDate(annee - 1, 8, 1))
        return {};
    return QStringLiteral("L'année scolaire %1 - %2 n'est pas finie : elle va jusqu'au %3. Après le changement "
                          "d'année scolaire, les présences de ses derniers jours (du %4 au %3) ne pourront plus être "
                          "saisies : le fichier des présences repart à zéro pour l'année %2 - %5.\n\n"
                          "Faire le changement d'année scolaire maintenant ?\n"
                          "Oui : l'année %2 - %5 commence aujourd'hui.\n"
                          "Non : l'année %1 - %2 reste en cours ; faites le changement quand ses derniers jours "
                          "sont saisis.")
        .arg(annee - 1)
        .arg(annee)
        .arg(vb::shortDate(fin))
        .arg(vb::shortDate(jour.addDays(1)))
        .arg(annee + 1);
}

void RetireCopieDates() noexcept
{
    try {
        supprimeSiPresent(plat::UngroupedPath(plat::Ungrouped::WholeFolder, copieDates()));
    } catch (const plat::Error&) {
        // a "~" file is never backed up nor restored: a stale one is harmless
    }
}

bool MarqueChangementPresente()
{
    // Whatever stands at its name: a folder or a link there may hide an interrupted change.
    return plat::entryAt(cheminMarque()) != plat::Entry::None;
}

QString CheminMarqueChangement()
{
    return cheminMarque();
}

std::optional<MarqueChangementAnnee> LitMarqueChangement(FormeJournal* forme, QString* texte)
{
    const LectureJournal lu = LitJournal(DossierDonnees, journalMarque());
    if (forme)
        *forme = lu.forme;
    if (texte)
        *texte = lu.constat(journalMarque());
    if (!lu.entier())
        return std::nullopt;
    QString t = plat::fromAnsi(lu.contenu);
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (t.endsWith(u'\n'))
        t.chop(1);
    const QStringList lignes = t.split(u'\n');
    static const QRegularExpression dossier(QStringLiteral("^[A-Za-z]:\\\\.*\\\\$"));
    if (lignes.size() != 3 || lignes[0] != EnteteMarque || !dossier.match(lignes[1]).hasMatch())
        return std::nullopt;
    double annee = 0;
    try {
        annee = vb::Val(lignes[2]);
    } catch (const plat::Error&) {
        // A year no number takes: the mark is damaged, said and removed by the caller.
        return std::nullopt;
    }
    if (!AnneeScolaireValide(annee))
        return std::nullopt;
    return MarqueChangementAnnee{lignes[1], int(annee)};
}

void EffaceMarqueChangement()
{
    // Only a plain file of ours goes: anything else at its name is left for its owner to take away.
    QString cible;
    if (plat::entryAt(cheminMarque(), &cible) == plat::Entry::File
        && !QFileInfo(plat::DriveMap::instance().resolve(cheminMarque())).isSymLink())
        plat::kill(plat::UngroupedPath(plat::Ungrouped::WholeFolder, cheminMarque()));
    marqueDeCetteSession = false;
    // The other programs of the school may open the folder again.
    RelacheOperationDossier();
}

bool ChangementDeCetteSession()
{
    return marqueDeCetteSession;
}

void OublieChangementDeCetteSession()
{
    marqueDeCetteSession = false;
}

namespace {

constexpr int FichierIntrouvable = 53;

bool changeAnnee(const OperationDossier& operation, const std::function<void()>& conseil, const QString& sauvegarde,
                 const plat::WritePath& cheminCopie)
{
    const QString modele = DossierProgramme + QStringLiteral("Dates.m~b");
    const QString dates = DossierDonnees + QStringLiteral("Dates.mdb");
    const QString copie = copieDates();
    try {
        // A template that is no dates database would become the school's dates file, which the
        // modules and the next start would blame: the change does not begin, nothing copied.
        if (std::optional<plat::Error> defaut = DefautModele(QStringLiteral("Dates.m~b"), QStringLiteral("Dates.mdb"))) {
            if (defaut->number() == FichierIntrouvable)
                throw plat::Error(FichierIntrouvable);
            ui::MsgBox(QStringLiteral("Le changement d'année scolaire n'a pas été fait : ") + defaut->description(),
                       ui::vbExclamation, QStringLiteral("Changement d'année scolaire"));
            return false;
        }
        plat::fileCopy(modele, cheminCopie);
    } catch (const plat::Error& e) {
        signale(e, modele);
        try {
            supprimeSiPresent(cheminCopie);
        } catch (const plat::Error&) {
            // a "~" file is never backed up nor restored: a stale one is harmless
        }
        return false;
    }
    // From here on the change is in progress until the promotion ends.
    try {
        ecritMarque(operation, sauvegarde, AnneeScolaire);
    } catch (const plat::Error& e) {
        signale(e, cheminMarque());
        try {
            plat::kill(cheminCopie);
        } catch (const plat::Error&) {
            // as above
        }
        return false;
    }
    try {
        EcritEnregistrementConfig(4, vb::Str(AnneeScolaire + 1));
    } catch (const plat::Error& e) {
        signale(e, CheminConfig());
        try {
            plat::kill(cheminCopie);
            EffaceMarqueChangement();
        } catch (const plat::Error&) {
            // as above; a mark left only offers the backup again at the next start
        }
        return false;
    }
    // The folder's year, which every machine takes at its next start; it names the year the
    // change reached, which no second change passes again.
    try {
        EcritAnneeDossier(operation.fichier(QStringLiteral("ANSCOL.INI")),
                          AnneeDossier{AnneeScolaire + 1, AnneeScolaire + 1});
    } catch (const plat::Error& e) {
        signale(e, CheminAnneeDossier());
        try {
            EcritEnregistrementConfig(4, vb::Str(AnneeScolaire));
            plat::kill(cheminCopie);
            EffaceMarqueChangement();
        } catch (const plat::Error&) {
            // as above; the machine's year follows the folder's at its next start
        }
        return false;
    }

    conseil();

    // Record 4 already holds the new year: every step is tried, the first failure told.
    std::optional<std::pair<plat::Error, QString>> echec;
    const auto etape = [&echec](const QString& fichier, const std::function<void()>& f) {
        try {
            f();
        } catch (const plat::Error& e) {
            if (!echec)
                echec.emplace(e, fichier);
        }
    };
    // One rename over the old file: there is never a moment without the dates database.
    etape(dates, [&] {
        const plat::WritePath cible = operation.fichier(QStringLiteral("Dates.mdb"));
        plat::replaceFile(cheminCopie, cible);
        // The new file takes the name as the change writes it, whatever the old one's case.
        plat::rename(cible, cible);
    });
    const QString presences = DossierDonnees + QStringLiteral("ELEVES2.PRs");
    etape(presences, [&] { supprimeSiPresent(operation.fichier(QStringLiteral("ELEVES2.PRs"))); });
    const QString nombre = DossierDonnees + QStringLiteral("Nombre.jrs");
    etape(nombre, [&] {
        const VerrouPresences verrou(DossierDonnees);
        supprimeSiPresent(verrou.file("Nombre.jrs"));
        EcritNombreJours(verrou, 0);
    });
    AnneeScolaire += 1;
    // The year is written: made again, the change would pass a second year.
    if (echec)
        ui::MsgBox(SansRecommencer(TexteErreur(echec->first)) + QLatin1Char(' ') + echec->second
                       + QStringLiteral("\nLe changement d'année scolaire est fait (année %1) : ne le refaites pas.")
                             .arg(AnneeScolaire),
                   ui::vbExclamation, QStringLiteral("Changement d'année scolaire"));
    return true;
}

} // namespace

bool ChangementAnneeFichiers(const OperationDossier& operation, const std::function<void()>& conseil,
                             const QString& sauvegarde)
{
    // The copy's path lives in this scope, under the operation's whole lock: only its own
    // making is told here, the change's errors are its own.
    bool fait = false;
    try {
        const plat::WritePath cheminCopie = operation.fichier(QStringLiteral("~Dates.tmp"));
        fait = true;
        return changeAnnee(operation, conseil, sauvegarde, cheminCopie);
    } catch (const plat::Error& e) {
        if (fait)
            throw;
        signale(e, DossierProgramme + QStringLiteral("Dates.m~b"));
        return false;
    }
}
