/*
 * Turns a recordset of pupils into one RTF or text document, and holds the question and the
 * clean-up that go with it. EcritFiches walks the records and passes each one kept to the writer
 * in `ecrivains` for the chosen form. A single LectureFiche serves the whole run, since it reads
 * whatever record the recordset stands on. The two functions at the end write a single pupil
 * already at hand.
 */
#include "pupils/printing/impressionfiches.h"
#include "db/recordset.h"
#include "kernel/document.h"
#include "kernel/globals.h"
#include "platform/files.h"
#include "platform/rundocuments.h"
#include "ui/dialogs.h"

namespace {

QString fichierRtf()
{
    return FichierDocument(QStringLiteral("~Liste.rtf"));
}

QString fichierTexte()
{
    return FichierDocument(QStringLiteral("~Liste.txt"));
}

} // namespace

FormeImpression DemandeFormeImpression()
{
    const QString texte = QStringLiteral("  Si votre traitement de texte accepte le format ")
        + QStringLiteral("RTF (comme Works© pour Windows©, Word©, Ami Pro© ")
        + QStringLiteral("WordPro©, WorPad© de Windows 95©, cliquez sur OUI ")
        + QStringLiteral("afin de bénéficier des enrichissements de page, gras, italique ")
        + QStringLiteral("ou autres... WordPad© ne permet pas le saut de page.") + QStringLiteral("\n\n")
        + QStringLiteral("  Sinon, comme pour Write©, choisissez NON, ")
        + QStringLiteral("Votre page sera imprimée en mode texte, sans enrichissements.");
    // The box has no Cancel button; whatever is not Yes counts as text.
    return ui::MsgBox(texte, ui::vbYesNo | ui::vbInformation, QStringLiteral("Choix du type d'impression")) == ui::vbYes
        ? FormeImpression::Rtf
        : FormeImpression::Texte;
}

void MessageSelectionVide()
{
    ui::MsgBox(QStringLiteral("Aucune fiche n'est sélectionnée : il n'y a rien à imprimer."), ui::vbInformation,
               QStringLiteral("Perlinor - Impression"));
}

// An error on the text document stops the loop, and the RTF one then stays.
void EffaceSortiesImpression()
{
    for (const QString& nom : {QStringLiteral("~liste.txt"), QStringLiteral("~liste.rtf")})
        if (plat::fileExists(FichierDocument(nom)))
            plat::kill(plat::runDocumentFile(FichierDocument(nom)));
}

QString EcritFiches(db::Recordset& rs, FormeImpression forme, const Coches* coches, const EcrivainsFiche& ecrivains)
{
    const LibellesFiche ecole = LibellesFiche::lis();
    const LectureFiche eleve(rs);
    // `doc` owns the document in both forms. `rtf` points to the same object, or is null for text,
    // and so also tells the form further down.
    std::unique_ptr<DocumentTexte> doc;
    DocumentRtf* rtf = nullptr;
    if (forme == FormeImpression::Rtf) {
        auto d = std::make_unique<DocumentRtf>(fichierRtf());
        rtf = d.get();
        doc = std::move(d);
    } else {
        doc = std::make_unique<DocumentTexte>(fichierTexte());
    }
    bool premiere = true;
    if (!(rs.isEOF() && rs.isBOF())) {
        rs.MoveFirst();
        // k counts records, not printed sheets, so it moves on for skipped pupils too. With the
        // ticks {yes, no, yes} and four records, the first and third are printed.
        for (size_t k = 0; !rs.isEOF(); ++k, rs.MoveNext()) {
            if (coches && !(k < coches->size() && (*coches)[k]))
                continue;
            if (rtf) {
                // Goes by sheets printed: if the third record is the first one ticked, no empty
                // page comes before it.
                if (!premiere)
                    rtf->saut();
                ecrivains.rtf(*rtf, eleve, ecole);
            } else {
                ecrivains.texte(*doc, eleve, ecole);
            }
            premiere = false;
        }
    }
    doc->termine();
    return rtf ? QStringLiteral("~liste.rtf") : QStringLiteral("~liste.txt");
}

void EditeFicheRtfSeule(const LectureFiche& eleve, const EcrivainsFiche& ecrivains)
{
    DocumentRtf doc(fichierRtf());
    ecrivains.rtf(doc, eleve, LibellesFiche::lis());
    doc.termine();
}

void AjouteFicheTexte(const LectureFiche& eleve, const EcrivainsFiche& ecrivains)
{
    // Opened to add: sheets already in the file stay ahead of this one unless
    // EffaceSortiesImpression has run before.
    DocumentTexte doc(fichierTexte(), DocumentTexte::Ouverture::Ajoute);
    ecrivains.texte(doc, eleve, LibellesFiche::lis());
    doc.termine();
}
