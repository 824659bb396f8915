// The record panel's nationality, guardian and family boxes: the nationality
// list, the civility list and its agreement ending, the parents' code lists,
// the names and the boxes' lengths.
#include "platform/vb.h"
#include "pupils/record/directio.h"
#include "pupils/record/onglettri.h"
#include "pupils/record/reglesfiche.h"
#include "ui/controls.h"
#include "ui/datacontrol.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/help.h"
#include "ui/sortedlist.h"
#include "ui/twips.h"
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <algorithm>

namespace {

QString TexteCourant(const QListWidget* liste)
{
    return liste->currentItem() ? liste->currentItem()->text() : QString();
}

} // namespace

bool directio::focusParChangementOnglet() const
{
    for (auto it = ongletsAffiches_.cbegin(); it != ongletsAffiches_.cend(); ++it)
        if (it.key()->currentIndex() != it.value())
            return true;
    return false;
}

void directio::suitOnglets(QTabWidget* onglets)
{
    if (ongletsAffiches_.isEmpty())
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* maintenant) {
            if (maintenant && isAncestorOf(maintenant) && focusParChangementOnglet())
                focusDePassage_.insert(maintenant);
        });
    ongletsAffiches_.insert(onglets, onglets->currentIndex());
    // Qt moves the focus into the new page before it tells of the change.
    connect(onglets, &QTabWidget::currentChanged, this, [this, onglets](int onglet) {
        if (const QWidget* page = onglets->widget(onglet); page && page->isAncestorOf(focusWidget()))
            onglets->setFocus();
        ongletsAffiches_.insert(onglets, onglet);
        focusDePassage_.clear();
    });
}

void directio::surFocus(QWidget* boite, std::function<void()> gestionnaire)
{
    ui::onGotFocus(boite, [this, gestionnaire = std::move(gestionnaire)] {
        if (!focusParChangementOnglet())
            gestionnaire();
    });
}

directio::~directio()
{
    // Qt takes the focus from a box as the window is destroyed: the focus is taken here, while
    // the card is whole, and its lost-focus handlers see that the card is going.
    fermeture_ = true;
    if (QWidget* f = QApplication::focusWidget(); f && isAncestorOf(f))
        f->clearFocus();
}

void directio::surPerteFocus(QWidget* boite, std::function<void()> gestionnaire)
{
    ui::onLostFocus(boite, [this, boite, gestionnaire = std::move(gestionnaire)] {
        if (fermeture_ || focusDePassage_.contains(boite))
            return;
        ui::HandlerScope scope(this);
        gestionnaire();
    });
}

bool directio::modifiee(const QWidget* boite) const
{
    return Data1 && Data1->DataChanged(boite);
}

void directio::limiteLongueur(QWidget* boite, int n)
{
    ui::setLengthRule(boite, n);
    surPerteFocus(boite, [boite, n] { ui::applyLengthRule(boite, n); });
}

void directio::connecteChamps()
{
    suitOnglets(ongletRens);
    suitOnglets(OngletTri1);
    suitOnglets(OngletTri->Ongletrequete);
    const auto perteFocus = [this](QWidget* boite, std::function<void()> gestionnaire) {
        surPerteFocus(boite, std::move(gestionnaire));
    };
    // Nationality.
    ui::onClick(Nationalite, [this] { Nationalite_Click(); });
    surFocus(Nationalite, [this] { Nationalite_GotFocus(); });
    limiteLongueur(Nationalite, 30);
    ui::onListClick(DNationalite, [this] { DNationalite_Click(); });
    perteFocus(DNationalite, [this] { DNationalite_LostFocus(); });
    // Guardian.
    handle(type_responsable, &QLineEdit::textChanged, [this] { type_responsable_Change(); });
    ui::onClick(type_responsable, [this] { type_responsable_Change(); });
    ui::onDoubleClick(type_responsable, [this] { type_responsable_DblClick(); });
    ui::setLengthRule(type_responsable, 10);
    perteFocus(type_responsable, [this] { type_responsable_LostFocus(); });
    // A drop-down list: the arrows move, Enter or a click chooses, Escape and Tab leave it closed.
    ui::onListClick(Dresp, [this] { Dresp_Click(); });
    perteFocus(Dresp, [this] { Dresp_LostFocus(); });
    ui::setLengthRule(Ter_responsable, 2);
    perteFocus(Ter_responsable, [this] { Ter_responsable_LostFocus(); });
    // Typed past its field, the telephone keeps its digits as it is left.
    ui::setFieldRule(telephone);
    perteFocus(telephone, [this] { telephone_LostFocus(); });
    perteFocus(nom, [this] { nom_LostFocus(); });
    // Parents' codes.
    surFocus(Num_pere, [this] { Num_pere_GotFocus(); });
    surFocus(Num_mere, [this] { Num_mere_GotFocus(); });
    ui::onListClick(Listcode1, [this] { Listcode1_Click(); });
    ui::onListClick(ListCode2, [this] { ListCode2_Click(); });
    // Tab takes the user through a code list too: leaving it closes it, the code as it was;
    // Enter chooses the line as a click does (the list's Click).
    const auto fermeCodes = [](QWidget* liste, QWidget* code) {
        if (!liste->isHidden()) {
            liste->hide();
            code->show();
        }
    };
    perteFocus(Listcode1, [this, fermeCodes] { fermeCodes(Listcode1, Num_pere); });
    perteFocus(ListCode2, [this, fermeCodes] { fermeCodes(ListCode2, Num_mere); });
    // Each box keeps the width of its field.
    const std::pair<QWidget*, int> limites[] = {
        {Nom_Responsable, 50}, {urgence, 50}, {telephone_urg, 20}, {TravPere, 30}, {TravMere, 30}, {nourrice, 120},
    };
    for (const auto& [boite, n] : limites)
        limiteLongueur(boite, n);
}

