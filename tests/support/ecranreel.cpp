/*
 * Drives a child run of the test program with real key presses on a private X server, and looks
 * for drawn pictures on its screen. In the parent, lanceEnfant starts the child once the server is
 * up, then keys go through xdotool; in the child, a Temoin filters the application's events and
 * answers on the output. A request takes two paths, its number on the child's input and its key
 * through the X server, and the answer carries the number back to pair them. For pictures, motif
 * reduces a drawing to dark and light points and trouve slides them over a capture.
 */
#include "support/ecranreel.h"
#include "support/interruption.h"
#include "ui/form.h"
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QRect>
#include <QStandardPaths>
#include <QWindow>
#include <gtest/gtest.h>
#include <iostream>
#include <poll.h>
#include <unistd.h>

namespace ecranreel {

void prepareApplication()
{
    // QApplication keeps references to argc and argv as long as it lives, so they have static
    // storage.
    static int argc = 1;
    static char nom[] = "test_start";
    static char* argv[] = {nom, nullptr};
    if (!QApplication::instance())
        new QApplication(argc, argv);
    ui::useFormFont();
}

bool Xvfb::demarre(const QString& ecran)
{
    p_.setProgram(QStandardPaths::findExecutable(QStringLiteral("Xvfb")));
    p_.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                     ecran, QStringLiteral("-dpi"), QStringLiteral("96"), QStringLiteral("-nolisten"),
                     QStringLiteral("tcp"), QStringLiteral("-noreset")});
    p_.start();
    // With -displayfd 1 the server picks a free display and writes its number and a line end on
    // its output: "7" gives ":7". The wait ends at that line, after a minute, or as soon as the
    // server stops; with nothing read, toInt fails and the result is false.
    QDeadlineTimer limite(60000);
    QByteArray lu;
    while (!lu.contains('\n') && !limite.hasExpired() && p_.state() != QProcess::NotRunning)
        if (p_.waitForReadyRead(1000))
            lu += p_.readAllStandardOutput();
    bool ok = false;
    const int n = lu.trimmed().toInt(&ok);
    if (ok)
        display_ = QStringLiteral(":") + QString::number(n);
    return ok;
}

Xvfb::~Xvfb()
{
    // The server is asked to end first and killed only after ten seconds; the last wait lets
    // QProcess see the end before it is destroyed.
    if (p_.state() != QProcess::NotRunning) {
        p_.terminate();
        if (!p_.waitForFinished(10000))
            p_.kill();
        p_.waitForFinished(5000);
    }
}

QProcessEnvironment Xvfb::environnement() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), display_);
    env.insert(QStringLiteral("QT_FONT_DPI"), QStringLiteral("96"));
    env.insert(QStringLiteral("QT_ENABLE_HIGHDPI_SCALING"), QStringLiteral("0"));
    return env;
}

QString manqueClavier()
{
    for (const char* outil : {"Xvfb", "xdotool"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(outil)).isEmpty())
            return QString::fromLatin1(outil) + QStringLiteral(" (scripts/setup.sh installs it)");
    return {};
}

