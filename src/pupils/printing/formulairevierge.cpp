/*
 * Writes the empty pupil form as an RTF or a text document. The school's labels are read first,
 * the heading shared with the filled sheets is written from them, then a fixed table of lines goes
 * out in its own order, one ligne() per entry. No pupil's record is read. The wording lives in the
 * two tables here, apart from the code that prints filled sheets, so a label or section changed in
 * one place has to be changed in the others by hand.
 */
#include "pupils/printing/formulairevierge.h"
#include "kernel/document.h"
#include "kernel/globals.h"
#include "platform/files.h"
#include "pupils/printing/fiches.h"

namespace {

// The blank form's lines after the school's heading; "" is the empty line where the value goes.
const char* const CorpsRtf[] = {
    R"(\pard\qc\tx1278\tx3834\tx5964\plain\f5\fs24\b\i\ul Fiche individuelle)",
    R"(\plain\f6\fs20\b\i )",
    R"(\par \pard\tx1278\tx3834\tx5964\plain\f4\fs20 )",
    R"(\par \plain\f6\fs20\b\ul )",
    R"(Nom : )",
    R"(\plain\f4\fs20  \tab \plain\f4\fs24\b )",
    "",
    R"(\plain\f6\fs20  \tab \plain\f6\fs20\b\ul )",
    R"(Pr\'e9nom : )",
    R"(\plain\f6\fs20  \plain\f4\fs24\b )",
    "",
    R"(\plain\f4\fs20 \par \plain\f5\fs20\i \tab )",
    R"(Num\'e9ro d'ordre : (Remplir par l'ecole))",
    R"(\tab \plain\f4\fs20 )",
    "",
    R"(\plain\f4\fs20 \par \plain\f5\fs20\i \tab )",
    R"(E-mail : )",
    R"(\tab \plain\f4\fs20 )",
    "",
    R"(\par \plain\f5\fs20\i \tab )",
    R"(Date d'inscription : (A remplir par la Mairie))",
    R"(\tab \plain\f4\fs20 )",
    "",
    R"(\par \tab \plain\f5\fs20\i )",
    R"(Sexe :)",
    R"(\tab \plain\f4\fs20 )",
    "",
    R"(\par \tab \plain\f5\fs20\i )",
    R"(Nationalit\'e9 :)",
    R"(\tab \plain\f4\fs20 )",
    "",
    R"(\par \tab \plain\f5\fs20\i Date de Naissance :\plain\f4\fs20 \tab )",
    "",
    R"(\par \tab \plain\f5\fs20\i Lieu de naissance :\plain\f4\fs20 \tab )",
    R"(\par \par \plain\f6\fs20\b\ul Responsable :\plain\f4\fs24\b \tab)",
    "",
    R"(\plain\f4\fs20 \par \plain\f5\fs20\i \tab )",
    R"(E-mail responsable : )",
    R"(\tab \plain\f4\fs20 )",
    "",
    R"(\par \tab \plain\f5\fs20\i Adresse :\tab \plain\f4\fs20 )",
    "",
    R"(\par \tab \tab )",
    R"(\par \tab \plain\f5\fs20\i T\'e9l\'e9phone :\tab \plain\f4\fs20 )",
    "",
    R"(\par \tab \plain\f5\fs20\i Fr\'e8res et soeurs :\plain\f4\fs20 \tab )",
    "",
    R"(\par \tab \plain\f5\fs20\i )",
    R"(Nom du père : )",
    R"(\par \tab \plain\f5\fs20\i )",
    R"(Nom de la mère : )",
    R"(\par \tab \plain\f5\fs20\i Pour contacter le p\'e8re : \plain\f4\fs20 \tab )",
    "",
    R"(\par \tab \plain\f5\fs20\i Pour contacter la m\'e8re : \plain\f4\fs20 \tab )",
    "",
    R"(\par \tab \plain\f5\fs20\i Urgences :\plain\f4\fs20  \tab  )",
    "",
    R"(\par \tab \plain\f5\fs20\i M\'e9decin traitant: (tel. et adr.)\plain\f4\fs20 \tab )",
    "",
    R"(\par \par \plain\f6\fs20\i Sera demi-pensionnaire :\tab \plain\f4\fs20 )",
    "",
    R"(\par \plain\f6\fs20\i Prendra le Ramassage Scolaire :\tab \plain\f4\fs20 )",
    "",
    R"(\par \plain\f6\fs20\i Restera \'e0 la garderie du matin :\tab \plain\f4\fs20 )",
    "",
    R"(\par \plain\f6\fs20\i Restera \'e0 la garderie du soir :\tab \plain\f4\fs20 )",
    "",
    R"(\par \plain\f6\fs20\i Restera \'e0 l'étude du soir :\tab \plain\f4\fs20 )",
    "",
    R"(\par \par \plain\f5\fs20\b Classe fr\'e9quent\'e9e : (Remplir par l'ecole)\tab \plain\f4\fs20 )",
    "",
    R"(\par \plain\f5\fs20\b Enseignant : (Remplir par l'ecole)\tab \tab \plain\f4\fs20 )",
    "",
    R"(\par \plain\f5\fs20\b Niveau dans la classe : (Remplir par l'ecole)\plain\f4\fs20 \tab )",
    "",
    R"(\par \plain\f5\fs20\b Age par rapport au niveau : (Remplir par l'ecole) \plain\f4\fs20 \tab )",
    "",
    R"(\par \plain\f5\fs20\b Cursus scolaire : \tab \plain\f4\fs20 )",
    R"(\par \par \pard\qc\tx1278\tx3834\tx5964\plain\f4\fs20 ------------------------------------------- )",
    R"(\par \par \pard\tx1278\tx3834\tx5964\plain\f5\fs20\i Assurance :\plain\f5\fs20 )",
    R"(\plain\f5\fs20\i  - N\'b0 de police :\plain\f5\fs20  )",
    "",
    R"(\par \plain\f4\fs20  \par \plain\f5\fs20\i Nourrice : \tab \tab \plain\f4\fs20 )",
    R"(\par \plain\f5\fs20\i Accompagnateur : \plain\f4\fs20 \tab )",
    R"(\par \plain\f5\fs20\i profession du père : \plain\f4\fs20 \tab )",
    R"(\par \plain\f5\fs20\i profession de la mère : \plain\f4\fs20 \tab )",
    R"(\par \plain\f5\fs20\i Observations diverses: \plain\f4\fs20 \tab \par )",
};

// The text form's lines in printing order, held as UTF-8. An entry "" gives an empty line to write
// on: "Adresse :" is followed by two of them, so an address has three lines in all. The dashed
// lines are spelled out because Tirets is local to the filled sheet's file; a change of the dashes
// must be made in both. The two entries of one blank close the form as they close a filled sheet.
const char* const CorpsTexte[] = {
    "Nom et Prénom: ",
    "Numéro d'ordre :(à remplir par l'école) ",
    "Adresse électronique : ",
    "Date d'inscription : (à remplir par la Mairie)",
    "Sexe :",
    "Nationalité :",
    "Date de Naissance :",
    "Lieu de naissance (+ dépt):",
    "------------------------------------------- ",
    "Responsable :",
    "Adresse électronique du responsable: ",
    "Adresse :",
    "",
    "",
    "Téléphone :",
    "Nom du Père :",
    "Nom de la Mère :",
    "Frères et soeurs :",
    "Pour contacter le père : ",
    "Pour contacter la mère : ",
    "------------------------------------------- ",
    "Urgences : ",
    "",
    "Médecin traitant (+tél. et adr.) :",
    "",
    "------------------------------------------- ",
    "Sera demi-pensionnaire :",
    "Prendra le Ramassage Scolaire :",
    "Restera à la garderie du matin :",
    "Restera à la garderie du soir :",
    "Restera à l'étude du soir :",
    "------------------------------------------- ",
    "Classe fréquentée : (à remplir par l'école)",
    "Enseignant : (à remplir par l'école)",
    "Niveau dans la classe : (à remplir par l'école)",
    "Cursus scolaire  (à remplir par l'école):",
    "",
    "------------------------------------------- ",
    "Assurance :",
    " - N° de police : ",
    "------------------------------------------- ",
    "Nourrice : ",
    "Accompagnateur : ",
    "Profession du père : ",
    "Profession de la mère : ",
    "Observations : ",
    " ",
    " ",
};

} // namespace

