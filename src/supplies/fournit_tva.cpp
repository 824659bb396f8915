// VAT on the article card: the price including VAT and the five rate menus.
#include "kernel/globals.h"
#include "kernel/messages.h"
#include "kernel/saisiereprise.h"
#include "platform/error.h"
#include "platform/vb.h"
#include "supplies/fournit.h"
#include "supplies/tva.h"
#include "ui/datacontrol.h"
#include "ui/dialogs.h"
#include <QLabel>
#include <QLineEdit>

void Fournit::CalculePrixTTC()
{
    // A box filled while a row is being shown may belong to the row before: the
    // whole row is priced once it is shown (Reposition).
    if (Data1->showingRow() || parcours_)
        return;
    const QString prix = NormalisePrix(vb::Trim(Prix_ht->text()));
    // Written back only where the user typed it: a row only shown is stored as it was.
    if (Prix_ht->text() != prix && Data1->DataChanged(Prix_ht))
        Prix_ht->setText(prix);
    Prixttc->setText(TextePrixTTC(prix, Code_TVA->text(), FichierTVA(DossierDonnees)));
}

void Fournit::Code_TVA_LostFocus()
{
    const QString code = VerifieCodeTVA(Code_TVA->text());
    if (code != Code_TVA->text() && Data1->DataChanged(Code_TVA))
        Code_TVA->setText(code);
    CalculePrixTTC();
}

void Fournit::MenuTaux(int n)
{
    const FichierTVA fichier(DossierDonnees);
    try {
        TamponTVA = fichier.litPourMenu(n);
    } catch (const plat::Error&) {
        // An unreadable file proposes 0; the write below says what is wrong with
        // it.
        TamponTVA = 0;
    }
    const QString propose = ReponseParDefautTaux(TamponTVA);
    SaisieReprise saisie(QStringLiteral("taux de TVA"), QString::number(n)); // proposes the rate read now
    const QString reponse
        = saisie.inputBox(QStringLiteral("Entrez le taux n°%1 sous la forme xx.x (exemple: 18.6 pour 18,6%)").arg(n),
                          QStringLiteral("Taux de la TVA"), propose);
    DitEcriture(saisie.issue(plat::writeUnder<GroupeTva>(DossierDonnees, [&](const VerrouTva& verrou) {
        // The rate as it is now: an answer left as proposed keeps what another program
        // wrote meanwhile.
        const float maintenant = fichier.litPourMenu(n);
        TamponTVA = reponse == propose ? maintenant : TauxDeLaReponse(reponse, maintenant);
        fichier.ecrit(verrou, n, TamponTVA);
    })));
}