namespace {

// xdotool on this display with these arguments; false when it failed.
bool xdo(const Xvfb& x, const QStringList& arguments)
{
    QProcess p;
    p.setProcessEnvironment(x.environnement());
    p.start(QStringLiteral("xdotool"), arguments);
    // waitForFinished is false too when xdotool could not start or is still running after 30
    // seconds, so a search that finds no window ends here.
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace

bool lanceEnfant(QProcess& enfant, const Xvfb& x, const QString& entree, const QString& titre)
{
    enfant.setProcessEnvironment(x.environnement());
    // The child is this same executable; --enfant= names the entry point it takes.
    enfant.start(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath(), {QStringLiteral("--enfant=") + entree});
    const QByteArray dit = interruption::ditPar(enfant);
    EXPECT_EQ(dit, "pret");
    // The order counts: the window can be searched for only once the child has said "pret". 799,
    // 599 is the last pixel of an 800 by 600 screen.
    return dit == "pret" && xdo(x, {QStringLiteral("mousemove"), QStringLiteral("799"), QStringLiteral("599")})
           && focus(x, titre);
}

bool focus(const Xvfb& x, const QString& titre)
{
    // xdotool takes a regular expression: the title's own signs stand for themselves.
    QString motif;
    // A title "Note (1)?" becomes "Note \(1\)\?". With ^ and $ around it, "Notes" does not match
    // "Notes 2".
    for (const QChar c : titre) {
        if (QStringLiteral(".[]{}()\\*+?^$|").contains(c))
            motif += QLatin1Char('\\');
        motif += c;
    }
    return xdo(x, {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                       QStringLiteral("--name"), QLatin1Char('^') + motif + QLatin1Char('$'), QStringLiteral("windowfocus"),
                       QStringLiteral("--sync")});
}

bool tape(const Xvfb& x, const QString& texte)
{
    return xdo(x, {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("5"), texte});
}

bool touches(const Xvfb& x, const QStringList& noms)
{
    return xdo(x, QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("5")} + noms);
}

// The members are initialised in the order of their declaration, etat_ first: without fin, fin_
// copies the member already filled, not the parameter just moved from.
Temoin::Temoin(std::function<QByteArray()> etat, std::function<QByteArray()> fin)
    : etat_(std::move(etat)), fin_(fin ? std::move(fin) : etat_)
{
    qApp->installEventFilter(this);
}

void Temoin::attend(QWidget* fenetre, QWidget* controle)
{
    fenetre->show();
    fenetre->activateWindow();
    controle->setFocus();
    // windowHandle() is null until the native window exists, so it is tested first. The wait lasts
    // 30 seconds at most, after which "pret" is said all the same.
    QDeadlineTimer limite(30000);
    while (!(fenetre->windowHandle() && fenetre->windowHandle()->isExposed() && controle->hasFocus())
           && !limite.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    interruption::dit("pret");
}

namespace {

// The number of the parent's last request, read from the child's input: written there before
// the key was pressed, so already come. 0 when none was ever written.
QByteArray derniereDemande()
{
    // Static, so that a line read in part waits here for its end at the next call, and the last
    // number stays known when nothing new has come.
    static QByteArray lu;
    static QByteArray derniere = "0";
    for (;;) {
        // A timeout of 0 only asks whether bytes are there: the read below then never blocks the
        // child's event loop.
        pollfd attente{0, POLLIN, 0};
        if (::poll(&attente, 1, 0) != 1 || !(attente.revents & POLLIN))
            break;
        char tampon[256];
        const ssize_t n = ::read(0, tampon, sizeof tampon);
        if (n <= 0)
            break;
        lu.append(tampon, n);
    }
    // Only whole lines count and the last one wins: "3\n4\n5" makes 4 the request and leaves "5"
    // in lu.
    for (qsizetype fin = lu.indexOf('\n'); fin >= 0; fin = lu.indexOf('\n')) {
        if (const QByteArray l = lu.left(fin).trimmed(); !l.isEmpty())
            derniere = l;
        lu.remove(0, fin + 1);
    }
    return derniere;
}

void repond(const QByteArray& reponse)
{
    // The answer to request 4 reads "#4 " and then its text, the form demande takes apart.
    interruption::dit('#' + derniereDemande() + ' ' + reponse);
}

} // namespace

bool Temoin::eventFilter(QObject* o, QEvent* e)
{
    // A dialog's showing is only reported: the event then goes on to it, since the filter returns
    // false.
    if (e->type() == QEvent::Show && qobject_cast<QDialog*>(o)) {
        interruption::dit("question " + static_cast<QWidget*>(o)->windowTitle().toUtf8());
        // Its text, for a test that did not expect it.
        if (const auto* m = qobject_cast<QMessageBox*>(o))
            std::cerr << m->text().toStdString() << std::endl;
    }
    if (e->type() != QEvent::KeyPress)
        return false;
    // Installed on the application, the filter sees a press before its receiver does; true stops
    // it there, so the form under test never reacts to these three keys.
    switch (static_cast<QKeyEvent*>(e)->key()) {
    case Qt::Key_F10: {
        // The control the user sees: a part that takes the focus for it (a date picker's box)
        // stands for it.
        QWidget* w = QApplication::focusWidget();
        while (w && w->parentWidget() && w->parentWidget()->focusProxy() == w)
            w = w->parentWidget();
        repond(w ? w->objectName().toUtf8() : "-");
        return true;
    }
    case Qt::Key_F11:
        repond(etat_ ? etat_() : QByteArray("-"));
        return true;
    case Qt::Key_F12:
        repond(fin_());
        // Not quit(), which closes the windows first: a module's form would unload, and ask.
        QCoreApplication::exit(0);
        return true;
    default:
        return false;
    }
}

QString demande(const Xvfb& x, QProcess& enfant, const QString& touche)
{
    // The count is kept on the QProcess itself, so each child has its own; an unset property reads
    // as 0 and the first request is 1. The number is written out before the key is pressed,
    // because the child looks for it only when the key arrives.
    const int numero = enfant.property("ecranreel_demande").toInt() + 1;
    enfant.setProperty("ecranreel_demande", numero);
    EXPECT_EQ(enfant.write(QByteArray::number(numero) + '\n'), qint64(QByteArray::number(numero).size() + 1));
    EXPECT_TRUE(enfant.waitForBytesWritten(30000));
    EXPECT_TRUE(touches(x, {touche}));
    for (;;) {
        const QByteArray l = interruption::ditPar(enfant);
        const qsizetype blanc = l.indexOf(' ');
        bool numerote = false;
        // In "#12 nom" the blank is at 3 and the two characters after # give 12. With numero 12
        // this is the answer; "#11 ..." is a late one and the loop reads on; a line without a
        // number, or with a higher one, is returned whole.
        const int n = l.startsWith('#') && blanc > 1 ? l.mid(1, blanc - 1).toInt(&numerote) : 0;
        if (numerote && n == numero)
            return QString::fromUtf8(l.mid(blanc + 1));
        if (!numerote || n > numero)
            return QString::fromUtf8(l);
    }
}

QString focusSur(const Xvfb& x, QProcess& enfant)
{
    // A window just made active again (a box closed over it) gets its focus back only once the
    // X server's activation has reached Qt: until then no control has it, and each asking is one
    // more turn of the child's events (hundreds for a sanitized child on a loaded machine).
    QString sur = demande(x, enfant, QStringLiteral("F10"));
    // Bounded: after a thousand more requests without a focused control, "-" itself is returned.
    for (int i = 0; i < 1000 && sur == QStringLiteral("-"); ++i)
        sur = demande(x, enfant, QStringLiteral("F10"));
    return sur;
}

QString toucheJusqua(const Xvfb& x, QProcess& enfant, const QString& nom, const QString& touche)
{
    QString sur;
    // sur starts empty, so the key is pressed at least once even when the control named already
    // has the focus.
    for (int i = 0; i < 40 && sur != nom; ++i) {
        EXPECT_TRUE(touches(x, {touche}));
        sur = focusSur(x, enfant);
    }
    return sur;
}

QByteArray uneLigne(const QString& texte)
{
    // Backslashes are doubled first; done later, this would also double those just written for
    // tabs and line ends. A tab gives \t, a backslash before a t gives \\t.
    return texte.toUtf8().replace('\\', "\\\\").replace('\t', "\\t").replace('\n', "\\n").replace('\r', "\\r");
}

QImage capture(const QString& outil, const Xvfb& x, const QString& fichier)
{
    QProcess c;
    c.setProcessEnvironment(x.environnement());
    c.start(outil, {fichier});
    if (!c.waitForFinished(60000) || c.exitStatus() != QProcess::NormalExit || c.exitCode() != 0)
        return {};
    // A file that cannot be read as an image gives a null one here too. The 32-bit format is what
    // trouve needs to read the lines of the screen as QRgb.
    return QImage(fichier).convertToFormat(QImage::Format_RGB32);
}

Motif motif(const QImage& dessin)
{
    const QImage image = dessin.convertToFormat(QImage::Format_RGB32);
    QList<QPoint> encre, clairs;
    QRect boite;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            // Dark means all three channels below 60, so pure red is no ink. Light means all three
            // above 180; the greys between, such as the smoothed edges of letters, are left out of
            // the pattern.
            if (qMax(qRed(c), qMax(qGreen(c), qBlue(c))) < 60) {
                encre << QPoint(x, y);
                boite |= QRect(x, y, 1, 1);
            }
        }
    // Without ink the box is empty, its bottom at -1: this loop does not run, and trouve answers
    // (-1, -1) for a pattern without points.
    for (int y = boite.top(); y <= boite.bottom(); ++y)
        for (int x = boite.left(); x <= boite.right(); ++x) {
            const QRgb c = image.pixel(x, y);
            if (qMin(qRed(c), qMin(qGreen(c), qBlue(c))) > 180)
                clairs << QPoint(x, y);
        }
    Motif m;
    m.encre = int(encre.size());
    // As many light points as dark ones, spread over the box.
    for (qsizetype i = 0; i < encre.size(); ++i) {
        m.points << encre[i];
        m.sombres << true;
        if (!clairs.isEmpty()) {
            // With 100 dark points and 300 light ones, i picks the light ones 0, 3, 6 up to 297;
            // with only 50 light ones, each serves twice.
            m.points << clairs[i * clairs.size() / encre.size()];
            m.sombres << false;
        }
    }
    return m;
}

QPoint trouve(const QImage& ecran, const Motif& m, const QRect& zone, int sombre, int tolerance)
{
    if (m.points.isEmpty() || ecran.isNull())
        return {-1, -1};
    const QRect dans = zone.isNull() ? ecran.rect() : zone & ecran.rect();
    QRect boite;
    for (const QPoint& p : m.points)
        boite |= QRect(p, QSize(1, 1));
    // 200 points at 5 percent admit 10 misses; the division rounds down, so under 20 points none
    // is admitted.
    const qsizetype manquesAdmis = m.points.size() * tolerance / 100;
    const auto fonce = [&](int x, int y) {
        const QRgb c = reinterpret_cast<const QRgb*>(ecran.constScanLine(y))[x];
        return qMax(qRed(c), qMax(qGreen(c), qBlue(c))) < sombre;
    };
    // ox and oy place the picture's own corner, not that of its ink: with ink starting at x = 4
    // and a zone at 0, ox starts at -4. The scan goes row by row and the first place that fits is
    // returned.
    for (int oy = dans.top() - boite.top(); oy + boite.bottom() <= dans.bottom(); ++oy)
        for (int ox = dans.left() - boite.left(); ox + boite.right() <= dans.right(); ++ox) {
            qsizetype manques = 0;
            // Counting stops at the first miss too many, which keeps the scan of a whole screen
            // short: most wrong places fail after a few points.
            for (qsizetype i = 0; i < m.points.size() && manques <= manquesAdmis; ++i)
                manques += fonce(ox + m.points[i].x(), oy + m.points[i].y()) != m.sombres[i];
            if (manques <= manquesAdmis)
                return {ox, oy};
        }
    return {-1, -1};
}

void copie(const QString& de, const QString& vers)
{
    QDirIterator it(de, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        const QString cible = vers + QLatin1Char('/') + QDir(de).relativeFilePath(f);
        QDir().mkpath(QFileInfo(cible).absolutePath());
        // QFile::copy does not overwrite, so an earlier file of that name goes first. A failed
        // copy ends this function at once and leaves the remaining files uncopied; folders holding
        // no file are not created.
        QFile::remove(cible);
        ASSERT_TRUE(QFile::copy(f, cible)) << qPrintable(cible);
    }
}

} // namespace ecranreel
