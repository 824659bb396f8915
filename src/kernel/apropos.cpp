/*
 * Builds and runs the greeting box in one of two layouts, chosen by the constructor from
 * programme. The constructor makes the widgets, Form_Load then centres the frame and fills in the
 * texts that depend on the day, and the OK click shows the alarms, hides the box and may load the
 * start form. Text1 exists in the main layout alone, so a null Text1 serves throughout as the test
 * for a box without the rights notice. The box is hidden rather than closed, which keeps it ready
 * to be shown again.
 */
#include "kernel/apropos.h"
#include "kernel/aproposalarmes.h"
#include "kernel/globals.h"
#include "platform/clock.h"
#include "ui/controls.h"
#include "ui/forms.h"
#include "ui/twips.h"
#include <QCloseEvent>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QTextOption>

namespace {

const char* const AdresseMisesAJour = "https://perlinor.example.org";

// The pre-enrolment box's one line on the rights.
const char* const LigneDroits = "Perlinor est remis gratuitement aux écoles, sans garantie d'aucune sorte. "
                                "N° de version accessible dans le module principal.";

// The accents are stored as UTF-8 bytes, so the text has to go through QString::fromUtf8 before
// display. The blank lines part its paragraphs.
const char* const NoticeDroits =
    "Perlinor, gestion d'une école maternelle et élémentaire.\n\n"
    "Ce logiciel est fourni tel quel, sans garantie d'aucune sorte. L'école qui l'utilise reste "
    "responsable de ses données et de leurs sauvegardes.\n\n"
    "Les renseignements sur les élèves et leurs familles sont des données personnelles : ils ne "
    "servent qu'à la gestion de l'école et ne sont communiqués qu'aux personnes qui y ont droit.\n\n"
    "Vous pouvez copier ce logiciel et le remettre à d'autres écoles, à condition de ne pas le "
    "vendre et de le remettre entier, avec cette notice.";

// The parent given here owns the label and deletes it with itself, so no caller has to free it.
QLabel* etiquette(QWidget* parent, const QString& nom, const QString& texte)
{
    auto* l = new QLabel(texte, parent);
    l->setObjectName(nom);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

} // namespace

APROPOSDE::APROPOSDE(Programme programme) : ui::Form(QStringLiteral("APROPOSDE")), programme(programme)
{
    // Maximised, fixed border, no control box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowState(Qt::WindowMaximized);
    // Qt passes the form's font down to child widgets that set none of their own, so a label that
    // must not be bold needs its own font.
    QFont police = font();
    police.setBold(true);
    setFont(police);
    auto* fond = new QWidget(this);
    setCentralWidget(fond);
    Cadre = new ui::Panel(fond, QStringLiteral("Cadre"));
    if (programme == Programme::Principal)
        construitPrincipal();
    else
        construitPreinscriptions();
    // Connected after the builder has run, because each layout creates its own Command3D1 and the
    // pointer is null until then.
    handle(Command3D1, &QPushButton::clicked, [this] { Command3D1_Click(); });
}

// Positions are left, top, width, height in twips, counted from the corner of the direct parent.
// Line1, for example, starts at 2640 and ends at 5655 in a panel 8295 wide, which leaves 2640 on
// its right and so centres it.
void APROPOSDE::construitPrincipal()
{
    Panel3D1 = new ui::Panel(Cadre, QStringLiteral("Panel3D1"));
    ui::place(Panel3D1, 120, 120, 8295, 3135);
    Label1 = etiquette(Panel3D1, QStringLiteral("Label1"), QStringLiteral("Perlinor "));
    QFont titre(QStringLiteral("Times New Roman"), 24);
    titre.setBold(true);
    titre.setItalic(true);
    Label1->setFont(titre);
    ui::place(Label1, 120, 120, 8055, 735);
    Line1 = new QFrame(Panel3D1);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Sunken);
    ui::place(Line1, 2640, 900, 3015, 30);
    Label9[0] = etiquette(Panel3D1, arrayName(QStringLiteral("Label9"), 0),
                          QStringLiteral("Renseignements et Mises à jour sur :"));
    ui::place(Label9[0], 120, 990, 8055, 255);
    Label9[1] = etiquette(Panel3D1, arrayName(QStringLiteral("Label9"), 1), QString::fromUtf8(AdresseMisesAJour));
    ui::place(Label9[1], 120, 1260, 8055, 255);
    Bonjour = new ui::Panel(Panel3D1, QStringLiteral("Bonjour"));
    ui::place(Bonjour, 1440, 1620, 5415, 1335);

