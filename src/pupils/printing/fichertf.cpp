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
    MailEcole = ecole.r[12];
    // The same on every sheet of a document: its bytes made once.
    QByteArray& o = ecole.enteteRtf;
    if (o.isEmpty()) {
        const auto t = [&o](QStringView s) { plat::appendAnsi(o, s); };
        const auto A = [&o](QStringView v) { DocumentRtf::echappeDans(o, v, true); };
        const auto L = [&o](QStringView s) {
            plat::appendAnsi(o, s);
            o.append("\r\n", 2);
        };
        t(u"\\deflang1036\\pard\\tx1278\\tx3834\\tx5964\\plain\\f6\\fs20\\b\\i ");
        A(ecole.r[1]);
        t(u" ");
        A(ecole.r[2]);
        L(u"\\par ");
        for (size_t n = 3; n <= 6; ++n)
            if (!ecole.r[n].isEmpty()) {
                A(ecole.r[n]);
                L(u"\\par ");
            }
        if (!ecole.r[12].isEmpty()) {
            A(ecole.r[12]);
            L(u"\\par");
        }
    }
    doc.texteAnsi(o);
}

void EditeFicheRtf(DocumentRtf& doc, const LectureFiche& e, const LibellesFiche& ecole, bool courriels)
{
    // Each field read once; a line is written piece after piece, without joining them first.
    const auto T = [&e](const QString& nom) { return e.T(nom); };
    const auto donne = [](const QString& t) { return LectureFiche::donnee(t); };
    const auto L = [&doc](const QString& s) { doc.ligne(s); };
    const auto t = [&doc](const QString& s) { doc.texte(s); };
    const auto A = [&doc](const QString& v) { doc.texteValeur(v); };
    const auto E = [&doc](const QString& v) { doc.texteEchappe(v); };
    const auto LA = [&doc](const QString& v) {
        doc.texteValeur(v);
        doc.ligne();
    };
    const auto LE = [&doc](const QString& v) {
        doc.texteEchappe(v);
        doc.ligne();
    };

    EnteteEcoleRtf(doc, ecole);
    L(u"\\pard\\qc\\tx1278\\tx3834\\tx5964\\plain\\f5\\fs24\\b\\i\\ul Fiche "
      "individuelle"_s);
    L(u"\\plain\\f6\\fs20\\b\\i "_s);
    L(u"\\par \\pard\\tx1278\\tx3834\\tx5964\\plain\\f4\\fs20 "_s);
    L(u"\\par \\plain\\f6\\fs20\\b\\ul "_s);
    L(u"Nom : "_s);
    L(u"\\plain\\f4\\fs20  \\tab \\plain\\f4\\fs24\\b "_s);
    LA(T(u"Nom"_s));
    L(u"\\plain\\f6\\fs20  \\tab \\plain\\f6\\fs20\\b\\ul "_s);
    L(u"Pr\\'e9nom : "_s);
    L(u"\\plain\\f6\\fs20  \\plain\\f4\\fs24\\b "_s);
    LA(T(u"Prénom"_s));
    L(u"\\plain\\f4\\fs20 \\par \\plain\\f5\\fs20\\i \\tab "_s);
    L(u"Num\\'e9ro d'ordre : "_s);
    L(u"\\tab \\plain\\f4\\fs20 "_s);
    LE(T(u"Ordre"_s));
    if (courriels) {
        const QString mail = T(u"text3"_s);
        if (!mail.isEmpty()) {
            L(u"\\plain\\f4\\fs20 \\par \\plain\\f5\\fs20\\i \\tab "_s);
            L(u"E-mail : "_s);
            L(u"\\tab \\plain\\f4\\fs20 "_s);
        }
        LE(mail);
    }
    L(u"\\par \\plain\\f5\\fs20\\i \\tab "_s);
    L(u"Date d'inscription :"_s);
    L(u"\\tab \\plain\\f4\\fs20 "_s);
    L(e.date(u"inscript"_s));
    L(u"\\par \\tab \\plain\\f5\\fs20\\i "_s);
    L(u"Sexe :"_s);
    L(u"\\tab \\plain\\f4\\fs20 "_s);
    LE(T(u"Sexe"_s));
    L(u"\\par \\tab \\plain\\f5\\fs20\\i "_s);
    L(u"Nationalit\\'e9 :"_s);
    L(u"\\tab \\plain\\f4\\fs20 "_s);
    LA(T(u"Nationalité"_s));
    L(u"\\par \\tab \\plain\\f5\\fs20\\i Date de Naissance :\\plain\\f4\\fs20 "
      "\\tab "_s);
    L(e.date(u"Naissance"_s));
    const QString lieu = T(u"Lieu"_s);
    if (donne(lieu)) {
        t(u"\\par \\tab \\plain\\f5\\fs20\\i Lieu de naissance "
          ":\\plain\\f4\\fs20 \\tab "_s);
        A(lieu);
        const QString dep = T(u"département"_s);
        if (!dep.isEmpty() && dep != QLatin1String("0")) {
            t(u"  ( "_s);
            E(dep);
            t(u" )"_s);
        }
        L({});
    }
    L(u"\\par \\par \\plain\\f6\\fs20\\b\\ul Responsable :\\plain\\f4\\fs24\\b "
      "\\tab"_s);
    const QString typeResp = T(u"Type_Responsable"_s);
    if (!typeResp.isEmpty()) {
        A(typeResp);
        t(u" "_s);
    }
    LA(T(u"Nom_Responsable"_s));
    if (courriels) {
        const QString mailResp = T(u"text4"_s);
        if (!mailResp.isEmpty()) {
            L(u"\\plain\\f4\\fs20 \\par \\plain\\f5\\fs20\\i \\tab "_s);
            L(u"E-mail : "_s);
            L(u"\\tab \\plain\\f4\\fs20 "_s);
        }
        LE(mailResp);
    }
    L(u"\\plain\\f4\\fs20 \\par \\tab \\plain\\f5\\fs20\\i Electeur :\\tab "
      "\\plain\\f4\\fs20 "_s);
    L(e.ouiNon(u"électeur"_s));
    L(u"\\par \\tab \\plain\\f5\\fs20\\i Adresse :\\tab \\plain\\f4\\fs20 "_s);
    const QString numero = T(u"Num_rue"_s);
    if (!numero.isEmpty()) {
        E(numero);
        t(u" "_s);
    }
    LA(T(u"adresse"_s));
    const QString rue = T(u"rue"_s);
    if (!rue.isEmpty()) {
        t(u"\\par \\tab \\tab "_s);
        LA(rue);
    }
    t(u"\\par \\tab \\tab "_s);
    const QString codePostal = T(u"Code_Postal"_s);
    if (!codePostal.isEmpty()) {
        E(codePostal);
        t(u"   "_s);
    }
    LA(T(u"Ville"_s));
    L(u"\\par \\tab \\plain\\f5\\fs20\\i T\\'e9l\\'e9phone :\\tab "
      "\\plain\\f4\\fs20 "_s);
    const QString telephone = T(u"Téléphone"_s);
    if (!telephone.isEmpty())
        LE(telephone);
    else
        L(u"sans"_s);
    L(u"\\par \\tab \\plain\\f5\\fs20\\i Fr\\'e8res et soeurs :\\plain\\f4\\fs20 "
      "\\tab "_s);
    const QString fratrie = T(u"fratrie"_s);
    if (!fratrie.isEmpty())
        LA(fratrie);
    else
        L(u"sans"_s);
    const QString pere = T(u"NP"_s);
    if (donne(pere)) {
        L(u"\\par \\tab \\plain\\f5\\fs20\\i "_s);
        L(u"Nom du père : "_s);
        L(u"\\tab \\plain\\f4\\fs20 "_s);
        LE(pere);
    }
    const QString mere = T(u"NM"_s);
    if (donne(mere)) {
        L(u"\\par \\tab \\plain\\f5\\fs20\\i "_s);
        L(u"Nom de la mère : "_s);
        L(u"\\tab \\plain\\f4\\fs20 "_s);
        LE(mere);
    }
    const QString travPere = T(u"TravPère"_s);
    if (donne(travPere)) {
        L(u"\\par \\tab \\plain\\f5\\fs20\\i Pour contacter le p\\'e8re : "
          "\\plain\\f4\\fs20 \\tab "_s);
        LE(travPere);
    }
    const QString travMere = T(u"TravMère"_s);
    if (donne(travMere)) {
        L(u"\\par \\tab \\plain\\f5\\fs20\\i Pour contacter la m\\'e8re : "
          "\\plain\\f4\\fs20 \\tab "_s);
        LE(travMere);
    }
    L(u"\\par \\tab \\plain\\f5\\fs20\\i Urgences :\\plain\\f4\\fs20  \\tab  "_s);
    const QString contact = T(u"Contact_urgence"_s);
    if (!contact.isEmpty()) {
        A(contact);
        t(u"    "_s);
    }
    const QString telUrgence = T(u"Téléphone_urgence"_s);
    if (donne(telUrgence))
        E(telUrgence);
    L({});
    L(u"\\par \\tab \\plain\\f5\\fs20\\i M\\'e9decin traitant :\\plain\\f4\\fs20 "
      "\\tab "_s);
    LA(T(u"Médecin"_s));
    const QString adMed = T(u"AdMéd"_s);
    if (donne(adMed)) {
        t(u" \\par \\tab \\tab "_s);
        LA(adMed);
    }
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
    const QString cours = T(u"cours"_s);
    if (!cours.isEmpty())
        LA(cours);
    else
        L(u"........"_s);
    L(u"\\par \\plain\\f5\\fs20\\b Enseignant :\\tab \\tab \\plain\\f4\\fs20 "_s);
    LA(T(u"Enseignant"_s));
    L(u"\\par \\plain\\f5\\fs20\\b Niveau dans la classe :\\plain\\f4\\fs20 "
      "\\tab "_s);
    const QString classe = T(u"Classe"_s);
    LA(classe);
    L(u"\\par \\plain\\f5\\fs20\\b Age par rapport au niveau : \\plain\\f4\\fs20 "
      "\\tab "_s);
    LA(!classe.isEmpty() ? T(u"Vitesse"_s) : u"Non calculé"_s);
    const QString scolarite = T(u"Scolarité"_s);
    if (donne(scolarite)) {
        t(u"\\par \\plain\\f5\\fs20\\b Cursus scolaire : \\tab "
          "\\plain\\f4\\fs20 "_s);
        LA(scolarite);
    }
    L(u"\\par \\par \\pard\\qc\\tx1278\\tx3834\\tx5964\\plain\\f4\\fs20 "
      "------------------------------------------- "_s);
    L(u"\\par \\par \\pard\\tx1278\\tx3834\\tx5964\\plain\\f5\\fs20\\i Assurance "
      ":\\plain\\f5\\fs20 "_s);
    const QString assurance = T(u"Assurance"_s);
    if (!assurance.isEmpty()) {
        A(assurance);
        t(u"    "_s);
    } else {
        t(u"Inconnue"_s);
    }
    const QString contrat = T(u"Contrat"_s);
    if (!contrat.isEmpty()) {
        t(u"\\plain\\f5\\fs20\\i  - N\\'b0 de police :\\plain\\f5\\fs20  "_s);
        A(contrat);
    }
    L({});
    const QString nourrice = T(u"Nourrice"_s);
    if (donne(nourrice)) {
        t(u"\\par \\plain\\f4\\fs20  \\par \\plain\\f5\\fs20\\i Nourrice : \\tab "
          "\\tab \\plain\\f4\\fs20 "_s);
        LA(nourrice);
    }
    const QString accompagnateur = T(u"Accompt"_s);
    if (donne(accompagnateur)) {
        t(u"\\par \\plain\\f5\\fs20\\i Accompagnateur : \\plain\\f4\\fs20 "
          "\\tab "_s);
        LA(accompagnateur);
    }
    const QString profPere = T(u"ProfPere"_s);
    if (donne(profPere)) {
        t(u"\\par \\plain\\f5\\fs20\\i profession du père : \\plain\\f4\\fs20 "
          "\\tab "_s);
        A(profPere);
        t(u"  "_s);
        LA(T(u"NumPere"_s));
    }
    const QString profMere = T(u"ProfMere"_s);
    if (donne(profMere)) {
        t(u"\\par \\plain\\f5\\fs20\\i profession de la mère : \\plain\\f4\\fs20 "
          "\\tab "_s);
        A(profMere);
        t(u"  "_s);
        LA(T(u"NumMere"_s));
    }
    const QString observations = T(u"Observ"_s);
    if (donne(observations)) {
        t(u"\\par \\plain\\f5\\fs20\\i Observations : \\plain\\f4\\fs20 \\tab "_s);
        A(observations);
        L(u"\\par "_s);
    }
    static const QString libres[] = {u"Champ1"_s, u"Champ2"_s, u"Champ3"_s, u"Champ4"_s};
    for (int k = 1; k <= 4; ++k) {
        const QString libre = T(libres[k - 1]);
        if (libre.isEmpty())
            continue;
        t(u"\\par \\plain\\f5\\fs20\\i "_s);
        A(ecole.divers(k));
        t(u" : \\plain\\f4\\fs20 \\tab "_s);
        LA(libre);
    }
}
