/*
 * Keeps the print mode in fixed records of two bytes for the choice and fifty for the template's
 * path. Reading takes no lock, whereas writing a record demands the caller's lock as an argument
 * and goes to the file that lock names. CreeImpressionIni takes the lock itself.
 */
#include "kernel/ficheimpression.h"
#include "kernel/globals.h"
#include "platform/etatfichier.h"
#include "platform/files.h"
#include "platform/recordfile.h"
#include "platform/textfile.h"

FicheImpression FicheImpression::read(const QByteArray& rec)
{
    plat::FieldReader r(rec);
    FicheImpression f;
    f.AvecModele = r.int16();
    f.FichierModele = r.text(LongueurChemin, false);
    return f;
}

QByteArray FicheImpression::write() const
{
    plat::FieldWriter w;
    w.int16(AvecModele);
    // read never sets cheminZero, so a record read and written again keeps the path as text unless
    // the caller sets it.
    if (cheminZero)
        w.bytes(QByteArray(LongueurChemin, '\0'));
    else
        w.text(FichierModele, LongueurChemin);
    return w.data();
}

QString FichierImpression()
{
    return DossierDonnees + QStringLiteral("impression.ini");
}

FicheImpression LitFicheImpression(int n)
{
    plat::RecordReader f(plat::toRead(FichierImpression()), FicheImpression::Length);
    const FicheImpression fiche = FicheImpression::read(f.read(n));
    f.close();
    return fiche;
}

void EcritFicheImpression(const VerrouImpression& verrou, int n, const FicheImpression& fiche)
{
    plat::RecordFile f(verrou.file(), FicheImpression::Length);
    f.write(n, fiche.write());
    f.close();
}

void CreeImpressionIni()
{
    const QString chemin = FichierImpression();
    // Made only where nothing stands: anything else at its name is named by the gate.
    if (plat::readableFile(chemin))
        return;
    const VerrouImpression verrou(DossierDonnees);
    // Tested again under the lock, because another program may have made the file between the
    // first test and the lock; writing then would erase its choice.
    if (plat::readableFile(verrou.file()))
        return;
    QByteArray fiches;
    for (int i = 0; i < FicheImpression::NombreFiches; ++i)
        fiches += FicheImpression{}.write();
    plat::writeFileAtomically(verrou.file(), fiches);
}
