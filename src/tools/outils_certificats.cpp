// The pupil-choice list of the tools module: the certificates of schooling and of radiation
// written to ~liste.txt and handed to the word processor, and the two parents' association
// lists, the moves between them and the print of the communicable one. Each line keeps its
// pupil's key: whatever Data1 runs meanwhile, a confirm acts on the pupils the user chose.
#include "db/database.h"
#include "kernel/document.h"
#include "kernel/globals.h"
#include "kernel/messages.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/printhandoff.h"
#include "platform/vb.h"
#include "tools/certificats.h"
#include "tools/controles.h"
#include "tools/outils.h"
#include "ui/controls.h"
#include "ui/datacontrol.h"
#include "ui/dialogs.h"
#include "ui/form.h"
#include "ui/help.h"
#include "ui/twips.h"
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>

namespace {

// One list panel serves both kinds of certificate and both association address lists, with
// ModeChoix saying which one is in force. A menu button or one of the two address buttons sets
// ModeChoix, and the fill that follows uses it for the query and the text of each line. The
// confirm uses it again to decide whether to write certificates or move pupils. Pupils are read
// from eleves2000.mdb through Data1 at each step, and the lines carry only a name and first name
// to find them again. Printed output goes through one text file, finished before it is handed to
// the word processor.
const QString Liste = QStringLiteral("~liste.txt");

QPushButton* bouton(QWidget* parent, const QString& nom, const QString& texte, int x, int y, int w, int h,
                    const QString& tag)
{
    auto* b = controle<QPushButton>(parent, nom, texte, x, y, w, h);
    ui::setTag(b, tag);
    return b;
}

// Walks the lines from top to bottom, so the keys come out in list order, whatever order the user
// clicked in. They are copies: the list can be cleared or filled again afterwards without touching
// them. With nothing selected the result is an empty list.
QList<CleEleve> clesChoisies(const QListWidget* liste)
{
    QList<CleEleve> cles;
    for (int i = 0; i < liste->count(); ++i)
        if (liste->item(i)->isSelected()) {
            // Must match what the two fill loops store under Qt::UserRole: the name first, the
            // first name second. A line without that data would give a key of two empty strings,
            // since value() does not fail on a missing index.
            const QStringList cle = liste->item(i)->data(Qt::UserRole).toStringList();
            cles.append({cle.value(0), cle.value(1)});
        }
    return cles;
}

} // namespace

