#include "maintenance/restauration.h"
#include "db/database.h"
#include "kernel/globals.h"
#include "kernel/messages.h"
#include "kernel/verroudonnees.h"
#include "maintenance/dossiers.h"
#include "maintenance/sauvegarde.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/vb.h"
#include "ui/dialogs.h"
#include "ui/form.h"
#include <QFileInfo>
#include <cmath>
#include <optional>

namespace {

const QString Titre = QStringLiteral("Perlinor - Restauration");
const QString Cinq = QStringLiteral("     ");

bool commenceParTilde(const QString& nom)
{
    return vb::Trim(nom).startsWith(u'~');
}

// The refusal, with its cause when it is known.
void erreurRestauration(const QString& cause = {})
{
    QString texte = QStringLiteral("Une erreur s'est produite. Restauration abandonnée.");
    if (!cause.isEmpty())
        texte += QStringLiteral("\n\n") + cause;
    ui::MsgBox(texte);
}

// Why the backup folder cannot be read, from the check of the folder typed.
QString causeDossier(const plat::Error& e, const QString& source)
{
    switch (e.number()) {
    case plat::DeviceUnavailable:
        return QStringLiteral("Le lecteur ") + source.left(2) + QStringLiteral(" n'est pas disponible.");
    case plat::PathNotFound:
        return QStringLiteral("Le répertoire ") + source + QStringLiteral(" n'existe pas.");
    default:
        return TexteErreur(e) + QStringLiteral(" : ") + source;
    }
}

QString disquePlein()
{
    return QStringLiteral("Le disque du répertoire de travail ") + DossierDonnees
        + QStringLiteral(" est plein : il n'a pas la place de recevoir les fichiers de la sauvegarde. Faites de la "
                         "place sur ce disque, puis recommencez.");
}

QString lectureSeule()
{
    return QStringLiteral("Le répertoire de travail ") + DossierDonnees
        + QStringLiteral(" est en lecture seule : aucun de ses fichiers ne peut être remplacé.");
}

// Why a file of the backup could not be copied into the data folder.
QString causeCopie(const plat::Error& e, const QString& source)
{
    const int n = e.number();
    if (n == 61 || n == 3026)
        return disquePlein();
    if (n == plat::FileNotFound && !plat::fileExists(source))
        return QStringLiteral("Le fichier ") + source + QStringLiteral(" de la sauvegarde n'existe plus.");
    if (QFileInfo(e.refusedPath()).isFile()) // closed to this account, not damaged
        return e.description();
    if (!FichierLisible(source))
        return QStringLiteral("Le fichier ") + source
            + QStringLiteral(" de la sauvegarde ne peut pas être lu (support endommagé ou retiré ?).");
    if (n == plat::PermissionDenied)
        return lectureSeule();
    return TexteErreur(e) + QStringLiteral(" : ") + source;
}

// Why the copies could not take their places.
QString causeRemplacement(const plat::Error& e)
{
    const int n = e.number();
    if (n == 61 || n == 3026)
        return disquePlein();
    if (n == plat::PermissionDenied)
        return lectureSeule();
    return TexteErreur(e) + QStringLiteral(" : ") + DossierDonnees;
}

// The folder question, asked until an answer is accepted; nullopt when it is left empty.
std::optional<QString> demandeDossier()
{
    const QString proposition = PropositionRestauration();
    QString invite = QStringLiteral("Entrez Le lecteur et le chemin de la sauvegarde sous la forme "
                                    "'lecteur:\\chemin'... ou bien, par exemple A:\\ pour une disquette.");
    for (;;) {
        const QString reponse = ui::InputBox(invite, Titre, proposition);
        if (reponse.isEmpty())
            return std::nullopt;
        const QString dossier = DossierSource(reponse);
        QString refus;
        if (dossier.mid(1, 2) != QLatin1String(":\\"))
            refus = QStringLiteral("Le chemin commence par un nom de lecteur suivi de : et, s'il y a ensuite un nom "
                                   "de répertoire, d'un anti-slash \\ que l'on obtient en appuyant simultanément "
                                   "sur AltGr et la touche 8 du haut.");
        else if (MemeDossier(dossier, DossierDonnees))
            refus = QStringLiteral("Vous ne pouvez pas restaurer à partir du répertoire de travail, mais à partir "
                                   "d'une sauvegarde.");
        if (refus.isEmpty())
            return dossier;
        ui::MsgBox(refus);
        invite = refus;
    }
}

// The mode question, asked again until 1 to 4 is given; 0 when it is left empty.
int demandeMode()
{
    const QString invite = QStringLiteral("Voulez-vous : \n"
                                          "  1 - Restaurer tous les fichiers présents sur votre sauvegarde\n"
                                          " 2 - Restaurer les fichiers manquants dans votre répertoire de travail (")
        + DossierDonnees
        + QStringLiteral(")\n 3 - Restaurer tous les fichiers présents dans votre répertoire de travail (")
        + DossierDonnees
        + QStringLiteral(")\n  4 - Restaurer un fichier\n\nVeuillez entrer le n° correspondant à votre choix.");
    for (;;) {
        const QString reponse = ui::InputBox(invite);
        if (reponse.isEmpty())
            return 0;
        const int mode = NumeroChoisi(reponse);
        if (mode >= 1 && mode <= 4)
            return mode;
    }
}

bool present(const QString& nom)
{
    return plat::fileExists(DossierDonnees + nom);
}

// Modes 1 to 3: the files to restore, the questions of mode 2 asked on the way.
QStringList choisitFichiers(int mode, const QStringList& liste, QString& ajoutes)
{
    QStringList choisis;
    for (const QString& nom : liste) {
        if (commenceParTilde(nom))
            continue;
        const bool estPresent = present(nom);
        if (mode == 1 || (mode == 3 && estPresent)) {
            choisis += nom;
        } else if (mode == 2 && !estPresent) {
            const int r = ui::MsgBox(QStringLiteral("Le fichier ") + nom
                                         + QStringLiteral(" n'existe pas dans votre répertoire de travail ")
                                         + DossierDonnees + QStringLiteral(" . Voulez-vous l'ajouter ?"),
                                     ui::vbYesNo + ui::vbQuestion);
            if (r == ui::vbYes) {
                choisis += nom;
                ajoutes += Cinq + nom;
            }
        }
    }
    return choisis;
}

// Mode 4: the number of the file chosen (from 1), 0 when the question is left empty.
int choisitUnFichier(const QStringList& liste)
{
    QString invite;
    for (int i = 0; i < liste.size(); ++i)
        if (!commenceParTilde(liste[i]))
            invite += Cinq + vb::Str(i + 1) + u'-' + liste[i];
    invite += QStringLiteral("\n\nVeuillez entrer le n° du fichier à restaurer");
    for (;;) {
        const QString reponse = ui::InputBox(invite);
        if (reponse.isEmpty())
            return 0;
        const int p = NumeroChoisi(reponse);
        // A "~" file is not offered, so its number is no choice either.
        if (p >= 1 && p <= liste.size() && !commenceParTilde(liste[p - 1]))
            return p;
        ui::MsgBox(QStringLiteral("Le n° entré est invalide. Choisissez-en un autre"));
    }
}

// A database's copy must open, with the same tables, as its source does, before any data file
// is replaced. A source that does not open itself (a file of an older format) is restored as
// it is, its copy checked by its size only.
void verifieBase(const QString& source, const QString& copie, const QString& nom)
{
    QStringList tables;
    try {
        tables = db::Database::open(source, true)->tableNames();
    } catch (const plat::Error&) {
        return;
    }
    bool pareille = false;
    try {
        pareille = db::Database::open(copie, true)->tableNames() == tables;
    } catch (const plat::Error&) {
    }
    if (!pareille)
        throw plat::Error(plat::PathFileAccessError,
                          QStringLiteral("La copie de ") + nom + QStringLiteral(" faite dans ") + DossierDonnees
                              + QStringLiteral(" ne s'ouvre pas comme sa sauvegarde (erreur du disque ?) : elle "
                                               "n'a pas été mise en place."));
}

} // namespace

