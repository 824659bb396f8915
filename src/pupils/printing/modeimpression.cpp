#include "pupils/printing/modeimpression.h"
#include "kernel/ficheimpression.h"
#include "kernel/globals.h"
#include "kernel/messages.h"
#include "kernel/procgen2.h"
#include "platform/error.h"
#include "platform/etatfichier.h"
#include "platform/files.h"
#include "platform/vb.h"
#include "settings/parascol.h"
#include "ui/dialogs.h"

QString CheminModeleLibre(const QString& base, const QString& extension)
{
    QString nom = base;
    for (int n = 0; plat::fileExists(DossierDonnees + nom + extension); ++n)
        nom += QString::number(n);
    return DossierDonnees + nom + extension;
}

namespace {

std::function<void(const QString&)>& crochet()
{
    static std::function<void(const QString&)> c;
    return c;
}

bool tropLong(const QString& chemin, int longueurMax)
{
    if (longueurMax <= 0 || chemin.size() <= longueurMax)
        return false;
    // Stored cut, the path would name a file that does not exist at the next print.
    ui::MsgBox(QStringLiteral("Le chemin du modèle dépasse %1 caractères : choisissez un fichier au nom plus court.")
                   .arg(longueurMax),
               ui::vbExclamation, QStringLiteral("Perlinor - Impression"));
    return true;
}

} // namespace

QString ChoisitModele(const QString& message, const QString& motif, const QString& extension, int longueurMax)
{
    ui::MsgBox(message, ui::vbOKOnly);
    ui::FileDialogRequest req;
    req.filter = motif;
    req.fileName = motif;
    req.initDir = DossierDonnees;
    const QString choisi = ui::FileOpenDialog(req);
    if (choisi.isEmpty())
        return {};
    // A folder, a FIFO or a file closed to this account is named, not "introuvable".
    plat::readableFile(choisi);
    if (vb::UCase(vb::Right(choisi, 3)) != QLatin1String("RTF"))
        return tropLong(choisi, longueurMax) ? QString() : choisi;
    // Another program may take the free name between the look and the copy: the copy is put only
    // where nothing stands, else under the next free name, never over another school's template.
    for (;;) {
        const QString copie = CheminModeleLibre(BaseDuFichier(choisi), extension);
        if (tropLong(copie, longueurMax))
            return {};
        if (crochet())
            crochet()(copie);
        if (plat::fileCopyIfMissing(choisi, plat::NewOnlyPath(copie)))
            return copie;
        // Something that is no file (a folder, a link) stands at a name no file takes: said, not
        // looked past forever.
        if (plat::entryAt(copie) != plat::Entry::File)
            throw plat::Error(plat::FileAlreadyExists, QStringLiteral("Le modèle ne peut pas être copié en ") + copie
                                                           + QStringLiteral(" : un dossier ou un lien porte ce nom."));
    }
}

void CrochetModeleLibre(std::function<void(const QString& copie)> c)
{
    crochet() = std::move(c);
}

void ConfImp()
{
    const QString invite = QStringLiteral("Voulez-vous, pour imprimer une fiche individuelle :") + QStringLiteral("\r\r")
        + QStringLiteral("    -1- Garder le mode d'impression prédéfini") + QLatin1Char('\r')
        + QStringLiteral("    -2- Choisir un modèle par défaut") + QLatin1Char('\r')
        + QStringLiteral("    -3- Choisir un modèle pour chaque impression") + QLatin1Char('\r');
    double choix = 0;
    for (;;) {
        const QString reponse =
            ui::InputBox(invite, QStringLiteral("Choisissez en tapant le nombre choisi"), QStringLiteral("1"));
        if (reponse.isEmpty())
            return;
        choix = vb::Val(reponse);
        if (choix > 0 && choix < 4)
            break;
    }
    FicheImpression fiche;
    fiche.cheminZero = true;
    try {
        if (choix == 2) {
            const QString modele = ChoisitModele(
                QStringLiteral("Vous allez choisir un fichier .rtf ou .z01 qui vous servira de modèle"),
                QStringLiteral("*.rtf;*.z01"), QStringLiteral(".z01"), FicheImpression::LongueurChemin);
            if (modele.isEmpty())
                return;
            fiche = FicheImpression{-1, modele};
        } else if (choix == 3) {
            fiche = FicheImpression{-1, QString()};
        }
    } catch (const plat::Error& e) {
        ErreurImpression(e);
        return;
    }
    const auto issue = plat::writeUnder<GroupeImpression>(
        DossierDonnees, [&](const VerrouImpression& verrou) { EcritFicheImpression(verrou, 1, fiche); });
    if (issue.error)
        ErreurImpression(*issue.error);
}

QString EnteteImpressionEcran()
{
    const LibellesEcole l = LitParascol();
    return vb::Trim(l[1]) + QLatin1Char(' ') + vb::Trim(l[2]);
}
