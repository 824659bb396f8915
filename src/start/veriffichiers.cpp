#include "start/veriffichiers.h"
#include "attendance/entry/majfichierpresences.h"
#include "attendance/entry/registrejours.h"
#include "db/database.h"
#include "db/datafilecopy.h"
#include "db/jetfile.h"
#include "kernel/configuration.h"
#include "kernel/globals.h"
#include "kernel/messages.h"
#include "kernel/verroudonnees.h"
#include "maintenance/reprise.h"
#include "platform/drivemap.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/recordfile.h"
#include "platform/textfile.h"
#include "platform/vb.h"
#include "settings/fichelibelle.h"
#include "settings/ongletlibelles.h"
#include "settings/parascol.h"
#include "start/conversionjet.h"
#include "start/depart.h"
#include "start/migrationeleves.h"
#include "start/migrationfournitures.h"
#include "ui/dialogs.h"
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include "ui/form.h"
#include <algorithm>

namespace {

const QString Titre = QStringLiteral("Perlinor - Vérification des fichiers");
const QChar SautDeLigne = QLatin1Char('\n');

QString donnees(const QString& nom)
{
    return DossierDonnees + nom;
}

// A visible file of that name, matched without regard to case.
bool present(const QString& nom)
{
    try {
        return plat::fileExists(donnees(nom));
    } catch (const plat::Error&) {
        return false; // a folder that cannot be read holds nothing the check can use
    }
}

QString numero(int erreur)
{
    return QStringLiteral("Erreur n°") + vb::Str(erreur);
}

// "1 fiche lue", "3 fiches lues", "0 fiche écrite".
QString fiches(qint64 n, const QString& participe)
{
    return QString::number(n) + (n > 1 ? QStringLiteral(" fiches ") + participe + QLatin1Char('s')
                                       : QStringLiteral(" fiche ") + participe);
}

// "table Fournisseur introuvable", "tables Fournit1, Fournisseur introuvables".
QString tablesIntrouvables(const QStringList& tables)
{
    return (tables.size() > 1 ? QStringLiteral("tables ") : QStringLiteral("table ")) + tables.join(QStringLiteral(", "))
        + (tables.size() > 1 ? QStringLiteral(" introuvables") : QStringLiteral(" introuvable"));
}

// What a Jet file left as it is would have lost, converted: its missing tables, or the tables of
// which no row could be taken.
QString pertes(const BilanConversion& r)
{
    if (!r.introuvables.isEmpty())
        return tablesIntrouvables(r.introuvables) + QStringLiteral(", ") + numero(r.erreur);
    QStringList parties;
    for (const BilanConversion::Refus& t : r.toutesRefusees)
        parties << QStringLiteral("table ") + t.table + QStringLiteral(" : ")
                + (t.lues == 1 ? QStringLiteral("sa fiche n'a pas pu être reprise")
                               : QStringLiteral("aucune de ses ") + QString::number(t.lues)
                                     + QStringLiteral(" fiches n'a pu être reprise"))
                + QStringLiteral(", ") + numero(t.erreur);
    return parties.join(QStringLiteral(" ; "));
}

} // namespace

void VerifFichiers(Depart& depart)
{
    VerificationFichiers verification;
    verification.execute({[&depart] { return depart.ReverifConfiguration(); },
                          [&depart, &verification] { ParametrageInitial(depart, verification); },
                          [&depart] { depart.AnScolAf->setText(TexteAnneeScolaire(AnneeScolaire)); },
                          [&depart](const QString& texte) { depart.annonce(texte); },
                          [&depart] { depart.patiente(); }});
}

