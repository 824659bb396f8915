#pragma once
// The amounts the user types: in euros or in francs, kept in euros, exactly.
#include "platform/vb.h"
#include <QString>
#include <optional>

class SaisieReprise;

// An amount in euros as the entry card shows it, and every window beside it: "123 456,78 €".
QString TexteMontant(vb::Currency euros);

// A typed amount: empty counts as 0; otherwise read by vb::CCur. A text that is not a number
// is told ("Ce montant n'est pas un nombre : " and the text) and gives nothing.
std::optional<vb::Currency> LitMontant(const QString& reponse);
// An amount typed in euros in the entry: cleaned by NettoieSomme first ("." is a decimal mark
// as "," is); the message shows the text as typed.
std::optional<vb::Currency> LitMontantNettoye(const QString& reponse);
// The same, typed in francs and given in euros.
std::optional<vb::Currency> LitMontantFrancs(const QString& reponse);

// The currency question "Est-ce que la somme que vous entrez est en € (euros) ?", then the
// euro or the franc box with the caller's prompts and title, asked again until its answer
// reads as an amount, through the try of a change when there is one. The amount in euros.
vb::Currency DemandeMontant(const QString& invitationEuros, const QString& invitationFrancs, const QString& titre,
                            SaisieReprise* saisie = nullptr);