// ---- nationality ----

void directio::ouvreNationalites(int haut)
{
    // Drawn up where it would run past the foot of its tab, still over its box.
    haut = std::max(0, std::min(haut, ui::height(DNationalite->parentWidget()) - ui::height(DNationalite)));
    ui::place(DNationalite, ui::left(Nationalite), haut, ui::width(Nationalite), ui::height(DNationalite));
    DNationalite->raise(); // above the boxes laid after it
    DNationalite->show();
    DNationalite->setFocus();
    Nationalite->hide();
}

void directio::Nationalite_Click()
{
    if (Nationalite->isVisible()) // its focus has not opened the list already
        ouvreNationalites(ui::top(departement));
}

void directio::Nationalite_GotFocus()
{
    ouvreNationalites(ui::top(Nationalite));
}

void directio::DNationalite_Click()
{
    QString valeur = TexteCourant(DNationalite);
    if (const auto groupe = GroupeDeNationalite(valeur))
        // The answer follows the group's prefix in the field's 30 characters.
        valeur = NationaliteDeGroupe(groupe->prefixe,
                                     ui::InputBox(groupe->question, QStringLiteral("Perlinor - Nationalités"), {},
                                                  {std::max(0, 30 - int(groupe->prefixe.size()))}));
    Nationalite->setText(valeur);
    Nationalite->show();
    DNationalite->hide();
}

void directio::DNationalite_LostFocus()
{
    Nationalite->show();
    DNationalite->hide();
    // Tab goes on to the e-mail box below, where the form has one, Shift+Tab back to the
    // département.
    if (const QWidget* vers = QApplication::focusWidget(); vers && (vers == mail_enf || vers == departement))
        return;
    // On another tab: the focus waits there without bringing the tab to the
    // front.
    type_responsable->setFocus();
}

// ---- guardian ----

void directio::type_responsable_Change()
{
    if (const auto terminaison = TerminaisonCivilite(type_responsable->text()))
        Ter_responsable->setText(*terminaison);
}

void directio::type_responsable_DblClick()
{
    ui::fillSorted(Dresp, CivilitesResponsable());
    ui::place(Dresp, ui::left(type_responsable), ui::top(type_responsable), ui::width(type_responsable),
              ui::height(Dresp));
    Dresp->raise();
    Dresp->show();
    const auto tenue = Dresp->findItems(type_responsable->text().trimmed(), Qt::MatchFixedString);
    Dresp->setCurrentItem(tenue.isEmpty() ? Dresp->item(0) : tenue.first());
    Dresp->setFocus();
    type_responsable->hide();
}

void directio::type_responsable_LostFocus()
{
    ui::applyLengthRule(type_responsable, 10);
    if (modifiee(type_responsable))
        type_responsable_Change();
}

void directio::Dresp_Click()
{
    type_responsable->setText(TexteCourant(Dresp));
    type_responsable->show();
    type_responsable->setFocus();
    Dresp->hide();
}

void directio::Dresp_LostFocus()
{
    // Left without a choice: the civility stays as it was.
    type_responsable->show();
    Dresp->hide();
}

void directio::Ter_responsable_LostFocus()
{
    ui::applyLengthRule(Ter_responsable, 2);
    if (Ter_responsable->text().isEmpty() && modifiee(Ter_responsable))
        Ter_responsable->setText(QStringLiteral(" "));
}

void directio::telephone_LostFocus()
{
    if (modifiee(telephone))
        nettoieTelephone();
}

void directio::nettoieTelephone()
{
    const QString propre = NettoieTelephone(telephone->text());
    if (propre != telephone->text())
        telephone->setText(propre);
}

void directio::nom_LostFocus()
{
    if (Nom_Responsable->text().isEmpty() && modifiee(nom))
        Nom_Responsable->setText(vb::UCase(nom->text()));
    AfficheNomEleve();
}

// ---- parents' codes ----

void directio::ouvreCodes(QListWidget* liste, QWidget* profession, QWidget* code)
{
    ui::place(liste, ui::left(profession), ui::top(profession), ui::width(liste), ui::height(liste));
    liste->raise();
    liste->show();
    liste->setFocus();
    code->hide();
}

void directio::Num_pere_GotFocus()
{
    ouvreCodes(Listcode1, prof_pere, Num_pere);
}

void directio::Num_mere_GotFocus()
{
    ouvreCodes(ListCode2, Prof_mere, Num_mere);
}

void directio::Listcode1_Click()
{
    Num_pere->setText(CodeDeLigne(TexteCourant(Listcode1)));
    Num_pere->show();
    Listcode1->hide();
}

void directio::ListCode2_Click()
{
    Num_mere->setText(CodeDeLigne(TexteCourant(ListCode2)));
    Num_mere->show();
    ListCode2->hide();
}
