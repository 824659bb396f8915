// The lookup lists of the record panel: towns (with the postal codes of CodeVill.INI),
// streets, lieux-dits and doctors, and the boxes that open them. Each list pops up over its
// box, hands its choice to the box and takes "Autre" as a new entry for its file.
#include "kernel/globals.h"
#include "kernel/messages.h"
#include "kernel/saisiereprise.h"
#include "platform/error.h"
#include "db/recordset.h"
#include "platform/vb.h"
#include "pupils/record/directio.h"
#include "pupils/record/listesadresses.h"
#include "settings/fichelibelle.h"
#include "settings/fichesbases.h"
#include "ui/controls.h"
#include "ui/datacontrol.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/form.h"
#include "ui/help.h"
#include "ui/sortedlist.h"
#include "ui/twips.h"
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <functional>
#include <optional>

namespace {

const QString Autre = QStringLiteral("Autre");
const QString QuestionCode = QStringLiteral("Entrez le Code postal de cette ville,SVP");
const QString TitreCodeInconnu = QStringLiteral("Code postal inconnu");
constexpr int LongueurCode = 5;
// The postal-code question takes what its field holds: five digits.
constexpr ui::InputRule ReponseCode{LongueurCode, true};
constexpr int AdresseMedecinTapee = 120; // the pupil's field
constexpr int AdresseMedecinFichier = 60;

// A write of the lookup bases once the boxes are answered, under their lock; its error is said
// once the lock is let go. True when written.
bool EcritBases(SaisieReprise& saisie, const std::function<void(const VerrouBases&)>& ecriture)
{
    return DitEcriture(saisie.issue(plat::writeUnder<GroupeBases>(DossierDonnees, ecriture)));
}

QString fichier(const char* nom)
{
    return DossierDonnees + QString::fromLatin1(nom);
}

QString villes()
{
    return fichier("VILLE.INI");
}

QString codesPostaux()
{
    return fichier("CodeVill.INI");
}

QString rues()
{
    return fichier("RUE.INI");
}

QString lieuxDits()
{
    return fichier("LIEUX.INI");
}

QString medecins()
{
    return fichier("MEDECIN.INI");
}

QString texteCourant(const QListWidget* liste)
{
    return liste->currentItem() ? liste->currentItem()->text() : QString();
}

// An entry added while the form is open goes last, highlighted without counting as a choice.
void ajouteEnFin(QListWidget* liste, const QString& texte, bool surligne)
{
    liste->addItem(texte);
    if (!surligne)
        return;
    const QSignalBlocker silence(liste->selectionModel());
    liste->setCurrentRow(liste->count() - 1);
    liste->viewport()->update();
}

// The list over its box: same left edge, top and width, its own height.
void ouvreSur(QListWidget* liste, QWidget* boite, int haut)
{
    ui::place(liste, ui::left(boite), haut, ui::width(boite), ui::height(liste));
    liste->raise();
    liste->show();
    liste->setFocus();
}

// The designed height and look of a list.
void aspect(QListWidget* liste, int hauteur, bool vert)
{
    ui::resize(liste, ui::width(liste), hauteur);
    QFont police(QStringLiteral("MS Sans Serif"));
    police.setPointSizeF(8.25);
    police.setBold(vert);
    liste->setFont(police);
    if (vert) {
        QPalette p = liste->palette();
        p.setColor(QPalette::Text, QColor(0, 128, 0));
        liste->setPalette(p);
    }
}

} // namespace

