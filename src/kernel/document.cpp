#include "kernel/document.h"
#include <algorithm>
#include "kernel/procgen2.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/textfile.h"

namespace {

// Written to the temporary file by blocks: ten thousand sheets are no more than a few writes.
constexpr qsizetype Bloc = 1 << 16;

} // namespace

DocumentTexte::DocumentTexte(const QString& winPath, Ouverture ouverture) : chemin_(winPath)
{
    QByteArray present;
    if (ouverture == Ouverture::Ajoute && plat::fileExists(winPath))
        present = plat::readAll(winPath);
    fichier_ = std::make_unique<plat::AtomicFile>(winPath);
    tampon_ = present;
    vide();
}

DocumentTexte::~DocumentTexte() = default;

void DocumentTexte::vide()
{
    if (tampon_.size() < Bloc)
        return;
    fichier_->write(tampon_);
    tampon_.resize(0); // its room kept for the next block
}

void DocumentTexte::ligne(const QString& texte)
{
    plat::appendAnsi(tampon_, texte);
    tampon_ += "\r\n";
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
    if (!tampon_.isEmpty())
        fichier_->write(tampon_);
    tampon_.clear();
    fichier_->commit();
    termine_ = true;
}

const QStringList& DocumentRtf::EnteteStandard()
{
    static const QStringList e = {
        QStringLiteral("{\\rtf1\\ansi\\deff0\\deftab720{\\fonttbl{\\f0\\fnil MS Sans Serif;}"),
        QStringLiteral("{\\f1\\fnil\\fcharset2 Symbol;}{\\f2\\fswiss\\fprq2 System;}"),
        QStringLiteral("{\\f3\\fnil Times New Roman;}{\\f4\\fnil Courier New;}"),
        QStringLiteral("{\\f5\\froman\\fprq2 Times New Roman;}{\\f6\\fswiss\\fprq2 Arial;}}"),
        QStringLiteral("{\\colortbl\\red0\\green0\\blue0;}"),
    };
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
    return AccentsRtf(echappe(valeur));
}

void DocumentRtf::ecritEchappe(QStringView valeur, bool accents)
{
    // Straight into the document's bytes: the characters between two escapes converted at
    // once, each escape or accent written as its ASCII code.
    const QChar* const fin = valeur.data() + valeur.size();
    const QChar* suite = valeur.data();
    for (const QChar* p = suite; p < fin; ++p) {
        const QChar c = *p;
        if (c == u'\\' || c == u'{' || c == u'}') {
            ajoute(QStringView(suite, p));
            const char paire[] = {'\\', char(c.unicode())};
            ajoute(paire, 2);
        } else if (accents && AccentRtf(c)) {
            ajoute(QStringView(suite, p));
            const std::array<char, 4> code = CodeAccentRtf(c);
            ajoute(code.data(), qsizetype(code.size()));
        } else {
            continue;
        }
        suite = p + 1;
    }
    ajoute(QStringView(suite, fin));
    vide();
}