void ParametrageInitial(Depart& depart, VerificationFichiers& verification)
{
    const QString titre = QStringLiteral("Perlinor - Paramétrage du logiciel");
    QLineEdit* rne = depart.Libelles->RNE;

    // The school labels and the school code.
    if (!present(QStringLiteral("PARASCOL.INI"))) {
        ui::MsgBox(QStringLiteral("Vous allez entrer les libellés de l'école qui pourront paraître dans certaines "
                                  "impressions."),
                   ui::vbInformation, titre);
        depart.OuvreOngletPar(2);
        depart.ChargeLibelles();
    } else {
        EtatApplication() = QStringLiteral("YD");
        const QString fichier = donnees(QStringLiteral("parascol.ini"));
        try {
            plat::RecordFile f(fichier, FicheLibelle::Length);
            const double n = double(plat::fileLen(fichier)) / FicheLibelle::Length;
            if (n > 12) {
                CodeRne = vb::Trim(FicheLibelle::read(f.read(13)).texte);
                rne->setText(CodeRne);
            }
            if (rne->text().isEmpty() || n < 13) {
                const QString reponse =
                    ui::InputBox(QStringLiteral("Entrez le code RNE de votre école sous la forme 2 079 0001 Z "));
                rne->setText(reponse);
                CodeRne = vb::Trim(reponse);
                RedemandeCodeRne(CodeRne, [rne](const QString& r) {
                    rne->setText(r);
                    CodeRne = r;
                });
                f.write(13, FicheLibelle{CodeRne}.write());
            }
        } catch (const plat::Error& e) {
            verification.signale(QStringLiteral("Le code RNE n'a pas pu être écrit dans ") + fichier
                                 + QStringLiteral(" (") + numero(e.number()) + QStringLiteral(")."));
        }
    }

    // The teachers' list.
    if (present(QStringLiteral("LISTENS2.INI"))) {
        EtatApplication() = QStringLiteral("YA");
    } else {
        ui::MsgBox(QStringLiteral("Vous allez paramétrer la liste des enseignants, des classes et des niveaux de "
                                  "l'école."),
                   ui::vbInformation, titre);
        depart.OuvreOngletPar(1);
        depart.ContChg->show();
        depart.ListeEnseignants();
    }

    // The class lists.
    if (present(QStringLiteral("classe.INI")))
        depart.RemplitListesClasses();
}

bool VerificationFichiers::execute(const Appels& appels)
{
    // Settled, converted and migrated only while no other program of the school has the folder
    // open; the rest of the check, and the session, hold it shared.
    const EntreeSession entree = OuvreSessionDonnees([&](bool exclusif) {
        commence();
        if (exclusif)
            conversions(appels.annonce, appels.patiente);
        else
            for (const BaseAConvertir& b : BasesAConvertir())
                if (present(b.nom) && db::JetFile::isJetFile(donnees(b.nom)))
                    autres_ << QStringLiteral("Le fichier ") + donnees(b.nom)
                            + QStringLiteral(" de la version Windows de Perlinor n'a pas été converti : un autre "
                                             "programme de l'école (Perlinor ou les préinscriptions) a ouvert le "
                                             "dossier des données. Fermez-le, puis relancez Perlinor.");
        remiseAZeroPresences(exclusif);
        migrations(exclusif);
    });
    if (!entree.continuer) {
        ui::setHourglass(false);
        TermineApplication();
        return false;
    }
    if (entree.anneeRemise && appels.anneeRemise)
        appels.anneeRemise();
    if (manquants_) {
        const int r = ui::MsgBox(question(), ui::vbYesNo + ui::vbInformation, Titre);
        if (r == ui::vbNo && appels.changeDossier) {
            // The check run there is complete in itself; this one goes on in the folder now
            // configured.
            if (!appels.changeDossier()) {
                ui::setHourglass(false);
                return false;
            }
            ui::setHourglass(true);
        }
    }
    recreations();
    ecritEuro();
    ui::setHourglass(false);
    if (appels.parametrage)
        appels.parametrage();
    afficheBilan();
    return true;
}

void VerificationFichiers::commence()
{
    EtatApplication() = QStringLiteral("Y");
    manquants_ = false;
    ui::setHourglass(true);
    message_ = QStringLiteral("Les fichiers suivants sont introuvables dans le répertoire ") + DossierDonnees
        + QStringLiteral(" :") + SautDeLigne + SautDeLigne;
    nommeOccupes();
}