void outils::construitChoixEleves()
{
    ChoixEleves = new ui::Panel(fond(), QStringLiteral("ChoixElèves"));
    ChoixEleves->hide();
    Panel3D3 = new ui::Panel(ChoixEleves, QStringLiteral("Panel3D3"));
    Panel3D3->setCaption(QStringLiteral("Sélectionnez les élèves concernés"));
    ui::place(Panel3D3, 120, 120, 4575, 495);
    Listeleves = new QListWidget(ChoixEleves);
    Listeleves->setObjectName(QStringLiteral("Listelèves"));
    // Several pupils can be selected with Ctrl or Shift, so a confirm has to cope with none, one
    // or many.
    Listeleves->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ui::setTag(Listeleves,
               QStringLiteral("La liste en fonction du bouton sur lequel on a cliqué. Si on sélectionne des noms et que "
                              "l'on appuie sur la touche \"Passer dans l'autre liste\", les noms sélectionnés sont "
                              "transférés dans l'autre liste."));
    ui::place(Listeleves, 120, 720, 4575, 3975);
    AnnuleEl = bouton(ChoixEleves, QStringLiteral("AnnuleEl"), QStringLiteral("Quitter"), 120, 4800, 2220, 615,
                      QStringLiteral("Pour quitter ce module."));
    OKSelEleves = bouton(ChoixEleves, QStringLiteral("OKSelElèves"), QStringLiteral("OK"), 2475, 4800, 2220, 615,
                         QStringLiteral("Pour passer les élèves sélectionnés dans la liste non affichée."));
    OKSelEleves->setToolTip(QStringLiteral("Changement de liste."));
    ui::setKeyOrder({Listeleves}, OKSelEleves, {AnnuleEl});

    // Right of the list column: seen only once the parents' association lists widen the panel.
    indic = new ui::Panel(ChoixEleves, QStringLiteral("indic"));
    indic->hide();
    // The list column ends at 120 + 4575 = 4695. This panel runs from 4935 to 4935 + 4080 = 9015,
    // which leaves the same margin of 120 in the width of 9135 set by PrepareListesAPE. Change one
    // of these figures and the others must follow.
    ui::place(indic, 4935, 120, 4080, 4080);
    Adroui = bouton(indic, QStringLiteral("Adroui"), QStringLiteral("Adresses communicables aux APE"), 120, 120, 3840,
                    615,
                    QStringLiteral("Pour voir apparaître la liste des adresses COMMUNICABLES aux APE. La touche "
                                   "imprimante apparaît également car cette liste peut être imprimée."));
    Adrnon = bouton(indic, QStringLiteral("Adrnon"), QStringLiteral("Adresses non communicables aux APE"), 120, 840,
                    3840, 615,
                    QStringLiteral("Pour avoir la liste des adresses NON COMMUNICABLES aux APE. On ne voit pas le bouton "
                                   "imprimer car cette liste ne doit pas être communiquée."));
    impape = bouton(indic, QStringLiteral("impape"), QString(), 120, 1560, 975, 615,
                    QStringLiteral("Pour imprimer la liste communicable aux APE. (Sinon, la touche est invisible)."));
    impape->setIcon(ui::standardIcon(nullptr, QStyle::SP_DialogSaveButton));
    impape->hide();
    indic2 = new ui::Panel(indic, QStringLiteral("indic2"));
    ui::setTag(indic2, QStringLiteral("Notice explicative."));
    ui::place(indic2, 1215, 1560, 2745, 2490);
    indic3 = controle<QLabel>(indic2, QStringLiteral("indic3"), QString(), 60, 60, 2625, 1380);
    indic3->setWordWrap(true);
    indic4 = controle<QLabel>(indic2, QStringLiteral("indic4"), QString(), 60, 1455, 2625, 990);
    indic4->setWordWrap(true);

    Note = new ui::Panel(ChoixEleves, QStringLiteral("Note"));
    Note->hide();
    ui::setTag(Note, QStringLiteral("La présente aide contextuelle."));
    // Level with the bottom of the list's buttons: 4320 + 1095 = 5415, as 4800 + 615.
    ui::place(Note, 4935, 4320, 4080, 1095);

    // Each widget named here was given its help sentence as a tag above.
    hoverHelp({Listeleves, AnnuleEl, OKSelEleves, Note, Adroui, Adrnon, impape, indic2});
    handle(AnnuleEl, &QPushButton::clicked, [this] { AnnuleEl_Click(); });
    handle(OKSelEleves, &QPushButton::clicked, [this] { OKSelEleves_Click(); });
    handle(Adroui, &QPushButton::clicked, [this] { Adroui_Click(); });
    handle(Adrnon, &QPushButton::clicked, [this] { Adrnon_Click(); });
    handle(impape, &QPushButton::clicked, [this] { impape_Click(); });
}

// Points Data1 at the pupils' database and runs the query on it, then reads the rows through the
// database Data1 has open. The Refresh therefore comes before Database() is used. Errors are left
// to the caller, and each caller here catches plat::Error.
std::vector<EleveOutil> outils::lisEleves(const QString& requete)
{
    Data1->setDatabaseName(DossierDonnees + QStringLiteral("eleves2000.mdb"));
    Data1->setRecordSource(requete);
    Data1->Refresh();
    return LitElevesOutil(*Data1->Database(), requete);
}

void outils::BCertificat_Click()
{
    // Set before the fill, which takes both its query and the text of its lines from it.
    ModeChoix = CertificatScolarite;
    RemplitListeCertificats();
}

void outils::BRadiation_Click()
{
    ModeChoix = CertificatRadiation;
    RemplitListeCertificats();
}

