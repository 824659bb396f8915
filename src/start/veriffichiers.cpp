#include "start/veriffichiers.h"
#include "db/database.h"
#include "db/jetfile.h"
#include "db/sidefiles.h"
#include "exchange/import/importfiches.h"
#include "kernel/configuration.h"
#include "kernel/globals.h"
#include "kernel/messages.h"
#include "kernel/modeles.h"
#include "kernel/saisiereprise.h"
#include "maintenance/reprise.h"
#include "platform/drivemap.h"
#include "platform/etatfichier.h"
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
#include "start/verifdonnees.h"
#include "ui/dialogs.h"
#include <QFileInfo>
#include <QScopeGuard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include "ui/form.h"

using verif::donnees;
using verif::numero;
using verif::occupeParQuelqueChose;
using verif::present;

namespace {

const QString Titre = QStringLiteral("Perlinor - Vérification des fichiers");
const QChar SautDeLigne = QLatin1Char('\n');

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
    if (!occupeParQuelqueChose(QStringLiteral("PARASCOL.INI"))) {
        ui::MsgBox(QStringLiteral("Vous allez entrer les libellés de l'école qui pourront paraître dans certaines "
                                  "impressions."),
                   ui::vbInformation, titre);
        depart.OuvreOngletPar(2);
        depart.ChargeLibelles();
    } else {
        EtatApplication() = QStringLiteral("YD");
        const QString fichier = donnees(QStringLiteral("parascol.ini"));
        // Read first: a file the gate names (cut, empty, not a file, closed) is said as it is,
        // and no code is asked for nor written over it.
        int n = 0;
        try {
            plat::RecordReader f(plat::toRead(fichier), FicheLibelle::Length);
            n = f.count();
            if (n > 12) {
                CodeRne = vb::Trim(FicheLibelle::read(f.read(13)).texte);
                rne->setText(CodeRne);
            }
        } catch (const plat::Error& e) {
            verification.signale(e.description());
            n = -1;
        }
        try {
            if (n >= 0 && (rne->text().isEmpty() || n < 13)) {
                const QString question = QStringLiteral("Entrez le code RNE de votre école sous la forme 2 079 0001 Z ");
                SaisieReprise saisie(QStringLiteral("code RNE"), QString()); // the school's own
                const QString reponse = saisie.inputBox(question, {}, {}, {FicheLibelle::Length});
                rne->setText(reponse);
                CodeRne = vb::Trim(reponse);
                RedemandeCodeRne(CodeRne, [rne](const QString& r) {
                    rne->setText(r);
                    CodeRne = r;
                });
                // The code as corrected is the one to offer again.
                saisie.retient(question, {}, CodeRne);
                // Under the labels' lock once answered: record 13 alone, the rest as it is now.
                const auto issue = saisie.issue(plat::writeUnder<GroupeLibelles>(
                    DossierDonnees, [](const VerrouLibelles& verrou) { EcritCodeRne(verrou, CodeRne); }));
                if (issue.error)
                    throw *issue.error;
            }
        } catch (const plat::Error& e) {
            verification.signale(QStringLiteral("Le code RNE n'a pas pu être écrit dans ") + fichier
                                 + QStringLiteral(" (") + numero(e.number()) + QStringLiteral(")."));
        }
    }

