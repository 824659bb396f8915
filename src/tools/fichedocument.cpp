/*
 * Reads and writes the list of outside documents as fixed 628-byte records, and starts the program
 * a record names. Adding and deleting go through a VerrouDocuments lock, while reading needs only
 * the file's path. A row the user picked is not trusted as a record number: documentAffiche turns
 * the row, as it was shown, into a Choisi, which is searched for again in the file as it now
 * stands. Rows count from 0 and records from 1, so the two meet with a shift of one.
 */
#include "tools/fichedocument.h"
#include "kernel/globals.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/recordfile.h"
#include "platform/textfile.h"
#include "platform/vb.h"
#include "settings/listesfichiers.h"

FicheDocument FicheDocument::read(const QByteArray& rec)
{
    // The reader moves along the record, so the three calls must keep the order and widths of
    // write: 120 + 254 + 254 = 628 bytes, the value of Length.
    plat::FieldReader r(rec);
    FicheDocument f;
    f.Nom = r.text(LongueurNom, false);
    f.Document = r.text(LongueurChemin, false);
    f.Logiciel = r.text(LongueurChemin, false);
    return f;
}

QByteArray FicheDocument::write() const
{
    plat::FieldWriter w;
    w.text(Nom, LongueurNom).text(Document, LongueurChemin).text(Logiciel, LongueurChemin);
    return w.data();
}

QString FichierDocuments()
{
    return DossierDonnees + QStringLiteral("Document.ini");
}

QList<QByteArray> EnregistrementsDocuments(const QString& fichier)
{
    plat::RecordReader f(plat::toRead(fichier), FicheDocument::Length);
    QList<QByteArray> enregistrements;
    // Records are numbered from 1 but the list from 0, so record n ends up at index n - 1.
    for (int n = 1; n <= f.count(); ++n)
        enregistrements << f.read(n);
    f.close();
    return enregistrements;
}

QStringList NomsDocuments(const QString& fichier)
{
    QStringList noms;
    for (const QByteArray& rec : EnregistrementsDocuments(fichier))
        noms << FicheDocument::read(rec).Nom;
    return noms;
}

FicheDocument LitDocument(const QString& fichier, int n)
{
    plat::RecordReader f(plat::toRead(fichier), FicheDocument::Length);
    const FicheDocument fiche = FicheDocument::read(f.read(n));
    f.close();
    return fiche;
}

void AjouteDocument(const VerrouDocuments& verrou, const FicheDocument& fiche)
{
    AjouteEnregistrement(verrou, "Document.ini", FicheDocument::Length, fiche.write());
}

namespace {

// Indexes affiches with no check of its own: both callers test the range of entree first. The
// trimmed name goes along with the stored bytes.
Choisi documentAffiche(const QList<QByteArray>& affiches, int entree)
{
    return EnregistrementAffiche(Liste::Documents, affiches, entree, FicheDocument::read(affiches[entree]).Nom.trimmed());
}

} // namespace

std::optional<FicheDocument> DocumentChoisi(const QString& fichier, const QList<QByteArray>& affiches, int entree)
{
    if (entree < 0 || entree >= affiches.size())
        return std::nullopt;
    // The file is read anew, since another writer may have moved the record since the list was
    // shown. RetrouveChoisis deals in numbers from 1, hence k - 1 going in and - 1 coming out: a
    // record found as number 3 is lus[2].
    const QList<QByteArray> lus = EnregistrementsDocuments(fichier);
    const QList<int> n =
        RetrouveChoisis(int(lus.size()), [&lus](int k) { return lus[k - 1]; }, {documentAffiche(affiches, entree)});
    if (n.isEmpty())
        return std::nullopt;
    return FicheDocument::read(lus[n.first() - 1]);
}

bool SupprimeDocuments(const VerrouDocuments& verrou, const QList<QByteArray>& affiches, const QList<int>& entrees)
{
    // Rows outside the shown list are passed over without a word. The others are all handed over
    // in one call, so no deletion shifts the numbering under the next one.
    QList<Choisi> choisis;
    for (const int entree : entrees)
        if (entree >= 0 && entree < affiches.size())
            choisis.append(documentAffiche(affiches, entree));
    // The kept records replace the file in one rename: a leftover of an older deletion can
    // bring nothing back.
    if (!RetireChoisis(verrou, "Document.ini", FicheDocument::Length, choisis))
        return false;
    // The leftover of earlier versions' deletions, beside the list and under its lock.
    const plat::WritePath ancien = verrou.copyOf("Document.ini", "tmp");
    try {
        if (plat::fileExists(ancien))
            plat::kill(ancien);
    } catch (const plat::Error&) {
        // the list is already right; the leftover is never read
    }
    return true;
}

void OuvreDocument(const FicheDocument& fiche)
{
    // A blank path must give no argument at all: a list holding one empty string would still pass
    // an empty argument to the program.
    const QString document = vb::Trim(fiche.Document);
    plat::processes().start(vb::Trim(fiche.Logiciel), document.isEmpty() ? QStringList() : QStringList{document},
                            plat::WindowStyle::Maximized);
}

QString TexteLogicielNonLance(int numero, const QString& description)
{
    return QStringLiteral("Erreur n° ") + QString::number(numero) + QStringLiteral(" (") + description
        + QStringLiteral(") Logiciel Externe Non trouvé\nRefaites son paramétrage");
}
