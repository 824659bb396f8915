// The purchase orders of the articles to order, and the stock movements of a delivery.
#include "db/recordset.h"
#include "kernel/document.h"
#include "kernel/globals.h"
#include "kernel/messages.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/printhandoff.h"
#include "platform/vb.h"
#include "settings/fichelibelle.h"
#include "settings/parascol.h"
#include "supplies/boncommande.h"
#include "supplies/fournit.h"
#include "supplies/refus.h"
#include "supplies/tva.h"
#include "ui/controls.h"
#include "ui/datacontrol.h"
#include "ui/dialogs.h"
#include <QScopedValueRollback>

namespace {


// A null field reads as empty text, so callers can compare and join the result without testing for
// null.
QString texteDe(const db::Recordset& rs, const QString& champ)
{
    const QVariant v = rs.value(champ);
    return v.isNull() ? QString() : v.toString();
}

// A null field counts as 0, so an article whose quantity was never filled in is treated as having
// nothing to order.
long long nombreDe(const db::Recordset& rs, const QString& champ)
{
    const QVariant v = rs.value(champ);
    return v.isNull() ? 0 : v.toLongLong();
}

// The articles of the source with a quantity to order, as the orders read them.
QList<ArticleCommande> articlesACommander(db::Recordset& rs)
{
    QList<ArticleCommande> articles;
    // The list is built from the first row wherever the recordset stood. One already at its end,
    // as an empty table is, skips the move and gives an empty list.
    if (!rs.isEOF())
        rs.MoveFirst();
    while (!rs.isEOF()) {
        ArticleCommande a;
        a.nbCommande = nombreDe(rs, QStringLiteral("nb_commande"));
        // Null, zero and negative quantities are all left out. The rows kept stay in the order of
        // the source, so a source sorted by supplier gives a list grouped by supplier.
        if (a.nbCommande > 0) {
            a.fournisseur = texteDe(rs, QStringLiteral("Fournisseur"));
            const QVariant ref = rs.value(QStringLiteral("Réf_F"));
            // Null and empty references are treated alike: refF keeps its initial state and is set
            // only when there is text to put in it.
            if (!ref.isNull() && !ref.toString().isEmpty())
                a.refF = ref.toString();
            a.fourniture = texteDe(rs, QStringLiteral("fourniture"));
            a.prixHt = vb::Currency(nombreDe(rs, QStringLiteral("prix_ht")));
            a.codeTva = int(nombreDe(rs, QStringLiteral("Code_TVA")));
            articles << a;
        }
        rs.MoveNext();
    }
    return articles;
}

} // namespace

// Runs the order in three steps: the card's pending typing is written, the table is checked for
// something to order, then the user picks the format and BonCommande does the work. BonCommande
// makes neither of the first two checks itself.
void Fournit::PasserCommande()
{
    // The order walks the articles: what is typed on the one shown is written there first.
    if (!Data1->passes())
        return;
    // Nothing to order: said at once, before any question or document.
    try {
        // The check opens a recordset of its own, so the article shown on Data1 does not move. Its
        // condition matches the test in articlesACommander.
        auto rs = Data1->Database()->openRecordset(QStringLiteral("select * from fournit1 where nb_commande > 0"));
        const bool rien = rs->isEOF();
        rs->Close();
        if (rien) {
            ui::MsgBox(QStringLiteral("Il n'y a aucun article à commander."), ui::vbInformation,
                       QStringLiteral("Perlinor"));
            return;
        }
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
        return;
    }
    const int reponse = ui::MsgBox(QStringLiteral("  Si votre traitement de texte accepte le format "
                                                  "RTF (comme Works© pour Windows©, Word©, Ami Pro© "
                                                  "WordPro©, WorPad© de Windows 95©, cliquez sur OUI "
                                                  "afin de bénéficier des enrichissements de page, gras, italique "
                                                  "ou autres... WordPad© ne permet pas le saut de page.\n\n"
                                                  "  Sinon, comme pour Write©, choisissez NON, "
                                                  "Votre page sera imprimée en mode texte, sans enrichissements."),
                                   ui::vbInformation + ui::vbYesNo, QStringLiteral("Choix du type d'impression"));
    // Any answer other than Yes gives the plain text document.
    BonCommande(reponse == ui::vbYes);
}

