#include "exchange/export/exportfiches.h"
#include "db/database.h"
#include "db/recordset.h"
#include "kernel/messages.h"
#include "kernel/modeles.h"
#include "platform/drivemap.h"
#include "platform/error.h"
#include "platform/files.h"
#include "ui/datacontrol.h"
#include "ui/dialogs.h"
#include "ui/form.h"

namespace {

const QString TitreExport = QStringLiteral("Perlinor - Export de fiches");
const QString TitreSauvegarde = QStringLiteral("Perlinor - Sauvegarde");
const QString MauvaisChemin = QStringLiteral(
    "Mauvais nom de chemin. Peut-être avez-vous mis un anti-slash à la fin ?... Dans ce cas, retirez le.");

// "Erreur n° 76 (…) ": the head of the handler's messages.
QString texteErreur(const plat::Error& e)
{
    return TexteErreur(e) + QLatin1Char(' ');
}

} // namespace

ExportFiches::ExportFiches(db::Recordset& selection, ui::DataControl& cible, const QString& dossierProgramme,
                           ui::DialogService& dialogues)
    : selection_(selection), cible_(cible), dossierProgramme_(dossierProgramme), dialogues_(dialogues)
{
}

ExportFiches::~ExportFiches() = default;

void ExportFiches::boite(const QString& texte, const QString& titre)
{
    dialogues_.msgBox(texte, ui::vbExclamation, titre);
}

bool ExportFiches::action(const std::function<void()>& f)
{
    for (;;) {
        try {
            f();
            return true;
        } catch (const plat::Error& e) {
            switch (e.number()) {
            case 68:
                boite(QStringLiteral("Lecteur ") + lecteur_ + QStringLiteral(" indisponible..."), TitreExport);
                throw Fin();
            case 75:
                boite(texteErreur(e) + MauvaisChemin, TitreSauvegarde);
                throw Fin();
            case 76:
                boite(texteErreur(e) + QStringLiteral("Répertoire inexistant... Création"), TitreExport);
                // One level only: a folder whose parent is missing cannot be made, and an action
                // that fails again once the folder exists cannot go on either.
                try {
                    plat::DriveMap::instance().mkDir(plat::UngroupedPath(plat::Ungrouped::UserNamed, dossier_));
                } catch (const plat::Error& c) {
                    boite(texteErreur(c) + QStringLiteral("Création du répertoire impossible..."), TitreExport);
                    throw Fin();
                }
                continue;
            default:
                boite(texteErreur(e) + QStringLiteral("Erreur durant la sauvegarde..."), TitreExport);
                return false;
            }
        }
    }
}

void ExportFiches::lance(const CommandeEchange& commande)
{
    const QString reponse = dialogues_.inputBox(
        QStringLiteral("Entrez Le lecteur et le chemin du fichier à exporter sous la forme 'lecteur:\\chemin'"),
        TitreExport, QStringLiteral("A:"));
    if (reponse.isEmpty())
        return;
    plat::DriveMap& lecteurs = plat::DriveMap::instance();
    lecteur_.clear();
    dossier_.clear();
    cibleOuverte_ = transaction_ = false;
    try {
        QString retenu;
        action([&] { retenu = lecteurs.curDir(); });
        lecteurRetenu_ = retenu.left(2);
        dossierRetenu_ = retenu.mid(2);
        if (reponse.size() < 2) {
            boite(texteErreur(plat::Error(75)) + MauvaisChemin, TitreSauvegarde);
            throw Fin();
        }
        lecteur_ = reponse.left(2).toUpper();
        dossier_ = reponse.mid(2).toUpper();

        // The place, tested (and its last folder created) from the root of its drive.
        action([&] { lecteurs.chDrive(lecteur_); });
        action([&] { lecteurs.chDir(QStringLiteral("\\")); });
        if (!dossier_.trimmed().isEmpty())
            action([&] { lecteurs.chDir(dossier_); });
        revient();

        copieFiches(commande, reponse);
    } catch (const Fin&) {
        // The end of the export: each failure was said where it happened.
    }
    // Whatever happened, the target is closed, what was written is kept, and later relative paths
    // find the current drive and folder of before the command.
    try {
        fermeCible();
    } catch (const Fin&) {
        // The target's closing failure was said where it happened.
    }
    // A copy not put in place goes: the file it was to replace is as it was.
    copie_.reset();
    try {
        lecteurs.chDrive(lecteurRetenu_);
        lecteurs.chDir(QStringLiteral("\\"));
        lecteurs.chDir(dossierRetenu_);
    } catch (const plat::Error&) {
        // The place of before the command was there when it started; nothing was written.
    }
}

