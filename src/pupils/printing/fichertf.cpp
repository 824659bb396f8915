// The RTF sheet of one pupil, row by row. Values are escaped (A: escape and
// accents; E: the escape alone, for the values written without accents);
// literals are written as they stand, some with their accented letters as plain
// Windows-1252 bytes.
#include "frame/document.h"
#include "frame/globals.h"
#include "frame/procgen2.h"
#include "pupils/printing/fiches.h"

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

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
    doc.texte(u("\\deflang1036\\pard\\tx1278\\tx3834\\tx5964\\plain\\f6\\fs20\\b\\i "));
    doc.ligne(A(ecole.r[1]) + u(" ") + A(ecole.r[2]) + u("\\par "));
    for (size_t n = 3; n <= 6; ++n)
        if (!ecole.r[n].isEmpty())
            doc.ligne(A(ecole.r[n]) + u("\\par "));
    if (!ecole.r[12].isEmpty())
        doc.ligne(A(ecole.r[12]) + u("\\par"));
}

void EditeFicheRtf(DocumentRtf& doc, const LectureFiche& e, const LibellesFiche& ecole)
{
    const auto T = [&e](const char* nom) { return e.T(u(nom)); };
    const auto rempli = [&e](const char* nom) { return e.rempli(u(nom)); };
    const auto donne = [&e](const char* nom) { return e.donne(u(nom)); };
    const auto L = [&doc](const QString& s) { doc.ligne(s); };
    const auto l = [&doc](const char* s) { doc.ligne(u(s)); };

    EnteteEcoleRtf(doc, ecole);
    l("\\pard\\qc\\tx1278\\tx3834\\tx5964\\plain\\f5\\fs24\\b\\i\\ul Fiche "
      "individuelle");
    l("\\plain\\f6\\fs20\\b\\i ");
    l("\\par \\pard\\tx1278\\tx3834\\tx5964\\plain\\f4\\fs20 ");
    l("\\par \\plain\\f6\\fs20\\b\\ul ");
    l("Nom : ");
    l("\\plain\\f4\\fs20  \\tab \\plain\\f4\\fs24\\b ");
    L(A(T("Nom")));
    l("\\plain\\f6\\fs20  \\tab \\plain\\f6\\fs20\\b\\ul ");
    l("Pr\\'e9nom : ");
    l("\\plain\\f6\\fs20  \\plain\\f4\\fs24\\b ");
    L(A(T("Prénom")));
    l("\\plain\\f4\\fs20 \\par \\plain\\f5\\fs20\\i \\tab ");
    l("Num\\'e9ro d'ordre : ");
    l("\\tab \\plain\\f4\\fs20 ");
    L(E(T("Ordre")));
    if (rempli("text3")) {
        l("\\plain\\f4\\fs20 \\par \\plain\\f5\\fs20\\i \\tab ");
        l("E-mail : ");
        l("\\tab \\plain\\f4\\fs20 ");
    }
    L(E(T("text3")));
    l("\\par \\plain\\f5\\fs20\\i \\tab ");
    l("Date d'inscription :");
    l("\\tab \\plain\\f4\\fs20 ");
    L(e.date(u("inscript")));
    l("\\par \\tab \\plain\\f5\\fs20\\i ");
    l("Sexe :");
    l("\\tab \\plain\\f4\\fs20 ");
    L(E(T("Sexe")));
    l("\\par \\tab \\plain\\f5\\fs20\\i ");
    l("Nationalit\\'e9 :");
    l("\\tab \\plain\\f4\\fs20 ");
    L(A(T("Nationalité")));
    l("\\par \\tab \\plain\\f5\\fs20\\i Date de Naissance :\\plain\\f4\\fs20 "
      "\\tab ");
    L(e.date(u("Naissance")));
    if (donne("Lieu")) {
        QString s = u("\\par \\tab \\plain\\f5\\fs20\\i Lieu de naissance "
                      ":\\plain\\f4\\fs20 \\tab ")
            + A(T("Lieu"));
        const QString dep = T("département");
        if (!dep.isEmpty() && dep != QLatin1String("0"))
            s += u("  ( ") + E(dep) + u(" )");
        L(s);
    }
    l("\\par \\par \\plain\\f6\\fs20\\b\\ul Responsable :\\plain\\f4\\fs24\\b "
      "\\tab");
    QString resp;
    if (rempli("Type_Responsable"))
        resp += A(T("Type_Responsable")) + u(" ");
    if (rempli("Nom_Responsable"))
        resp += A(T("Nom_Responsable"));
    L(resp);
    if (rempli("text4")) {
        l("\\plain\\f4\\fs20 \\par \\plain\\f5\\fs20\\i \\tab ");
        l("E-mail : ");
        l("\\tab \\plain\\f4\\fs20 ");
    }
    L(E(T("text4")));
    l("\\plain\\f4\\fs20 \\par \\tab \\plain\\f5\\fs20\\i Electeur :\\tab "
      "\\plain\\f4\\fs20 ");
    L(e.ouiNon(u("électeur")));
    l("\\par \\tab \\plain\\f5\\fs20\\i Adresse :\\tab \\plain\\f4\\fs20 ");
    QString adresse;
    if (rempli("Num_rue"))
        adresse += E(T("Num_rue")) + u(" ");
    if (rempli("adresse"))
        adresse += A(T("adresse"));
    L(adresse);
    if (rempli("rue"))
        L(u("\\par \\tab \\tab ") + A(T("rue")));
    QString ville = u("\\par \\tab \\tab ");
    if (rempli("Code_Postal"))
        ville += E(T("Code_Postal")) + u("   ");
    if (rempli("Ville"))
        ville += A(T("Ville"));
    L(ville);
    l("\\par \\tab \\plain\\f5\\fs20\\i T\\'e9l\\'e9phone :\\tab "
      "\\plain\\f4\\fs20 ");
    L(rempli("Téléphone") ? E(T("Téléphone")) : u("sans"));
    l("\\par \\tab \\plain\\f5\\fs20\\i Fr\\'e8res et soeurs :\\plain\\f4\\fs20 "
      "\\tab ");
    L(rempli("fratrie") ? A(T("fratrie")) : u("sans"));
    if (donne("NP")) {
        l("\\par \\tab \\plain\\f5\\fs20\\i ");
        l("Nom du père : ");
        l("\\tab \\plain\\f4\\fs20 ");
        L(E(T("NP")));
    }
    if (donne("NM")) {
        l("\\par \\tab \\plain\\f5\\fs20\\i ");
        l("Nom de la mère : ");
        l("\\tab \\plain\\f4\\fs20 ");
        L(E(T("NM")));
    }
    if (donne("TravPère")) {
        l("\\par \\tab \\plain\\f5\\fs20\\i Pour contacter le p\\'e8re : "
          "\\plain\\f4\\fs20 \\tab ");
        L(E(T("TravPère")));
    }
    if (donne("TravMère")) {
        l("\\par \\tab \\plain\\f5\\fs20\\i Pour contacter la m\\'e8re : "
          "\\plain\\f4\\fs20 \\tab ");
        L(E(T("TravMère")));
    }
    l("\\par \\tab \\plain\\f5\\fs20\\i Urgences :\\plain\\f4\\fs20  \\tab  ");
    QString urgences;
    if (rempli("Contact_urgence"))
        urgences += A(T("Contact_urgence")) + u("    ");
    if (donne("Téléphone_urgence"))
        urgences += E(T("Téléphone_urgence"));
    L(urgences);
    l("\\par \\tab \\plain\\f5\\fs20\\i M\\'e9decin traitant :\\plain\\f4\\fs20 "
      "\\tab ");
    L(A(T("Médecin")));
    if (donne("AdMéd"))
        L(u(" \\par \\tab \\tab ") + A(T("AdMéd")));
    l("\\par \\par \\plain\\f6\\fs20\\i Est demi-pensionnaire :\\tab "
      "\\plain\\f4\\fs20 ");
    L(e.ouiNon(u("Cantine")));
    l("\\par \\plain\\f6\\fs20\\i Prend le Ramassage Scolaire :\\tab "
      "\\plain\\f4\\fs20 ");
    L(e.ouiNon(u("Ramassage")));
    l("\\par \\plain\\f6\\fs20\\i Reste \\'e0 la garderie du matin :\\tab "
      "\\plain\\f4\\fs20 ");
    L(e.ouiNon(u("GarderieM")));
    l("\\par \\plain\\f6\\fs20\\i Reste \\'e0 la garderie du soir :\\tab "
      "\\plain\\f4\\fs20 ");
    L(e.ouiNon(u("GarderieS")));
    l("\\par \\plain\\f6\\fs20\\i Reste à l'étude du soir :\\tab "
      "\\plain\\f4\\fs20 ");
    L(e.ouiNon(u("Etude")));
    l("\\par \\par \\plain\\f5\\fs20\\b Classe fr\\'e9quent\\'e9e :\\tab "
      "\\plain\\f4\\fs20 ");
    L(rempli("cours") ? A(T("cours")) : u("........"));
    l("\\par \\plain\\f5\\fs20\\b Enseignant :\\tab \\tab \\plain\\f4\\fs20 ");
    L(A(T("Enseignant")));
    l("\\par \\plain\\f5\\fs20\\b Niveau dans la classe :\\plain\\f4\\fs20 "
      "\\tab ");
    L(A(T("Classe")));
    l("\\par \\plain\\f5\\fs20\\b Age par rapport au niveau : \\plain\\f4\\fs20 "
      "\\tab ");
    L(rempli("Classe") ? A(T("Vitesse")) : A(u("Non calculé")));
    if (donne("Scolarité"))
        L(u("\\par \\plain\\f5\\fs20\\b Cursus scolaire : \\tab "
            "\\plain\\f4\\fs20 ")
          + A(T("Scolarité")));
    l("\\par \\par \\pard\\qc\\tx1278\\tx3834\\tx5964\\plain\\f4\\fs20 "
      "------------------------------------------- ");
    l("\\par \\par \\pard\\tx1278\\tx3834\\tx5964\\plain\\f5\\fs20\\i Assurance "
      ":\\plain\\f5\\fs20 ");
    QString assurance = rempli("Assurance") ? E(T("Assurance")) + u("    ") : u("Inconnue");
    if (rempli("Contrat"))
        assurance += u("\\plain\\f5\\fs20\\i  - N\\'b0 de police :\\plain\\f5\\fs20  ") + E(T("Contrat"));
    L(AccentsRtf(assurance));
    if (donne("Nourrice"))
        L(u("\\par \\plain\\f4\\fs20  \\par \\plain\\f5\\fs20\\i Nourrice : \\tab "
            "\\tab \\plain\\f4\\fs20 ")
          + A(T("Nourrice")));
    if (donne("Accompt"))
        L(u("\\par \\plain\\f5\\fs20\\i Accompagnateur : \\plain\\f4\\fs20 "
            "\\tab ")
          + A(T("Accompt")));
    if (donne("ProfPere"))
        L(u("\\par \\plain\\f5\\fs20\\i profession du père : \\plain\\f4\\fs20 "
            "\\tab ")
          + A(T("ProfPere") + u("  ") + T("NumPere")));
    if (donne("ProfMere"))
        L(u("\\par \\plain\\f5\\fs20\\i profession de la mère : \\plain\\f4\\fs20 "
            "\\tab ")
          + A(T("ProfMere") + u("  ") + T("NumMere")));
    if (donne("Observ"))
        L(u("\\par \\plain\\f5\\fs20\\i Observations : \\plain\\f4\\fs20 \\tab ") + A(T("Observ")) + u("\\par "));
    const char* const libres[] = {"Champ1", "Champ2", "Champ3", "Champ4"};
    for (int k = 1; k <= 4; ++k)
        if (rempli(libres[k - 1]))
            L(u("\\par \\plain\\f5\\fs20\\i ") + A(ecole.divers(k)) + u(" : \\plain\\f4\\fs20 \\tab ")
              + A(T(libres[k - 1])));
}
