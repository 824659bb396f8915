// The default word processor C:\WINDOWS\WRITE.EXE (resources/WRITE.EXE.sh) on the documents the
// programs hand it: its own command line, switched to a headless conversion into text, must
// read each document's letters as they are meant.
#include "helpers.h"
#include "support/ecranreel.h"
#include "support/machineneeds.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

// The document converted by the word processor's script into format ("txt:Text (encoded):UTF8",
// "pdf"): the converted file's path, or a line saying what failed. The document and its
// conversion go in a folder of their own under dossier; dossier/profil is LibreOffice's home, so
// that the conversions of one test share one profile (one first start), apart from the user's.
QString converti(const QTemporaryDir& dossier, const QString& nom, const QByteArray& octets, const QString& format,
                 const QString& extension)
{
    const QString ici = dossier.filePath(W("cas-") + QFileInfo(nom).completeBaseName() + u'-' + QFileInfo(nom).suffix());
    QDir().mkpath(ici + W("/sortie"));
    const QString document = ici + u'/' + nom;
    QFile f(document);
    if (!f.open(QIODevice::WriteOnly) || f.write(octets) != octets.size())
        return W("(document not written)");
    f.close();

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(W("PERLINOR_WRITE_CONVERT"), format);
    env.insert(W("HOME"), dossier.filePath(W("profil")));
    env.remove(W("XDG_CONFIG_HOME"));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(ici + W("/sortie"));
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(W("/bin/sh"), {W(PERLINOR_WRITE_SCRIPT), document});
    if (!p.waitForFinished(180000)) {
        p.kill();
        p.waitForFinished();
        return W("(conversion did not end)");
    }
    const QString chemin = ici + W("/sortie/") + QFileInfo(nom).completeBaseName() + extension;
    if (!QFileInfo::exists(chemin))
        return W("(nothing converted) ") + QString::fromLocal8Bit(p.readAll());
    return chemin;
}

// The document's text as LibreOffice read it: its text export, line by line.
QStringList convertit(const QTemporaryDir& dossier, const QString& nom, const QByteArray& octets)
{
    const QString chemin = converti(dossier, nom, octets, W("txt:Text (encoded):UTF8"), W(".txt"));
    QFile sortie(chemin);
    if (!sortie.open(QIODevice::ReadOnly))
        return {chemin};
    QString texte = QString::fromUtf8(sortie.readAll());
    if (texte.startsWith(QChar(0xFEFF)))
        texte.remove(0, 1);
    QStringList lignes = texte.split(u'\n');
    for (QString& l : lignes)
        if (l.endsWith(u'\r'))
            l.chop(1);
    while (!lignes.isEmpty() && lignes.last().isEmpty())
        lignes.removeLast();
    return lignes;
}

// The document as LibreOffice prints it: its pages turned to text with the place of each line
// kept (pdftotext -layout), the lines of every page in order, blank ones left out.
QStringList imprime(const QTemporaryDir& dossier, const QString& nom, const QByteArray& octets)
{
    const QString pdf = converti(dossier, nom, octets, W("pdf"), W(".pdf"));
    if (!pdf.endsWith(W(".pdf")))
        return {pdf};
    QProcess p;
    p.start(W("pdftotext"), {W("-layout"), W("-enc"), W("UTF-8"), pdf, W("-")});
    if (!p.waitForFinished(60000))
        return {W("(pdftotext did not end)")};
    QStringList lignes;
    for (const QString& l : QString::fromUtf8(p.readAllStandardOutput()).split(QRegularExpression(W("[\\n\\f]"))))
        if (!l.trimmed().isEmpty())
            lignes << l;
    return lignes;
}

QString blancsReduits(const QString& s)
{
    return QString(s).replace(QChar(0xA0), u' ').simplified();
}

} // namespace

