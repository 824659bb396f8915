// The RTF sheet of one pupil, row by row. Values are escaped (A: escape and
// accents; E: the escape alone, for the values written without accents);
// literals are written as they stand, some with their accented letters as plain
// Windows-1252 bytes.
#include "frame/document.h"
#include "frame/globals.h"
#include "frame/procgen2.h"
#include "pupils/printing/fiches.h"

using namespace Qt::StringLiterals;

namespace {

QString A(const QString& v)
{
    return DocumentRtf::valeur(v);
}

QString E(const QString& v)
{
    return DocumentRtf::echappe(v);
}

} // namespace

void EnteteEcoleRtf(DocumentRtf& doc, const LibellesFiche& ecole)
{
    MailEcole = ecole.r[12];
    doc.texte(u"\\deflang1036\\pard\\tx1278\\tx3834\\tx5964\\plain\\f6\\fs20\\b\\i "_s);
    doc.ligne(A(ecole.r[1]) + u" "_s + A(ecole.r[2]) + u"\\par "_s);
    for (size_t n = 3; n <= 6; ++n)
        if (!ecole.r[n].isEmpty())
            doc.ligne(A(ecole.r[n]) + u"\\par "_s);
    if (!ecole.r[12].isEmpty())
        doc.ligne(A(ecole.r[12]) + u"\\par"_s);
}

