#include "start/remisepresences.h"
#include "attendance/entry/majfichierpresences.h"
#include "attendance/entry/registrejours.h"
#include "db/datafilecopy.h"
#include "kernel/globals.h"
#include "kernel/modeles.h"
#include "kernel/verroudonnees.h"
#include "platform/contract.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/textfile.h"
#include "start/bilanverification.h"
#include "start/conversionjet.h"
#include "start/verifdonnees.h"

using verif::donnees;
using verif::numero;
using verif::pourquoi;
using verif::present;

namespace {

using Etape = RemisePresences::Etape;

const QString JournalRemise = QStringLiteral("~RAZDATES.JNL");

// The moves of the header's table; an unreadable journal moves nowhere.
[[maybe_unused]] bool permis(Etape de, Etape vers)
{
    switch (de) {
    case Etape::Aucune:
        return vers == Etape::AFaire || vers == Etape::JoursGardes;
    case Etape::AFaire:
        return vers == Etape::JoursGardes;
    case Etape::JoursGardes:
        return vers == Etape::DatesVidees || vers == Etape::Aucune;
    case Etape::DatesVidees:
        return vers == Etape::Aucune;
    case Etape::Illisible:
        return false;
    }
    return false;
}

// The name an earlier reset's DATESVG.SVG is kept under: DATESVG.1.SVG, DATESVG.2.SVG… A reset
// killed after keeping it left that name on the same file (*meme): it serves again rather than a
// second.
QString nomCopieAncienne(const QString& copie, bool* meme)
{
    for (const QString& garde : plat::dir(DossierDonnees + QStringLiteral("DATESVG.*.SVG")))
        if (plat::sameFile(DossierDonnees + garde, copie)) {
            *meme = true;
            return garde;
        }
    *meme = false;
    return plat::freeName(DossierDonnees, QStringLiteral("DATESVG."), QStringLiteral(".SVG"));
}

} // namespace

bool RemiseAZeroPresencesDue()
{
    const Etape etape = RemisePresences::etape();
    return etape == Etape::AFaire || etape == Etape::JoursGardes || etape == Etape::Illisible;
}

RemisePresences::RemisePresences(BilanVerification& bilan) : bilan_(bilan) {}

RemisePresences::Etape RemisePresences::etape(QString* texte)
{
    return LitEtapeRemise(texte);
}

void RemisePresences::passe(Etape vers)
{
    PERLINOR_CONTRACT(permis(etape_, vers), "RemisePresences: the move from %d to %d is none of the journal's",
                      int(etape_), int(vers));
    EcritEtapeRemise(vers);
    etape_ = vers;
}