void directio::connecteAdresses()
{
    aspect(DVille, 810, true);
    aspect(drue, 1005, true);
    aspect(dlieudit, 1005, true);
    aspect(Dmed, 615, false);

    const auto perteFocus = [this](QWidget* boite, void (directio::*gestionnaire)()) {
        surPerteFocus(boite, [this, gestionnaire] { (this->*gestionnaire)(); });
    };
    // Town and postal code.
    surFocus(Ville, [this] { Ville_GotFocus(); });
    ui::onClick(Ville, [this] { Ville_Click(); });
    ui::setLengthRule(Ville, 30);
    perteFocus(Ville, &directio::Ville_LostFocus);
    ui::onListClick(DVille, [this] { DVille_Click(); });
    handle(DVille, &QListWidget::itemDoubleClicked, [this] { DVille_DblClick(); });
    ui::onKeyPress(DVille, [this](int& touche) { DVille_KeyPress(touche); });
    perteFocus(DVille, &directio::DVille_LostFocus);
    ui::onDoubleClick(code_postal, [this] { code_postal_DblClick(); });
    // Street.
    surFocus(adresse, [this] { adresse_GotFocus(); });
    ui::onDoubleClick(adresse, [this] { adresse_DblClick(); });
    ui::onKeyDown(adresse, [this](int& code, int shift) { adresse_KeyDown(code, shift); });
    ui::onKeyPress(adresse, [this](int& touche) { adresse_KeyPress(touche); });
    ui::onListClick(drue, [this] { drue_Click(); });
    handle(drue, &QListWidget::itemDoubleClicked, [this] { drue_LostFocus(); });
    ui::onKeyPress(drue, [this](int& touche) { drue_KeyPress(touche); });
    perteFocus(drue, &directio::drue_LostFocus);
    // Lieu-dit.
    surFocus(rue, [this] { rue_GotFocus(); });
    ui::onDoubleClick(rue, [this] { rue_DblClick(); });
    ui::onKeyDown(rue, [this](int& code, int shift) { rue_KeyDown(code, shift); });
    ui::onKeyPress(rue, [this](int& touche) { rue_KeyPress(touche); });
    ui::onListClick(dlieudit, [this] { dlieudit_Click(); });
    handle(dlieudit, &QListWidget::itemDoubleClicked, [this] { dlieudit_LostFocus(); });
    ui::onKeyPress(dlieudit, [this](int& touche) { dlieudit_KeyPress(touche); });
    perteFocus(dlieudit, &directio::dlieudit_LostFocus);
    // Doctor.
    ui::onDoubleClick(medecin, [this] { medecin_DblClick(); });
    ui::onKeyDown(medecin, [this](int& code, int shift) { medecin_KeyDown(code, shift); });
    ui::onListClick(Dmed, [this] { Dmed_Click(); });
    handle(Dmed, &QListWidget::itemDoubleClicked, [this] {
        medecin->show();
        Dmed->hide();
    });
    ui::onKeyPress(Dmed, [this](int& touche) { Dmed_KeyPress(touche); });
    perteFocus(Dmed, &directio::Dmed_LostFocus);
    // Each box keeps the width of its field.
    const std::pair<QWidget*, int> limites[] = {
        {num_rue, 10}, {adresse, 50}, {rue, 50}, {medecin, 30}, {AdrMed, 60}, {Lieu, 30},
    };
    for (const auto& [boite, n] : limites)
        limiteLongueur(boite, n);
}

void directio::ChargeListesAdresses()
{
    // A file that cannot be read leaves its list with "Autre" alone; the first failure is told.
    std::optional<plat::Error> erreur;
    const auto charge = [&erreur](QListWidget* liste, QStringList (*lit)(const QString&), const QString& nom) {
        QStringList entrees;
        try {
            entrees = lit(nom);
        } catch (const plat::Error& e) {
            if (!erreur)
                erreur = e;
        }
        entrees << Autre;
        ui::fillSorted(liste, entrees);
    };
    charge(DVille, &EntreesVilles, villes());
    charge(drue, &EntreesLibelles, rues());
    charge(dlieudit, &EntreesLibelles, lieuxDits());
    charge(Dmed, &EntreesMedecins, medecins());
    if (erreur)
        AfficheErreur(*erreur, ui::vbExclamation);
}

// ---- town and postal code ----

namespace {

// The same town, whatever its letter case and the blanks its file pads it with.
bool memeVille(const QString& entree, const QString& ville)
{
    return vb::Trim(entree).compare(vb::Trim(ville), Qt::CaseInsensitive) == 0;
}

// The town list opens on the box's own town, or on no entry when it has none: a list given the
// focus would highlight its first entry, which would count as a choice. Silently: nothing is
// chosen yet.
void surligneVille(QListWidget* liste, const QString& ville)
{
    int rang = -1;
    if (!vb::Trim(ville).isEmpty())
        for (int i = 0; i < liste->count() && rang < 0; ++i)
            if (liste->item(i)->text() != Autre && memeVille(liste->item(i)->text(), ville))
                rang = i;
    const QSignalBlocker silence(liste->selectionModel());
    if (rang >= 0)
        liste->setCurrentRow(rang);
    else
        liste->setCurrentIndex(QModelIndex());
    liste->viewport()->update();
}

} // namespace

