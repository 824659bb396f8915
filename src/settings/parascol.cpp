/*
 * Reads and writes the school's labels, kept as fixed-length records in parascol.ini, and copies
 * some of them as text into LIBEL.INI. The readers first call CreeParascol, so that a first start
 * finds a file with its full set of records. Writers need a VerrouLibelles, which also gives them
 * the paths. Records count from 1: 8 to 11 hold the free field captions and 13 the RNE code, whose
 * form is checked separately.
 */
#include "settings/parascol.h"
#include "kernel/globals.h"
#include "platform/etatfichier.h"
#include "platform/files.h"
#include "platform/recordfile.h"
#include "platform/textfile.h"
#include "platform/vb.h"
#include "settings/fichelibelle.h"
#include "ui/dialogs.h"

QString FichierParascol()
{
    return DossierDonnees + QStringLiteral("parascol.ini");
}

namespace {

// Keeps the final backslash: "C:\Ecole\parascol.ini" gives "C:\Ecole\". Without a backslash
// lastIndexOf gives -1, and the result is empty.
QString dossierDe(const QString& fichier)
{
    return fichier.left(fichier.lastIndexOf(u'\\') + 1);
}

} // namespace

// True only when this call wrote the file; an existing one is left untouched.
bool CreeParascol(const QString& fichier)
{
    // Made only where nothing stands: anything else at its name is named by the gate.
    if (plat::readableFile(fichier))
        return false;
    // Two programs at their first start: the second finds the first's file and keeps it.
    const VerrouLibelles verrou(dossierDe(fichier));
    const plat::WritePath parascol = verrou.file("parascol.ini");
    if (plat::readableFile(parascol))
        return false;
    QByteArray contenu;
    // The free field records 8 to 11 start as zero bytes, the others as an empty label. Both kinds
    // have the same length, which keeps record n at (n - 1) * Length.
    for (int n = 1; n <= NombreLibelles; ++n)
        contenu += n >= 8 && n <= 11 ? QByteArray(FicheLibelle::Length, '\0') : FicheLibelle{}.write();
    plat::writeFileAtomically(parascol, contenu);
    return true;
}

// Merges the changes into the file as it stands under the lock, so labels left out of changes
// survive. parascol.ini is written first and LIBEL.INI second; the error texts below depend on
// that order.
void EcritLibelles(const VerrouLibelles& verrou, const LibellesChanges& changes)
{
    const plat::WritePath fichier = verrou.file("parascol.ini");
    const plat::ReadPath lu = plat::toRead(fichier);
    const QByteArray avant = lu.readable() ? plat::readAll(lu) : QByteArray();
    std::array<QString, 14> apres;
    QByteArray contenu;
    for (int n = 1; n <= NombreLibelles; ++n) {
        // mid past the end gives a short or empty array, so a missing file or a cut record shows
        // up as a size below Length. Such a record is rebuilt, empty if it has no change; a
        // complete unchanged one keeps its exact bytes.
        const QByteArray stocke = avant.mid(qsizetype(n - 1) * FicheLibelle::Length, FicheLibelle::Length);
        const QByteArray rec = changes[size_t(n)] || stocke.size() < FicheLibelle::Length
            ? FicheLibelle{changes[size_t(n)].value_or(QString())}.write()
            : stocke;
        apres[size_t(n)] = FicheLibelle::read(rec).texte;
        contenu += rec;
    }
    // Whatever follows the last label record is carried over as it was.
    contenu += avant.mid(NombreLibelles * FicheLibelle::Length);
    const plat::WritePath libel = verrou.file("LIBEL.INI");
    // Its failure says the file kept as it was: nothing of the save went anywhere.
    plat::writeFileAtomically(fichier, contenu);

    // Rewritten whole in its place: a failed write leaves the old one, never none. parascol.ini
    // holds the new labels by then, which the words say.
    const QString ligne1 = vb::Trim(changes[1].value_or(apres[1])) + QLatin1Char(' ')
        + vb::Trim(changes[2].value_or(apres[2]));
    try {
        // "ECOLE" and "DU PARC" give the first line "ECOLE DU PARC". The second is label 12, as
        // given if changed, otherwise without its trailing blanks.
        plat::writeLines(libel, {ligne1, changes[12] ? *changes[12] : vb::RTrim(apres[12])});
    } catch (const plat::Error& e) {
        throw plat::Error::aboutFile(
            e.number(), QStringLiteral("Les libellés de l'école ont été enregistrés dans ") + fichier.windows()
                + QStringLiteral(", qui les contient maintenant (en-tête « ") + vb::Trim(ligne1)
                + QStringLiteral(" »). ") + e.description() + u' ' + libel.windows()
                + QStringLiteral(" n'a donc pas reçu ces libellés : enregistrez-les de nouveau une fois la cause "
                                 "réglée."));
    }
    // Then it takes the spelling LIBEL.INI, as a new one would.
    try {
        plat::rename(libel, libel);
    } catch (const plat::Error& e) {
        throw plat::Error::aboutFile(
            e.number(), QStringLiteral("Les libellés de l'école ont été enregistrés dans ") + fichier.windows()
                + QStringLiteral(" et dans ") + libel.windows()
                + QStringLiteral(", mais ce dernier n'a pas pu prendre son nom en majuscules : ") + e.description());
    }
}