    Note = new ui::Panel(Cadre, QStringLiteral("Note"));
    ui::place(Note, 120, 3360, 8295, 855);
    Label2 = new ui::Label(Cadre, QStringLiteral("Label2"));
    Label2->setText(QStringLiteral("Droits d'utilisation"));
    Label2->setCursor(Qt::PointingHandCursor);
    ui::place(Label2, 120, 4920, 2415, 255);
    handle(Label2, &ui::Label::clicked, [this] { Label2_Click(); });

    Command3D1 = new QPushButton(QStringLiteral("OK"), Cadre);
    Command3D1->setObjectName(QStringLiteral("Command3D1"));
    ui::place(Command3D1, 3600, 4800, 1335, 495);

    // The rights notice covers the frame when shown; its own OK button closes it, below the
    // notice and above the box's own OK.
    Text1 = new QPlainTextEdit(Cadre);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setFrameShape(QFrame::NoFrame);
    QFont notice(QStringLiteral("Times New Roman"), 9);
    notice.setBold(true);
    notice.setItalic(true);
    Text1->setFont(notice);
    // The notice runs from 60 to 4230 and its button from 4290 to 4725, just above the box's OK at
    // 4800. It therefore covers Panel3D1 and Note, while Label2 and the box's OK stay within
    // reach; moving one of these means checking the others.
    ui::place(Text1, 60, 60, 8415, 4170);
    Text1->hide();
    Command1 = new QPushButton(QStringLiteral("OK"), Cadre);
    Command1->setObjectName(QStringLiteral("Command1"));
    ui::place(Command1, 3600, 4290, 1335, 435);
    // A child hidden explicitly stays hidden when its parent is shown, so the notice and its
    // button wait for Label2_Click.
    Command1->hide();
    handle(Command1, &QPushButton::clicked, [this] { Command1_Click(); });
}


// Text1 and Command1 are left null here, and the other methods rely on that. Label2 is a plain
// caption in this layout, with no click handler attached.
void APROPOSDE::construitPreinscriptions()
{
    Label1 = etiquette(Cadre, QStringLiteral("Label1"), QStringLiteral("Perlinor "));
    QFont titre(QStringLiteral("Times New Roman"), 24);
    titre.setBold(true);
    titre.setItalic(true);
    Label1->setFont(titre);
    // A changed copy of the label's own palette is set back, so the grey applies to this title and
    // not to the rest of the frame.
    QPalette gris = Label1->palette();
    gris.setColor(QPalette::WindowText, Qt::darkGray);
    Label1->setPalette(gris);
    ui::place(Label1, 120, 120, 8295, 735);
    Panel3D3 = new ui::Panel(Cadre, QStringLiteral("Panel3D3"));
    Panel3D3->setFont(QFont(QStringLiteral("Times New Roman"), 12, QFont::Bold));
    Panel3D3->setCaption(QStringLiteral("Perlinor 2003"));
    ui::place(Panel3D3, 2520, 900, 3495, 375);
    Label2 = new ui::Label(Cadre, QStringLiteral("Label2"));
    QFont module(QStringLiteral("Arial"), 9);
    module.setItalic(true);
    Label2->setFont(module);
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setText(QStringLiteral("Module des préinscriptions"));
    ui::place(Label2, 120, 1335, 8295, 255);
    Bonjour = new ui::Panel(Cadre, QStringLiteral("Bonjour"));
    ui::place(Bonjour, 1440, 1680, 5655, 1335);
    Note = new ui::Panel(Cadre, QStringLiteral("Note"));
    ui::place(Note, 120, 3120, 8295, 855);
    Panel3D4 = new ui::Panel(Cadre, QStringLiteral("Panel3D4"));
    Panel3D4->setFont(QFont(QStringLiteral("Arial"), 8));
    Panel3D4->setCaption(QString::fromUtf8(LigneDroits));
    ui::place(Panel3D4, 120, 4080, 8295, 495);
    Command3D1 = new QPushButton(QStringLiteral("OK"), Cadre);
    Command3D1->setObjectName(QStringLiteral("Command3D1"));
    Command3D1->setFont(QFont(QStringLiteral("Arial"), 9, QFont::Bold));
    ui::place(Command3D1, 3600, 4770, 1335, 495);
}