void directio::Ville_GotFocus()
{
    surligneVille(DVille, Ville->text());
    ouvreSur(DVille, Ville, ui::top(Ville));
}

void directio::Ville_Click()
{
    surligneVille(DVille, Ville->text());
    ouvreSur(DVille, Ville, ui::top(Ville) + ui::height(Ville));
}

void directio::Ville_LostFocus()
{
    if (ui::applyLengthRule(Ville, 30))
        Ville->setText(vb::UCase(Ville->text()));
}

void directio::DVille_Click()
{
    QString ville = vb::UCase(texteCourant(DVille));
    if (ville == QLatin1String("AUTRE")) {
        SaisieReprise saisie(QStringLiteral("ajouter une ville"), eleveMontre());
        const QString nouvelle = vb::UCase(saisie.inputBox(QStringLiteral("Entrez la Nouvelle Ville"),
                                                           QStringLiteral("Perlinor - Villes"), {}, {FicheVille::Length}));
        // Asked even when no town was given.
        const QString code = saisie.inputBox(QuestionCode, QStringLiteral("Code postal"), {}, ReponseCode);
        if (!nouvelle.isEmpty()) {
            // Its pair is appended without looking for one of that town: an older pair stays
            // the one found. Files that cannot take them leave the list open as it was.
            if (!EcritBases(saisie, [&](const VerrouBases& verrou) { AjouteVilleEtPaire(verrou, nouvelle, code); }))
                return;
            ajouteEnFin(DVille, nouvelle, true);
        }
        ville = nouvelle;
        code_postal->setText(code);
    }
    Ville->setText(ville);
    // The focus leaves before the list hides, so that Qt does not carry it elsewhere first;
    // leaving the list finds the postal code. The telephone is entered as Tab enters it, its
    // number selected: what is typed replaces it instead of going in front of it.
    telephone->setFocus(Qt::TabFocusReason);
    DVille->hide();
}

void directio::DVille_DblClick()
{
    Ville->setText(vb::UCase(texteCourant(DVille)));
    telephone->setFocus(Qt::TabFocusReason);
    DVille->hide();
}

void directio::DVille_KeyPress(int& touche)
{
    if (touche != ui::vbKeyReturn && touche != ui::vbKeyTab)
        return;
    const bool entree = touche == ui::vbKeyReturn;
    touche = 0;
    // Tab leaves the list, as Enter on the box's own town or on no entry: nothing is chosen,
    // the town stays as it is, and nothing is asked.
    if (!entree || DVille->currentRow() < 0 || memeVille(texteCourant(DVille), Ville->text())) {
        telephone->setFocus(Qt::TabFocusReason);
        DVille->hide();
        return;
    }
    DVille_Click();
}

void directio::DVille_LostFocus()
{
    Ville->show();
    DVille->hide();
    // The postal code follows a town the user changed, never one only passed through.
    if (!modifiee(Ville)) {
        telephone->setFocus(Qt::TabFocusReason);
        return;
    }
    const QString ville = Ville->text();
    std::optional<QString> code;
    if (!essaie([&ville, &code] { code = CodePostalDeVille(codesPostaux(), ville); }))
        return;
    if (code) {
        code_postal->setText(*code);
    } else {
        SaisieReprise saisie(QStringLiteral("code postal de|") + ville, eleveMontre());
        QString tape = saisie.inputBox(QuestionCode, TitreCodeInconnu, {}, ReponseCode);
        if (tape.isEmpty())
            tape = QString(LongueurCode, QLatin1Char(' '));
        // Under the lock once answered: a pair another program gave the town meanwhile stays
        // the one found, and is not doubled.
        if (EcritBases(saisie, [&](const VerrouBases& verrou) { AjoutePaire(verrou, ville, tape); }))
            code_postal->setText(tape);
    }
    telephone->setFocus(Qt::TabFocusReason);
}