void EditeFicheRtf(DocumentRtf& doc, const LectureFiche& e, const LibellesFiche& ecole, bool courriels)
{
    const auto T = [&e](const QString& nom) { return e.T(nom); };
    const auto rempli = [&e](const QString& nom) { return e.rempli(nom); };
    const auto donne = [&e](const QString& nom) { return e.donne(nom); };
    const auto L = [&doc](const QString& s) { doc.ligne(s); };

    EnteteEcoleRtf(doc, ecole);
    L(u"\\pard\\qc\\tx1278\\tx3834\\tx5964\\plain\\f5\\fs24\\b\\i\\ul Fiche "
      "individuelle"_s);
    L(u"\\plain\\f6\\fs20\\b\\i "_s);
    L(u"\\par \\pard\\tx1278\\tx3834\\tx5964\\plain\\f4\\fs20 "_s);
    L(u"\\par \\plain\\f6\\fs20\\b\\ul "_s);
    L(u"Nom : "_s);
    L(u"\\plain\\f4\\fs20  \\tab \\plain\\f4\\fs24\\b "_s);
    L(A(T(u"Nom"_s)));
    L(u"\\plain\\f6\\fs20  \\tab \\plain\\f6\\fs20\\b\\ul "_s);
    L(u"Pr\\'e9nom : "_s);
    L(u"\\plain\\f6\\fs20  \\plain\\f4\\fs24\\b "_s);
    L(A(T(u"Prénom"_s)));
    L(u"\\plain\\f4\\fs20 \\par \\plain\\f5\\fs20\\i \\tab "_s);
    L(u"Num\\'e9ro d'ordre : "_s);
    L(u"\\tab \\plain\\f4\\fs20 "_s);
    L(E(T(u"Ordre"_s)));
    if (courriels) {
        if (rempli(u"text3"_s)) {
            L(u"\\plain\\f4\\fs20 \\par \\plain\\f5\\fs20\\i \\tab "_s);
            L(u"E-mail : "_s);
            L(u"\\tab \\plain\\f4\\fs20 "_s);
        }
        L(E(T(u"text3"_s)));
    }
    L(u"\\par \\plain\\f5\\fs20\\i \\tab "_s);
    L(u"Date d'inscription :"_s);
    L(u"\\tab \\plain\\f4\\fs20 "_s);
    L(e.date(u"inscript"_s));
    L(u"\\par \\tab \\plain\\f5\\fs20\\i "_s);
    L(u"Sexe :"_s);
    L(u"\\tab \\plain\\f4\\fs20 "_s);
    L(E(T(u"Sexe"_s)));
    L(u"\\par \\tab \\plain\\f5\\fs20\\i "_s);
    L(u"Nationalit\\'e9 :"_s);
    L(u"\\tab \\plain\\f4\\fs20 "_s);
    L(A(T(u"Nationalité"_s)));
    L(u"\\par \\tab \\plain\\f5\\fs20\\i Date de Naissance :\\plain\\f4\\fs20 "
      "\\tab "_s);
    L(e.date(u"Naissance"_s));
    if (donne(u"Lieu"_s)) {
        QString s = u"\\par \\tab \\plain\\f5\\fs20\\i Lieu de naissance "
                      ":\\plain\\f4\\fs20 \\tab "_s
            + A(T(u"Lieu"_s));
        const QString dep = T(u"département"_s);
        if (!dep.isEmpty() && dep != QLatin1String("0"))
            s += u"  ( "_s + E(dep) + u" )"_s;
        L(s);
    }
    L(u"\\par \\par \\plain\\f6\\fs20\\b\\ul Responsable :\\plain\\f4\\fs24\\b "
      "\\tab"_s);
    QString resp;
    if (rempli(u"Type_Responsable"_s))
        resp += A(T(u"Type_Responsable"_s)) + u" "_s;
    if (rempli(u"Nom_Responsable"_s))
        resp += A(T(u"Nom_Responsable"_s));
    L(resp);
    if (courriels) {
        if (rempli(u"text4"_s)) {
            L(u"\\plain\\f4\\fs20 \\par \\plain\\f5\\fs20\\i \\tab "_s);
            L(u"E-mail : "_s);
            L(u"\\tab \\plain\\f4\\fs20 "_s);
        }
        L(E(T(u"text4"_s)));
    }
    L(u"\\plain\\f4\\fs20 \\par \\tab \\plain\\f5\\fs20\\i Electeur :\\tab "
      "\\plain\\f4\\fs20 "_s);
    L(e.ouiNon(u"électeur"_s));
    L(u"\\par \\tab \\plain\\f5\\fs20\\i Adresse :\\tab \\plain\\f4\\fs20 "_s);
    QString adresse;
    if (rempli(u"Num_rue"_s))
        adresse += E(T(u"Num_rue"_s)) + u" "_s;
    if (rempli(u"adresse"_s))
        adresse += A(T(u"adresse"_s));
    L(adresse);
    if (rempli(u"rue"_s))
        L(u"\\par \\tab \\tab "_s + A(T(u"rue"_s)));
    QString ville = u"\\par \\tab \\tab "_s;
    if (rempli(u"Code_Postal"_s))
        ville += E(T(u"Code_Postal"_s)) + u"   "_s;
    if (rempli(u"Ville"_s))
        ville += A(T(u"Ville"_s));
    L(ville);
    L(u"\\par \\tab \\plain\\f5\\fs20\\i T\\'e9l\\'e9phone :\\tab "
      "\\plain\\f4\\fs20 "_s);
    L(rempli(u"Téléphone"_s) ? E(T(u"Téléphone"_s)) : u"sans"_s);
    L(u"\\par \\tab \\plain\\f5\\fs20\\i Fr\\'e8res et soeurs :\\plain\\f4\\fs20 "
      "\\tab "_s);
    L(rempli(u"fratrie"_s) ? A(T(u"fratrie"_s)) : u"sans"_s);
    if (donne(u"NP"_s)) {
        L(u"\\par \\tab \\plain\\f5\\fs20\\i "_s);
        L(u"Nom du père : "_s);
        L(u"\\tab \\plain\\f4\\fs20 "_s);
        L(E(T(u"NP"_s)));
    }
    if (donne(u"NM"_s)) {
        L(u"\\par \\tab \\plain\\f5\\fs20\\i "_s);
        L(u"Nom de la mère : "_s);
        L(u"\\tab \\plain\\f4\\fs20 "_s);
        L(E(T(u"NM"_s)));
    }
    if (donne(u"TravPère"_s)) {
        L(u"\\par \\tab \\plain\\f5\\fs20\\i Pour contacter le p\\'e8re : "
          "\\plain\\f4\\fs20 \\tab "_s);
        L(E(T(u"TravPère"_s)));
    }
    if (donne(u"TravMère"_s)) {
        L(u"\\par \\tab \\plain\\f5\\fs20\\i Pour contacter la m\\'e8re : "
          "\\plain\\f4\\fs20 \\tab "_s);
        L(E(T(u"TravMère"_s)));
    }
    L(u"\\par \\tab \\plain\\f5\\fs20\\i Urgences :\\plain\\f4\\fs20  \\tab  "_s);
    QString urgences;
    if (rempli(u"Contact_urgence"_s))
        urgences += A(T(u"Contact_urgence"_s)) + u"    "_s;
    if (donne(u"Téléphone_urgence"_s))
        urgences += E(T(u"Téléphone_urgence"_s));
    L(urgences);
    L(u"\\par \\tab \\plain\\f5\\fs20\\i M\\'e9decin traitant :\\plain\\f4\\fs20 "
      "\\tab "_s);
    L(A(T(u"Médecin"_s)));
    if (donne(u"AdMéd"_s))
        L(u" \\par \\tab \\tab "_s + A(T(u"AdMéd"_s)));
    L(u"\\par \\par \\plain\\f6\\fs20\\i Est demi-pensionnaire :\\tab "
      "\\plain\\f4\\fs20 "_s);
    L(e.ouiNon(u"Cantine"_s));
    L(u"\\par \\plain\\f6\\fs20\\i Prend le Ramassage Scolaire :\\tab "
      "\\plain\\f4\\fs20 "_s);
    L(e.ouiNon(u"Ramassage"_s));
    L(u"\\par \\plain\\f6\\fs20\\i Reste \\'e0 la garderie du matin :\\tab "
      "\\plain\\f4\\fs20 "_s);
    L(e.ouiNon(u"GarderieM"_s));
    L(u"\\par \\plain\\f6\\fs20\\i Reste \\'e0 la garderie du soir :\\tab "
      "\\plain\\f4\\fs20 "_s);
    L(e.ouiNon(u"GarderieS"_s));
    L(u"\\par \\plain\\f6\\fs20\\i Reste à l'étude du soir :\\tab "
      "\\plain\\f4\\fs20 "_s);
    L(e.ouiNon(u"Etude"_s));
    L(u"\\par \\par \\plain\\f5\\fs20\\b Classe fr\\'e9quent\\'e9e :\\tab "
      "\\plain\\f4\\fs20 "_s);
    L(rempli(u"cours"_s) ? A(T(u"cours"_s)) : u"........"_s);
    L(u"\\par \\plain\\f5\\fs20\\b Enseignant :\\tab \\tab \\plain\\f4\\fs20 "_s);
    L(A(T(u"Enseignant"_s)));
    L(u"\\par \\plain\\f5\\fs20\\b Niveau dans la classe :\\plain\\f4\\fs20 "
      "\\tab "_s);
    L(A(T(u"Classe"_s)));
    L(u"\\par \\plain\\f5\\fs20\\b Age par rapport au niveau : \\plain\\f4\\fs20 "
      "\\tab "_s);
    L(rempli(u"Classe"_s) ? A(T(u"Vitesse"_s)) : A(u"Non calculé"_s));
    if (donne(u"Scolarité"_s))
        L(u"\\par \\plain\\f5\\fs20\\b Cursus scolaire : \\tab "
            "\\plain\\f4\\fs20 "_s
          + A(T(u"Scolarité"_s)));
    L(u"\\par \\par \\pard\\qc\\tx1278\\tx3834\\tx5964\\plain\\f4\\fs20 "
      "------------------------------------------- "_s);
    L(u"\\par \\par \\pard\\tx1278\\tx3834\\tx5964\\plain\\f5\\fs20\\i Assurance "
      ":\\plain\\f5\\fs20 "_s);
    QString assurance = rempli(u"Assurance"_s) ? E(T(u"Assurance"_s)) + u"    "_s : u"Inconnue"_s;
    if (rempli(u"Contrat"_s))
        assurance += u"\\plain\\f5\\fs20\\i  - N\\'b0 de police :\\plain\\f5\\fs20  "_s + E(T(u"Contrat"_s));
    L(AccentsRtf(assurance));
    if (donne(u"Nourrice"_s))
        L(u"\\par \\plain\\f4\\fs20  \\par \\plain\\f5\\fs20\\i Nourrice : \\tab "
            "\\tab \\plain\\f4\\fs20 "_s
          + A(T(u"Nourrice"_s)));
    if (donne(u"Accompt"_s))
        L(u"\\par \\plain\\f5\\fs20\\i Accompagnateur : \\plain\\f4\\fs20 "
            "\\tab "_s
          + A(T(u"Accompt"_s)));
    if (donne(u"ProfPere"_s))
        L(u"\\par \\plain\\f5\\fs20\\i profession du père : \\plain\\f4\\fs20 "
            "\\tab "_s
          + A(T(u"ProfPere"_s) + u"  "_s + T(u"NumPere"_s)));
    if (donne(u"ProfMere"_s))
        L(u"\\par \\plain\\f5\\fs20\\i profession de la mère : \\plain\\f4\\fs20 "
            "\\tab "_s
          + A(T(u"ProfMere"_s) + u"  "_s + T(u"NumMere"_s)));
    if (donne(u"Observ"_s))
        L(u"\\par \\plain\\f5\\fs20\\i Observations : \\plain\\f4\\fs20 \\tab "_s + A(T(u"Observ"_s)) + u"\\par "_s);
    static const QString libres[] = {u"Champ1"_s, u"Champ2"_s, u"Champ3"_s, u"Champ4"_s};
    for (int k = 1; k <= 4; ++k)
        if (rempli(libres[k - 1]))
            L(u"\\par \\plain\\f5\\fs20\\i "_s + A(ecole.divers(k)) + u" : \\plain\\f4\\fs20 \\tab "_s
              + A(T(libres[k - 1])));
}