void VerificationFichiers::nommeOccupes()
{
    QStringList noms;
    for (const BaseAConvertir& b : BasesAConvertir())
        noms << b.nom;
    noms << QStringLiteral("REQUETE.INI");
    for (const QString& nom : noms) {
        QString cible;
        QString quoi;
        switch (plat::entryAt(donnees(nom), &cible)) {
        case plat::Entry::None:
        case plat::Entry::File:
            continue;
        case plat::Entry::Folder:
            quoi = QStringLiteral("un dossier");
            break;
        case plat::Entry::DanglingLink: {
            // Said as the program's other paths are, when it leads inside the drives.
            const QString windows = plat::DriveMap::instance().toWindows(cible);
            quoi = QStringLiteral("un lien vers ") + (windows.isEmpty() ? cible : windows)
                + QStringLiteral(", qui n'existe pas");
            break;
        }
        case plat::Entry::Other:
            quoi = QStringLiteral("ni un fichier ni un dossier");
            break;
        }
        occupes_ << donnees(nom) + QStringLiteral(" : ") + quoi;
        nomsOccupes_ << nom;
    }
}

bool VerificationFichiers::pris(const QString& fichier) const
{
    return present(fichier) || nomsOccupes_.contains(fichier, Qt::CaseInsensitive);
}

void VerificationFichiers::manque(const QString& fichier, const QString& libelle)
{
    // A name taken by something else is named as such: creating the file there would fail.
    if (nomsOccupes_.contains(fichier, Qt::CaseInsensitive))
        return;
    message_ += SautDeLigne + libelle;
    manquants_ = true;
}

void VerificationFichiers::conversions(const std::function<void(const QString&)>& annonce,
                                       const std::function<void()>& patiente)
{
    for (const BaseAConvertir& b : BasesAConvertir())
        RetireProvisoire(b.nom);
    for (const BaseAConvertir& b : BasesAConvertir()) {
        if (nomsOccupes_.contains(b.nom))
            continue; // a pipe would hold the reading of its first bytes
        const bool jet = annonce && db::JetFile::isJetFile(donnees(b.nom));
        if (jet)
            annonce(QStringLiteral("Conversion de ") + b.nom + QStringLiteral("…"));
        const BilanConversion r = ConvertitBaseJet(b.nom, b.modele, patiente);
        if (jet)
            annonce(QString());
        const QString fichier = donnees(b.nom);
        switch (r.issue) {
        case BilanConversion::PasJet:
            if (present(b.nom))
                verifieBase(b.nom, b.modele);
            break;
        case BilanConversion::Faite:
            converties_ << fichier + QStringLiteral(" (l'ancien est gardé sous ") + r.gardee + QStringLiteral(")");
            for (const QString& f : r.refusees)
                fichesRefusees_ << b.nom + QStringLiteral(", ") + f;
            for (const BilanConversion::Laissee& l : r.laissees)
                laissees_ << b.nom
                        + (l.champ.isEmpty() ? QStringLiteral(", table ") + l.table + QStringLiteral(" : conservée dans ")
                                             : QStringLiteral(", champ ") + l.table + QLatin1Char('.') + l.champ
                                                   + QStringLiteral(" : conservé dans "))
                        + r.gardee;
            for (const BilanConversion::Incomplete& i : r.incompletes)
                incompletes_ << b.nom + QStringLiteral(", table ") + i.table + QStringLiteral(" : ")
                        + fiches(i.lues, QStringLiteral("lue")) + QStringLiteral(", ")
                        + fiches(i.refusees, QStringLiteral("refusée")) + QStringLiteral(", ")
                        + fiches(i.ecrites, QStringLiteral("écrite")) + QStringLiteral(" ; l'ancien est gardé sous ")
                        + r.gardee;
            break;
        case BilanConversion::ModeleIntrouvable:
            nonRepris_ << fichier + QStringLiteral(" (le modèle ") + DossierProgramme + b.modele
                    + QStringLiteral(" n'a pas pu être copié, ") + numero(r.erreur) + QStringLiteral(")");
            break;
        case BilanConversion::JetIllisible:
            nonRepris_ << fichier + QStringLiteral(" (illisible, ") + numero(r.erreur) + QStringLiteral(")");
            erreurs_.insert(b.nom, r.erreur);
            break;
        case BilanConversion::Incomplet:
            nonRepris_ << fichier + QStringLiteral(" (") + pertes(r) + QStringLiteral(")");
            erreurs_.insert(b.nom, r.erreur);
            break;
        case BilanConversion::NouvelleImpossible:
            nonRepris_ << fichier + QStringLiteral(" (n'a pas pu être converti, ") + numero(r.erreur)
                    + (r.gardee.isEmpty() ? QString() : QStringLiteral(" ; l'ancien est gardé sous ") + r.gardee)
                    + QStringLiteral(")");
            break;
        }
    }
}