void outils::RemplitListeCertificats()
{
    // PrepareListesAPE gives this same button another text, so it is put back each time.
    OKSelEleves->setText(QStringLiteral("OK"));
    DisposePanneaux();
    Listeleves->clear();
    std::vector<EleveOutil> eleves;
    try {
        eleves = lisEleves(RequeteChoix(ModeChoix == CertificatScolarite ? CertificatScolarite : CertificatRadiation));
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
        // Leaves before ouvrePanneau, as the empty case below does: the panel is opened only with
        // pupils to choose from.
        return;
    }
    if (eleves.empty()) {
        ui::MsgBox(TexteErreur(plat::Error(3021, plat::errorText(3021)))
                       + QStringLiteral(" . Il ne doit pas y avoir d'élèves correspondant à votre demande..."),
                   ui::vbExclamation, QStringLiteral("Perlinor"));
        return;
    }
    for (const EleveOutil& e : eleves) {
        // Built with the list as parent, the item is added at the end and belongs to the list, so
        // clear() deletes it.
        auto* item = new QListWidgetItem(LigneChoix(e, ModeChoix), Listeleves);
        item->setData(Qt::UserRole, QStringList{e.cle().nom, e.cle().prenom});
    }
    ouvrePanneau(ChoixEleves);
}

// Takes the keys first, because the address modes clear the list. The certificate modes read the
// pupils again and write one certificate for each key still found. The address modes move the
// chosen pupils and show the same list without leaving the panel.
void outils::OKSelEleves_Click()
{
    const QList<CleEleve> cles = clesChoisies(Listeleves);
    const bool certificats = ModeChoix == CertificatScolarite || ModeChoix == CertificatRadiation;
    try {
        const EnteteEcole entete = LitEnteteEcole(LibellesParascol());
        MailEcole = entete.mail;
        if (ModeChoix == AdressesCommunicables || ModeChoix == AdressesNonCommunicables) {
            // Nothing is written in these modes; the list is made anew, so a second click finds
            // nothing selected.
            DocumentTexte(FichierDocument(Liste)).termine();
            // The rows returned are not used: the call is there to leave Data1 on the pupils'
            // database, whose handle the move takes on the next line.
            lisEleves(RequeteChoix(ModeChoix));
            DeplaceEleves(*Data1->Database(), ModeChoix, cles);
            RemplitListeAPE();
            return;
        }
        DocumentTexte document(FichierDocument(Liste));
        bool imprime = false;
        if (certificats && !cles.isEmpty()) {
            // Read once for the whole selection, then searched by key. With three pupils chosen
            // and one no longer in the query's result, two certificates are written, in list
            // order.
            const std::vector<EleveOutil> eleves = lisEleves(RequeteChoix(ModeChoix));
            for (const CleEleve& cle : cles) {
                const auto e = std::find_if(eleves.begin(), eleves.end(),
                                            [&cle](const EleveOutil& x) { return x.cle() == cle; });
                if (e == eleves.end())
                    continue; // changed list since it was shown
                QString date;
                // Asked once for each pupil, with today proposed. For a certificate of schooling
                // the date stays empty.
                if (ModeChoix == CertificatRadiation)
                    date = ui::InputBox(QStringLiteral("Date de la radiation :"),
                                        QStringLiteral("Elève ") + vb::Trim(e->prenom.toString()) + u' '
                                            + vb::Trim(e->nom.toString()),
                                        vb::shortDate(plat::Clock::today()));
                for (const QString& l : Certificat(entete, *e, ModeChoix, plat::Clock::today(), date))
                    document.ligne(l);
                // Set only when a certificate was really written. If none of the chosen pupils is
                // found again, it stays false and the message below appears, as it does when
                // nothing was selected.
                imprime = true;
            }
        }
        // Ended before the hand-off below, which passes on the file and not this object.
        document.termine();
        if (!certificats)
            return;
        if (imprime)
            plat::handOffDocument(DossierDonnees, FichierDocument(Liste));
        else
            ui::MsgBox(QStringLiteral("Aucune sélection effectuée..."), ui::vbInformation,
                       QStringLiteral("Perlinor - Certificats"));
        fermePanneau(ChoixEleves);
    } catch (const plat::Error& e) {
        // Reached from any step above, from reading the school's heading to the hand-off. The
        // panel is not closed and the list is not cleared on this path, so the selection is still
        // there for another try.
        ui::MsgBox(TexteErreur(e)
                       + QStringLiteral(" retournez à l'application servant à imprimer - comme Write -(Alt+Echap "
                                        "plusieurs fois) et fermez-le (Alt+F4) pour pouvoir continuer."),
                   ui::vbExclamation, QStringLiteral("Perlinor - Elèves"));
    }
}

