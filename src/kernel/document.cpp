/*
 * Builds Windows-1252 documents in a memory buffer that is emptied by blocks into a temporary
 * file, and lays out tables of plain text. Each public write adds to the buffer and then calls
 * vide, which writes only once a full block has gathered. DocumentRtf adds the head on
 * construction and the tail in termine, and escapes values on their way in. Nothing reaches the
 * document's own name until termine commits, so it must be the last call. TexteEnColonnes stands
 * apart: it returns lines and writes none itself.
 */
#include "kernel/document.h"
#include <algorithm>
#include <vector>
#include "kernel/globals.h"
#include "kernel/procgen2.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/rundocuments.h"
#include "platform/textfile.h"

DocumentTexte::DocumentTexte(const QString& winPath, Ouverture ouverture) : chemin_(winPath)
{
    // When adding, the present content is copied through the temporary file like any new line, so
    // a document given up halfway still leaves the old file whole. A content of 65536 bytes or
    // more goes out at once through vide.
    QByteArray present;
    if (ouverture == Ouverture::Ajoute && plat::fileExists(winPath))
        present = plat::readAll(plat::toRead(winPath));
    fichier_ = std::make_unique<plat::AtomicFile>(plat::runDocumentFile(winPath));
    tampon_ = present;
    vide();
}

// Defined here, where AtomicFile is a complete type: the unique_ptr cannot destroy it from the
// header, which only declares it.
DocumentTexte::~DocumentTexte() = default;

void DocumentTexte::ecritBloc()
{
    fichier_->write(tampon_);
    tampon_.resize(0); // its room kept for the next block
}

void DocumentTexte::ligne(const QString& texte)
{
    plat::appendAnsi(tampon_, texte);
    colle("\r\n", 2);
    vide();
}

void DocumentTexte::ajoute(QStringView texte)
{
    plat::appendAnsi(tampon_, texte);
}

void DocumentTexte::texte(const QString& texte)
{
    plat::appendAnsi(tampon_, texte);
    vide();
}

void DocumentTexte::termine()
{
    // The last block is nearly always short of the size vide waits for, so it is written here
    // before the commit. termine_ is set last: a write or commit that raises leaves it false.
    if (!tampon_.isEmpty())
        fichier_->write(tampon_);
    tampon_.clear();
    fichier_->commit();
    termine_ = true;
}

// The first line opens two groups, the document and the font table. The text given for fonts 5 and
// 6 must close the font table with a final "}", as EnteteStandard does, and the tail must close
// the document.
QStringList DocumentRtf::Entete(const QString& polices3et4, const QString& polices5et6)
{
    return {
        QStringLiteral("{\\rtf1\\ansi\\deff0\\deftab720{\\fonttbl{\\f0\\fnil MS Sans Serif;}"),
        QStringLiteral("{\\f1\\fnil\\fcharset2 Symbol;}{\\f2\\fswiss\\fprq2 System;}"),
        polices3et4,
        polices5et6,
        QStringLiteral("{\\colortbl\\red0\\green0\\blue0;}"),
    };
}

const QStringList& DocumentRtf::EnteteStandard()
{
    static const QStringList e = Entete(QStringLiteral("{\\f3\\fnil Times New Roman;}{\\f4\\fnil Courier New;}"),
                                        QStringLiteral("{\\f5\\froman\\fprq2 Times New Roman;}{\\f6\\fswiss\\fprq2 Arial;}}"));
    return e;
}

const QString& DocumentRtf::QueueStandard()
{
    static const QString q = QStringLiteral("\\par  \\par  \\par \\par } ");
    return q;
}

const QString& DocumentRtf::Saut()
{
    static const QString s = QStringLiteral("\\page ");
    return s;
}

DocumentRtf::DocumentRtf(const QString& winPath, const QStringList& entete, const QString& queue)
    : DocumentTexte(winPath), queue_(queue)
{
    for (const QString& l : entete)
        ligne(l);
}

void DocumentRtf::saut()
{
    ligne(Saut());
}

void DocumentRtf::termine()
{
    ligne(queue_);
    DocumentTexte::termine();
}

QString DocumentRtf::echappe(const QString& valeur)
{
    const auto special = [](QChar c) { return c == u'\\' || c == u'{' || c == u'}'; };
    // Most values hold none of the three characters and come back as they are, without a new
    // string being built.
    if (std::none_of(valeur.begin(), valeur.end(), special))
        return valeur;
    QString r;
    r.reserve(valeur.size());
    for (const QChar c : valeur) {
        if (c == u'\\' || c == u'{' || c == u'}')
            r += u'\\';
        r += c;
    }
    return r;
}

QString DocumentRtf::valeur(const QString& valeur)
{
    // Escaping comes first: in the other order the backslashes of the accent codes would
    // themselves be escaped and show as text.
    return AccentsRtf(echappe(valeur));
}

void DocumentRtf::ecritEchappe(QStringView valeur, bool accents, bool finLigne)
{
    // The value is built directly at the end of the unwritten buffer, with no string in between;
    // vide runs only afterwards, once the whole value is in place.
    echappeDans(octets(), valeur, accents, finLigne);
    vide();
}