namespace {

// A journal or write-ahead log beside the database: a write of it was interrupted (or is under
// way in a program of no school's lock), and only a connection that may write plays it back.
bool ecritureInterrompue(const QString& nom)
{
    const QString natif = plat::DriveMap::instance().resolve(donnees(nom));
    for (const char* suffixe : {"-journal", "-wal"})
        if (QFileInfo(natif + QLatin1String(suffixe)).isFile())
            return true;
    return false;
}

} // namespace

void VerificationFichiers::verifieBase(const QString& nom, const QString& modele)
{
    // Whatever its size or bytes: a file of none, one byte, zeros… is named, never used or
    // replaced; so is a database of other tables, which the module would refuse later (3078).
    // A write killed midway is undone by SQLite from its journal, which a read-only connection
    // cannot do; SQLite plays a journal back only when no connection is writing it.
    // A damaged page is found by SQLite's quick check, as a file cut short is by its reading.
    QStringList introuvables;
    constexpr int Endommagee = 3343;
    try {
        const auto base = db::Database::open(donnees(nom), !ecritureInterrompue(nom));
        introuvables = TablesIntrouvables(base->tableNames(), TablesDuModele(modele));
        const bool saine = base->damagedPage().isEmpty();
        base->close();
        if (!saine) {
            illisibles_ << donnees(nom) + QStringLiteral(" (endommagé : des pages du fichier sont abîmées, ")
                    + numero(Endommagee) + QStringLiteral(")");
            erreurs_.insert(nom, Endommagee);
            return;
        }
    } catch (const plat::Error& e) {
        if (e.number() == 3260) {
            // Held by a program that is none of the school's past SQLite's wait: nothing is wrong
            // with it, and nothing is done to it on that account.
            occupees_ << donnees(nom);
            return;
        }
        if (db::Database::interruptedWriteLocked(donnees(nom))) {
            // Its state is unknown, not bad: the rights are what to mend.
            autres_ << QStringLiteral("Une écriture dans le fichier ") + donnees(nom)
                    + QStringLiteral(" a été interrompue (arrêt de l'ordinateur ou du programme), et ce compte "
                                     "d'utilisateur n'a pas le droit d'écrire ce fichier ou le dossier des données : "
                                     "elle ne peut pas être annulée, et le fichier ne peut pas être lu d'ici là. Il "
                                     "reste tel quel. Demandez à l'administrateur de l'ordinateur de donner à ce "
                                     "compte le droit de modifier ce fichier, le fichier ")
                    + donnees(nom) + QStringLiteral("-journal et le dossier des données, puis relancez Perlinor.");
            // Not put aside as an unreadable file is: its journal would no longer find it.
            return;
        }
        illisibles_ << donnees(nom) + QStringLiteral(" (illisible, ") + numero(e.number()) + QStringLiteral(")");
        erreurs_.insert(nom, e.number());
        return;
    }
    if (introuvables.isEmpty())
        return;
    constexpr int TableIntrouvable = 3078;
    illisibles_ << donnees(nom) + QStringLiteral(" (base d'autres tables : ") + tablesIntrouvables(introuvables)
            + QStringLiteral(", ") + numero(TableIntrouvable) + QStringLiteral(")");
    erreurs_.insert(nom, TableIntrouvable);
}

