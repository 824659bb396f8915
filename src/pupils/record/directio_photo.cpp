// The pupil's photo: the file associated with the pupil (eleves.photo) and the frame that
// shows it at the picture's proportions.
#include "db/recordset.h"
#include "kernel/globals.h"
#include "kernel/messages.h"
#include "platform/drivemap.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/vb.h"
#include "pupils/record/ajouteleve.h"
#include "pupils/record/directio.h"
#include "ui/controls.h"
#include "ui/datacontrol.h"
#include "ui/dialogs.h"
#include "ui/twips.h"
#include <QImageReader>
#include <QLabel>
#include <QPixmap>

namespace {

constexpr int PasDeLigne = 3021;
constexpr int TwipsParPixel = 15;

ui::FileDialogRequest DialogueFichierPhoto(const QString& filtre)
{
    ui::FileDialogRequest r;
    r.title = QStringLiteral("Recherche de fichier Photo");
    r.filter = filtre;
    r.fileName = filtre;
    r.initDir = DossierDonnees;
    return r;
}

// The picture of a file, whatever resolution it declares; 481 when it is no readable picture.
QImage LitImage(const QString& chemin)
{
    QImageReader lecteur(plat::DriveMap::instance().resolve(chemin));
    lecteur.setAutoTransform(false);
    const QImage image = lecteur.read();
    if (image.isNull())
        throw plat::Error(plat::InvalidPicture);
    return image;
}

bool FichierPresent(const QString& chemin)
{
    try {
        return !chemin.isEmpty() && plat::fileExists(chemin);
    } catch (const plat::Error&) {
        return false; // a drive that does not exist names no file
    }
}

} // namespace

void directio::FicPhoto_Click()
{
    if (ui::MsgBox(QStringLiteral("Voulez-vous vraiment associer un nouveau fichier image ?"),
                   ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2, QStringLiteral("Fichier Photo"))
        != ui::vbYes)
        return;
    const QString chemin = ui::FileOpenDialog(DialogueFichierPhoto(profil_.filtrePhoto));
    if (chemin.isEmpty())
        return; // a cancelled dialog changes nothing
    db::Recordset* rs = Data1->Recordset();
    if (!rs || rs->isEOF() || rs->isBOF()) {
        ui::MsgBox(QStringLiteral("Erreur n°") + vb::Str(PasDeLigne) + QStringLiteral(" (") + plat::errorText(PasDeLigne)
                       + QStringLiteral(") ") + QStringLiteral("Il n'y a pas d'élève..."),
                   ui::vbExclamation, QStringLiteral("Perlinor"));
        return;
    }
    essaie([&] { ecritPhoto(chemin); });
}

void directio::ecritPhoto(const QString& chemin)
{
    db::Recordset* rs = Data1->Recordset();
    rs->Edit();
    rs->setValue(QStringLiteral("photo"), chemin);
    rs->Update();
}

void directio::Photo_Click()
{
    if (cadrephoto->isVisible()) {
        cadrephoto->hide();
        return;
    }
    try {
        db::Recordset* rs = Data1->Recordset();
        if (!rs || rs->isEOF() || rs->isBOF())
            throw plat::Error(PasDeLigne);
        const QString chemin = vb::Trim(rs->value(QStringLiteral("photo")).toString());
        if (FichierPresent(chemin)) {
            chargePhoto(chemin);
            cadrephoto->show();
            return;
        }
        if (ui::MsgBox(QStringLiteral("Il n'y a pas de fichier photo associé\nVoulez-vous en associer un ?"),
                       ui::vbYesNo + ui::vbQuestion, QStringLiteral("Fichier Photo"))
            != ui::vbYes)
            return;
        const QString choisi = ui::FileOpenDialog(DialogueFichierPhoto(profil_.filtrePhoto));
        if (choisi.isEmpty())
            return;
        ecritPhoto(choisi);
        // Sized for the picture, shown by the next click.
        chargePhoto(choisi);
    } catch (const plat::Error& e) {
        cadrephoto->hide();
        ui::MsgBox(TexteErreur(e), ui::vbQuestion + ui::vbOKOnly);
    }
}

void directio::chargePhoto(const QString& chemin)
{
    const QImage image = LitImage(chemin);
    Picture1->setPixmap(QPixmap::fromImage(image));
    const int hauteur = HauteurCadrePhoto(image.width() * TwipsParPixel, image.height() * TwipsParPixel,
                                          ui::width(cadrephoto));
    ui::resize(cadrephoto, ui::width(cadrephoto), hauteur);
    ui::place(Cphoto, 60, 60, 1365, hauteur - 120);
    Cphoto->setPixmap(QPixmap::fromImage(image));
}