// Note and indic are children of ChoixEleves and keep their own shown state when it is hidden.
// Hidden by name, they do not come back by themselves the next time the panel is shown, for
// certificates for instance.
void outils::AnnuleEl_Click()
{
    Choix->show();
    Note->hide();
    ChoixEleves->hide();
    indic->hide();
}

void outils::BAPE_Click()
{
    Note->show();
    PrepareListesAPE();
}

// Opens the panel with an empty list, which is filled once one of the two address buttons has set
// ModeChoix.
void outils::PrepareListesAPE()
{
    impape->hide();
    // Centres the widened panel: for a screen width of 15360, (15360 - 9135) / 2 = 3112.5, rounded
    // to 3113. The top and the height stay as they were.
    const float gauche = (float(ui::screenWidth()) - 9135.0f) / 2.0f;
    ui::place(ChoixEleves, qRound(gauche), ui::top(ChoixEleves), 9135, ui::height(ChoixEleves));
    Listeleves->clear();
    OKSelEleves->setText(QStringLiteral("Passer dans l'autre liste"));
    indic3->setText(QStringLiteral(" En cliquant sur l'un des deux boutons ci-dessus, vous obtiendrez la liste des "
                                   "enfants dont les familles ont soit autorisé, soit interdit la divulgation de leur "
                                   "adresse aux Associations de Parents d'Elèves reconnues  dans l'école."));
    indic4->setText(QStringLiteral(" Si vous voulez les modifier, sélectionnez les noms et cliquez ensuite sur 'Passer "
                                   "dans l'autre liste'. Pour quitter, cliquez sur Quitter."));
    indic->show();
    ouvrePanneau(ChoixEleves);
}

void outils::Adroui_Click()
{
    ModeChoix = AdressesCommunicables;
    impape->show();
    RemplitListeAPE();
    // RemplitListeAPE keeps its errors to itself, so a failed read also ends here with an empty
    // list, the print button hidden again and this message.
    if (Listeleves->count() == 0) {
        impape->hide();
        ui::MsgBox(QStringLiteral("Liste vide..."), ui::vbInformation, QStringLiteral("Perlinor"));
    }
}

void outils::Adrnon_Click()
{
    ModeChoix = AdressesNonCommunicables;
    // Printing covers the communicable list alone, so its button is not offered beside this one.
    impape->hide();
    RemplitListeAPE();
}

void outils::RemplitListeAPE()
{
    Listeleves->clear();
    try {
        // The whole result is read before the first line is made: a read that fails leaves the
        // list empty, not partly filled.
        for (const EleveOutil& e : lisEleves(RequeteChoix(ModeChoix))) {
            auto* item = new QListWidgetItem(LigneChoix(e, ModeChoix), Listeleves);
            item->setData(Qt::UserRole, QStringList{e.cle().nom, e.cle().prenom});
        }
    } catch (const plat::Error&) {
        // the list holds what could be read
    }
}

// Prints every pupil of the communicable list, read afresh: neither the selection nor the lines on
// screen count.
void outils::impape_Click()
{
    try {
        const EnteteEcole entete = LitEnteteEcole(LibellesParascol());
        MailEcole = entete.mail;
        const std::vector<EleveOutil> eleves = lisEleves(RequeteChoix(AdressesCommunicables));
        // The list can have been emptied since the button appeared, by moving its last pupil to
        // the other one. Thrown before the document is created, the error goes to the message
        // below and nothing is handed off.
        if (eleves.empty())
            throw plat::Error(3021, plat::errorText(3021));
        DocumentTexte document(FichierDocument(Liste));
        for (const QString& l : ListeAdressesAPE(entete, eleves))
            document.ligne(l);
        document.termine();
        plat::handOffDocument(DossierDonnees, FichierDocument(Liste));
        // Reached only after the hand-off; on an error the panel stays as it is.
        Choix->show();
        ChoixEleves->hide();
        indic->hide();
    } catch (const plat::Error& e) {
        ui::MsgBox(TexteErreur(e)
                       + QStringLiteral(" retournez à l'application servant à imprimer -comme Write- (Alt+Echap "
                                        "plusieurs fois) et fermez-le (Alt+F4) pour pouvoir continuer."),
                   ui::vbExclamation, QStringLiteral("Perlinor - Listes"));
    }
}