void DocumentRtf::echappeDans(QByteArray& out, QStringView valeur, bool accents, bool finLigne)
{
    // Straight into the bytes, in room for the longest result (an accent takes four bytes) and
    // the line end, cut to length at the end.
    const qsizetype debut = out.size();
    out.resize(debut + valeur.size() * 4 + 2);
    char* o = out.data() + debut;
    for (qsizetype i = 0; i < valeur.size(); ++i) {
        const QChar c = valeur[i];
        const char16_t u = c.unicode();
        if (u < 0x80) { // most letters: no accent to look up
            if (u == u'\\' || u == u'{' || u == u'}')
                *o++ = '\\';
            *o++ = char(u);
        } else if (accents && AccentRtf(c)) {
            // Tested before the plain Latin-1 range below, which also holds the accented letters
            // and would write them as raw bytes.
            for (const char b : CodeAccentRtf(c))
                *o++ = b;
        } else if (u >= 0xA0 && u <= 0xFF) {
            *o++ = char(u);
        } else {
            // Any other character as the conversion has it, a pair of surrogates as one.
            const qsizetype n = c.isHighSurrogate() && i + 1 < valeur.size() && valeur[i + 1].isLowSurrogate() ? 2 : 1;
            // Windows-1252 agrees with Unicode from A0 to FF only, where the code is the byte. The
            // rest needs the conversion: the euro sign, U+20AC, becomes byte 80.
            for (const char b : plat::toAnsi(valeur.mid(i, n).toString()))
                *o++ = b;
            i += n - 1;
        }
    }
    if (finLigne) {
        *o++ = '\r';
        *o++ = '\n';
    }
    out.truncate(o - out.data());
}

namespace {

// The text cut into pieces of at most largeur characters, between words where it can.
QStringList coupe(const QString& texte, int largeur)
{
    QStringList morceaux;
    QString reste = texte.trimmed();
    while (reste.size() > largeur) {
        // The search starts at index largeur, one past the last character that fits, so a word
        // ending exactly at the edge stays whole: "abc def" at width 3 gives "abc" and "def". The
        // text is trimmed, so a blank is never found at 0, and largeur must be at least 1 for the
        // loop to advance.
        qsizetype fin = reste.lastIndexOf(u' ', largeur);
        if (fin <= 0)
            fin = largeur; // one word longer than the column: cut in it
        morceaux << reste.left(fin).trimmed();
        reste = reste.mid(fin).trimmed();
    }
    morceaux << reste;
    return morceaux;
}

} // namespace

QList<QStringList> TexteEnColonnes(const QList<QStringList>& lignes, const QList<ColonneTexte>& colonnes, int largeur)
{
    // The table has as many columns as the longest row or the column list, whichever is greater;
    // columns without a described kind are laid out as texts, and short rows are filled with empty
    // cells.
    qsizetype n = colonnes.size();
    for (const QStringList& l : lignes)
        n = std::max(n, l.size());
    if (n == 0)
        return QList<QStringList>(lignes.size(), QStringList(QString()));
    const auto sorte = [&colonnes](qsizetype c) { return c < colonnes.size() ? colonnes[c] : ColonneTexte::Texte; };
    std::vector<int> besoin(static_cast<size_t>(n), 0);
    for (const QStringList& l : lignes)
        for (qsizetype c = 0; c < l.size(); ++c)
            besoin[size_t(c)] = std::max(besoin[size_t(c)], int(l[c].trimmed().size()));
    std::vector<int> largeurs(static_cast<size_t>(n), 0);
    // One blank between columns is taken off first, then the full width of each whole or amount
    // column.
    int reste = largeur - int(n - 1);
    std::vector<int> textes;
    for (int c = 0; c < int(n); ++c) {
        if (sorte(c) == ColonneTexte::Texte) {
            textes.push_back(c);
        } else {
            largeurs[size_t(c)] = besoin[size_t(c)];
            reste -= besoin[size_t(c)];
        }
    }
    // The text columns in the order of their need; each takes at most its share of what is left.
    std::stable_sort(textes.begin(), textes.end(), [&besoin](int a, int b) { return besoin[size_t(a)] < besoin[size_t(b)]; });
    // Going from the smallest need up lets a narrow column leave its unused share to the wider
    // ones. With width 78, texts needing 10 and 60 and an amount of 8, 68 remain: the first text
    // takes 10 of its share of 34, the second the 58 left. The minimum of 1 holds even when
    // nothing remains, since coupe needs a positive width.
    for (size_t i = 0; i < textes.size(); ++i) {
        const int c = textes[i];
        largeurs[size_t(c)] = std::max(1, std::min(besoin[size_t(c)], std::max(reste, 0) / int(textes.size() - i)));
        reste -= largeurs[size_t(c)];
    }
    QList<QStringList> sortie;
    for (const QStringList& l : lignes) {
        QStringList rangee;
        std::vector<QStringList> morceaux(static_cast<size_t>(n));
        qsizetype hauteur = 1;
        for (qsizetype c = 0; c < n; ++c) {
            const QString cellule = c < l.size() ? l[c] : QString();
            morceaux[size_t(c)] = sorte(c) == ColonneTexte::Texte ? coupe(cellule, largeurs[size_t(c)])
                                                             : QStringList(cellule.trimmed());
            hauteur = std::max(hauteur, morceaux[size_t(c)].size());
        }
        // A row is as high as its tallest cell; columns that have run out of pieces are filled
        // with blanks so that those after them stay aligned.
        for (qsizetype h = 0; h < hauteur; ++h) {
            QString ligne;
            for (qsizetype c = 0; c < n; ++c) {
                const QString t = h < morceaux[size_t(c)].size() ? morceaux[size_t(c)][h] : QString();
                if (c > 0)
                    ligne += u' ';
                ligne += sorte(c) == ColonneTexte::Montant ? t.rightJustified(largeurs[size_t(c)])
                                                      : t.leftJustified(largeurs[size_t(c)]);
            }
            while (ligne.endsWith(u' '))
                ligne.chop(1);
            rangee << ligne;
        }
        sortie << rangee;
    }
    return sortie;
}

QString FichierDocument(const QString& nom)
{
    return plat::runDocument(DossierDonnees, nom);
}
