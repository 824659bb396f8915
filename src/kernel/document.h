#pragma once
// The one writer of the documents handed to the word processor (the pupils' sheets and lists,
// merged templates, blank forms, the other modules' lists and reports): lines of
// Windows-1252 text ended by CR LF, streamed into a temporary file that takes the document's
// name only once the document is complete, so the word processor never opens half a
// document. A document given up before it is complete (destroyed without termine(), a
// failure on the way) leaves the file as it was.
//
//     DocumentRtf doc(FichierDocument("~Liste.rtf"));  // the head is written
//     doc.ligne(DocumentRtf::valeur(nom) + "\\par ");     // a pupil's name, escaped
//     doc.saut();                                          // "\page " between two sheets
//     doc.termine();                                       // the tail, then in place
#include "platform/bytes.h"
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <cstring>
#include <memory>

namespace plat {
class AtomicFile;
}

class DocumentTexte {
public:
    enum class Ouverture {
        Remplace, // a new document in place of the file
        Ajoute,   // the file's present content first (none when missing), then the new lines
    };
    // Raises plat::Error when the document cannot be made (folder missing, file protected).
    explicit DocumentTexte(const QString& winPath, Ouverture ouverture = Ouverture::Remplace);
    virtual ~DocumentTexte();
    DocumentTexte(const DocumentTexte&) = delete;
    DocumentTexte& operator=(const DocumentTexte&) = delete;

    QString chemin() const { return chemin_; }
    // The text, then CR LF.
    void ligne(const QString& texte = {});
    // The text without a line end: the next write continues the line.
    void texte(const QString& texte);
    // Bytes already in Windows-1252 (a piece made once and written many times, a literal's
    // u"..."_ansi), without a line end, or then CR LF.
    void texteAnsi(QByteArrayView octets)
    {
        colle(octets.data(), octets.size());
        vide();
    }
    void ligneAnsi(QByteArrayView octets)
    {
        const qsizetype debut = tampon_.size();
        tampon_.resize(debut + octets.size() + 2); // room for the line end too
        char* d = tampon_.data() + debut;
        copyBytes(d, octets.data(), octets.size());
        d[octets.size()] = '\r';
        d[octets.size() + 1] = '\n';
        vide();
    }
    // The document takes its name. Raises plat::Error; the file is then as it was.
    virtual void termine();
    bool termineDeja() const { return termine_; }

protected:
    // Written to the temporary file by blocks: ten thousand sheets are no more than a few writes.
    void vide()
    {
        if (tampon_.size() >= Bloc)
            ecritBloc();
    }
    // On the current line, without writing to the file: text converted to Windows-1252, or
    // bytes already in it.
    void ajoute(QStringView texte);
    void ajoute(const char* octets, qsizetype n) { colle(octets, n); }
    QByteArray& octets() { return tampon_; } // the bytes not yet written, to add to in place

private:
    static constexpr qsizetype Bloc = 1 << 16;
    void ecritBloc();
    // Straight at the end of the buffer, whose room is kept from block to block
    // (QByteArray::append of a view takes the general path of an insertion).
    void colle(const char* octets, qsizetype n) { appendBytes(tampon_, octets, n); }

    QString chemin_;
    std::unique_ptr<plat::AtomicFile> fichier_;
    QByteArray tampon_;
    bool termine_ = false;
};

class DocumentRtf : public DocumentTexte {
public:
    // The head of the pupils' documents: a font table (f0 MS Sans Serif, f1 Symbol, f2 System,
    // f3 and f5 Times New Roman, f4 Courier New, f6 Arial) and a colour table (black), five
    // lines. Other documents may give their own head and tail.
    static const QStringList& EnteteStandard();
    // The head every document opens with, its fonts 3 to 6 (two lines) its own.
    static QStringList Entete(const QString& polices3et4, const QString& polices5et6);
    static const QString& QueueStandard(); // "\par  \par  \par \par } "
    static const QString& Saut();          // "\page "

    // Writes the head, each line ended by CR LF.
    explicit DocumentRtf(const QString& winPath, const QStringList& entete = EnteteStandard(),
                         const QString& queue = QueueStandard());
    // "\page " and CR LF: between two pages (two sheets).
    void saut();
    // The tail and CR LF, then the document takes its name.
    void termine() override;

    // A value put into RTF: "\" "{" "}" escaped as "\\" "\{" "\}", so no value can open or
    // close a group or start a control word. Literals are never escaped.
    static QString echappe(const QString& valeur);
    // echappe, then the accents of AccentsRtf: what every value of a pupil or of the school
    // becomes in the pupils' documents.
    static QString valeur(const QString& valeur);
    // The value on the current line, without a line end, as valeur() or echappe() gives it.
    void texteValeur(QStringView valeur) { ecritEchappe(valeur, true, false); }
    void texteEchappe(QStringView valeur) { ecritEchappe(valeur, false, false); }
    // The same, then CR LF.
    void ligneValeur(QStringView valeur) { ecritEchappe(valeur, true, true); }
    void ligneEchappe(QStringView valeur) { ecritEchappe(valeur, false, true); }
    // The same bytes at the end of out, for a piece made once (valeur() when accents, else
    // echappe()), then CR LF when finLigne.
    static void echappeDans(QByteArray& out, QStringView valeur, bool accents, bool finLigne = false);

private:
    void ecritEchappe(QStringView valeur, bool accents, bool finLigne);

    QString queue_;
};

// The width of a text document's lines: the word processor shows a text in a fixed-pitch
// letter, 80 characters to its page's line, and wraps a longer line wherever it can (after a
// minus sign too); a little is kept for pages a bit narrower.
constexpr int LargeurPageTexte = 78;

// The columns of a text table: a text, which may go on over several lines; a value kept whole
// on its line (a date, a code); an amount, kept whole and right-aligned.
enum class ColonneTexte { Texte, Entiere, Montant };

// Rows of cells laid out as a table of text lines no wider than largeur: each column as wide as
// its longest cell, one blank between columns. The whole columns take their width first; when
// the rest is narrower than the texts, the text columns that hold their share keep their width
// and the others share what is left: a cell too long for its column goes on in that column on
// the lines below, cut between words where it can. No trailing blanks. The lines of each row, in
// the rows' order.
QList<QStringList> TexteEnColonnes(const QList<QStringList>& lignes, const QList<ColonneTexte>& colonnes,
                                   int largeur = LargeurPageTexte);

// The data folder's document named nom ("~liste.txt") of this run of the program: a name of its
// own (plat::runDocument), so that two programs printing at once never hand each other's over.
QString FichierDocument(const QString& nom);