// Only the document of the form asked for is written; the other one, if an earlier run left it, is
// not touched. The name comes back without its folder, which LanceDocument adds itself through
// FichierDocument.
QString EcritFormulaireVierge(FormeImpression forme)
{
    // Unreadable labels do not stop the form: lis() then gives blank ones, and the text heading
    // shrinks to two lines of one blank each.
    const LibellesFiche ecole = LibellesFiche::lis();
    if (forme == FormeImpression::Rtf) {
        DocumentRtf doc(FichierDocument(QStringLiteral("impvierge.rtf")));
        // Has to come before the body: the lines of CorpsRtf use the fonts \f4, \f5 and \f6
        // without declaring them, and rely on what stands ahead of them in the document.
        EnteteEcoleRtf(doc, ecole);
        // RTF readers ignore the line breaks of the source, so an entry is not a printed line;
        // only \par starts a new one. "Nom : " and "Prénom : " are separate entries with no \par
        // between them, and therefore print side by side. An entry "" shows nothing on the page.
        for (const char* l : CorpsRtf)
            doc.ligne(QString::fromUtf8(l));
        // The document takes its name only here; an error raised earlier leaves the former file in
        // place.
        doc.termine();
        return QStringLiteral("impvierge.rtf");
    }
    DocumentTexte doc(FichierDocument(QStringLiteral("impvierge.txt")));
    EnteteEcoleTexte(doc, ecole);
    // Here, unlike in the RTF table, each entry is one printed line. The conversion must be from
    // UTF-8: read as Latin-1, the two bytes of "é" would print as "Ã©".
    for (const char* l : CorpsTexte)
        doc.ligne(QString::fromUtf8(l));
    doc.termine();
    return QStringLiteral("impvierge.txt");
}
