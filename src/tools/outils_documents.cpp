// The outside documents of the tools module: a list kept in Document.ini, each entry opened
// in its own program by a double click.
#include "kernel/globals.h"
#include "kernel/messages.h"
#include "kernel/saisiereprise.h"
#include "platform/error.h"
#include "platform/vb.h"
#include "tools/fichedocument.h"
#include "tools/outils.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/twips.h"
#include <QListWidget>
#include <QPushButton>

void outils::construitDocuments()
{
    CadreDocu = new ui::Panel(fond(), QStringLiteral("CadreDocu"));
    CadreDocu->hide();
    ListDoc = new QListWidget(CadreDocu);
    ListDoc->setObjectName(QStringLiteral("ListDoc"));
    ListDoc->setSelectionMode(QAbstractItemView::SingleSelection);
    ui::place(ListDoc, 120, 120, 6015, 3735);
    handle(ListDoc, &QListWidget::doubleClicked, [this] { ListDoc_DblClick(); });
    const struct {
        QPushButton** membre;
        const char* nom;
        const char* texte;
        void (outils::*action)();
    } boutons[] = {
        {&Ajoutdoc, "Ajoutdoc", "Ajouter un Doc.", &outils::Ajoutdoc_Click},
        {&Supprimedoc, "Supprimedoc", "Supprimer un Doc.", &outils::Supprimedoc_Click},
        {&terminer, "terminer", "Terminer", &outils::terminer_Click},
    };
    int x = 120;
    for (const auto& b : boutons) {
        *b.membre = new QPushButton(QString::fromUtf8(b.texte), CadreDocu);
        (*b.membre)->setObjectName(QString::fromUtf8(b.nom));
        ui::place(*b.membre, x, 3975, 1935, 495);
        handle(*b.membre, &QPushButton::clicked, [this, action = b.action] { (this->*action)(); });
        x += 2040;
    }
}

void outils::ChargeDocuments()
{
    ouvrePanneau(CadreDocu);
    ListDoc->clear();
    documentsAffiches_.clear();
    try {
        documentsAffiches_ = EnregistrementsDocuments(FichierDocuments());
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
    }
    for (const QByteArray& rec : std::as_const(documentsAffiches_))
        ListDoc->addItem(FicheDocument::read(rec).Nom);
}

void outils::Ajoutdoc_Click()
{
    SaisieReprise saisie(QStringLiteral("ajouter un document"), QString());
    const QString nom = saisie.inputBox(QStringLiteral("Entrez le nom que vous souhaitez donner à votre document :"), {}, {},
                                        {FicheDocument::LongueurNom});
    if (nom.isEmpty())
        return;
    const QString document = vb::Trim(saisie.fileOpen(
        {QStringLiteral("Localisez votre document"), QStringLiteral("*.*"), DossierDonnees, QStringLiteral("*.*"), {}}));
    if (document.isEmpty())
        return;
    // Programs here have no extension: every file is offered beside the ".EXE" ones.
    const QString logiciel = vb::Trim(saisie.fileOpen({QStringLiteral("Localisez le logiciel qui a servi à le créer"),
                                                       QStringLiteral("Programmes|*.EXE|Tous les fichiers|*"),
                                                       DossierDonnees, QString(), {}}));
    if (logiciel.isEmpty())
        return;
    // After the last document of the list as it is now, another program's additions kept.
    if (!DitEcriture(saisie.issue(plat::writeUnder<GroupeDocuments>(DossierDonnees, [&](const VerrouDocuments& verrou) {
            AjouteDocument(verrou, {nom, document, logiciel});
        }))))
        return;
    ChargeDocuments();
}

void outils::ListDoc_DblClick()
{
    const int entree = ListDoc->currentRow();
    if (entree < 0 || !ListDoc->item(entree)->isSelected())
        return;
    // The document shown, wherever another program moved it meanwhile; one gone or not told
    // from a twin is not opened, and said.
    if (entree >= documentsAffiches_.size())
        return;
    std::optional<FicheDocument> choisi;
    try {
        choisi = DocumentChoisi(FichierDocuments(), documentsAffiches_, entree);
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
        ChargeDocuments();
        return;
    }
    if (!choisi) {
        ListeChangee();
        ChargeDocuments();
        return;
    }
    try {
        OuvreDocument(*choisi);
    } catch (const plat::Error& e) {
        ui::MsgBox(TexteLogicielNonLance(e.number(), e.description()), ui::vbExclamation,
                   QStringLiteral("Logiciel non lancé"));
    }
}

void outils::Supprimedoc_Click()
{
    QList<int> choisies;
    for (int i = 0; i < ListDoc->count(); ++i)
        if (ListDoc->item(i)->isSelected())
            choisies << i;
    // Each document as the list showed it, found again in the list as it is now.
    const auto issue = plat::writeUnder<GroupeDocuments>(DossierDonnees, [&](const VerrouDocuments& verrou) {
        return SupprimeDocuments(verrou, documentsAffiches_, choisies);
    });
    if (!DitEcriture(issue) && issue.error)
        return;
    ChargeDocuments();
}

void outils::terminer_Click()
{
    fermePanneau(CadreDocu);
}
