/*
 * Turns a folder of numbered text pages into one RTF file per page and an index of their titles.
 * All sources are first read into a map sorted by page number; the pages are then checked,
 * converted and written in that order while the index grows, and the index is written last. Any
 * failure is thrown as plat::Error and ends the run, leaving the pages already written in place.
 */
#include "pagesaide.h"
#include "kernel/fichaide.h"
#include "platform/encoding.h"
#include "platform/error.h"
#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>

namespace {

// Text in RTF: the three reserved characters escaped, every byte outside ASCII as \'hh.
QByteArray rtfTexte(const QString& texte)
{
    // A character that does not survive the round trip has no Windows-1252 byte, so it is refused
    // rather than altered in the page.
    if (plat::fromAnsi(plat::toAnsi(texte)) != texte)
        throw plat::Error(5, QStringLiteral("Caractère hors du jeu Windows-1252 : %1").arg(texte));
    QByteArray out;
    for (const char c : plat::toAnsi(texte)) {
        // Where char is signed, é (0xE9) would be negative and miss the test for 0x80 and above;
        // unsigned, it comes out as \'e9.
        const auto b = static_cast<unsigned char>(c);
        if (c == '\\' || c == '{' || c == '}')
            out += '\\' + QByteArray(1, c);
        else if (b >= 0x80)
            out += "\\'" + QByteArray::number(b, 16).rightJustified(2, '0');
        else
            out += c;
    }
    return out;
}

QStringList lignes(const QString& source)
{
    QString s = source;
    s.remove(QLatin1Char('\r'));
    return s.split(QLatin1Char('\n'));
}

QString titreDe(const QString& source)
{
    return lignes(source).value(0).trimmed();
}

void ecrit(const QString& chemin, const QByteArray& octets)
{
    // QSaveFile replaces the target only at commit, so a failed write leaves any earlier file
    // intact.
    QSaveFile f(chemin);
    if (!f.open(QIODevice::WriteOnly) || f.write(octets) != octets.size() || !f.commit())
        throw plat::Error(75, QStringLiteral("Écriture impossible : %1 (%2)").arg(chemin, f.errorString()));
}

// A block's first line without a final punctuation mark names what follows: a subheading.
bool intertitre(const QString& ligne)
{
    // The line must not be empty, because back() needs a last character; the caller skips blank
    // lines first.
    static const QString ponctuation = QStringLiteral(".:;,!?»)");
    return !ligne.startsWith(QLatin1String("- ")) && !ponctuation.contains(ligne.back());
}

QByteArray pageAideRtf(const QString& source)
{
    const QStringList ls = lignes(source);
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\r\n"
                     "\\pard\\plain\\f0\\fs22{\\b\\fs32 "
                     + rtfTexte(titreDe(source)) + "}\\par\r\n";
    // Paragraphs: the lines of a block joined, each "- " line an item of its own, a subheading on
    // its own; the blocks apart by an empty paragraph.
    QByteArray corps;
    QString courant;
    // Writes out the pending paragraph, if any, and empties it. The bullet code is added outside
    // rtfTexte, which would escape its backslash.
    const auto termine = [&] {
        if (!courant.isEmpty())
            corps += (courant.startsWith(QLatin1String("- ")) ? "\\'95 " + rtfTexte(courant.mid(2).trimmed())
                                                              : rtfTexte(courant))
                     + "\\par\r\n";
        courant.clear();
    };
    // True from the start, so the first text after the title opens a block even with no blank line
    // between them.
    bool nouveauBloc = true;
    for (qsizetype i = 1; i < ls.size(); ++i) {
        const QString l = ls.at(i).trimmed();
        if (l.isEmpty()) {
            nouveauBloc = true;
            continue;
        }
        if (nouveauBloc) {
            termine();
            corps += "\\par\r\n";
            if (intertitre(l)) {
                corps += "{\\b " + rtfTexte(l) + "}\\par\r\n";
                // The pending text is still empty here, so the next line starts a paragraph
                // instead of joining the subheading.
                nouveauBloc = false;
                continue;
            }
            courant = l;
        } else if (l.startsWith(QLatin1String("- ")) || courant.isEmpty()) {
            termine();
            courant = l;
        } else {
            // A line without a dash also continues a list item: "- Ouvrir" then "la fiche" gives
            // the single item "Ouvrir la fiche".
            courant += QLatin1Char(' ') + l;
        }
        nouveauBloc = false;
    }
    // No later block comes to push out the last paragraph.
    termine();
    return rtf + corps + "}\r\n";
}

} // namespace

void ecritPagesAide(const QString& sourceDir, const QString& outDir)
{
    // Sorted by number, not by name: 10.txt is listed before 2.txt but must be written after it.
    QMap<int, QString> pages;
    static const QRegularExpression numero(QStringLiteral("^(\\d+)"));
    const QDir dir(sourceDir);
    for (const QString& nom : dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
        const QRegularExpressionMatch m = numero.match(nom);
        if (!m.hasMatch())
            throw plat::Error(5, QStringLiteral("Page d'aide sans numéro : %1").arg(nom));
        const int n = m.captured(1).toInt();
        if (pages.contains(n))
            throw plat::Error(5, QStringLiteral("Deux pages d'aide numéro %1").arg(n));
        QFile f(dir.filePath(nom));
        if (!f.open(QIODevice::ReadOnly))
            throw plat::Error(53, QStringLiteral("Lecture impossible : %1").arg(f.fileName()));
        pages.insert(n, QString::fromUtf8(f.readAll()));
    }
    QByteArray index;
    int attendu = 1;
    for (auto it = pages.cbegin(); it != pages.cend(); ++it, ++attendu) {
        // With pages 1, 2 and 4, key 4 meets the expected 3, and the error names page 3.
        if (it.key() != attendu)
            throw plat::Error(5, QStringLiteral("Page d'aide %1 manquante").arg(attendu));
        const QString titre = titreDe(it.value());
        if (titre.isEmpty())
            throw plat::Error(5, QStringLiteral("Page d'aide %1 sans titre").arg(attendu));
        index += TitreAide{titre}.write();
        ecrit(outDir + QStringLiteral("/aide%1.aid").arg(attendu), pageAideRtf(it.value()));
    }
    ecrit(outDir + QLatin1Char('/') + FichierAide::nomIndex(), index);
}
