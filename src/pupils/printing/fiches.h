#pragma once
// A pupil's individual sheet, in text and in RTF, and the reading of the
// pupil's fields the sheets share. The writers read the pupil by field name (a
// row of the pupils' table), so a walk over a recordset, a test or a benchmark
// drives them alike.
#include "pupils/selection/listeeleves.h"
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <array>
#include <memory>

class DocumentRtf;
class DocumentTexte;
namespace db {
class Recordset;
}

// The fields of the recordset's current row by name, each name looked up once: the
// printing of ten thousand pupils reads them by position.
LectureChamp LectureRecordset(const db::Recordset& rs);

// The fields of one pupil as the sheets read them: each read on its own, a
// field that cannot be read counting as empty.
class LectureFiche {
public:
    explicit LectureFiche(LectureChamp champ) : champ_(std::move(champ)) {}
    // The current row of rs, each name's field found once: texts read without a QVariant.
    explicit LectureFiche(const db::Recordset& rs);
    QVariant brut(const QString& nom) const; // invalid when missing or unreadable
    QString T(const QString& nom) const; // the text, blanks trimmed at both ends
    bool rempli(const QString& nom) const { return !T(nom).isEmpty(); }
    bool donne(const QString& nom) const { return donnee(T(nom)); } // filled and not "n.c."
    static bool donnee(const QString& t) { return !t.isEmpty() && t != QLatin1String("n.c."); }
    QString date(const QString& nom) const; // dd/mm/yyyy after 30/12/1899, else 10 dots
    bool vrai(const QString& nom) const; // a yes/no field set
    QString ouiNon(const QString& nom) const { return vrai(nom) ? QStringLiteral("Oui") : QStringLiteral("Non"); }

private:
    LectureChamp champ_;
    const db::Recordset* rs_ = nullptr;
    std::shared_ptr<struct PositionsChamps> positions_;
};

// Several lambdas called as one, each for its kind of argument.
template <class... F>
struct Surcharges : F... {
    using F::operator()...;
};

// The school's labels as the sheets use them, read once per document: records 1
// to 13 of parascol.ini, trimmed. A parascol.ini that cannot be read counts as
// blank.
struct LibellesFiche {
    std::array<QString, 14> r; // r[n]: record n trimmed
    QString divers(int k) const; // caption of free field k (1-4), "Divers k" when blank
    static LibellesFiche lis(); // creates a missing parascol.ini
    // The school's heading's bytes, made by the first sheet of a document (r is not changed
    // after that).
    mutable QByteArray enteteRtf, enteteTexte;
};

// The school's heading of the sheets and the blank form, from records 1 to 6 and 12; sets
// MailEcole. RTF: the first line without its end, the lines after it; text: the lines, then one
// of a blank.
void EnteteEcoleRtf(DocumentRtf& doc, const LibellesFiche& ecole);
void EnteteEcoleTexte(DocumentTexte& doc, const LibellesFiche& ecole);

// The text sheet: the school's heading, 52 entries, two lines of one blank.
// Sets MailEcole. Without courriels the two e-mail lines are left out, their place too.
void EditeFicheTexte(DocumentTexte& doc, const LectureFiche& eleve, const LibellesFiche& ecole,
                     bool courriels = true);
// The RTF sheet, 105 rows, without head, page break or tail. Sets MailEcole.
// Without courriels the e-mail rows are left out.
void EditeFicheRtf(DocumentRtf& doc, const LectureFiche& eleve, const LibellesFiche& ecole,
                   bool courriels = true);

// The sheets as one form of the program writes them (enrolpad keeps no e-mail).
struct EcrivainsFiche {
    bool courriels = true;
    void rtf(DocumentRtf& doc, const LectureFiche& e, const LibellesFiche& ecole) const
    {
        EditeFicheRtf(doc, e, ecole, courriels);
    }
    void texte(DocumentTexte& doc, const LectureFiche& e, const LibellesFiche& ecole) const
    {
        EditeFicheTexte(doc, e, ecole, courriels);
    }
};
