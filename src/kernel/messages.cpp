/*
 * Puts errors and write outcomes before the user in message boxes, and ends the program. The error
 * boxes build on TexteErreur, so an error is worded alike wherever it appears. The DitEcriture
 * pair shows a box only when a write did not go through and returns whether it did, so callers
 * need no message of their own.
 */
#include "kernel/messages.h"
#include "platform/error.h"
#include "platform/process.h"
#include "platform/vb.h"
#include "ui/datacontrol.h"
#include "ui/dialogs.h"

QString TexteErreur(const plat::Error& e)
{
    // A file closed to this account, a medium that takes no writing, a full disk: the sentence
    // naming the file and what to do says more than the number.
    return ui::numberedText(e);
}

QString SansRecommencer(const QString& texte)
{
    // The ending with the comma is tried first because the shorter one matches it too: "Fermez-le,
    // puis recommencez." gives "Fermez-le.", where the other order would leave "Fermez-le,.".
    for (const QString& fin : {QStringLiteral(", puis recommencez."), QStringLiteral(" puis recommencez.")})
        if (texte.endsWith(fin))
            return texte.chopped(fin.size()) + u'.';
    // The same advice inside a closing parenthesis, which is put back after the full stop.
    for (const QString& fin : {QStringLiteral(", puis recommencez.)"), QStringLiteral(" puis recommencez.)")})
        if (texte.endsWith(fin))
            return texte.chopped(fin.size()) + QStringLiteral(".)");
    return texte;
}

void AfficheErreur(const plat::Error& e, int icone)
{
    ui::MsgBox(TexteErreur(e), icone, QStringLiteral("Perlinor"));
}

void ListeChangee()
{
    ui::MsgBox(QStringLiteral("La liste a changé depuis qu'elle est affichée : un autre programme a modifié ou "
                              "supprimé l'élément choisi. Rien n'a été modifié ; la liste est affichée à nouveau."),
               ui::vbExclamation, QStringLiteral("Liste modifiée"));
}

bool DitEcriture(const plat::Outcome<bool>& issue)
{
    // The error is tested first: result is dereferenced only when there is none.
    if (issue.error)
        AfficheErreur(*issue.error, ui::vbExclamation);
    else if (!*issue.result)
        ListeChangee();
    // With an error there may be no result to read, and that counts as not written.
    return issue.result.value_or(false);
}

// This write has no record that could have gone, so the absence of an error alone means success.
bool DitEcriture(const plat::Outcome<std::monostate>& issue)
{
    if (issue.error)
        AfficheErreur(*issue.error, ui::vbExclamation);
    return !issue.error;
}

void AfficheErreurFichier(const QString& fichier, const plat::Error& e, int icone, bool ecriture)
{
    ui::MsgBox(QStringLiteral("Le fichier ") + fichier
                   + (ecriture ? QStringLiteral(" n'a pas pu être écrit.\n") : QStringLiteral(" n'a pas pu être lu.\n"))
                   + TexteErreur(e),
               icone, QStringLiteral("Perlinor"));
}

void ErreurImpression(const plat::Error& e)
{
    // A file named with its cause (logicimp.ini emptied, closed…) is no printer's fault.
    ui::MsgBox(TexteErreur(e) + (e.namesFile() ? QString() : QStringLiteral(" Erreur Imprimante ou d'Impression...")),
               ui::vbExclamation,
               QStringLiteral("Perlinor - Impression"));
}

void DossierNonCree(const QString& dossier, const plat::Error& e)
{
    ui::MsgBox(QStringLiteral("Le répertoire ") + dossier + QStringLiteral(" n'a pas pu être créé.\n") + TexteErreur(e),
               ui::vbExclamation, QStringLiteral("Perlinor"));
}

void AnnulationApplication()
{
    ui::MsgBox(QStringLiteral("Annulation. Application terminée..."), ui::vbInformation,
               QStringLiteral("Perlinor"));
    TermineApplication();
}

void TermineApplication()
{
    plat::processes().end();
}