void ExportFiches::revient()
{
    plat::DriveMap& lecteurs = plat::DriveMap::instance();
    action([&] { lecteurs.chDrive(lecteurRetenu_); });
    action([&] { lecteurs.chDir(QStringLiteral("\\")); });
    action([&] { lecteurs.chDir(dossierRetenu_); });
}

void ExportFiches::copieFiches(const CommandeEchange& commande, const QString& reponse)
{
    const QString cible = reponse + QLatin1Char('\\') + commande.cible;
    // A damaged template is never copied: the other school would take it for the pupils sent.
    // Said apart from the road's errors, whose 75 is a bad path; a missing one is the copy's to say.
    if (const std::optional<plat::Error> defaut = DefautCopieModele(dossierProgramme_ + commande.modele, cible);
        defaut && defaut->number() != plat::FileNotFound) {
        boite(texteErreur(*defaut), TitreExport);
        throw Fin();
    }
    // The template is filled under a name of its own beside the target, which it replaces only
    // once it holds the whole export: an export that stops half way leaves an earlier file whole.
    bool copie = false;
    {
        ui::Hourglass sablier;
        copie = action([&] {
            // An answer ending in "\" gives two in a row, which names no file.
            if (cible.contains(QStringLiteral("\\\\")))
                throw plat::Error(75);
            copie_.reset();
            copie_ = std::make_unique<plat::WorkingCopy>(dossierProgramme_ + commande.modele,
                                                         plat::UngroupedPath(plat::Ungrouped::UserNamed, cible));
        });
    }
    // Nothing that follows can be done without the copy, its table or a first pupil.
    if (!copie)
        throw Fin();
    if (!action([&] {
            cible_.setDatabaseName(copie_->path());
            cible_.setRecordSource(QStringLiteral("Eleves"));
            cible_.Refresh();
            cibleOuverte_ = true;
        }))
        throw Fin();
    db::Recordset* ajout = cible_.Recordset();
    if (!ajout)
        throw Fin();
    if (!action([&] { selection_.MoveFirst(); })) {
        // An empty selection gives a whole export of no pupil; any other failure, no export.
        if (selection_.isEOF() && selection_.isBOF())
            place(cible);
        throw Fin();
    }
    // One transaction for the whole walk: committed at every end, so what was written stays.
    if (action([&] { cible_.Database()->BeginTrans(); }))
        transaction_ = true;

    const std::vector<EntreeChamp>& champs = champsDuJeu(commande.jeu);
    // Each field's position in the selection and in the target, found once; a name either
    // lacks is still asked by name, for the error it raises.
    struct Position {
        int source, cible;
    };
    std::vector<Position> positions;
    for (const EntreeChamp& c : champs)
        positions.push_back({selection_.fieldIndex(c.nom), ajout->fieldIndex(c.nom)});
    do {
        action([&] { ajout->AddNew(); });
        for (size_t k = 0; k < champs.size(); ++k) {
            const EntreeChamp& c = champs[k];
            const Position p = positions[k];
            action([&] {
                const QVariant v = p.source < 0 ? selection_.value(c.nom) : selection_.value(p.source);
                if (p.cible < 0)
                    ajout->setValue(c.nom, coupeValeur(v, c.coupe));
                else
                    ajout->setValue(p.cible, coupeValeur(v, c.coupe));
            });
        }
        if (!action([&] { ajout->Update(); }) && ajout->editMode() != db::EditMode::None) {
            // The next pupil starts a record of its own; the failure was reported.
            try {
                ajout->CancelUpdate();
            } catch (const plat::Error&) {
                // The failed Update was said; the next pupil's AddNew starts a record of its own in the
                // export's target, no school file.
            }
        }
        // A move that fails would never reach the end of the selection.
        if (!action([&] { selection_.MoveNext(); }))
            break;
    } while (!selection_.isEOF());

    fermeTransaction();
    action([&] { selection_.MoveFirst(); });
    place(cible);
}

void ExportFiches::place(const QString& cible)
{
    // Closed, the copy takes the target's place in one rename; the target's name stays bound.
    fermeCible();
    if (action([&] { copie_->replace(plat::UngroupedPath(plat::Ungrouped::UserNamed, cible)); }))
        cible_.setDatabaseName(cible);
}

void ExportFiches::fermeTransaction()
{
    if (!transaction_)
        return;
    transaction_ = false;
    action([&] { cible_.Database()->CommitTrans(); });
}

void ExportFiches::fermeCible()
{
    fermeTransaction();
    if (!cibleOuverte_)
        return;
    cibleOuverte_ = false;
    action([&] { cible_.Close(); });
}