void RemisePresences::execute(bool exclusif)
{
    // A name held by what is no file (a link to a share not mounted, a folder) is no missing
    // file: the reset would take it for one and put the days aside for nothing.
    for (const QString& nom : {QStringLiteral("ELEVES2.PRS"), QStringLiteral("DATES.MDB"), QStringLiteral("Nombre.jrs")}) {
        QString cible;
        const plat::Entry entree = plat::entryAt(donnees(nom), &cible);
        if (entree == plat::Entry::None || entree == plat::Entry::File)
            continue;
        bilan_.signale(QStringLiteral("Le fichier des présences ") + donnees(nom)
                       + (entree == plat::Entry::DanglingLink
                              ? QStringLiteral(" est un lien vers ") + cible + QStringLiteral(", qui n'existe pas")
                              : QStringLiteral(" n'est pas un fichier"))
                       + QStringLiteral(" : Perlinor n'a rien remis à zéro ni écrit dans les présences. Rendez "
                                        "accessible ce qu'il désigne (un partage à monter), ou remplacez-le par "
                                        "le fichier de présences d'une sauvegarde, puis relancez Perlinor."));
        return;
    }
    const bool dates = present(QStringLiteral("DATES.MDB"));
    QString texte;
    bool etranger = false;
    etape_ = LitEtapeRemise(&texte, &etranger);
    if (etranger && exclusif)
        bilan_.signale(QStringLiteral("Le fichier ") + donnees(JournalRemise)
                       + QStringLiteral(" ne dit aucune étape de la remise à zéro des présences (endommagé, ou "
                                        "écrit par un autre programme) : il est pris pour une remise à zéro déjà "
                                        "faite : rien n'a été vidé ni recopié. Si les présences ne "
                                        "correspondent plus aux jours enregistrés, restaurez une sauvegarde."));
    if (etape_ == Etape::Illisible) {
        bilan_.signale(texte + QStringLiteral(" Pour ne perdre aucun jour de présence, la remise à zéro des présences "
                                              "attend, et la gestion des présences reste fermée."));
        return;
    }
    const Etape lue = etape_;
    const bool presences = present(QStringLiteral("ELEVES2.PRS"));
    // Once the dates database is emptied, an attendance file is the one of after the reset.
    const bool due = (lue == Etape::Aucune && !presences && dates) || lue == Etape::AFaire
        || lue == Etape::JoursGardes || (lue == Etape::DatesVidees && !presences);
    if (!exclusif) {
        if (!due)
            return;
        // The folder is shared: the note is made only where none stands.
        if (lue == Etape::Aucune)
            try {
                if (NoteRemiseAFaire())
                    etape_ = Etape::AFaire;
            } catch (const plat::Error& e) {
                bilan_.signale(QStringLiteral("La remise à zéro des présences à faire n'a pas pu être notée dans ")
                               + donnees(JournalRemise) + pourquoi(e)
                               + QStringLiteral(" Elle ne sera faite que si le fichier des présences manque "
                                                "encore."));
            }
        bilan_.signale(QStringLiteral("Les présences n'ont pas été remises à zéro : un autre programme de l'école "
                                      "(Perlinor ou les préinscriptions) a ouvert le dossier des données. Elles le "
                                      "seront au prochain démarrage de Perlinor, quand il sera le seul programme de "
                                      "l'école à l'avoir ouvert ; d'ici là, la gestion des présences reste fermée."));
        return;
    }
    if (presences && lue == Etape::DatesVidees)
        finitRemise();
    if (!due)
        return;
    // The dates emptied from a template that is no dates database would be a file the next start
    // blames and the school restores for nothing: the reset waits for a sound template, nothing
    // kept aside, emptied nor removed, and the attendance stays closed until then.
    if (lue != Etape::DatesVidees)
        if (const std::optional<plat::Error> defaut = DefautModele(QStringLiteral("DATES.M~B"), QStringLiteral("DATES.MDB"))) {
            bool attend = lue != Etape::Aucune;
            if (!attend)
                try {
                    attend = NoteRemiseAFaire();
                } catch (const plat::Error&) {
                    // said below: the reset did not start, whatever the note
                }
            bilan_.signale(QStringLiteral("Les présences n'ont pas été remises à zéro : ") + defaut->description()
                           + (attend ? QStringLiteral(" D'ici là, la gestion des présences reste fermée.")
                                     : QString()));
            if (attend && lue == Etape::Aucune)
                etape_ = Etape::AFaire;
            return;
        }
    if ((lue == Etape::Aucune || lue == Etape::AFaire) && (!dates || !gardeJours()))
        return;
    if (lue != Etape::DatesVidees && !videDates())
        return;
    try {
        MajFichierPresences();
    } catch (const plat::Error& e) {
        // Without the pupils' database (recreated or migrated further on) there is nothing to
        // build from yet: the modules build the file later, and the journal stays until then.
        if (present(QStringLiteral("ELEVES2000.MDB")))
            bilan_.signale(QStringLiteral("Le fichier des présences ") + donnees(QStringLiteral("ELEVES2.PRS"))
                           + QStringLiteral(" n'a pas pu être reconstruit") + pourquoi(e));
        ditNonNotee();
        ditRemise();
        return;
    }
    finitRemise();
    ditNonNotee();
    ditRemise();
}

void RemisePresences::ditRemise()
{
    // Said only where the register held days, or may have: a new data folder's empty one is
    // reset in silence.
    if (!videesIci_ || joursGardes_ == 0)
        return;
    const QString jours = joursGardes_ < 0 ? QStringLiteral("Les jours de présence enregistrés")
                        : joursGardes_ == 1 ? QStringLiteral("Le jour de présence enregistré")
                                            : QStringLiteral("Les %1 jours de présence enregistrés").arg(joursGardes_);
    bilan_.signale(QStringLiteral("Le fichier des présences ") + donnees(QStringLiteral("ELEVES2.PRS"))
                   + QStringLiteral(" manquait : pour le refaire, Perlinor a remis à zéro les présences de l'année. ")
                   + jours
                   + (joursGardes_ == 1 ? QStringLiteral(" est gardé dans ") : QStringLiteral(" sont gardés dans "))
                   + donnees(QStringLiteral("DATESVG.SVG"))
                   + (copieAncienne_.isEmpty()
                          ? QString()
                          : QStringLiteral(" ; la copie d'une remise précédente est gardée sous ") + copieAncienne_)
                   + (joursGardes_ == 1 ? QStringLiteral(". Pour le retrouver") : QStringLiteral(". Pour les retrouver"))
                   + QStringLiteral(", restaurez une sauvegarde faite avant ce jour."));
}

