/*
 * Turns what the user types into an exact amount in euros and writes amounts back as text. The
 * readers share one conversion, which shows the message itself and gives nothing, so a caller only
 * has to ask again. Francs go through the same reading before they are converted.
 */
#include "accounts/montant.h"
#include "kernel/procgen2.h"
#include "kernel/saisiereprise.h"
#include "platform/error.h"
#include "ui/dialogs.h"

namespace {

// texte is what gets parsed, reponse what was typed: the empty test and the message use reponse,
// so a cleaned text is never shown to the user.
std::optional<vb::Currency> convertit(const QString& texte, const QString& reponse)
{
    if (reponse.isEmpty())
        return vb::Currency(0);
    try {
        return vb::Currency(vb::CCur(texte));
    } catch (const plat::Error&) {
        // Not a number: said in the box below, and the amount is asked again.
        ui::MsgBox(QStringLiteral("Ce montant n'est pas un nombre : ") + reponse, ui::vbExclamation,
                   QStringLiteral("Montant non valide"));
        return std::nullopt;
    }
}

} // namespace

QString TexteMontant(vb::Currency euros)
{
    return vb::Format(euros, QStringLiteral("##,##0.00 €"));
}

std::optional<vb::Currency> LitMontant(const QString& reponse)
{
    return convertit(reponse, reponse);
}

std::optional<vb::Currency> LitMontantNettoye(const QString& reponse)
{
    return convertit(NettoieSomme(reponse), reponse);
}

std::optional<vb::Currency> LitMontantFrancs(const QString& reponse)
{
    const std::optional<vb::Currency> francs = LitMontant(reponse);
    if (!francs)
        return std::nullopt;
    return vb::FrancsEnEuros(*francs);
}

vb::Currency DemandeMontant(const QString& invitationEuros, const QString& invitationFrancs, const QString& titre,
                            SaisieReprise* saisie)
{
    const bool euros = ui::MsgBox(QStringLiteral("Est-ce que la somme que vous entrez est en € (euros) ?"),
                                  ui::vbYesNo + ui::vbQuestion, QStringLiteral("Choix de la monnaie"))
        == ui::vbYes;
    // The currency is settled once, before the loop. Only an unreadable answer goes round again:
    // an empty one reads as 0 and ends it.
    for (;;) {
        const QString& invitation = euros ? invitationEuros : invitationFrancs;
        const QString reponse = saisie ? saisie->inputBox(invitation, titre) : ui::InputBox(invitation, titre);
        const std::optional<vb::Currency> m = euros ? LitMontant(reponse) : LitMontantFrancs(reponse);
        if (m)
            return *m;
    }
}
