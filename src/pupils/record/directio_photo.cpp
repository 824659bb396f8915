// The pupil's photo: the file associated with the pupil (eleves.photo) and the frame that
// shows it at the picture's proportions.
#include "db/recordset.h"
#include "kernel/globals.h"
#include "kernel/messages.h"
#include "platform/drivemap.h"
#include "platform/error.h"
#include "platform/etatfichier.h"
#include "platform/textfile.h"
#include "platform/files.h"
#include "platform/vb.h"
#include "pupils/record/ajouteleve.h"
#include "pupils/record/directio.h"
#include "ui/controls.h"
#include "ui/datacontrol.h"
#include "ui/dialogs.h"
#include "ui/twips.h"
#include <QFileInfo>
#include <QBuffer>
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

// The photo's name as the one rule of readings sees it. A link is followed first: a photo is
// only read, and the school's pictures may stand anywhere.
QString CheminSuivi(const QString& chemin)
{
    const QString suivi = QFileInfo(plat::DriveMap::instance().resolve(chemin)).canonicalFilePath();
    if (suivi.isEmpty())
        return chemin; // a link to nothing is named as such
    const QString windows = plat::DriveMap::instance().toWindows(suivi);
    return windows.isEmpty() ? chemin : windows; // out of every drive: the rule names the link
}

// The picture of a file, whatever resolution it declares. A file closed to this account, a
// folder or a FIFO is named with its cause (plat::readableFile); 481 only for a readable file
// that holds no picture.
QImage LitImage(const QString& chemin)
{
    const plat::ReadPath lu = plat::toRead(CheminSuivi(chemin));
    if (!lu.readable())
        throw plat::Error(plat::FileNotFound);
    // The bytes the gate let through, not the name again.
    QByteArray octets = plat::readAll(lu);
    QBuffer tampon(&octets);
    QImageReader lecteur(&tampon);
    lecteur.setAutoTransform(false);
    const QImage image = lecteur.read();
    if (image.isNull())
        throw plat::Error(plat::InvalidPicture);
    return image;
}

// Something stands at the photo's name: only an absent file asks for another.
bool FichierPresent(const QString& chemin)
{
    try {
        return !chemin.isEmpty() && plat::fileState(CheminSuivi(chemin)) != plat::FileState::Absent;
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