// Replaces record 13 alone; the other labels and LIBEL.INI are not touched.
void EcritCodeRne(const VerrouLibelles& verrou, const QString& code)
{
    plat::RecordFile f(verrou.file("parascol.ini"), FicheLibelle::Length);
    f.write(13, FicheLibelle{code}.write());
    f.close();
}

LibellesEcole LitParascol()
{
    const QString fichier = FichierParascol();
    CreeParascol(fichier);
    plat::RecordReader f(plat::toRead(fichier), FicheLibelle::Length);
    LibellesEcole l;
    for (int n = 1; n <= NombreLibelles; ++n)
        l[size_t(n)] = FicheLibelle::read(f.read(n)).texte;
    f.close();
    return l;
}

// Caption i is record 8 + i, and its default counts from 1: an empty record 10 gives "Divers 3".
// blancsVides extends this to labels made only of blanks.
std::array<QString, 4> LegendesDivers(const QString& fichier, bool blancsVides)
{
    CreeParascol(fichier);
    plat::RecordReader f(plat::toRead(fichier), FicheLibelle::Length);
    std::array<QString, 4> legendes;
    for (int i = 0; i < 4; ++i) {
        legendes[size_t(i)] = FicheLibelle::read(f.read(8 + i)).texte;
        if (legendes[size_t(i)].isEmpty() || (blancsVides && vb::Trim(legendes[size_t(i)]).isEmpty()))
            legendes[size_t(i)] = QStringLiteral("Divers %1").arg(i + 1);
    }
    return legendes;
}

// "0 123 4567 A" passes. The length is tested first because at() needs a valid index; characters
// after the twelfth are not looked at, so trailing blanks do no harm.
bool CodeRneValide(const QString& code)
{
    if (code.size() < 12)
        return false;
    for (int i : {0, 2, 3, 4, 6, 7, 8, 9}) {
        if (code.at(i) < QLatin1Char('0') || code.at(i) > QLatin1Char('9'))
            return false;
    }
    for (int i : {1, 5, 10}) {
        if (code.at(i) != QLatin1Char(' '))
            return false;
    }
    return code.at(11) >= QLatin1Char('A') && code.at(11) <= QLatin1Char('Z');
}

// A valid code returns at once without calling recoit. Otherwise recoit gets each answer, even a
// wrong one, and an empty answer asks again: the loop ends only on a valid code.
QString RedemandeCodeRne(QString code, const std::function<void(const QString&)>& recoit)
{
    while (!CodeRneValide(code)) {
        code = ui::InputBox(QStringLiteral("Votre code RNE est incorrect. Il est formé d'1 chiffre, 1 espace, 3 chiffres, "
                                           "1 espace, 4 chiffres, 1 espace, 1 lettre majuscule. Veuillez le saisir à "
                                           "nouveau."),
                            {}, {}, {FicheLibelle::Length});
        recoit(code);
    }
    return code;
}

TitresDivers LitTitresDivers()
{
    const QString chemin = FichierParascol();
    CreeParascol(chemin);
    plat::RecordReader f(plat::toRead(chemin), FicheLibelle::Length);
    TitresDivers t;
    for (int i = 0; i < 4; ++i) {
        t[size_t(i)] = FicheLibelle::read(f.read(8 + i)).texte;
        // An empty label is also empty once trimmed, so this one test covers both, as
        // LegendesDivers does with blancsVides set.
        if (vb::Trim(t[size_t(i)]).isEmpty())
            t[size_t(i)] = QStringLiteral("Divers %1").arg(i + 1);
    }
    return t;
}
