/*
 * Merges a template with a pupil's or the school's values and hands the result to the word
 * processor. FusionImprime loads the variable records, passes each template line through
 * FusionLigne and completes the document before handing it over. A code is a bar and three digits:
 * it stands for a record of the variables or for a question put to the user. The answers are kept
 * in the global ChampsSaisis, which FusionImprime empties at the start of each document.
 */
#include "kernel/fusion.h"
#include "kernel/document.h"
#include "kernel/globals.h"
#include "platform/encoding.h"
#include "platform/error.h"
#include "platform/etatfichier.h"
#include "platform/files.h"
#include "platform/printhandoff.h"
#include "platform/textfile.h"
#include "platform/vb.h"
#include "ui/dialogs.h"

FicheVariable FicheVariable::read(const QByteArray& rec)
{
    // The text ends at the first zero byte, so a record of zeros reads as empty.
    const qsizetype zero = rec.indexOf('\0');
    return {plat::fromAnsi(zero < 0 ? rec : rec.left(zero))};
}

QByteArray FicheVariable::write() const
{
    // Cut after the conversion, so that Length counts bytes and the padding size cannot be
    // negative.
    QByteArray b = plat::toAnsi(texte).left(Length);
    return b + QByteArray(Length - b.size(), ' ');
}

// Written, then read back by the merge: a name of this run's own, so that two programs merging at
// once never read each other's pupil.
QString FichierVariables()
{
    return FichierDocument(QStringLiteral("VariImp.ini"));
}

namespace {

// Whether code n takes a record of VariImp.ini in this mode.
bool codeEnregistre(int n, bool modeEleve)
{
    // Codes 70 to 81 serve both modes; the others need the pupil mode. In mode "2", |075 is filled
    // and |005 gives nothing.
    if (n >= 70 && n <= 81)
        return true;
    if (!modeEleve)
        return false;
    return (n >= 1 && n <= 56 && n != 32 && n != 36) || n == 90;
}

QString variable(const QByteArray& variables, int n)
{
    // Record n starts at (n - 1) times Length; a code beyond the end of the data gives an empty
    // text.
    const qsizetype debut = qsizetype(n - 1) * FicheVariable::Length;
    if (debut >= variables.size())
        return {};
    return FicheVariable::read(variables.mid(debut, FicheVariable::Length)).texte;
}

// An asked code's answer, asked once per document; an empty answer is asked again next time.
QString champSaisi(const QString& code)
{
    // The last digit of the code picks the slot, 900 to 909 giving 0 to 9. The reference lets the
    // answer stay in the global for the next line that uses the same code.
    QString& reponse = ChampsSaisis[size_t(code.at(2).digitValue())];
    if (reponse.isEmpty())
        reponse
            = ui::InputBox(QStringLiteral("Entrez le contenu du champ |") + code, QStringLiteral("Champ à remplir"));
    return reponse;
}

} // namespace

QString FusionLigne(const QString& ligne, const QString& mode, const QByteArray& variables)
{
    const QString m = vb::Trim(mode);
    if (m != QLatin1String("1") && m != QLatin1String("2"))
        return {};
    const bool modeEleve = m == QLatin1String("1");
    QString r;
    r.reserve(ligne.size());
    for (qsizetype i = 0; i < ligne.size(); ++i) {
        if (ligne.at(i) != u'|') {
            r += ligne.at(i);
            continue;
        }
        const QString code = ligne.mid(i + 1, 3);
        // The bar and up to three characters after it are consumed whether or not they form a
        // code: "|001." leaves the value and ".", and "|ab1x" leaves only "x". A bar near the end
        // of the line takes what is left with it.
        i += code.size();
        bool chiffres = code.size() == 3;
        for (const QChar c : code)
            chiffres = chiffres && c >= u'0' && c <= u'9';
        if (!chiffres)
            continue;
        const int n = code.toInt();
        // Only the inserted values are escaped; the template's own text is RTF already and is
        // copied as it stands. A code that has no meaning in this mode is dropped without a trace.
        if (codeEnregistre(n, modeEleve))
            r += DocumentRtf::valeur(vb::Trim(variable(variables, n)));
        else if (modeEleve && n >= 900 && n <= 909)
            r += DocumentRtf::valeur(vb::Trim(champSaisi(code)));
    }
    return r;
}

void FusionImprime(const QString& mode, const QString& modele)
{
    // Answers given for the previous document must not fill this one.
    for (QString& c : ChampsSaisis)
        c.clear();
    plat::TextReader gabarit(plat::toRead(modele));
    QByteArray variables;
    if (mode == QLatin1String("1") || mode == QLatin1String("2")) {
        // Without the variables file the merge still runs, and its record codes come out empty.
        if (plat::readableFile(FichierVariables()))
            variables = plat::readAll(plat::toRead(FichierVariables()));
    }
    const QString sortie = FichierDocument(QStringLiteral("~texte.rtf"));
    DocumentTexte doc(sortie);
    while (!gabarit.atEnd()) {
        const QString ligne = gabarit.readLine();
        if (mode == QLatin1String("1") || mode == QLatin1String("2"))
            doc.ligne(FusionLigne(ligne, mode, variables));
    }
    // The document takes its name here, before the hand-off, so the word processor opens it
    // complete. If the print settings are then missing, the merged document stays on disk.
    doc.termine();
    // The merge has no word processor of its own: without logicimp.ini nothing is started.
    if (!plat::readableFile(DossierDonnees + plat::PrintProgramFile))
        throw plat::Error(plat::FileNotFound,
                          QStringLiteral("logicimp.ini introuvable : choisissez le logiciel "
                                         "d'impression dans les Paramètres"));
    plat::HandOffOptions options;
    options.useDefault = false;
    options.requireKeysLine = true;
    plat::handOffDocument(DossierDonnees, sortie, options);
}
