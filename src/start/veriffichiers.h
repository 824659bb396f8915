#pragma once
// The check and upgrade of the data folder, run by every load of the start module and by
// ReverifConfiguration: the Windows version's databases converted, missing data files copied
// from their templates in the program folder, older databases carried into the current format,
// the attendance data reset when the attendance file has gone.
#include "start/bilanverification.h"
#include "start/dernieresverifications.h"
#include "start/nomsoccupes.h"
#include "start/remisepresences.h"
#include <QString>
#include <functional>

class Depart;
class Migration;

void VerifFichiers(Depart& depart);

class VerificationFichiers;

// The first-run settings that end the check: school labels and code, teachers' list, class
// lists. What it could not write goes into the check's closing message.
void ParametrageInitial(Depart& depart, VerificationFichiers& verification);

// The check apart from the start module, on DossierDonnees and DossierProgramme as they are
// at each step: it keeps the order of the steps, and its parts do them (NomsOccupes, the
// conversions, RemisePresences, the migrations). What they could not do is gathered in one
// BilanVerification and told in one message at its end.
class VerificationFichiers {
public:
    struct Appels {
        // The user wants another folder (answer No): the configuration asked again and a whole
        // check run there. false when the program was ended meanwhile.
        std::function<bool()> changeDossier;
        std::function<void()> parametrage; // the first-run settings
        std::function<void()> anneeRemise; // the school year was put back: shown again
        // A line for the waiting panel, drawn before a long step begins; empty when it ends.
        std::function<void(const QString&)> annonce;
        // Called now and then during a long step, for the waiting panel to stay painted.
        std::function<void()> patiente;
    };

    // The whole check. false when the program was ended during it (nothing more may run).
    bool execute(const Appels& appels);

    // The steps, in the order execute() runs them, the first ones inside OuvreSessionDonnees
    // (maintenance/reprise.h): what a kill left taken up first, then, under the folder's
    // exclusive lock (exclusif), the conversions, the attendance reset and the migrations.
    // Step 1, and the data files' names that something of no use to the program holds (a
    // folder, a link to nothing, a pipe) named: nothing converts, migrates or recreates there.
    void commence();
    // The Windows version's databases of the folder (Jet files) made into this system's, once,
    // before anything else reads them; the Jet files kept beside them. The fixed name under
    // which earlier versions built it ("NAME.$$$") is removed first; a kill leaves the new
    // database only under its own hidden name, which the start removes.
    // Every other database of the folder that is no database this system can read is named, and
    // kept as it is.
    // Each is checked whole (its indexes too) after a write of it was killed or when it changed
    // since its last good check (DernieresVerifications), else by the quick check of its pages.
    void conversions(const std::function<void(const QString&)>& annonce = {},
                     const std::function<void()>& patiente = {});
    // Steps 2 and 3: the dates database looked for, and the attendance reset (RemisePresences,
    // whose header states its journal's steps).
    void remiseAZeroPresences(bool exclusif = true);
    // Steps 4 to 9. Without the exclusive lock (another program of the school has the folder
    // open) nothing is migrated: an older database stays until a start finds the folder free.
    // An older database that stands but cannot be read (a link to a share not mounted, a
    // folder, a pipe) is named and nothing made in its place; once readable, it is migrated
    // over a current one that holds nothing typed.
    void migrations(bool exclusif = true);
    bool manquants() const { return manquants_; }
    // A failure of the first-run settings, one sentence for the closing message.
    void signale(const QString& phrase) { bilan_.signale(phrase); }
    QString question() const;    // the text of step 10
    void recreations();          // step 11
    void ecritEuro();            // step 12
    // The message of the end (empty when everything could be done), and its box.
    QString bilan() const;
    void afficheBilan() const;

private:
    void manque(const QString& fichier, const QString& libelle);
    void verifieBase(const QString& nom, const QString& modele);
    void recree(const QString& fichier, const QString& modele);
    // What stands at an older database's name; one that stands but cannot be read is named,
    // and nothing is made in nouvelle's place.
    enum class Ancienne { Absente, Lisible, EnAttente };
    Ancienne ancienne(const QString& nom, const QString& nouvelle);
    void migre(Migration& m, bool remplace = false);

    QString message_; // the list of missing files
    DernieresVerifications verifiees_; // the databases a whole check last found sound
    bool manquants_ = false;
    NomsOccupes occupes_;
    BilanVerification bilan_;
    QStringList attentes_; // current databases waiting for their older one, in upper case
};