// Borrows Data1 for a sorted read of the articles, writes the document, puts Data1 back on its
// table, and only then hands the document over.
void Fournit::BonCommande(bool rtf)
{
    if (!rtf)
        ui::MsgBox(QStringLiteral("Attention, si votre traitement de texte accepte les sauts de page,"
                                  " les différente factures seront imprimées par fournisseur, sur des "
                                  "pages différentes. Par contre, une fois dans le traitement de "
                                  "texte, sélectionnez tout et règlez les tabulations afin que les "
                                  "colonnes soient correctement alignées."),
                   ui::vbInformation, QStringLiteral("Notes concernant l'impression"));
    const QString document = FichierDocument(rtf ? QStringLiteral("~Liste.rtf") : QStringLiteral("~Liste.txt"));
    // Becomes true only once the writing has returned without an error, so a document that failed
    // part way is not handed over.
    bool ecrit = false;
    {
        // Declared before the walk, so it is undone after it: parcours_ is still true while the
        // walk ends, and returns to its former value when the block closes.
        const QScopedValueRollback<bool> enParcours(parcours_, true);
        const ui::DataControl::Walk marche(*Data1);
        try {
            // Sorting by supplier puts the articles of one supplier next to each other. It
            // replaces the source of the card's own control, which is why it is restored below.
            Data1->setRecordSource(QStringLiteral("Select * from fournit1 order by FOURNISSEUR ASC"));
            Data1->Refresh();
            // The articles are copied into a list here, so the writing that follows does not
            // depend on Data1's position.
            const QList<ArticleCommande> articles = articlesACommander(*Data1->Recordset());
            EnteteEcole ecole;
            const LibellesEcole libelles = LitParascol();
            for (int n = 1; n <= 6; ++n)
                ecole.lignes << libelles[n];
            ecole.mail = libelles[12];
            // Only the RTF order updates MailEcole; a text order leaves its earlier value.
            if (rtf)
                MailEcole = vb::Trim(ecole.mail);
            // Finds a supplier's address by reading Data2 again from its start at each call. Names
            // must be equal to the letter, case included, and the first match wins; with no match
            // the caller receives no address.
            const auto adresse = [this](const QString& nom) -> std::optional<AdresseFournisseur> {
                Data2->Refresh();
                db::Recordset* f = Data2->Recordset();
                while (f && !f->isEOF()) {
                    if (texteDe(*f, QStringLiteral("Fournisseur")) == nom)
                        return AdresseFournisseur{
                            nom, texteDe(*f, QStringLiteral("Adresse1")), texteDe(*f, QStringLiteral("Adresse2")),
                            texteDe(*f, QStringLiteral("Code_P")), texteDe(*f, QStringLiteral("Ville"))};
                    f->MoveNext();
                }
                return std::nullopt;
            };
            EcritBonsDeCommande(rtf ? FormatBon::Rtf : FormatBon::Texte, document, articles, adresse, ecole,
                                plat::Clock::today(), FichierTVA(DossierDonnees));
            ecrit = true;
        } catch (const plat::Error& e) {
            AfficheErreur(e, ui::vbExclamation);
        }
        // A separate try, so the card's source is restored even when the order above failed.
        try {
            Data1->setRecordSource(QStringLiteral("Fournit1"));
            Data1->Refresh();
        } catch (const plat::Error& e) {
            AfficheErreur(e, ui::vbExclamation);
        }
    }
    // Priced after the block has closed, because parcours_ holds pricing back during the walk.
    CalculePrixTTC();
    if (!ecrit)
        return;
    try {
        // The document is handed under the name the word processor is given for it.
        plat::handOffDocument(DossierDonnees,
                              FichierDocument(rtf ? QStringLiteral("~liste.rtf") : QStringLiteral("~liste.txt")));
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
    }
}

// Goes through the articles with a quantity on order and asks about each one. Yes sets the order
// to 0 and, when stocker is true, first adds it to the stock; No leaves the article untouched.
void Fournit::MouvementCommandes(bool stocker)
{
    // The walk over the articles shows none: what is typed on the one shown is written there first.
    if (!Data1->passes())
        return;
    // Both views stay disabled while the questions are asked. The early return comes before this,
    // and errors are caught below, so the lines that enable them again are reached.
    saisie->setEnabled(false);
    cadreListe->setEnabled(false);
    {
        const QScopedValueRollback<bool> enParcours(parcours_, true);
        const ui::DataControl::Walk marche(*Data1);
        try {
            Data1->Refresh();
            db::Recordset* rs = Data1->Recordset();
            while (rs && !rs->isEOF()) {
                const long long commande = nombreDe(*rs, QStringLiteral("nb_commande"));
                if (commande > 0) {
                    const QString question = (stocker ? QStringLiteral("Stocker et mettre à 0 la commande de ")
                                                      : QStringLiteral("Mettre à 0 la commande de "))
                        + QString::number(commande) + QLatin1Char(' ') + texteDe(*rs, QStringLiteral("fourniture"))
                        + QStringLiteral(" (Code interne :") + texteDe(*rs, QStringLiteral("référence"))
                        + QStringLiteral(")  ?");
                    if (ui::MsgBox(question, ui::vbYesNo + ui::vbQuestion,
                                   stocker ? QStringLiteral("Stockage des commandes")
                                           : QStringLiteral("Mise à 0 des commandes"))
                        == ui::vbYes) {
                        // The article read again must be the one asked about, its order the one
                        // the question gave: changed meanwhile by another program, it is asked
                        // about again as it now is.
                        try {
                            rs->Edit();
                            // With 12 in stock and 5 on order, nombre becomes 17 and nb_commande
                            // 0. Both go in the same Update, so a delivery is not counted while
                            // its order remains.
                            if (stocker)
                                rs->setValue(QStringLiteral("nombre"),
                                             nombreDe(*rs, QStringLiteral("nombre")) + commande);
                            rs->setValue(QStringLiteral("nb_commande"), 0);
                            rs->Update();
                        } catch (const plat::Error& e) {
                            // The article stays as it was; the walk goes on with the next.
                            if (rs->editMode() != db::EditMode::None)
                                rs->CancelUpdate();
                            AfficheErreur(e, ui::vbExclamation);
                            // Skipping MoveNext keeps the walk on this article, whose new quantity
                            // is read at the next turn; if it is now 0, no question is asked.
                            // After other refusals the walk moves on.
                            if (db::rowRefusal(e) == db::RowRefusal::Changed)
                                continue;
                        }
                    }
                }
                rs->MoveNext();
            }
            // The loop ends past the last row, so the articles are read again before the card is
            // used.
            Data1->Refresh();
        } catch (const plat::Error& e) {
            AfficheErreur(e, ui::vbExclamation);
        }
    }
    CalculePrixTTC();
    saisie->setEnabled(true);
    cadreListe->setEnabled(true);
}