// The frame has no position until this runs. With a screen 11520 twips high its top falls at 2760,
// where true centring of its 5445 would give 3037.
void APROPOSDE::Form_Load()
{
    // The top uses 6000 rather than the frame's height, so the box sits a little high.
    ui::place(Cadre, (ui::screenWidth() - 8535) / 2, (ui::screenHeight() - 6000) / 2, 8535, 5445);
    AfficheBonjour();
    if (!Text1)
        return;
    Text1->setPlainText(QString::fromUtf8(NoticeDroits));
    // Centred lines, as the notice was laid out.
    QTextOption centre = Text1->document()->defaultTextOption();
    // The document's current option is copied, changed and put back, so its other settings, such
    // as wrapping, are kept.
    centre.setAlignment(Qt::AlignHCenter);
    Text1->document()->setDefaultTextOption(centre);
}

// The date is read once, so the greeting and the remark speak of the same day even around
// midnight. The time shown is that of the call and does not advance by itself. On an ordinary day
// RemarqueDuJour returns an empty text, which also clears an earlier remark from Note.
void APROPOSDE::AfficheBonjour()
{
    const QDate jour = plat::Clock::today();
    Bonjour->setCaption(TexteBonjour(jour, plat::Clock::now()));
    Note->setCaption(RemarqueDuJour(jour));
}

void APROPOSDE::Command3D1_Click()
{
    // Without a known data folder there is no notepad to read. enrolpad's load has read its
    // data folder before the box can be shown.
    const QString dossier = programme == Programme::Principal ? DossierDesAlarmes() : DossierDonnees;
    // The alarms come before hide(), so their message boxes are answered while the box is still on
    // screen.
    if (!dossier.isEmpty())
        AfficheAlarmesDuJour(dossier, plat::Clock::today());
    hide();
    // The notice may still be open, since the box's OK stays reachable below it. Hiding it here
    // makes the next showing start without it.
    if (Text1) {
        Text1->hide();
        Command1->hide();
    }
    // Zero marks the program start. The value changes before Depart is loaded, so code run by that
    // load already finds it nonzero; with a nonzero value, OK just hides the box.
    if (CodeModule == 0) {
        CodeModule = -1;
        // enrolpad has no start module: its pupils' form stays where it is.
        if (programme == Programme::Principal)
            ui::Forms::load(QStringLiteral("Depart"));
    }
}

// Nothing beneath is hidden: the notice and its button are raised over their siblings in the
// frame.
void APROPOSDE::Label2_Click()
{
    if (!Text1)
        return;
    Text1->show();
    Text1->raise();
    Command1->show();
    Command1->raise();
}

// Hiding the two is enough to bring back the greeting, which stayed in place underneath.
void APROPOSDE::Command1_Click()
{
    Command1->hide();
    Text1->hide();
}

// Refusing the event keeps the box open on a close request such as Alt+F4. The OK button still
// works because hide() sends no close event; replacing it with close() would leave the box on
// screen.
void APROPOSDE::closeEvent(QCloseEvent* e)
{
    e->ignore();
}
