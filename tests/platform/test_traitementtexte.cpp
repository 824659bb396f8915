// The default word processor C:\WINDOWS\WRITE.EXE (resources/WRITE.EXE.sh) on the documents the
// programs hand it: its own command line, switched to a headless conversion into text, must
// read each document's letters as they are meant.
#include "helpers.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The document's text as LibreOffice read it: its text export, line by line.
QStringList convertit(const QTemporaryDir& dossier, const QString& nom, const QByteArray& octets)
{
    QDir(dossier.path()).mkpath(W("documents"));
    QDir(dossier.path()).mkpath(W("sortie"));
    const QString document = dossier.filePath(W("documents/") + nom);
    QFile f(document);
    if (!f.open(QIODevice::WriteOnly) || f.write(octets) != octets.size())
        return {W("(document not written)")};
    f.close();

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(W("PERLINOR_WRITE_CONVERT"), W("txt:Text (encoded):UTF8"));
    env.insert(W("HOME"), dossier.filePath(W("profil"))); // LibreOffice's profile, apart from the user's
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(dossier.filePath(W("sortie")));
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(W("/bin/sh"), {W(PERLINOR_WRITE_SCRIPT), document});
    if (!p.waitForFinished(180000)) {
        p.kill();
        p.waitForFinished();
        return {W("(conversion did not end)")};
    }
    QFile sortie(dossier.filePath(W("sortie/") + QFileInfo(nom).completeBaseName() + W(".txt")));
    if (!sortie.open(QIODevice::ReadOnly))
        return {W("(nothing converted) ") + QString::fromLocal8Bit(p.readAll())};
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

} // namespace

// The programs' text documents are Windows-1252 with CR LF line ends, whatever their name;
// RTF is read as RTF, whatever its name (the help pages); a text in UTF-8 keeps its letters.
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
    for (const auto& c : cas) {
        QTemporaryDir dossier;
        ASSERT_TRUE(dossier.isValid());
        EXPECT_EQ(convertit(dossier, W(c.nom), c.octets), c.lignes) << c.nom;
    }
}