void directio::code_postal_DblClick()
{
    const QString ville = Ville->text();
    std::optional<PaireCodePostal> paire;
    if (!essaie([&ville, &paire] { paire = PaireExacte(codesPostaux(), ville); }))
        return;
    SaisieReprise saisie(QStringLiteral("code postal de|") + ville, eleveMontre());
    if (paire) {
        const QString tape = saisie.inputBox(QuestionCode, QStringLiteral("Code postal"), paire->code, ReponseCode);
        if (tape.isEmpty())
            return;
        // The town's pair found again once answered, wherever another program moved it.
        QString stocke;
        if (EcritBases(saisie, [&](const VerrouBases& verrou) { stocke = CorrigeCode(verrou, ville, tape); }))
            code_postal->setText(stocke);
    } else {
        const QString code = saisie.inputBox(QuestionCode, TitreCodeInconnu, {}, ReponseCode);
        if (EcritBases(saisie, [&](const VerrouBases& verrou) { AjoutePaire(verrou, ville, code, true); }))
            code_postal->setText(code);
    }
}

QString directio::eleveMontre() const
{
    // His row, and his names as shown: a row id alone could be another pupil's by the next try.
    QString ligne = QStringLiteral("nouveau");
    if (db::Recordset* rs = Data1 ? Data1->Recordset() : nullptr;
        rs && rs->editMode() != db::EditMode::AddNew && !rs->isEOF() && !rs->isBOF())
        ligne = QString::number(rs->bookmark());
    return ligne + u'|' + nom->text() + u'|' + prenom->text();
}

// ---- street and lieu-dit ----

namespace {

// The choice of the street or lieu-dit list: the entry as it stands, or for "Autre" the new
// one, stored when it is not blank; an empty answer gives the remembered text back. Nothing
// when the new entry could not be stored (stocke tells the failure, its write noted by the try).
std::optional<QString> choixLibelle(QListWidget* liste, const QString& ancien, const QString& question,
                                    const QString& titre, const QString& fiche,
                                    const std::function<bool(const QString&, SaisieReprise&)>& stocke)
{
    const QString entree = texteCourant(liste);
    if (entree != Autre)
        return entree;
    SaisieReprise saisie(titre, fiche);
    const QString tape = saisie.inputBox(question, titre, ancien, {FicheLibelle::Length});
    if (!vb::Trim(tape).isEmpty()) {
        if (!stocke(tape, saisie))
            return std::nullopt;
        ajouteEnFin(liste, tape, false);
    }
    return tape.isEmpty() ? ancien : tape;
}

} // namespace

void directio::adresse_GotFocus()
{
    AncienTexte = adresse->text();
}

void directio::adresse_DblClick()
{
    AncienTexte = adresse->text();
    ouvreSur(drue, adresse, ui::top(adresse));
    adresse->hide();
}

void directio::adresse_KeyDown(int& code, int /*shift*/)
{
    if (code == ui::vbKeyF2)
        adresse_DblClick();
}

void directio::adresse_KeyPress(int& touche)
{
    if (touche == 10) {
        ouvreSur(drue, adresse, ui::top(adresse));
        adresse->hide();
    }
}

bool directio::drue_Choix()
{
    const auto choix = choixLibelle(drue, AncienTexte, QStringLiteral("Entrez la nouvelle rue"),
                                    QStringLiteral("Perlinor - Rue"), eleveMontre(), [this](const QString& tape, SaisieReprise& saisie) {
                                        return EcritBases(saisie, [&](const VerrouBases& verrou) {
                                            AjouteLibelle(verrou, "RUE.INI", tape);
                                        });
                                    });
    if (!choix)
        return false;
    adresse->setText(*choix);
    adresse->show();
    // The box takes the focus back before the list hides, which Qt would carry elsewhere. It is
    // entered as Tab enters a box, its text selected: what is typed next replaces the choice
    // instead of going in front of it.
    adresse->setFocus(Qt::TabFocusReason);
    drue->hide();
    return true;
}

void directio::drue_Click()
{
    drue_Choix();
}

void directio::drue_KeyPress(int& touche)
{
    if (touche == ui::vbKeyReturn && !drue_Choix()) {
        touche = 0;
        return;
    }
    // A letter goes to the first street it begins, as in every list.
    if (touche >= ' ')
        return;
    // Tab, Escape or a choice move on to the lieu-dit box, which closes the list.
    rue->setFocus(Qt::TabFocusReason);
    touche = 0;
}

void directio::drue_LostFocus()
{
    adresse->show();
    drue->hide();
}

void directio::rue_GotFocus()
{
    AncienTexte = rue->text();
}

void directio::rue_DblClick()
{
    ouvreSur(dlieudit, rue, ui::top(rue));
    rue->hide();
}

void directio::rue_KeyDown(int& code, int /*shift*/)
{
    if (code == ui::vbKeyF2)
        rue_DblClick();
}