// The programs' text documents are Windows-1252 with CR LF line ends, whatever their name;
// RTF is read as RTF, whatever its name (the help pages); a text in UTF-8 keeps its letters.
// The four conversions share one profile: LibreOffice starts for the first time once, and the
// test says how long each conversion took.
TEST(TraitementDeTexte, EachDocumentReadWithItsOwnLetters)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(W("libreoffice")).isEmpty())
        << "LibreOffice Writer is missing: scripts/setup.sh installs it";
    const struct {
        const char* nom;
        QByteArray octets;
        QStringList lignes;
    } cas[] = {
        {"~liste.txt", "Liste des El\xe8ves inscrits\r\nB\xc9RANGER J\xe9r\xf4me\r\n",
         {W("Liste des Elèves inscrits"), W("BÉRANGER Jérôme")}},
        {"FUSION.DOC", "Nom;pr\xe9nom\r\nNO\xcbL;Ana\xefs\r\n", {W("Nom;prénom"), W("NOËL;Anaïs")}},
        {"aide3.aid", "{\\rtf1\\ansi\\ansicpg1252 Pr\\'e9sentation du \\'ab module \\'bb\\par}",
         {W("Présentation du « module »")}},
        {"notes.txt", "Cahier d'\xc3\xa9t\xc3\xa9\n", {W("Cahier d'été")}},
    };
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    QStringList durees;
    for (const auto& c : cas) {
        QElapsedTimer duree;
        duree.start();
        const QStringList lignes = convertit(dossier, W(c.nom), c.octets);
        durees << W("%1 %2 s").arg(W(c.nom)).arg(double(duree.elapsed()) / 1000, 0, 'f', 1);
        EXPECT_EQ(lignes, c.lignes) << c.nom << " (LibreOffice took " << durees.last().toStdString() << ")";
    }
    // The first conversion makes the profile; the others should each take a few seconds.
    const std::string dit = "LibreOffice took, first start included: " + durees.join(W(", ")).toStdString();
    RecordProperty("libreoffice", dit);
    std::printf("%s\n", dit.c_str());
}

namespace {

// What the script did with a document, among stand-ins for LibreOffice and xdg-open: each
// writes its name and arguments to appels.txt. The tools the script needs are the only
// other programs on its PATH, so a real LibreOffice or xdg-open of this machine plays no part.
struct Lancement {
    int statut = -1;
    QString appels, erreurs;
};

enum class Writer { Absent, AvecFenetre, SansFenetre, Enveloppe };

Lancement lance(Writer writer, bool xdgOpen, const QString& conversion)
{
    QTemporaryDir dossier;
    if (!dossier.isValid())
        return {};
    const QDir d(dossier.path());
    d.mkpath(W("bin"));
    d.mkpath(W("program"));
    const auto ecrit = [&](const QString& nom, const QByteArray& octets) {
        QFile f(d.filePath(nom));
        if (f.open(QIODevice::WriteOnly))
            f.write(octets);
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    };
    const QByteArray standIn = "#!/bin/sh\necho \"${0##*/} $*\" >>\"" + d.filePath(W("appels.txt")).toUtf8() + "\"\n";
    for (const char* outil : {"head", "tr", "cmp", "iconv", "readlink", "dirname", "sed"})
        QFile::link(QStandardPaths::findExecutable(W(outil)), d.filePath(W("bin/") + W(outil)));
    if (writer == Writer::Enveloppe) {
        ecrit(W("bin/libreoffice"), standIn);
    } else if (writer != Writer::Absent) {
        // As Debian lays it: the command a link to the program, in the folder of its parts.
        ecrit(W("program/soffice"), standIn);
        ecrit(W("program/soffice.bin"), "");
        if (writer == Writer::AvecFenetre)
            ecrit(W("program/libvclplug_genlo.so"), "");
        QFile::link(d.filePath(W("program/soffice")), d.filePath(W("bin/libreoffice")));
    }
    if (xdgOpen)
        ecrit(W("bin/xdg-open"), standIn);
    ecrit(W("lettre.rtf"), "{\\rtf1 Lettre\\par}");

    QProcess p;
    QProcessEnvironment env;
    env.insert(W("PATH"), d.filePath(W("bin")));
    if (!conversion.isEmpty())
        env.insert(W("PERLINOR_WRITE_CONVERT"), conversion);
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(dossier.path());
    p.start(W("/bin/sh"), {W(PERLINOR_WRITE_SCRIPT), W("lettre.rtf")});
    if (!p.waitForFinished(30000))
        return {};
    QFile appels(d.filePath(W("appels.txt")));
    Lancement l;
    l.statut = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    if (appels.open(QIODevice::ReadOnly))
        l.appels = QString::fromUtf8(appels.readAll()).trimmed();
    l.erreurs = QString::fromUtf8(p.readAllStandardError()).trimmed();
    return l;
}

} // namespace