namespace {

// The reset's journal. A start that cannot reset now (another program of the school has the
// folder open) writes it "REMISE A FAIRE": the reset stays due even once the attendance file is
// rebuilt meanwhile. The reset writes it "JOURS GARDES" once the days are kept aside, rewrites it
// "DATES VIDEES" once the dates database, the counter and any attendance file of before are
// emptied, and removes it once the attendance file exists. A start that finds it goes on from
// there, and never copies the emptied dates database over the days kept. Its "~" keeps it out
// of every backup and restore.
const QString JournalRemise = QStringLiteral("~RAZDATES.JNL");
const QString RemiseAFaire = QStringLiteral("REMISE A FAIRE");
const QString JoursGardes = QStringLiteral("JOURS GARDES");
const QString DatesVidees = QStringLiteral("DATES VIDEES");

// Illisible: the journal stands but this account cannot read it (another account's, made under
// a umask that shuts the others out): no step is known, so nothing of the reset is done.
enum class EtapeRemise { Aucune, AFaire, JoursGardes, DatesVidees, Illisible };

EtapeRemise etapeRemise(int* erreur = nullptr)
{
    if (!present(JournalRemise))
        return EtapeRemise::Aucune;
    QStringList lignes;
    try {
        lignes = plat::readLines(donnees(JournalRemise));
    } catch (const plat::Error& e) {
        if (erreur)
            *erreur = e.number();
        return EtapeRemise::Illisible;
    }
    if (!lignes.isEmpty() && lignes.first() == RemiseAFaire)
        return EtapeRemise::AFaire;
    if (!lignes.isEmpty() && lignes.first() == JoursGardes)
        return EtapeRemise::JoursGardes;
    // Anything else is taken as the last step: emptying the dates database or the attendance file
    // again could lose the days registered since.
    return EtapeRemise::DatesVidees;
}

} // namespace

bool RemiseAZeroPresencesDue()
{
    const EtapeRemise etape = etapeRemise();
    return etape == EtapeRemise::AFaire || etape == EtapeRemise::JoursGardes || etape == EtapeRemise::Illisible;
}

void VerificationFichiers::remiseAZeroPresences(bool exclusif)
{
    const bool dates = present(QStringLiteral("DATES.MDB"));
    if (!dates)
        manque(QStringLiteral("DATES.MDB"), QStringLiteral("Le fichier des dates"));
    int erreur = 0;
    const EtapeRemise etape = etapeRemise(&erreur);
    if (etape == EtapeRemise::Illisible) {
        autres_ << QStringLiteral("Le fichier ") + donnees(JournalRemise)
                + QStringLiteral(", qui dit où en est la remise à zéro des présences, ne peut pas être lu par ce "
                                 "compte d'utilisateur (")
                + numero(erreur)
                + QStringLiteral(") : Perlinor n'y touche pas, pour ne perdre aucun jour de présence, et la gestion "
                                 "des présences reste fermée. Lancez Perlinor depuis le compte d'utilisateur ")
                + CompteProprietaire(donnees(JournalRemise))
                + QStringLiteral(", à qui appartient ce fichier : il terminera la remise à zéro. Ou demandez à "
                                 "l'administrateur de l'ordinateur de rendre ce fichier lisible par tous les comptes.");
        return;
    }
    const bool presences = present(QStringLiteral("ELEVES2.PRS"));
    // Without the attendance file the days registered have nothing left to count. Once the dates
    // database is emptied, an attendance file is the one of after the reset.
    const bool due = (etape == EtapeRemise::Aucune && !presences && dates) || etape == EtapeRemise::AFaire
        || etape == EtapeRemise::JoursGardes || (etape == EtapeRemise::DatesVidees && !presences);
    if (!exclusif) {
        // The dates database is another program's too, and the reset's names are fixed: it waits
        // for a start alone with the folder.
        if (!due)
            return;
        if (etape == EtapeRemise::Aucune)
            try {
                plat::writeLines(donnees(JournalRemise), {RemiseAFaire});
            } catch (const plat::Error& e) {
                autres_ << QStringLiteral("La remise à zéro des présences à faire n'a pas pu être notée dans ")
                        + donnees(JournalRemise) + QStringLiteral(" (") + numero(e.number())
                        + QStringLiteral(") : elle ne sera faite que si le fichier des présences manque encore.");
            }
        autres_ << QStringLiteral("Les présences n'ont pas été remises à zéro : un autre programme de l'école "
                                  "(Perlinor ou les préinscriptions) a ouvert le dossier des données. Elles le seront "
                                  "au prochain démarrage de Perlinor, quand il sera le seul programme de l'école à "
                                  "l'avoir ouvert ; d'ici là, la gestion des présences reste fermée.");
        return;
    }
    if (presences && etape == EtapeRemise::DatesVidees)
        finitRemise();
    if (!due)
        return;
    if ((etape == EtapeRemise::Aucune || etape == EtapeRemise::AFaire) && (!dates || !gardeJours()))
        return;
    if (etape != EtapeRemise::DatesVidees && !videDates())
        return;
    try {
        MajFichierPresences();
    } catch (const plat::Error& e) {
        // Without the pupils' database (recreated or migrated further on) there is nothing to
        // build from yet: the modules build the file later, and the journal stays until then.
        if (present(QStringLiteral("ELEVES2000.MDB")))
            autres_ << QStringLiteral("Le fichier des présences ") + donnees(QStringLiteral("ELEVES2.PRS"))
                    + QStringLiteral(" n'a pas pu être reconstruit (") + numero(e.number()) + QStringLiteral(").");
        return;
    }
    finitRemise();
}

