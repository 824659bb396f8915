#pragma once
// What the validation of a pupil's record does to the texts of the record panel's boxes before
// it writes the row: the defaults of the empty boxes, the tidied codes, parents' names and
// e-mails, and the pupil's standing. Plain functions over texts, without the form.
#include <QDate>
#include <QHash>
#include <QString>
#include <span>

// A box of the record panel (its object name) and the text it receives when it is empty.
struct DefautBoite {
    const char* boite;
    const char* valeur;
};

// The defaults, in the order the boxes are tested and filled. The birth date has its own
// (DateNaissanceParDefaut); the name and first name have none: the write refuses them empty.
std::span<const DefautBoite> DefautsFiche();

// The date an empty birth-date picker receives: 1 January 1980.
QDate DateNaissanceParDefaut();

// The texts of the record panel's boxes, by the boxes' object names.
using TextesFiche = QHash<QString, QString>;

// Completes the texts as validation does, in its order: each box of DefautsFiche whose text
// is exactly "" receives its default (a single blank is not empty); Num_mere and Num_pere
// blank after trimming become "99"; when parentsEnCapitales, NomPere and NomMere blank after
// trimming become "", others trimmed and in capitals; mail_enf and mail_resp blank after
// trimming become "", others trimmed. A box missing from the texts is left out.
void CompleteFiche(TextesFiche& textes, bool parentsEnCapitales = true);

// The standing the validated row keeps: "10" and "11" as they are, anything else "0" (a pupil
// carried into the attendance file, or struck off, goes back on the roll).
QString SelectionValidee(const QString& selection);

// Whether validation recomputes Vitesse for this level text: anything but "n.c.".
bool NiveauAClasser(const QString& classe);
