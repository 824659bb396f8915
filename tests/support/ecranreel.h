#pragma once
// What the tests that look at a real screen share: an X server of their own (Xvfb), the screen
// captured as the user sees it (the capture helper of support/ecran), and a picture drawn by the
// test looked for on it.
#include <QImage>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace ecranreel {

// The test program's application, its widgets drawn in the programs' form font, as the pictures
// looked for on the screen must be.
void prepareApplication();

// An X server of its own, on the first free display, so that tests run at once never share one.
// It never resets: a reset after its last client left (a short xdotool query) would refuse a
// program connecting meanwhile, which on a loaded machine is the program the test waits for.
class Xvfb {
public:
    ~Xvfb();
    // false when it did not start. ecran: "WIDTHxHEIGHTxDEPTH".
    bool demarre(const QString& ecran);
    QString display() const { return display_; }
    // The environment of a program shown on this display, drawn at 96 dpi as the test's pictures.
    QProcessEnvironment environnement() const;

private:
    QProcess p_;
    QString display_;
};

// What is missing here of the programs a keyboard test needs (Xvfb, xdotool): empty when none.
QString manqueClavier();

// The child entry point of the test program started on this display, "pret" awaited, the pointer
// put in the screen's corner (no hover help moves under the keys) and its window, of this title,
// given the keyboard.
bool lanceEnfant(QProcess& enfant, const Xvfb& x, const QString& entree, const QString& titre);

// The keyboard given to the window of this exact title: no window manager gives it.
bool focus(const Xvfb& x, const QString& titre);
// Text typed, as the X server gives its keys.
bool tape(const Xvfb& x, const QString& texte);
// Keys pressed in turn, by their X names ("Tab", "shift+Tab", "Return").
bool touches(const Xvfb& x, const QStringList& noms);

// In the child, what the parent needs to know of it, on its output (interruption::dit): each box
// shown ("question TITLE"), on F10 the name of the control with the focus (the date picker, not its box), on F11 the child's
// state (etat), on F12 its last state (fin) before its event loop ends. The keys go no further.
class Temoin : public QObject {
public:
    explicit Temoin(std::function<QByteArray()> etat, std::function<QByteArray()> fin = {});
    // In a child, once the window is shown and its control has the focus: says "pret".
    static void attend(QWidget* fenetre, QWidget* controle);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    std::function<QByteArray()> etat_, fin_;
};

// In the parent: a request to the child's Temoin, numbered, then its key (F10, F11 or F12)
// pressed; its answer, answers to earlier requests passed over. A line that is no answer (a box
// shown, the child's end) is given as it is, for the test to see it.
QString demande(const Xvfb& x, QProcess& enfant, const QString& touche);
// The name of the control with the focus in the child, as its Temoin says it, once a control has
// it (a window made active again gives it back a moment later).
QString focusSur(const Xvfb& x, QProcess& enfant);
// Tab (or the key named) pressed until the child's focus is on the control named, forty times at
// most: the name of the control it is on.
QString toucheJusqua(const Xvfb& x, QProcess& enfant, const QString& nom, const QString& touche = QStringLiteral("Tab"));

// Text said on one line: its tabs, line ends and backslashes written \t, \n, \r, \\.
QByteArray uneLigne(const QString& texte);

// The whole screen, from the capture helper; a null image when it could not be taken. Kept in
// fichier.
QImage capture(const QString& outil, const Xvfb& x, const QString& fichier);

// A picture as points: its nearly black pixels (letters, a frame's shadow) and, between them, as
// many of its light ones, taken in turn.
struct Motif {
    QList<QPoint> points;
    QList<bool> sombres;
    int encre = 0;
};

Motif motif(const QImage& image);

// Where in the screen (within zone, when given) nearly every point of the picture (all but
// tolerance percent) is as dark or as light as drawn: the picture, not a black screen nor an
// empty one. (-1, -1) when nowhere. A point of the screen is dark below the brightness sombre: the
// X display draws small letters lighter where their strokes are thin than the test's picture does.
QPoint trouve(const QImage& ecran, const Motif& m, const QRect& zone = {}, int sombre = 110, int tolerance = 5);

// The files of a folder, subfolders and hidden files too, copied into another; a failure fails
// the test.
void copie(const QString& de, const QString& vers);

} // namespace ecranreel
