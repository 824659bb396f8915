// The RTF sheet of one pupil, row by row. Values are escaped (A: escape and
// accents; E: the escape alone, for the values written without accents; LA and
// LE: the same, then the line's end);
// literals are written as they stand, some with their accented letters as plain
// Windows-1252 bytes.
#include "kernel/document.h"
#include "kernel/globals.h"
#include "kernel/procgen2.h"
#include "platform/encoding.h"
#include "pupils/printing/fiches.h"

using namespace Qt::StringLiterals;

void EnteteEcoleRtf(DocumentRtf& doc, const LibellesFiche& ecole)
{
    // Set ahead of the cached part, so a sheet that reuses the bytes still leaves this school's
    // record 12 in the global.
    MailEcole = ecole.r[12];
    // The same on every sheet of a document: its bytes made once.
    QByteArray& o = ecole.enteteRtf;
    // Empty means not made yet: the heading begins with a literal, so once built it is never
    // empty, even when the records are blank.
    if (o.isEmpty()) {
        const auto t = [&o](QStringView s) { plat::appendAnsi(o, s); };
        const auto A = [&o](QStringView v) { DocumentRtf::echappeDans(o, v, true); };
        const auto L = [&o](QStringView s) {
            plat::appendAnsi(o, s);
            o.append("\r\n", 2);
        };
        // Tab stops are in twips (1440 to the inch): 1278, 3834 and 5964 are about 2.25, 6.76 and
        // 10.52 cm. \fs counts half-points, so \fs20 is 10 points.
        t(u"\\deflang1036\\pard\\tx1278\\tx3834\\tx5964\\plain\\f6\\fs20\\b\\i ");
        A(ecole.r[1]);
        t(u" ");
        A(ecole.r[2]);
        L(u"\\par ");
        // A blank record writes no \par either, so the heading closes up instead of showing an
        // empty line.
        for (size_t n = 3; n <= 6; ++n)
            if (!ecole.r[n].isEmpty()) {
                A(ecole.r[n]);
                L(u"\\par ");
            }
        if (!ecole.r[12].isEmpty()) {
            A(ecole.r[12]);
            // No blank is needed after this \par: the line end that L adds closes the control
            // word.
            L(u"\\par");
        }
    }
    doc.texteAnsi(o);
}

