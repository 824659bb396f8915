/*
 * Hands a document of the data folder to the word processor. LanceDocument lets errors rise to its
 * caller, while LanceTraitementTexte turns a plat::Error into a message box.
 */
#include "pupils/printing/lancedocument.h"
#include "kernel/document.h"
#include "kernel/globals.h"
#include "platform/error.h"
#include "pupils/selection/listeeleves.h"
#include "ui/dialogs.h"

void LanceDocument(const QString& nom, const plat::HandOffOptions& options)
{
    plat::handOffDocument(DossierDonnees, FichierDocument(nom), options);
}

void LanceTraitementTexte()
{
    try {
        plat::HandOffOptions options;
        // Makes a missing keys line an error, which ends in the box below.
        options.requireKeysLine = true;
        plat::handOffDocument(DossierDonnees, FichierListe(), options);
    } catch (const plat::Error&) {
        // The word processor could not be reached: the box below says what to do.
        ui::MsgBox(QStringLiteral("retournez à l'application vous permettant d'imprimer -comme WRITE - (Alt+Echap "
                                  "plusieurs fois) et fermez-le (Alt+F4) pour pouvoir continuer."),
                   ui::vbExclamation, QStringLiteral("Perlinor - Elèves"));
    }
}