bool VerificationFichiers::gardeJours()
{
    const QString abandon = QStringLiteral("Les présences n'ont pas été remises à zéro : ");
    const QString chemin = donnees(QStringLiteral("DATES.MDB"));
    // The days are kept aside first; without that copy nothing is reset. An unreadable file is
    // kept as a conversion keeps one, under a name that no later reset takes.
    const auto illisible = erreurs_.constFind(QStringLiteral("DATES.MDB"));
    QString copie = donnees(QStringLiteral("DATESVG.SVG"));
    try {
        if (illisible != erreurs_.cend()) {
            copie = donnees(QStringLiteral("DATES.jet"));
            datesGardees_ = GardeSousNomJet(QStringLiteral("DATES.MDB"));
            copie = donnees(QStringLiteral("DATESVG.SVG"));
        }
        // As one state of it, even while another program of the school registers a day.
        db::copyDataFile(chemin, copie);
    } catch (const plat::Error& e) {
        if (e.number() == 3260) {
            autres_ << abandon + QStringLiteral("le fichier des dates ") + chemin
                    + QStringLiteral(" est utilisé par un autre programme. Fermez-le, puis relancez Perlinor.");
            return false;
        }
        autres_ << abandon + QStringLiteral("la copie de ") + chemin + QStringLiteral(" dans ") + copie
                + QStringLiteral(" a échoué (") + numero(e.number()) + QStringLiteral(").");
        return false;
    }
    try {
        plat::writeLines(donnees(JournalRemise), {JoursGardes});
    } catch (const plat::Error& e) {
        autres_ << abandon + QStringLiteral("le fichier ") + donnees(JournalRemise)
                + QStringLiteral(" n'a pas pu être écrit (") + numero(e.number()) + QStringLiteral(").");
        return false;
    }
    return true;
}

