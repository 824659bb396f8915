/*
 * A demonstration form gathers one or more samples of each kind of control, wires them to
 * handlers, and has most handlers write their outcome into the label Etat, where it can be read
 * back. The constructor builds and names the controls; Form_Load then sets the starting text and
 * the help hooks, so it relies on Etat existing. Dialogs go through the ui functions, and
 * programs, keys, beeps and exit through plat::processes(). A second, smaller form is opened
 * modally from the first and unloads itself from its own button.
 */
#include "demoform.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/forms.h"
#include "ui/help.h"
#include "ui/twips.h"
#include "platform/process.h"
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

// Modal_Click opens the second form by the string "Fenetre", so that registered name and the one
// used there must agree.
UI_REGISTER_FORM(Demo, "Demo")
UI_REGISTER_FORM(Fenetre, "Fenetre")

namespace {

// The parent owns the new widget, so callers never delete it. The object name is set on every
// control because it is the handle by which code outside the form can find one.
template <class W> W* make(QWidget* parent, const QString& name, int left, int top, int width, int height)
{
    auto* w = new W(parent);
    w->setObjectName(name);
    ui::place(w, left, top, width, height);
    return w;
}

} // namespace

Demo::Demo() : ui::Form(QStringLiteral("Demo"))
{
    setWindowTitle(QStringLiteral("Démonstration"));
    auto* centre = new QWidget(this);
    setCentralWidget(centre);
    // A twip is 1/1440 of an inch, so at 96 dots per inch 9000 by 7000 comes to about 600 by 467
    // pixels.
    resize(ui::twipsToPixels(9000), ui::twipsToPixels(7000));

    nom = make<QLineEdit>(centre, QStringLiteral("nom"), 120, 120, 3000, 315);
    ui::setTag(nom, QStringLiteral("Nom de l'élève."));
    ui::limitLengthOnFocusOut(nom, 10);
    Memo = make<QPlainTextEdit>(centre, QStringLiteral("Memo"), 120, 600, 3000, 900);
    ui::limitLengthOnFocusOut(Memo, 12);
    Etat = make<QLabel>(centre, QStringLiteral("Etat"), 3300, 120, 3000, 315);
    // Note has to exist before it is handed over as the help panel. It carries a help text of its
    // own, like the fields it serves.
    Note = make<ui::Panel>(centre, QStringLiteral("Note"), 3300, 600, 2175, 975);
    ui::setTag(Note, QStringLiteral("La présente aide contextuelle."));
    setHelpPanel(Note);

    auto* valider = make<QPushButton>(centre, QStringLiteral("Valider"), 120, 1700, 1200, 375);
    valider->setText(QStringLiteral("&Valider"));
    ui::setTag(valider, QStringLiteral("Enregistre le nom."));
    handle(valider, &QPushButton::clicked, [this] { Valider_Click(); });
    auto* saisir = make<QPushButton>(centre, QStringLiteral("Saisir"), 1400, 1700, 1200, 375);
    saisir->setText(QStringLiteral("Saisir"));
    handle(saisir, &QPushButton::clicked, [this] { Saisir_Click(); });
    auto* photo = make<QPushButton>(centre, QStringLiteral("Photo"), 2700, 1700, 1200, 375);
    photo->setText(QStringLiteral("Photo"));
    handle(photo, &QPushButton::clicked, [this] { Photo_Click(); });
    auto* imprimer = make<QPushButton>(centre, QStringLiteral("Imprimer"), 4000, 1700, 1200, 375);
    imprimer->setText(QStringLiteral("Imprimer"));
    handle(imprimer, &QPushButton::clicked, [this] { Imprimer_Click(); });
    auto* modal = make<QPushButton>(centre, QStringLiteral("Modal"), 5300, 1700, 1200, 375);
    modal->setText(QStringLiteral("Fenêtre"));
    handle(modal, &QPushButton::clicked, [this] { Modal_Click(); });
    auto* minuterie = make<QPushButton>(centre, QStringLiteral("Minuterie"), 6600, 1700, 1200, 375);
    minuterie->setText(QStringLiteral("Minuterie"));
    handle(minuterie, &QPushButton::clicked, [this] { Minuterie_Click(); });
    // Disabled and without a handler: a sample of a control that must not react.
    auto* inactif = make<QPushButton>(centre, QStringLiteral("Inactif"), 7900, 1700, 900, 375);
    inactif->setText(QStringLiteral("Inactif"));
    inactif->setEnabled(false);
    hoverHelp({nom, valider, Note});

    // A text box with Click and DblClick handlers of its own, and a locked one.
    auto* ville = make<QLineEdit>(centre, QStringLiteral("Ville"), 6500, 120, 2000, 315);
    ui::setTag(ville, QStringLiteral("Ville de l'élève."));
    hoverHelp(ville, true); // its help shows on a button press, not on a move
    ui::onClick(ville, [this] { Etat->setText(QStringLiteral("Ville cliquée")); });
    // The current text is offered as the default, so confirming without typing leaves the town as
    // it was.
    ui::onDoubleClick(ville, [this, ville] {
        ville->setText(ui::InputBox(QStringLiteral("Ville ?"), QStringLiteral("Villes"), ville->text()));
    });
    auto* cours = make<QLineEdit>(centre, QStringLiteral("cours"), 6500, 600, 2000, 315);
    // Read-only, not disabled: the field can still take the focus and its text can be selected,
    // but not edited.
    cours->setReadOnly(true);
    cours->setText(QStringLiteral("CP"));

    // A control array: SSCommand1(0) to SSCommand1(2).
    for (int i = 0; i < 3; ++i) {
        // The index gives each button its own name and position: left edges at 120, 820 and 1520,
        // each 600 wide, so 100 twips separate them.
        auto* b = make<QPushButton>(centre, arrayName(QStringLiteral("SSCommand1"), i), 120 + i * 700, 2200, 600, 375);
        b->setText(QString::number(i));
        // i is captured by value. A reference would point to a loop variable that no longer exists
        // when the button is clicked.
        handle(b, &QPushButton::clicked, [this, i] {
            Etat->setText(QStringLiteral("Touche %1").arg(i));
            plat::processes().beep();
        });
    }

    auto* coche = make<QCheckBox>(centre, QStringLiteral("Case"), 2400, 2200, 1200, 315);
    coche->setText(QStringLiteral("Cochée"));
    // clicked arrives after the box has changed state, so isChecked() already gives the new value.
    // Setting the box from code does not emit it.
    handle(coche, &QCheckBox::clicked, [this, coche] { Etat->setText(coche->isChecked() ? "Case oui" : "Case non"); });
    for (int i = 0; i < 2; ++i) {
        // Radio buttons under the same parent exclude one another by default. Adding others
        // directly on centre would put them in the same group as these two.
        auto* o = make<QRadioButton>(centre, arrayName(QStringLiteral("Opt"), i), 3700 + i * 1300, 2200, 1200, 315);
        o->setText(i ? QStringLiteral("Garçon") : QStringLiteral("Fille"));
    }
    auto* choix = make<QComboBox>(centre, QStringLiteral("Choix"), 120, 2700, 2000, 315);
    choix->addItems({QStringLiteral("CP"), QStringLiteral("CE1"), QStringLiteral("CE2")});
    // activated is emitted when the user picks an entry, even the one already selected, and not
    // when the index is changed from code.
    handle(choix, &QComboBox::activated, [this, choix] { Etat->setText(QStringLiteral("Classe ") + choix->currentText()); });

    auto* liste = make<QListWidget>(centre, QStringLiteral("Liste"), 120, 3100, 2000, 1200);
    liste->addItems({QStringLiteral("DUPONT Marie"), QStringLiteral("MARTIN Élodie")});
    // Nothing is captured: the item passed in has all that is needed. Etat is not touched, so the
    // result shows only in the message box.
    handle(liste, &QListWidget::itemDoubleClicked, [](QListWidgetItem* item) {
        ui::MsgBox(QStringLiteral("Fiche de\n") + item->text(), ui::vbInformation, QStringLiteral("Liste"));
    });

    auto* grille = make<QTableWidget>(centre, QStringLiteral("Grille"), 2300, 3100, 3000, 1200);
    // The dimensions must come before setItem, which does not accept a cell outside the table. The
    // table owns the items it accepts.
    grille->setRowCount(2);
    grille->setColumnCount(2);
    const char* cells[2][2] = {{"Nom", "Classe"}, {"DUPONT", "CP"}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            grille->setItem(r, c, new QTableWidgetItem(QString::fromUtf8(cells[r][c])));
    // The first row carries the headings, as on the application's grids.
    grille->verticalHeader()->hide();
    grille->horizontalHeader()->hide();
    // Two columns of 1400 make 2800, which fits the grid width of 3000.
    for (int c = 0; c < 2; ++c)
        grille->setColumnWidth(c, ui::twipsToPixels(1400)); // both columns within the grid, no scroll bar

    auto* onglets = make<QTabWidget>(centre, QStringLiteral("Onglets"), 5500, 3100, 3000, 1200);
    // The tab widget takes ownership of these pages, which is why they are created without a
    // parent.
    onglets->addTab(new QWidget, QStringLiteral("Un"));
    onglets->addTab(new QWidget, QStringLiteral("Deux"));

    auto* fichiers = menuBar()->addMenu(QStringLiteral("&Fichiers"));
    fichiers->setObjectName(QStringLiteral("fichiers"));
    auto* quitter = fichiers->addAction(QStringLiteral("&Quitter"));
    quitter->setObjectName(QStringLiteral("quitter"));
    // The shortcut triggers the same action as the menu entry, so both paths ask for confirmation
    // in quitter_Click.
    quitter->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
    handle(quitter, &QAction::triggered, [this] { quitter_Click(); });
    auto* aide = menuBar()->addAction(QStringLiteral("&Aide"));
    aide->setObjectName(QStringLiteral("aide"));
    connectHelpCommand(aide);
    auto* masque = menuBar()->addAction(QStringLiteral("Masqué"));
    masque->setObjectName(QStringLiteral("masque"));
    masque->setEnabled(false);
}

void Demo::Form_Load()
{
    Etat->setText(QStringLiteral("Prêt"));
    // The page is fixed at 3, and the viewer writes to the label instead of opening anything, so a
    // help request should read "Aide page 3".
    ui::setHelpPageSource([] { return 3; });
    ui::setHelpViewer([this](int page) { Etat->setText(QStringLiteral("Aide page %1").arg(page)); });
}

void Demo::Form_Unload(int& cancel)
{
    // cancel is written only on a No, where 1 asks for the form to stay open. On a Yes it keeps
    // the value the caller gave it.
    if (ui::MsgBox(QStringLiteral("Fermer la démonstration ?"), ui::vbYesNo | ui::vbQuestion) == ui::vbNo)
        cancel = 1;
}

void Demo::Valider_Click()
{
    // The second button, No, is the default, so pressing Enter straight away does not save. A
    // result that is neither Yes nor No is shown as "Annulé".
    const int r = ui::MsgBox(QStringLiteral("Enregistrer ") + nom->text() + QStringLiteral(" ?"),
                             ui::vbYesNoCancel | ui::vbQuestion | ui::vbDefaultButton2, QStringLiteral("Valider"));
    Etat->setText(r == ui::vbYes ? QStringLiteral("Enregistré : ") + nom->text()
                                 : r == ui::vbNo ? QStringLiteral("Non enregistré") : QStringLiteral("Annulé"));
}

void Demo::Saisir_Click()
{
    const QString r = ui::InputBox(QStringLiteral("Votre prénom ?"), {}, QStringLiteral("Paul"));
    // An empty answer is taken as giving up, so confirming an emptied box has the same result as
    // cancelling.
    Etat->setText(r.isEmpty() ? QStringLiteral("Abandon") : QStringLiteral("Bonjour ") + r);
}

void Demo::Photo_Click()
{
    ui::FileDialogRequest req;
    req.title = QStringLiteral("Recherche de fichier Photo");
    req.filter = QStringLiteral("*.BMP;*.JPG");
    // The file name box starts with the pattern itself, so the same text serves as filter and as
    // initial name.
    req.fileName = req.filter;
    Etat->setText(ui::FileOpenDialog(req));
}

void Demo::Imprimer_Click()
{
    plat::processes().start(QStringLiteral("C:\\WINDOWS\\WRITE.EXE"),
                            {QStringLiteral("C:\\Perlinor\\datas\\~Liste.txt")});
    // The keys are sent after the start because they are meant for the program just launched.
    plat::processes().sendKeys(QStringLiteral("P"));
}

void Demo::Modal_Click()
{
    // The second argument makes the window modal: show returns once it has closed, and only then
    // is the label changed. Without it the text would appear while the window was still open.
    ui::Forms::show(QStringLiteral("Fenetre"), true);
    Etat->setText(QStringLiteral("Retour de la fenêtre"));
}

void Demo::Minuterie_Click()
{
    // Each click creates its own timer. It is a child of the form and the form is also the context
    // of the connection, so if the form goes within the 200 ms, the callback does not run on a
    // dead object.
    auto* t = new QTimer(this);
    t->setSingleShot(true);
    t->setInterval(200);
    connect(t, &QTimer::timeout, this, [this, t] {
        Etat->setText(QStringLiteral("Minuterie écoulée"));
        // The timer is still emitting its signal here, so it is removed later from the event loop
        // instead of being deleted on the spot.
        t->deleteLater();
    });
    t->start();
}

void Demo::quitter_Click()
{
    // Anything but a Yes leaves the application running. This question is separate from the one
    // Form_Unload asks.
    if (ui::MsgBox(QStringLiteral("Voulez-vous vraiment quitter ?"), ui::vbYesNo | ui::vbQuestion,
                   QStringLiteral("Quitter")) == ui::vbYes)
        plat::processes().end();
}

Fenetre::Fenetre() : ui::Form(QStringLiteral("Fenetre"))
{
    setWindowTitle(QStringLiteral("Fenêtre modale"));
    auto* centre = new QWidget(this);
    setCentralWidget(centre);
    resize(ui::twipsToPixels(3360), ui::twipsToPixels(1200));
    Texte = make<QLineEdit>(centre, QStringLiteral("Texte"), 120, 120, 3000, 315);
    auto* fermer = make<QPushButton>(centre, QStringLiteral("Fermer"), 120, 600, 1200, 375);
    fermer->setText(QStringLiteral("Fermer"));
    // Unloads its own form from inside its handler.
    handle(fermer, &QPushButton::clicked, [this] {
        // The next line still uses this form and its Texte field, so unload must not destroy the
        // object before the handler returns. Deleting it immediately would make that write an
        // access to freed memory.
        ui::Forms::unload(name());
        Texte->setText(QStringLiteral("après l'unload"));
    });
}

void Fenetre::Form_Load()
{
    // The text is set on loading and not in the constructor, so a load replaces whatever the field
    // held before.
    Texte->setText(QStringLiteral("modale"));
}