// Rows reach the document in the order of the calls. Most rows open with the \par that ends the
// row before, so a row left out takes its own paragraph with it. \plain drops the character
// formatting, which is why labels and values restate font and size after it. Fonts f4, f5 and f6
// must stand in the font table of the document's head, which is not written here.
void EditeFicheRtf(DocumentRtf& doc, const LectureFiche& e, const LibellesFiche& ecole, bool courriels)
{
    // Each field read once; a line is written piece after piece, without joining them first.
    const auto T = [&e](const QString& nom) { return e.T(nom); };
    // Tests a text already in hand, where e.donne(nom) would read the field a second time.
    const auto donne = [](const QString& t) { return LectureFiche::donnee(t); };
    // Literals as their bytes made when compiling, texts converted.
    const Surcharges L{[&doc](const QString& s) { doc.ligne(s); }, [&doc](QByteArrayView s) { doc.ligneAnsi(s); }};
    // t, A and E leave the source line open, so a row pieced together from them has to finish with
    // L, LA or LE.
    const auto t = [&doc](QByteArrayView s) { doc.texteAnsi(s); };
    const auto A = [&doc](const QString& v) { doc.texteValeur(v); };
    const auto E = [&doc](const QString& v) { doc.texteEchappe(v); };
    const auto LA = [&doc](const QString& v) { doc.ligneValeur(v); };
    const auto LE = [&doc](const QString& v) { doc.ligneEchappe(v); };

    EnteteEcoleRtf(doc, ecole);
    // \pard clears the tab stops along with the alignment, so the three stops are given again here
    // and at each later \pard.
    L(u"\\pard\\qc\\tx1278\\tx3834\\tx5964\\plain\\f5\\fs24\\b\\i\\ul Fiche "
      "individuelle"_ansi);
    L(u"\\plain\\f6\\fs20\\b\\i "_ansi);
    L(u"\\par \\pard\\tx1278\\tx3834\\tx5964\\plain\\f4\\fs20 "_ansi);
    L(u"\\par \\plain\\f6\\fs20\\b\\ul "_ansi);
    L(u"Nom : "_ansi);
    // Of the two blanks after \fs20 the first only closes the control word and the second is
    // printed; the same holds wherever a control word is followed by two blanks.
    L(u"\\plain\\f4\\fs20  \\tab \\plain\\f4\\fs24\\b "_ansi);
    LA(T(u"Nom"_s));
    L(u"\\plain\\f6\\fs20  \\tab \\plain\\f6\\fs20\\b\\ul "_ansi);
    L(u"Pr\\'e9nom : "_ansi);
    L(u"\\plain\\f6\\fs20  \\plain\\f4\\fs24\\b "_ansi);
    LA(T(u"Prénom"_s));
    L(u"\\plain\\f4\\fs20 \\par \\plain\\f5\\fs20\\i \\tab "_ansi);
    L(u"Num\\'e9ro d'ordre : "_ansi);
    L(u"\\tab \\plain\\f4\\fs20 "_ansi);
    LE(T(u"Ordre"_s));
    if (courriels) {
        const QString mail = T(u"text3"_s);
        if (!mail.isEmpty()) {
            L(u"\\plain\\f4\\fs20 \\par \\plain\\f5\\fs20\\i \\tab "_ansi);
            L(u"E-mail : "_ansi);
            L(u"\\tab \\plain\\f4\\fs20 "_ansi);
        }
        // Stands outside the test: an empty address still writes its line end, which prints
        // nothing in RTF, while the label and its \par are left out.
        LE(mail);
    }
    L(u"\\par \\plain\\f5\\fs20\\i \\tab "_ansi);
    L(u"Date d'inscription :"_ansi);
    L(u"\\tab \\plain\\f4\\fs20 "_ansi);
    // date gives dd/mm/yyyy or ten dots, neither of which holds a character RTF treats specially,
    // so L writes it without the escape.
    L(e.date(u"inscript"_s));
    L(u"\\par \\tab \\plain\\f5\\fs20\\i "_ansi);
    L(u"Sexe :"_ansi);
    L(u"\\tab \\plain\\f4\\fs20 "_ansi);
    LE(T(u"Sexe"_s));
    L(u"\\par \\tab \\plain\\f5\\fs20\\i "_ansi);
    L(u"Nationalit\\'e9 :"_ansi);
    L(u"\\tab \\plain\\f4\\fs20 "_ansi);
    LA(T(u"Nationalité"_s));
    L(u"\\par \\tab \\plain\\f5\\fs20\\i Date de Naissance :\\plain\\f4\\fs20 "
      "\\tab "_ansi);
    L(e.date(u"Naissance"_s));
    const QString lieu = T(u"Lieu"_s);
    // The département hangs on the place: when the place is empty or "n.c." neither is printed.
    if (donne(lieu)) {
        t(u"\\par \\tab \\plain\\f5\\fs20\\i Lieu de naissance "
          ":\\plain\\f4\\fs20 \\tab "_ansi);
        A(lieu);
        const QString dep = T(u"département"_s);
        // "0" counts as no département: Lyon with "69" gives "Lyon  ( 69 )", Lyon with "0" just
        // "Lyon".
        if (!dep.isEmpty() && dep != QLatin1String("0")) {
            t(u"  ( "_ansi);
            E(dep);
            t(u" )"_ansi);
        }
        // Ends the source line left open by the pieces above; the paragraph itself ends at the
        // next row's \par.
        L(u""_ansi);
    }
    // The last \tab has no blank after it and relies on L's line end to close it. Written with t,
    // the letters of the value that follows would run into the control word.
    L(u"\\par \\par \\plain\\f6\\fs20\\b\\ul Responsable :\\plain\\f4\\fs24\\b "
      "\\tab"_ansi);
    const QString typeResp = T(u"Type_Responsable"_s);
    if (!typeResp.isEmpty()) {
        A(typeResp);
        t(u" "_ansi);
    }
    LA(T(u"Nom_Responsable"_s));
    if (courriels) {
        const QString mailResp = T(u"text4"_s);
        if (!mailResp.isEmpty()) {
            L(u"\\plain\\f4\\fs20 \\par \\plain\\f5\\fs20\\i \\tab "_ansi);
            L(u"E-mail : "_ansi);
            L(u"\\tab \\plain\\f4\\fs20 "_ansi);
        }
        LE(mailResp);
    }
    L(u"\\plain\\f4\\fs20 \\par \\tab \\plain\\f5\\fs20\\i Electeur :\\tab "
      "\\plain\\f4\\fs20 "_ansi);
    // ouiNon yields just "Oui" or "Non", so these rows need no escape and, unlike the optional
    // ones, always appear.
    L(e.ouiNon(u"électeur"_s));
    L(u"\\par \\tab \\plain\\f5\\fs20\\i Adresse :\\tab \\plain\\f4\\fs20 "_ansi);
    const QString numero = T(u"Num_rue"_s);
    if (!numero.isEmpty()) {
        E(numero);
        t(u" "_ansi);
    }
    LA(T(u"adresse"_s));
    // A second address line: two tabs pass over the label's column, so the text falls under the
    // value above it. The town's line below is placed in the same way.
    const QString rue = T(u"rue"_s);
    if (!rue.isEmpty()) {
        t(u"\\par \\tab \\tab "_ansi);
        LA(rue);
    }
    // Written even when both postcode and town are empty, which leaves an empty line on the sheet.
    t(u"\\par \\tab \\tab "_ansi);
    const QString codePostal = T(u"Code_Postal"_s);
    if (!codePostal.isEmpty()) {
        E(codePostal);
        t(u"   "_ansi);
    }
    LA(T(u"Ville"_s));
    L(u"\\par \\tab \\plain\\f5\\fs20\\i T\\'e9l\\'e9phone :\\tab "
      "\\plain\\f4\\fs20 "_ansi);
    const QString telephone = T(u"Téléphone"_s);
    // Only an empty text becomes "sans"; "n.c." is not empty and is printed as it stands. The
    // siblings' row below follows the same rule.
    if (!telephone.isEmpty())
        LE(telephone);
    else
        L(u"sans"_ansi);
    L(u"\\par \\tab \\plain\\f5\\fs20\\i Fr\\'e8res et soeurs :\\plain\\f4\\fs20 "
      "\\tab "_ansi);
    const QString fratrie = T(u"fratrie"_s);
    if (!fratrie.isEmpty())
        LA(fratrie);
    else
        L(u"sans"_ansi);
    const QString pere = T(u"NP"_s);
    // From here the parents' rows go out label and all when the value is empty or "n.c.", so the
    // sheet's length varies from pupil to pupil.
    if (donne(pere)) {
        L(u"\\par \\tab \\plain\\f5\\fs20\\i "_ansi);
        L(u"Nom du père : "_ansi);
        L(u"\\tab \\plain\\f4\\fs20 "_ansi);
        LE(pere);
    }
    const QString mere = T(u"NM"_s);
    if (donne(mere)) {
        L(u"\\par \\tab \\plain\\f5\\fs20\\i "_ansi);
        L(u"Nom de la mère : "_ansi);
        L(u"\\tab \\plain\\f4\\fs20 "_ansi);
        LE(mere);
    }
    const QString travPere = T(u"TravPère"_s);
    if (donne(travPere)) {
        L(u"\\par \\tab \\plain\\f5\\fs20\\i Pour contacter le p\\'e8re : "
          "\\plain\\f4\\fs20 \\tab "_ansi);
        LE(travPere);
    }
    const QString travMere = T(u"TravMère"_s);
    if (donne(travMere)) {
        L(u"\\par \\tab \\plain\\f5\\fs20\\i Pour contacter la m\\'e8re : "
          "\\plain\\f4\\fs20 \\tab "_ansi);
        LE(travMere);
    }
    L(u"\\par \\tab \\plain\\f5\\fs20\\i Urgences :\\plain\\f4\\fs20  \\tab  "_ansi);
    const QString contact = T(u"Contact_urgence"_s);
    // The label is already written, so the row stays even with nothing to show. The contact is
    // left out only when empty, the telephone also when it is "n.c.".
    if (!contact.isEmpty()) {
        A(contact);
        t(u"    "_ansi);
    }
    const QString telUrgence = T(u"Téléphone_urgence"_s);
    if (donne(telUrgence))
        E(telUrgence);
    L(u""_ansi);
    L(u"\\par \\tab \\plain\\f5\\fs20\\i M\\'e9decin traitant :\\plain\\f4\\fs20 "
      "\\tab "_ansi);
    LA(T(u"Médecin"_s));
    const QString adMed = T(u"AdMéd"_s);
    // The doctor's address goes on a paragraph of its own, under the name; without one, the row
    // above stands alone.
    if (donne(adMed)) {
        t(u" \\par \\tab \\tab "_ansi);
        LA(adMed);
    }
    L(u"\\par \\par \\plain\\f6\\fs20\\i Est demi-pensionnaire :\\tab "
      "\\plain\\f4\\fs20 "_ansi);
    L(e.ouiNon(u"Cantine"_s));
    L(u"\\par \\plain\\f6\\fs20\\i Prend le Ramassage Scolaire :\\tab "
      "\\plain\\f4\\fs20 "_ansi);
    L(e.ouiNon(u"Ramassage"_s));
    L(u"\\par \\plain\\f6\\fs20\\i Reste \\'e0 la garderie du matin :\\tab "
      "\\plain\\f4\\fs20 "_ansi);
    L(e.ouiNon(u"GarderieM"_s));
    L(u"\\par \\plain\\f6\\fs20\\i Reste \\'e0 la garderie du soir :\\tab "
      "\\plain\\f4\\fs20 "_ansi);
    L(e.ouiNon(u"GarderieS"_s));
    L(u"\\par \\plain\\f6\\fs20\\i Reste à l'étude du soir :\\tab "
      "\\plain\\f4\\fs20 "_ansi);
    L(e.ouiNon(u"Etude"_s));
    L(u"\\par \\par \\plain\\f5\\fs20\\b Classe fr\\'e9quent\\'e9e :\\tab "
      "\\plain\\f4\\fs20 "_ansi);
    const QString cours = T(u"cours"_s);
    // An empty class name leaves a dotted place on the sheet, where the teacher's row below would
    // just stay blank.
    if (!cours.isEmpty())
        LA(cours);
    else
        L(u"........"_ansi);
    L(u"\\par \\plain\\f5\\fs20\\b Enseignant :\\tab \\tab \\plain\\f4\\fs20 "_ansi);
    LA(T(u"Enseignant"_s));
    L(u"\\par \\plain\\f5\\fs20\\b Niveau dans la classe :\\plain\\f4\\fs20 "
      "\\tab "_ansi);
    const QString classe = T(u"Classe"_s);
    LA(classe);
    L(u"\\par \\plain\\f5\\fs20\\b Age par rapport au niveau : \\plain\\f4\\fs20 "
      "\\tab "_ansi);
    // The age is shown against the level, so with no level Vitesse is not even read. The
    // replacement text goes through LA as well, because of its accented letter.
    LA(!classe.isEmpty() ? T(u"Vitesse"_s) : u"Non calculé"_s);
    const QString scolarite = T(u"Scolarité"_s);
    if (donne(scolarite)) {
        t(u"\\par \\plain\\f5\\fs20\\b Cursus scolaire : \\tab "
          "\\plain\\f4\\fs20 "_ansi);
        LA(scolarite);
    }
    // Centres the dashed rule; the \pard of the next row brings the text back to the left margin.
    L(u"\\par \\par \\pard\\qc\\tx1278\\tx3834\\tx5964\\plain\\f4\\fs20 "
      "------------------------------------------- "_ansi);
    L(u"\\par \\par \\pard\\tx1278\\tx3834\\tx5964\\plain\\f5\\fs20\\i Assurance "
      ":\\plain\\f5\\fs20 "_ansi);
    const QString assurance = T(u"Assurance"_s);
    if (!assurance.isEmpty()) {
        A(assurance);
        t(u"    "_ansi);
    } else {
        t(u"Inconnue"_ansi);
    }
    const QString contrat = T(u"Contrat"_s);
    // Independent of the insurer: an empty Assurance with contract 123 gives "Inconnue - N° de
    // police : 123".
    if (!contrat.isEmpty()) {
        t(u"\\plain\\f5\\fs20\\i  - N\\'b0 de police :\\plain\\f5\\fs20  "_ansi);
        A(contrat);
    }
    L(u""_ansi);
    const QString nourrice = T(u"Nourrice"_s);
    if (donne(nourrice)) {
        t(u"\\par \\plain\\f4\\fs20  \\par \\plain\\f5\\fs20\\i Nourrice : \\tab "
          "\\tab \\plain\\f4\\fs20 "_ansi);
        LA(nourrice);
    }
    const QString accompagnateur = T(u"Accompt"_s);
    if (donne(accompagnateur)) {
        t(u"\\par \\plain\\f5\\fs20\\i Accompagnateur : \\plain\\f4\\fs20 "
          "\\tab "_ansi);
        LA(accompagnateur);
    }
    const QString profPere = T(u"ProfPere"_s);
    // The father's number is printed only beside a given profession. When NumPere is empty the row
    // simply ends after the two blanks. The mother's row works alike.
    if (donne(profPere)) {
        t(u"\\par \\plain\\f5\\fs20\\i profession du père : \\plain\\f4\\fs20 "
          "\\tab "_ansi);
        A(profPere);
        t(u"  "_ansi);
        LA(T(u"NumPere"_s));
    }
    const QString profMere = T(u"ProfMere"_s);
    if (donne(profMere)) {
        t(u"\\par \\plain\\f5\\fs20\\i profession de la mère : \\plain\\f4\\fs20 "
          "\\tab "_ansi);
        A(profMere);
        t(u"  "_ansi);
        LA(T(u"NumMere"_s));
    }
    const QString observations = T(u"Observ"_s);
    if (donne(observations)) {
        t(u"\\par \\plain\\f5\\fs20\\i Observations : \\plain\\f4\\fs20 \\tab "_ansi);
        A(observations);
        // This row closes its own paragraph, and a free field after it opens with another \par, so
        // an empty line parts the two.
        L(u"\\par "_ansi);
    }
    static const QString libres[] = {u"Champ1"_s, u"Champ2"_s, u"Champ3"_s, u"Champ4"_s};
    // k counts from 1 as divers does, while the array counts from 0: k = 2 reads "Champ2" at
    // libres[1] and takes caption 2. An empty field drops its caption too, but "n.c." is printed,
    // as the test is isEmpty and not donne.
    for (int k = 1; k <= 4; ++k) {
        const QString libre = T(libres[k - 1]);
        if (libre.isEmpty())
            continue;
        t(u"\\par \\plain\\f5\\fs20\\i "_ansi);
        A(ecole.divers(k));
        t(u" : \\plain\\f4\\fs20 \\tab "_ansi);
        LA(libre);
    }
}