bool VerificationFichiers::videDates()
{
    // An attendance file built while the reset waited counts the days about to be emptied: the
    // reset's own is built with none. Removed first, so that a failure leaves the days where they are.
    try {
        if (present(QStringLiteral("ELEVES2.PRS")))
            plat::kill(donnees(QStringLiteral("ELEVES2.PRS")));
    } catch (const plat::Error& e) {
        autres_ << QStringLiteral("Le fichier des présences ") + donnees(QStringLiteral("ELEVES2.PRS"))
                + QStringLiteral(" n'a pas pu être remplacé (") + numero(e.number())
                + QStringLiteral(") : supprimez-le, puis relancez Perlinor.");
        return false;
    }
    const QString chemin = donnees(QStringLiteral("DATES.MDB"));
    // The copy replaces the file through a temporary one: the dates database is never missing.
    try {
        plat::fileCopy(DossierProgramme + QStringLiteral("Dates.m~b"), donnees(QStringLiteral("Dates.mdb")));
    } catch (const plat::Error& e) {
        autres_ << QStringLiteral("Les présences n'ont pas été remises à zéro : le modèle ") + DossierProgramme
                + QStringLiteral("DATES.M~B") + QStringLiteral(" n'a pas pu être copié (") + numero(e.number())
                + QStringLiteral(").");
        // The reset given up: the days registered from now on go into the dates database as it
        // is, and the next start keeps them aside again before it empties it.
        finitRemise();
        return false;
    }
    const auto illisible = erreurs_.constFind(QStringLiteral("DATES.MDB"));
    if (illisible != erreurs_.cend()) {
        // No longer "kept as it is": said as it was done.
        const QString ligne = chemin + QStringLiteral(" (");
        for (QStringList* l : {&nonRepris_, &illisibles_})
            l->erase(std::remove_if(l->begin(), l->end(), [&](const QString& x) { return x.startsWith(ligne); }),
                     l->end());
        autres_ << QStringLiteral("Le fichier des dates ") + chemin + QStringLiteral(" était illisible (")
                + numero(*illisible) + QStringLiteral(") : il est gardé tel quel")
                + (datesGardees_.isEmpty() ? QString() : QStringLiteral(" sous ") + datesGardees_)
                + QStringLiteral(", et un fichier des dates vide le remplace pour la remise à zéro des présences.");
        erreurs_.erase(illisible);
    }
    NombreJours = 0;
    try {
        const VerrouPresences verrou(DossierDonnees);
        if (present(QStringLiteral("Nombre.jrs")))
            plat::kill(donnees(QStringLiteral("Nombre.jrs")));
        EcritNombreJours(verrou, 0);
    } catch (const plat::Error& e) {
        autres_ << QStringLiteral("Le compteur de jours ") + donnees(QStringLiteral("Nombre.jrs"))
                + QStringLiteral(" n'a pas pu être remis à zéro (") + numero(e.number()) + QStringLiteral(").");
    }
    try {
        plat::writeLines(donnees(JournalRemise), {DatesVidees});
    } catch (const plat::Error& e) {
        // Left at its first step, the next start would empty the dates database again.
        autres_ << QStringLiteral("La remise à zéro des présences n'a pas pu être notée dans ")
                + donnees(JournalRemise) + QStringLiteral(" (") + numero(e.number())
                + QStringLiteral(") : supprimez ce fichier avant de saisir des jours.");
    }
    return true;
}

void VerificationFichiers::finitRemise()
{
    try {
        if (present(JournalRemise))
            plat::kill(donnees(JournalRemise));
    } catch (const plat::Error& e) {
        autres_ << QStringLiteral("Le fichier ") + donnees(JournalRemise)
                + QStringLiteral(" de la remise à zéro des présences n'a pas pu être supprimé (") + numero(e.number())
                + QStringLiteral(").");
    }
}

void VerificationFichiers::migrations(bool exclusif)
{
    // Step 4: which pupils' database the folder holds, ELEVES2.MDB before ELEVES.MDB.
    int sorte = 3;
    if (!pris(QStringLiteral("ELEVES2000.MDB"))) {
        if (present(QStringLiteral("ELEVES2.MDB")))
            sorte = 2;
        else if (present(QStringLiteral("ELEVES.MDB")))
            sorte = 1;
        else
            sorte = 0;
        if (sorte == 0)
            manque(QStringLiteral("ELEVES2000.MDB"), QStringLiteral("Le fichier des élèves"));
    }
    if ((sorte == 1 || sorte == 2) && exclusif) {
        MigrationEleves m(sorte);
        migre(m);
    }

    if (!pris(QStringLiteral("FOURNIT2.MDB"))) {
        if (present(QStringLiteral("FOURNIT.MDB"))) {
            MigrationFournitures m;
            if (exclusif)
                migre(m);
        } else {
            manque(QStringLiteral("FOURNIT2.MDB"), QStringLiteral("Le fichier des fournitures"));
        }
    }

    if (!pris(QStringLiteral("INVENTA2.MDB"))) {
        if (present(QStringLiteral("INVENTAI.MDB"))) {
            MigrationInventaire m;
            if (exclusif)
                migre(m);
        } else {
            manque(QStringLiteral("INVENTA2.MDB"), QStringLiteral("Le fichier de l'inventaire"));
        }
    }

    if (!pris(QStringLiteral("BLOCAGEN.MDB")))
        manque(QStringLiteral("BLOCAGEN.MDB"), QStringLiteral("Le fichier du bloc-notes"));
}