// A LibreOffice that cannot show a window does not open the document: it counts as absent
// and the script says so, while it still converts headless; a wrapper it cannot look into is
// taken at its word.
TEST(TraitementDeTexte, AWriterWithoutAWindowIsRefusedButStillConverts)
{
    // Its own profile, in French (no HOME here: under /tmp).
    const QString ouvre = W("libreoffice -env:UserInstallation=file:///tmp/.config/perlinor/libreoffice "
                            "--language=fr-FR --nologo --writer lettre.rtf");
    const QString sansFenetre = W("WRITE.EXE : LibreOffice est installé sans fenêtre (libreoffice-writer-nogui) : il "
                                  "ne peut pas montrer le document. Installez libreoffice-writer.");
    const struct {
        const char* nom;
        Writer writer;
        bool xdgOpen;
        const char* conversion;
        int statut;
        QString appels, erreurs;
    } cas[] = {
        {"avec fenêtre", Writer::AvecFenetre, true, "", 0, ouvre, {}},
        {"enveloppe", Writer::Enveloppe, false, "", 0, ouvre, {}},
        {"sans fenêtre", Writer::SansFenetre, false, "", 127, {}, sansFenetre},
        {"sans fenêtre, xdg-open", Writer::SansFenetre, true, "", 0, W("xdg-open lettre.rtf"), sansFenetre},
        {"sans fenêtre, conversion", Writer::SansFenetre, false, "pdf", 0,
         W("libreoffice --headless --convert-to pdf lettre.rtf"), {}},
        {"avec fenêtre, conversion", Writer::AvecFenetre, false, "pdf", 0,
         W("libreoffice --headless --convert-to pdf lettre.rtf"), {}},
        {"aucun", Writer::Absent, false, "", 127, {}, W("WRITE.EXE : ni LibreOffice ni xdg-open ne sont installés.")},
        {"aucun, xdg-open", Writer::Absent, true, "", 0, W("xdg-open lettre.rtf"), {}},
    };
    for (const auto& c : cas) {
        const Lancement l = lance(c.writer, c.xdgOpen, W(c.conversion));
        EXPECT_EQ(l.statut, c.statut) << c.nom;
        EXPECT_EQ(l.appels.toStdString(), c.appels.toStdString()) << c.nom;
        EXPECT_EQ(l.erreurs.toStdString(), c.erreurs.toStdString()) << c.nom;
    }
}