void directio::rue_KeyPress(int& touche)
{
    if (touche == 10)
        rue_DblClick();
}

bool directio::dlieudit_Choix()
{
    const auto choix = choixLibelle(dlieudit, AncienTexte, QStringLiteral("Entrez le nouveau lieu dit"),
                                    QStringLiteral("Perlinor - Lieu dit"), eleveMontre(), [this](const QString& tape, SaisieReprise& saisie) {
                                        return EcritBases(saisie, [&](const VerrouBases& verrou) {
                                            AjouteLibelle(verrou, "LIEUX.INI", tape);
                                        });
                                    });
    if (!choix)
        return false;
    rue->setText(*choix);
    rue->show();
    rue->setFocus(Qt::TabFocusReason); // its text selected, as the street's
    dlieudit->hide();
    return true;
}

void directio::dlieudit_Click()
{
    dlieudit_Choix();
}

void directio::dlieudit_KeyPress(int& touche)
{
    if (touche != ui::vbKeyReturn)
        return;
    const bool choisi = dlieudit_Choix();
    touche = 0; // the choice is made here, not again by the list's Enter
    if (!choisi)
        return;
    // On to the town box, which opens the town list.
    Ville->setFocus();
    touche = 0;
}

void directio::dlieudit_LostFocus()
{
    rue->show();
    dlieudit->hide();
}

// ---- doctor ----

void directio::medecin_DblClick()
{
    AncienTexte = medecin->text();
    medecinChoisi_ = false;
    ouvreSur(Dmed, medecin, ui::top(medecin));
    medecin->hide();
}

void directio::medecin_KeyDown(int& code, int /*shift*/)
{
    if (code == ui::vbKeyF2)
        medecin_DblClick();
}

bool directio::choisitMedecin(bool parEntree)
{
    QString nom = texteCourant(Dmed);
    if (nom == Autre) {
        SaisieReprise saisie(QStringLiteral("ajouter un médecin"), eleveMontre());
        const QString tape = saisie.inputBox(QStringLiteral("Entrez le nouveau médecin"),
                                             QStringLiteral("Perlinor - Médecin"), AncienTexte, {FicheMedecin::LongueurNom});
        if (!vb::Trim(tape).isEmpty()) {
            QString adresseTapee = saisie.inputBox(
                parEntree ? QStringLiteral("Entrez son adresse pour nqu'elle tienne dans le cadre")
                          : QStringLiteral("Entrez l'adresse pour qu'elle tienne dans le cadre"),
                QStringLiteral("Perlinor - Adresse Médecin"), {},
                {parEntree ? AdresseMedecinFichier : AdresseMedecinTapee});
            if (vb::Trim(adresseTapee).isEmpty())
                adresseTapee = QStringLiteral("n.c.");
            if (!EcritBases(saisie, [&](const VerrouBases& verrou) { AjouteMedecin(verrou, tape, adresseTapee); }))
                return false;
            AdrMed->setPlainText(adresseTapee);
            ajouteEnFin(Dmed, tape, false);
        }
        nom = tape.isEmpty() ? AncienTexte : tape;
    }
    medecinChoisi_ = true;
    medecin->setText(nom);
    medecin->show();
    medecin->setFocus(Qt::TabFocusReason); // its text selected, as the street's
    Dmed->hide();
    return true;
}

void directio::Dmed_Click()
{
    choisitMedecin(false);
}

void directio::Dmed_KeyPress(int& touche)
{
    if (touche == ui::vbKeyReturn && !choisitMedecin(true)) {
        touche = 0;
        return;
    }
    // A letter goes to the first doctor it begins, as in every list.
    if (touche >= ' ')
        return;
    // Tab, Escape or a choice move on to the doctor box, which closes the list.
    medecin->show();
    medecin->setFocus(Qt::TabFocusReason);
    touche = 0;
}

void directio::Dmed_LostFocus()
{
    medecin->show();
    Dmed->hide();
    // Left without a choice, the address stays the one of the doctor the box names.
    if (!medecinChoisi_)
        return;
    medecinChoisi_ = false;
    const QString nom = texteCourant(Dmed);
    std::optional<QString> adresseTrouvee;
    if (essaie([&nom, &adresseTrouvee] { adresseTrouvee = AdresseMedecin(medecins(), nom); }) && adresseTrouvee)
        AdrMed->setPlainText(*adresseTrouvee);
}