void VerificationFichiers::migre(Migration& m)
{
    const BilanMigration b = m.execute();
    const QString ancienne = donnees(vb::UCase(m.ancienne()));
    const QString nouvelle = vb::UCase(m.nouvelle());
    switch (b.issue) {
    case BilanMigration::Faite:
        if (b.refusees == 1)
            nonRepris_ << ancienne + QStringLiteral(" : 1 fiche n'a pas pu être reprise dans ") + nouvelle
                    + QLatin1Char('.');
        else if (b.refusees > 1)
            nonRepris_ << ancienne + QStringLiteral(" : ") + QString::number(b.refusees)
                    + QStringLiteral(" fiches n'ont pas pu être reprises dans ") + nouvelle
                    + QLatin1Char('.');
        break;
    case BilanMigration::ModeleIntrouvable:
        nonRepris_ << ancienne + QStringLiteral(" (le modèle ") + DossierProgramme + m.modele()
                + QStringLiteral(" n'a pas pu être copié, ") + numero(b.erreur) + QStringLiteral(")");
        break;
    case BilanMigration::AncienneIllisible:
        nonRepris_ << ancienne + QStringLiteral(" (illisible, ") + numero(b.erreur) + QStringLiteral(")");
        break;
    case BilanMigration::NouvelleImpossible:
        nonRepris_ << ancienne + QStringLiteral(" (") + donnees(nouvelle)
                + QStringLiteral(" n'a pas pu être écrit, ") + numero(b.erreur) + QStringLiteral(")");
        break;
    }
}

QString VerificationFichiers::question() const
{
    return message_ + SautDeLigne + SautDeLigne + QStringLiteral("On peut les créer. Continue-t-on ? (= oui)")
        + SautDeLigne + QStringLiteral("Ou change-t-on de répertoire ? (= non)");
}

void VerificationFichiers::recree(const QString& fichier, const QString& modele)
{
    if (pris(fichier))
        return;
    // The copy goes through a working file of its own and takes the name only while it is free:
    // a full disk leaves the file missing, not half written, and the next check tries again;
    // another program of the school that made it meanwhile keeps its own, and what it wrote.
    try {
        plat::WorkingCopy copie(DossierProgramme + modele, donnees(fichier));
        copie.renameTo(donnees(fichier));
    } catch (const plat::Error& e) {
        if (e.number() == plat::FileAlreadyExists && present(fichier))
            return;
        nonCrees_ << donnees(fichier);
        if (!dossiersModeles_.contains(DossierProgramme))
            dossiersModeles_ << DossierProgramme;
    }
}

void VerificationFichiers::recreations()
{
    recree(QStringLiteral("ELEVES2000.MDB"), QStringLiteral("ELEVES2000.M~B"));
    recree(QStringLiteral("DATES.MDB"), QStringLiteral("DATES.M~B"));
    recree(QStringLiteral("FOURNIT2.MDB"), QStringLiteral("FOURNIT.M~B"));
    recree(QStringLiteral("INVENTA2.MDB"), QStringLiteral("INVENTAI.M~B"));
    recree(QStringLiteral("REQUETE.INI"), QStringLiteral("REQUETE.I~I"));
    recree(QStringLiteral("BLOCAGEN.MDB"), QStringLiteral("BLOCAGEN.M~B"));
}

void VerificationFichiers::ecritEuro()
{
    if (present(QStringLiteral("Euro.ini")))
        return;
    try {
        plat::writeLines(donnees(QStringLiteral("Euro.ini")), {QStringLiteral("6,55957")});
    } catch (const plat::Error& e) {
        autres_ << QStringLiteral("Le fichier ") + donnees(QStringLiteral("Euro.ini"))
                + QStringLiteral(" n'a pas pu être écrit (") + numero(e.number()) + QStringLiteral(").");
    }
}

QString VerificationFichiers::bilan() const
{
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
    parties << autres_;
    return parties.join(paragraphe);
}

void VerificationFichiers::afficheBilan() const
{
    const QString texte = bilan();
    if (!texte.isEmpty())
        ui::MsgBox(texte, ui::vbExclamation, Titre);
}