bool RemisePresences::gardeJours()
{
    const QString abandon = QStringLiteral("Les présences n'ont pas été remises à zéro : ");
    const QString chemin = donnees(QStringLiteral("DATES.MDB"));
    // The days are kept aside first; without that copy nothing is reset. An unreadable file is
    // kept as a conversion keeps one, under a name that no later reset takes.
    QString copie = donnees(QStringLiteral("DATESVG.SVG"));
    // How many days the reset puts aside, said once it is done; -1 when the register cannot tell.
    joursGardes_ = -1;
    if (!bilan_.erreur(QStringLiteral("DATES.MDB")))
        try {
            joursGardes_ = int(JoursParDate().size());
        } catch (const plat::Error&) {
            // an unreadable register is copied as it is: its days are then said without a count
        }
    // The days an earlier reset kept stay under a name of their own, DATESVG.1.SVG…: this copy
    // takes DATESVG.SVG only once they are there too. A copy that already holds these very days
    // (this reset begun by a start killed before its journal) is simply made again.
    bool garderAncienne = false;
    try {
        if (plat::entryAt(copie) != plat::Entry::None) {
            garderAncienne = plat::entryAt(copie) != plat::Entry::File || bilan_.erreur(QStringLiteral("DATES.MDB"))
                          || plat::readAll(plat::toRead(copie)) != plat::readAll(plat::toRead(chemin));
        }
    } catch (const plat::Error&) {
        // a copy that cannot be read is kept as any other earlier one
        garderAncienne = true;
    }
    const QString provisoire = donnees(QStringLiteral("~DATESVG.TMP"));
    try {
        if (bilan_.erreur(QStringLiteral("DATES.MDB"))) {
            copie = donnees(QStringLiteral("DATES.jet"));
            datesGardees_ = GardeSousNomJet(QStringLiteral("DATES.MDB"));
            copie = donnees(QStringLiteral("DATESVG.SVG"));
        }
        // As one state of it, even while another program of the school registers a day.
        if (!garderAncienne) {
            db::copyDataFile(chemin, plat::UngroupedPath(plat::Ungrouped::WholeFolder, copie));
        } else {
            db::copyDataFile(chemin, plat::UngroupedPath(plat::Ungrouped::WholeFolder, provisoire));
            bool meme = false;
            const QString garde = nomCopieAncienne(copie, &meme);
            if (meme)
                plat::kill(plat::UngroupedPath(plat::Ungrouped::WholeFolder, donnees(garde)));
            // At every moment DATESVG.SVG is the earlier copy or the new one, the earlier one
            // under its own name as well.
            plat::replaceKeeping(plat::UngroupedPath(plat::Ungrouped::WholeFolder, provisoire),
                                 plat::UngroupedPath(plat::Ungrouped::WholeFolder, copie),
                                 plat::UngroupedPath(plat::Ungrouped::WholeFolder, donnees(garde)));
            copieAncienne_ = donnees(garde);
        }
    } catch (const plat::Error& e) {
        try {
            if (garderAncienne && plat::entryAt(provisoire) == plat::Entry::File)
                plat::kill(plat::UngroupedPath(plat::Ungrouped::WholeFolder, provisoire));
        } catch (const plat::Error&) {
            // a "~" file is never backed up nor restored; the next reset writes over it
        }
        if (e.number() == 3260) {
            bilan_.signale(abandon + QStringLiteral("le fichier des dates ") + chemin
                           + QStringLiteral(" est utilisé par un autre programme. Fermez-le, puis relancez Perlinor."));
            return false;
        }
        bilan_.signale(abandon + QStringLiteral("la copie de ") + chemin + QStringLiteral(" dans ") + copie
                       + QStringLiteral(" a échoué") + pourquoi(e));
        return false;
    }
    try {
        passe(Etape::JoursGardes);
    } catch (const plat::Error& e) {
        bilan_.signale(abandon + QStringLiteral("le fichier ") + donnees(JournalRemise)
                       + QStringLiteral(" n'a pas pu être écrit") + pourquoi(e));
        return false;
    }
    return true;
}