// Started for a document on a machine whose locale is not French, the word processor comes up in
// French, on a profile of its own: the user's own LibreOffice profile is neither made nor changed.
TEST(TraitementDeTexte, OpensInFrenchWhateverTheLocale)
{
    if (QStandardPaths::findExecutable(W("Xvfb")).isEmpty() || QStandardPaths::findExecutable(W("xdotool")).isEmpty())
        SKIP_WITHOUT("Xvfb and xdotool (scripts/setup.sh installs them)");
    ASSERT_FALSE(QStandardPaths::findExecutable(W("libreoffice")).isEmpty())
        << "LibreOffice Writer is missing: scripts/setup.sh installs it";
    ecranreel::Xvfb x;
    ASSERT_TRUE(x.demarre(W("1024x768x24"))) << "Xvfb did not start";
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    const QString maison = dossier.filePath(W("maison"));
    QDir().mkpath(maison);

    QProcessEnvironment env = x.environnement();
    for (const char* v : {"LANGUAGE", "LC_MESSAGES", "XDG_CONFIG_HOME"})
        env.remove(W(v));
    env.insert(W("LANG"), W("C"));
    env.insert(W("LC_ALL"), W("C"));
    env.insert(W("HOME"), maison);
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(dossier.path());
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setChildProcessModifier([] { ::setsid(); }); // its whole group is ended below
    p.start(W("/bin/sh"), {W(PERLINOR_WRITE_SCRIPT)}); // no document: a new one, named in French
    ASSERT_TRUE(p.waitForStarted());
    const qint64 groupe = p.processId();

    // Its window, named as the word processor names a new document in its language.
    QString fenetres;
    QElapsedTimer limite;
    limite.start();
    while (!fenetres.contains(W(" - LibreOffice Writer")) && !limite.hasExpired(240000)) {
        QProcess xdo;
        xdo.setProcessEnvironment(x.environnement());
        xdo.start(W("xdotool"), {W("search"), W("--onlyvisible"), W("--name"), W("LibreOffice Writer"), W("getwindowname"),
                                 W("%@")});
        xdo.waitForFinished(30000);
        fenetres = QString::fromUtf8(xdo.readAllStandardOutput());
        if (!fenetres.contains(W(" - LibreOffice Writer")))
            p.waitForFinished(500); // the script is replaced by the word processor, which goes on
    }
    const QByteArray profil = [&] {
        QFile f(maison + W("/.config/perlinor/libreoffice/user/registrymodifications.xcu"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // Without its window, what became of it.
    const QString etat = p.state() == QProcess::NotRunning ? W("ended with status %1").arg(p.exitCode())
                                                            : W("still running");
    ::kill(-pid_t(groupe), SIGKILL);
    p.waitForFinished(30000);

    EXPECT_TRUE(fenetres.contains(W("Sans nom 1 - LibreOffice Writer")))
        << "windows: [" << fenetres.toStdString() << "]; the word processor " << etat.toStdString()
        << ", saying: " << QString::fromUtf8(p.readAll()).toStdString();
    EXPECT_TRUE(profil.contains("ooLocale\" oor:op=\"fuse\"><value>fr")) << profil.left(2000).toStdString();
    EXPECT_FALSE(QFileInfo::exists(maison + W("/.config/libreoffice")));
}

// Every printed text document of the scenarios (each one the bytes a program writes, as its
// scenario checks), as the school sees it printed from the word processor: each line of a list
// stands whole on one printed line; in a letter, where lines run on, no sign is left at a line's
// end before its figures and no amount's unit starts a line.
TEST(TraitementDeTexte, PrintedDocumentsKeepTheirLinesWhole)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(W("libreoffice")).isEmpty())
        << "LibreOffice Writer is missing: scripts/setup.sh installs it";
    ASSERT_FALSE(QStandardPaths::findExecutable(W("pdftotext")).isEmpty())
        << "pdftotext (poppler-utils) is missing: scripts/setup.sh installs it";
    const struct {
        const char* document;
        bool lettre; // prose whose lines run on over the page
        bool colonnes = false; // a list whose second column starts at one place on every line
    } cas[] = {
        {"enrolpad/print_list_short.liste.txt", false, true},
        {"perlin2001/accounts_lists_wide.liste.txt", false},
        {"perlin2001/attendance_report_printed.liste.txt", false},
        {"perlin2001/attendance_report_period.liste.txt", false},
        {"perlin2001/inventory_list.liste.txt", false},
        {"perlin2001/print_sheets_text.liste.txt", false},
        {"perlin2001/supplies_lists.liste.txt", false},
        {"perlin2001/supplies_orders.liste.txt", false},
        {"perlin2001/tools_electors_alphabetical.liste.txt", false},
        {"perlin2001/tools_electors_class.liste.txt", false},
        {"perlin2001/tools_parents_lists.liste.txt", false},
        {"perlin2001/tools_statistics.liste.txt", false},
        {"perlin2001/tools_certificates.liste.txt", true},
        {"perlin2001/tools_certificates_radiation.liste.txt", true},
        {"enrolpad/current_sheet.liste.txt", false},
    };
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    static const QRegularExpression signeSeul(W("[-+]$")), uniteSeule(W("^(€|F\\b|\\d)"));
    for (const auto& c : cas) {
        QFile f(W(PERLINOR_SCENARIOS_DIR "/") + W(c.document));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.document;
        const QByteArray octets = f.readAll();
        const QStringList imprimees = imprime(dossier, QFileInfo(f.fileName()).fileName().replace(W(".liste"), W("")),
                                              octets);
        QStringList attendues;
        QStringDecoder ansi("windows-1252");
        for (const QString& l : QString(ansi.decode(octets)).split(W("\r\n")))
            if (!blancsReduits(l).isEmpty())
                attendues << blancsReduits(l);
        QStringList vues;
        for (const QString& l : imprimees)
            vues << blancsReduits(l);
        if (c.colonnes) {
            // Past the title, the place of each line's second column.
            static const QRegularExpression seconde(W("^\\s*\\S+\\s+(\\S)"));
            QSet<qsizetype> places;
            for (const QString& l : imprimees.mid(1))
                if (const auto m = seconde.match(l); m.hasMatch())
                    places << m.capturedStart(1);
            EXPECT_EQ(places.size(), 1) << c.document << ": printed as\n" << imprimees.join(u'\n').toStdString();
        }
        if (!c.lettre) {
            EXPECT_EQ(vues.join(u'\n').toStdString(), attendues.join(u'\n').toStdString())
                << c.document << ": printed as\n" << imprimees.join(u'\n').toStdString();
            continue;
        }
        for (qsizetype i = 0; i + 1 < vues.size(); ++i) {
            const bool coupee = !attendues.contains(vues[i]);
            EXPECT_FALSE(coupee && vues[i].contains(signeSeul) && vues[i + 1].contains(uniteSeule))
                << c.document << ": " << vues[i].toStdString() << " / " << vues[i + 1].toStdString();
        }
    }
}