void RestaureDepuis(const QString& source, const QStringList& noms, const RemplacementFichiers::Operations* operations)
{
    // A mixed or unfinished set would put files of two backups side by side.
    if (SauvegardeIncomplete(source))
        throw plat::Error(plat::PathFileAccessError,
                          QStringLiteral("La sauvegarde ") + source
                              + QStringLiteral(" est incomplète : elle a été interrompue avant sa fin (arrêt de "
                                               "l'ordinateur ou du programme, support plein ou retiré). Aucun "
                                               "fichier n'a été restauré. Restaurez une autre sauvegarde, ou "
                                               "refaites celle-ci."));
    ui::Hourglass sablier;
    std::optional<RemplacementFichiers> r;
    if (operations)
        r.emplace(DossierDonnees, *operations);
    else
        r.emplace(DossierDonnees);
    // Each failure carries its cause as its description.
    for (const QString& nom : noms) {
        QString copie;
        try {
            copie = r->ajoute(source + nom, nom);
        } catch (const plat::Error& e) {
            throw plat::Error(e.number(), causeCopie(e, source + nom));
        }
        if (nom.endsWith(QLatin1String(".mdb"), Qt::CaseInsensitive))
            verifieBase(source + nom, copie, nom);
    }
    try {
        r->valide();
    } catch (const plat::Error& e) {
        throw plat::Error(e.number(), causeRemplacement(e));
    }
}