    // The teachers' list.
    if (occupeParQuelqueChose(QStringLiteral("LISTENS2.INI"))) {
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
    if (occupeParQuelqueChose(QStringLiteral("classe.INI")))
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
                // Only a whole file's first bytes are read: a FIFO would hold the reading.
                if (verif::trouve(b.nom) == plat::Finding::Whole && db::JetFile::isJetFile(donnees(b.nom)))
                    bilan_.signale(QStringLiteral("Le fichier ") + donnees(b.nom)
                                   + QStringLiteral(" de la version Windows de Perlinor n'a pas été converti : un "
                                                    "autre programme de l'école (Perlinor ou les préinscriptions) a "
                                                    "ouvert le dossier des données. Fermez-le, puis relancez "
                                                    "Perlinor."));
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
    // A pre-enrolment's move a kill cut short is finished or undone before any list shows the pupil.
    try {
        if (const QString termine = TermineIncorporationInterrompue(); !termine.isEmpty())
            bilan_.signale(termine);
    } catch (const plat::Error& e) {
        bilan_.signale(e.description());
    }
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
    QStringList noms;
    for (const BaseAConvertir& b : BasesAConvertir())
        noms << b.nom;
    noms << QStringLiteral("REQUETE.INI") << QStringLiteral("Euro.ini");
    bilan_.nomsOccupes(occupes_.cherche(noms));
}

void VerificationFichiers::manque(const QString& fichier, const QString& libelle)
{
    // A name taken by something else is named as such: creating the file there would fail.
    if (occupes_.occupe(fichier))
        return;
    message_ += SautDeLigne + libelle;
    manquants_ = true;
}

void VerificationFichiers::conversions(const std::function<void(const QString&)>& annonce,
                                       const std::function<void()>& patiente)
{
    for (const BaseAConvertir& b : BasesAConvertir())
        RetireProvisoire(b.nom);
    verifiees_ = DernieresVerifications::lis();
    for (const BaseAConvertir& b : BasesAConvertir()) {
        if (occupes_.occupe(b.nom))
            continue; // a pipe would hold the reading of its first bytes
        const bool jet = annonce && db::JetFile::isJetFile(donnees(b.nom));
        if (jet)
            annonce(QStringLiteral("Conversion de ") + b.nom + QStringLiteral("…"));
        const BilanConversion r = ConvertitBaseJet(b.nom, b.modele, patiente);
        if (jet)
            annonce(QString());
        if (r.issue == BilanConversion::PasJet && present(b.nom))
            verifieBase(b.nom, b.modele);
        bilan_.conversion(b.nom, b.modele, r);
    }
    verifiees_.ecrit();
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
    // A damaged page is found by SQLite's quick check, as a file cut short is by its reading, and
    // an index that no longer matches its table by the integrity check, run where either may find
    // something: after a killed write of the file, or on a file whose bytes changed since its
    // last good check. A file of the very bytes that check found sound has its verdict.
    // Damage in the free pages alone leaves every row whole: the file is used, so it is not called
    // unreadable either, only said (SQLite refuses a write that would take a damaged free page).
    // Only a whole check of a file unchanged while it ran is kept as good.
    QStringList introuvables;
    bool saine = false;
    const auto oubli = qScopeGuard([&] {
        if (!saine)
            verifiees_.oublie(nom);
    });
    // A side file that is none (a FIFO, a folder, a link, one closed to this account) is named as
    // itself before anything opens the database, which is neither waited on nor called unreadable.
    try {
        db::checkSideFiles(donnees(nom));
    } catch (const plat::Error& e) {
        // The side file's own words name the database and the way out.
        bilan_.signale(e.cause() == plat::Error::Cause::NotAFile
                           ? e.description()
                           : e.description() + QStringLiteral(" Le fichier ") + donnees(nom)
                                 + QStringLiteral(" n'est pas ouvert tant qu'il est là : il reste tel quel."));
        return;
    }
    try {
        const bool interrompue = ecritureInterrompue(nom);
        const auto base = db::Database::open(donnees(nom), !interrompue);
        introuvables = TablesIntrouvables(base->tableNames(), TablesDuModele(modele));
        // The bytes summed before the check reads them: a file changed under the same stamp is
        // no longer the one checked.
        std::optional<EmpreinteBase> avant;
        if (const auto s = base->stamp())
            if (const auto somme = base->contentSum())
                avant = EmpreinteBase{*s, DernieresVerifications::programme(), *somme};
        const db::Database::Check examen = verifiees_.examen(nom, avant, interrompue) == ExamenBase::Complet
            ? base->check(PasVerificationIndex)
            : db::Database::Check{};
        const bool inchangee = avant && base->stamp() == avant->fichier;
        base->close();
        // A check cut at its bound is no verdict: the next start checks the file again.
        saine = examen.verdict == db::Database::Check::Sound && examen.whole && inchangee;
        if (saine)
            verifiees_.bonne(nom, *avant);
        if (examen.verdict == db::Database::Check::Damaged || examen.verdict == db::Database::Check::Index) {
            bilan_.endommagee(nom, examen.verdict == db::Database::Check::Index);
            return;
        }
        if (examen.verdict == db::Database::Check::FreePages)
            bilan_.signale(QStringLiteral("Des pages libres du fichier ") + donnees(nom)
                           + QStringLiteral(" sont abîmées : elles ne contiennent aucune fiche, et ses fiches sont "
                                            "entières ; il reste utilisé, mais un ajout peut y être refusé. Faites "
                                            "une sauvegarde, puis demandez à l'administrateur de l'ordinateur de le "
                                            "faire réparer."));
    } catch (const plat::Error& e) {
        if (e.number() == 3260) {
            // Held by a program that is none of the school's past SQLite's wait: nothing is wrong
            // with it, and nothing is done to it on that account.
            bilan_.occupee(nom);
            return;
        }
        if (db::Database::interruptedWriteLocked(donnees(nom))) {
            // Its state is unknown, not bad: the rights are what to mend.
            bilan_.signale(
                QStringLiteral("Une écriture dans le fichier ") + donnees(nom)
                + QStringLiteral(" a été interrompue (arrêt de l'ordinateur ou du programme), et ce compte "
                                 "d'utilisateur n'a pas le droit d'écrire ce fichier ou le dossier des données : "
                                 "elle ne peut pas être annulée, et le fichier ne peut pas être lu d'ici là. Il "
                                 "reste tel quel. Demandez à l'administrateur de l'ordinateur de donner à ce "
                                 "compte le droit de modifier ce fichier, le fichier ")
                + donnees(nom) + QStringLiteral("-journal et le dossier des données, puis relancez Perlinor."));
            // Not put aside as an unreadable file is: its journal would no longer find it.
            return;
        }
        if (e.cause() == plat::Error::Cause::Closed)
            bilan_.illisible(nom, e.number(), plat::ownerOf(e.refusedPath()));
        else
            bilan_.illisible(nom, e.number(), {}, e.namesFile() ? e.description() : QString());
        return;
    }
    if (introuvables.isEmpty())
        return;
    bilan_.autresTables(nom, introuvables);
}

void VerificationFichiers::remiseAZeroPresences(bool exclusif)
{
    if (!present(QStringLiteral("DATES.MDB")))
        manque(QStringLiteral("DATES.MDB"), QStringLiteral("Le fichier des dates"));
    RemisePresences(bilan_).execute(exclusif);
}

VerificationFichiers::Ancienne VerificationFichiers::ancienne(const QString& nom, const QString& nouvelle)
{
    std::unique_ptr<plat::Error> pourquoi;
    switch (plat::examine(donnees(nom), {}, &pourquoi)) {
    case plat::Finding::Missing:
        return Ancienne::Absente;
    case plat::Finding::Whole:
        return Ancienne::Lisible;
    default:
        break;
    }
    // A link to a share not mounted, a folder, a pipe, a file closed to this account: its rows
    // are still to be taken up, so nothing is made in the current one's place meanwhile.
    attentes_ << nouvelle.toUpper();
    bilan_.signale(QStringLiteral("Le fichier ") + donnees(vb::UCase(nom))
                   + QStringLiteral(" de la version précédente de Perlinor ne peut pas être lu")
                   + (pourquoi ? QStringLiteral(" (") + pourquoi->description() + QLatin1Char(')') : QString())
                   + QStringLiteral(" : ses fiches n'ont pas été reprises, et ") + donnees(nouvelle)
                   + QStringLiteral(" n'a pas été créé à sa place. Rendez-le accessible (un partage à monter, "
                                    "un fichier remis depuis une sauvegarde), puis relancez Perlinor : ses fiches "
                                    "seront alors reprises."));
    return Ancienne::EnAttente;
}

namespace {

// A current database as a recreation from its template made it: a plain file whose every table
// is empty. Anything else (a row, a file that cannot be read) is the school's.
bool rienDeSaisi(const QString& nom)
{
    if (plat::examine(donnees(nom)) != plat::Finding::Whole)
        return false;
    try {
        const auto base = db::Database::open(donnees(nom), true);
        // A row asked of each table, none loaded: the school's base costs no more than an empty one.
        for (const QString& table : base->tableNames())
            if (base->hasRows(table))
                return false;
        base->close();
    } catch (const plat::Error&) {
        // A file that cannot be read is taken as the school's: nothing is migrated over it.
        return false;
    }
    return true;
}

// An older database with at least one row in its table; one that cannot be read is left to the
// migration, which names it.
bool aDesFiches(const QString& nom, const QString& table)
{
    try {
        const auto base = db::SourceDatabase::open(donnees(nom));
        const bool fiches = base->hasRows(table);
        base->close();
        return fiches;
    } catch (const plat::Error&) {
        // Left to the migration, which names what it cannot read.
        return true;
    }
}

} // namespace

void VerificationFichiers::migrations(bool exclusif)
{
    // Step 4: which pupils' database the folder holds, ELEVES2.MDB before ELEVES.MDB. An older
    // one that stands but cannot be read is waited for, never taken as missing.
    const auto reprise = [&](const QString& nouvelle, const QStringList& anciennes, const QString& libelle,
                             const std::function<std::unique_ptr<Migration>(int)>& migration) {
        // A current database the school may have typed into is its own: the older ones are not
        // looked at again. Whether it is empty matters only beside an older one, looked for first:
        // the usual start reads nothing of the current one here.
        const bool prise = occupes_.pris(nouvelle);
        if (prise) {
            const bool uneAncienne
                = std::any_of(anciennes.begin(), anciennes.end(), [](const QString& a) { return present(a); });
            if (!uneAncienne || !exclusif || !verif::present(nouvelle) || !rienDeSaisi(nouvelle))
                return;
        }
        int trouvee = -1; // the index in anciennes of the one to migrate
        bool attente = false;
        for (int i = 0; i < anciennes.size() && trouvee < 0 && !attente; ++i)
            switch (ancienne(anciennes[i], nouvelle)) {
            case Ancienne::Absente: break;
            case Ancienne::Lisible: trouvee = i; break;
            case Ancienne::EnAttente: attente = true; break;
            }
        if (!prise) {
            if (trouvee < 0 && !attente)
                manque(nouvelle, libelle);
            else if (trouvee >= 0 && exclusif)
                migre(*migration(trouvee));
            return;
        }
        // Made empty by an earlier start while the older one could not be read: taken up now.
        if (trouvee >= 0) {
            const std::unique_ptr<Migration> m = migration(trouvee);
            if (aDesFiches(m->ancienne(), m->table()))
                migre(*m, true);
        }
    };
    reprise(QStringLiteral("ELEVES2000.MDB"), {QStringLiteral("ELEVES2.MDB"), QStringLiteral("ELEVES.MDB")},
            QStringLiteral("Le fichier des élèves"),
            [](int i) { return std::make_unique<MigrationEleves>(i == 0 ? 2 : 1); });
    reprise(QStringLiteral("FOURNIT2.MDB"), {QStringLiteral("FOURNIT.MDB")}, QStringLiteral("Le fichier des fournitures"),
            [](int) { return std::make_unique<MigrationFournitures>(); });
    reprise(QStringLiteral("INVENTA2.MDB"), {QStringLiteral("INVENTAI.MDB")},
            QStringLiteral("Le fichier de l'inventaire"), [](int) { return std::make_unique<MigrationInventaire>(); });

    if (!occupes_.pris(QStringLiteral("BLOCAGEN.MDB")))
        manque(QStringLiteral("BLOCAGEN.MDB"), QStringLiteral("Le fichier du bloc-notes"));
}

void VerificationFichiers::migre(Migration& m, bool remplace)
{
    const BilanMigration b = m.execute(remplace);
    bilan_.migration(m.ancienne(), m.nouvelle(), m.modele(), b);
    if (remplace && b.issue == BilanMigration::Faite)
        bilan_.signale(QStringLiteral("Les fiches de ") + donnees(vb::UCase(m.ancienne()))
                       + QStringLiteral(", qui ne pouvait pas être lu au démarrage précédent, ont été reprises dans ")
                       + donnees(m.nouvelle()) + QStringLiteral(", qui n'en contenait aucune."));
}

QString VerificationFichiers::question() const
{
    return message_ + SautDeLigne + SautDeLigne + QStringLiteral("On peut les créer. Continue-t-on ? (= oui)")
        + SautDeLigne + QStringLiteral("Ou change-t-on de répertoire ? (= non)");
}

void VerificationFichiers::recree(const QString& fichier, const QString& modele)
{
    if (occupes_.pris(fichier) || attentes_.contains(fichier.toUpper()))
        return;
    // A template that is not what the data file must be is never copied: the copy would be
    // taken for the school's file, and blamed.
    if (const std::optional<plat::Error> defaut = DefautModele(modele, fichier)) {
        if (defaut->number() == 53)
            bilan_.nonCree(donnees(fichier), DossierProgramme);
        else
            bilan_.signale(defaut->description());
        return;
    }
    // The copy goes through a working file of its own and takes the name only while it is free:
    // a full disk leaves the file missing, not half written, and the next check tries again;
    // another program of the school that made it meanwhile keeps its own, and what it wrote.
    try {
        const plat::NewOnlyPath cible(donnees(fichier));
        plat::WorkingCopy copie(DossierProgramme + modele, cible);
        copie.renameTo(cible);
    } catch (const plat::Error& e) {
        if (e.number() == plat::FileAlreadyExists && present(fichier))
            return;
        bilan_.nonCree(donnees(fichier), DossierProgramme);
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
    // Something else at its name is already named with the other taken names, and left.
    if (present(QStringLiteral("Euro.ini")) || occupes_.occupe(QStringLiteral("Euro.ini")))
        return;
    // Another program may hold the folder too: the file is put only where none stands, and one
    // another program made meanwhile is kept.
    try {
        plat::createLines(plat::NewOnlyPath(donnees(QStringLiteral("Euro.ini"))),
                          {QStringLiteral("6,55957")});
    } catch (const plat::Error& e) {
        bilan_.signale(QStringLiteral("Le fichier ") + donnees(QStringLiteral("Euro.ini"))
                       + QStringLiteral(" n'a pas pu être écrit") + verif::pourquoi(e));
    }
}

QString VerificationFichiers::bilan() const
{
    return bilan_.message();
}

void VerificationFichiers::afficheBilan() const
{
    const QString texte = bilan();
    if (!texte.isEmpty())
        ui::MsgBox(texte, ui::vbExclamation, Titre);
}