bool RemisePresences::videDates()
{
    // An attendance file built while the reset waited counts the days about to be emptied: the
    // reset's own is built with none. Removed first, so that a failure leaves the days where they are.
    try {
        if (present(QStringLiteral("ELEVES2.PRS")))
            plat::kill(plat::UngroupedPath(plat::Ungrouped::WholeFolder, donnees(QStringLiteral("ELEVES2.PRS"))));
    } catch (const plat::Error& e) {
        bilan_.signale(QStringLiteral("Le fichier des présences ") + donnees(QStringLiteral("ELEVES2.PRS"))
                       + QStringLiteral(" n'a pas pu être remplacé") + pourquoi(e)
                       + QStringLiteral(" Supprimez-le, puis relancez Perlinor."));
        return false;
    }
    const QString chemin = donnees(QStringLiteral("DATES.MDB"));
    // The copy replaces the file through a temporary one: the dates database is never missing.
    try {
        plat::fileCopy(DossierProgramme + QStringLiteral("Dates.m~b"), plat::UngroupedPath(plat::Ungrouped::WholeFolder, donnees(QStringLiteral("Dates.mdb"))));
    } catch (const plat::Error& e) {
        bilan_.signale(QStringLiteral("Les présences n'ont pas été remises à zéro : le modèle ") + DossierProgramme
                       + QStringLiteral("DATES.M~B") + QStringLiteral(" n'a pas pu être copié") + pourquoi(e));
        // The reset given up: the days registered from now on go into the dates database as it
        // is, and the next start keeps them aside again before it empties it.
        finitRemise();
        return false;
    }
    if (const std::optional<int> illisible = bilan_.erreur(QStringLiteral("DATES.MDB")))
        // No longer "kept as it is": said as it was done.
        bilan_.remplacee(QStringLiteral("DATES.MDB"),
                         QStringLiteral("Le fichier des dates ") + chemin + QStringLiteral(" était illisible (")
                             + numero(*illisible) + QStringLiteral(") : il est gardé tel quel")
                             + (datesGardees_.isEmpty() ? QString() : QStringLiteral(" sous ") + datesGardees_)
                             + QStringLiteral(", et un fichier des dates vide le remplace pour la remise à zéro des "
                                              "présences."));
    NombreJours = 0;
    try {
        const VerrouPresences verrou(DossierDonnees);
        // Replaced whole: a failure leaves the count as it was, never cut.
        EcritNombreJours(verrou, 0);
    } catch (const plat::Error& e) {
        bilan_.signale(QStringLiteral("Le compteur de jours ") + donnees(QStringLiteral("Nombre.jrs"))
                       + QStringLiteral(" n'a pas pu être remis à zéro") + pourquoi(e));
    }
    videesIci_ = true;
    try {
        passe(Etape::DatesVidees);
    } catch (const plat::Error& e) {
        // Said once the run ends: the journal left at its step before is gone if the reset
        // still ends.
        nonNotee_ = pourquoi(e);
    }
    return true;
}

void RemisePresences::ditNonNotee()
{
    // The journal left at JOURS GARDES: the attendance stays closed and the next start empties
    // the dates again, the days kept aside untouched. Removing it would have that start keep the
    // emptied dates over them.
    if (nonNotee_.isEmpty() || etape_ != Etape::JoursGardes)
        return;
    bilan_.signale(QStringLiteral("La remise à zéro des présences n'a pas pu être notée dans ") + donnees(JournalRemise)
                   + nonNotee_
                   + QStringLiteral(" Elle sera reprise au prochain démarrage de Perlinor, les jours restant gardés "
                                    "dans ")
                   + donnees(QStringLiteral("DATESVG.SVG"))
                   + QStringLiteral(" ; d'ici là, la gestion des présences reste fermée."));
}

void RemisePresences::finitRemise()
{
    try {
        passe(Etape::Aucune);
    } catch (const plat::Error& e) {
        bilan_.signale(QStringLiteral("Le fichier ") + donnees(JournalRemise)
                       + QStringLiteral(" de la remise à zéro des présences n'a pas pu être supprimé")
                       + pourquoi(e));
    }
}