QString PropositionRestauration()
{
    if (!SauvegardeNumeroPrise(DossierDonnees, 1))
        return QString();
    int k = 1;
    while (k < 99 && SauvegardeNumeroPrise(DossierDonnees, k + 1))
        ++k;
    return DossierDonnees + QStringLiteral("Svg") + QString::number(k);
}

QString DossierSource(const QString& reponse)
{
    const QString t = vb::Trim(reponse);
    return t.endsWith(u'\\') ? reponse : t + u'\\';
}

int NumeroChoisi(const QString& reponse)
{
    double v = 0;
    try {
        v = vb::Val(reponse);
    } catch (const plat::Error&) {
        return 0; // too large to be any choice
    }
    if (v != std::floor(v) || v < 1 || v > 32767)
        return 0;
    return static_cast<int>(v);
}

void RestaureFichiers(const RemplacementFichiers::Operations* operations)
{
    // Refused at once while another program of the school has the folder open: its files would
    // be replaced under it. The questions come before the lock, which is taken (and the other
    // programs looked for again) only when the files begin to change: an open question holds
    // no other program of the school.
    const QString titre = QStringLiteral("Perlinor - Restauration");
    if (!OperationPossible(titre))
        return;
    std::optional<OperationDossier> operation;
    const auto commence = [&] {
        operation.emplace(titre, QStringLiteral("restauration d'une sauvegarde"));
        return operation->obtenue();
    };
    const std::optional<QString> source = demandeDossier();
    if (!source)
        return;
    QStringList liste;
    try {
        VerifieDossier(source->left(2), source->mid(2));
        liste = FichiersDuDossier(*source);
    } catch (const plat::Error& e) {
        erreurRestauration(causeDossier(e, *source));
        return;
    }
    const int mode = demandeMode();
    if (mode == 0)
        return;
    try {
        if (mode == 4) {
            const int p = choisitUnFichier(liste);
            if (p == 0)
                return;
            const QString& nom = liste[p - 1];
            if (present(nom)
                && ui::MsgBox(QStringLiteral("Le fichier ") + nom
                                  + QStringLiteral(" existe déjà. Voulez-vous l'écraser par sa sauvegarde ?"),
                              ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2)
                    != ui::vbYes) {
                ui::MsgBox(QStringLiteral("Abandon de la procédure de restauration"));
                return;
            }
            if (!commence())
                return;
            RestaureDepuis(*source, {nom}, operations);
            ui::MsgBox(QStringLiteral("Restauration effectuée"));
            return;
        }
        QString ajoutes;
        const QStringList noms = choisitFichiers(mode, liste, ajoutes);
        if (!commence())
            return;
        RestaureDepuis(*source, noms, operations);
        if (mode == 2)
            ui::MsgBox(QStringLiteral("Les fichiers suivants ont été rajoutés à votre répertoire de travail\n\n")
                       + ajoutes);
        else
            ui::MsgBox(QStringLiteral("Restauration terminée."));
    } catch (const plat::Error& e) {
        erreurRestauration(e.description());
    }
}
