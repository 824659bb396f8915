// The text sheet of one pupil: the school's heading, then one entry per item of
// the record in sections parted by a dashed line.
#include "kernel/document.h"
#include "kernel/globals.h"
#include "platform/encoding.h"
#include "pupils/printing/fiches.h"

using namespace Qt::StringLiterals;

namespace {

// The blank at the end belongs to the line. Held as Windows-1252 bytes, it takes the byte overload
// of L below and needs no conversion at each use.
constexpr QByteArrayView Tirets = u"------------------------------------------- "_ansi;

} // namespace

// Builds the heading in ecole.enteteTexte on the first call and only copies those bytes
// afterwards, so one LibellesFiche must serve a whole run to gain from it. A label changed after
// the first call would no longer reach the text. The blank form uses the same heading.
void EnteteEcoleTexte(DocumentTexte& doc, const LibellesFiche& ecole)
{
    // Set ahead of the cache test, so each call refreshes the global, even when the heading itself
    // is already built.
    MailEcole = ecole.r[12];
    // The same on every sheet of a document: its bytes made once.
    QByteArray& o = ecole.enteteTexte;
    // Empty stands for "not built yet". The test holds because the build below writes at least two
    // lines, even when all the labels are blank.
    if (o.isEmpty()) {
        const auto L = [&o](QStringView s) {
            plat::appendAnsi(o, s);
            o.append("\r\n", 2);
        };
        // Written without a test: with both labels empty, the line is a single blank.
        L(ecole.r[1] + QLatin1Char(' ') + ecole.r[2]);
        // An empty label leaves no gap: with 4 and 6 empty, the heading goes on with 3, 5 and 12.
        for (int n : {3, 4, 5, 6, 12})
            if (!ecole.r[size_t(n)].isEmpty())
                L(ecole.r[size_t(n)]);
        L(u" ");
    }
    doc.texteAnsi(o);
}

// Writes one sheet at the document's current end and leaves termine() to the caller, so that
// several sheets can follow each other. A line is open from the first t() until an L() or LV()
// ends it; each branch below must therefore end the line it began. `courriels` adds two lines, one
// for the pupil's address and one for the guardian's.
void EditeFicheTexte(DocumentTexte& doc, const LectureFiche& e, const LibellesFiche& ecole, bool courriels)
{
    // Each field read once; a line is written piece after piece, without joining them first.
    const auto T = [&e](const QString& nom) { return e.T(nom); };
    const auto donne = [](const QString& t) { return LectureFiche::donnee(t); };
    // Literals as their bytes made when compiling, texts converted.
    const Surcharges t{[&doc](const QString& s) { doc.texte(s); }, [&doc](QByteArrayView s) { doc.texteAnsi(s); }};
    const Surcharges L{[&doc](const QString& s) { doc.ligne(s); }, [&doc](QByteArrayView s) { doc.ligneAnsi(s); }};
    // The label, then the value and the line's end.
    const auto LV = [&t, &L](const auto& libelle, const auto& valeur) {
        t(libelle);
        L(valeur);
    };

    EnteteEcoleTexte(doc, ecole);

    t(u"Nom : "_ansi);
    t(T(u"Nom"_s));
    LV(u"    Prénom : "_ansi, T(u"Prénom"_s));
    LV(u"Numéro d'ordre : "_ansi, T(u"Ordre"_s));
    if (courriels) {
        const QString mail = T(u"text3"_s);
        // An empty address still takes an empty line, so the lines below keep their place from one
        // sheet to the next.
        if (!mail.isEmpty())
            LV(u"Adresse électronique : "_ansi, mail);
        else
            L(u""_ansi);
    }
    // A missing date comes back from date() as ten dots, never as an empty text.
    LV(u"Date d'inscription :"_ansi, e.date(u"inscript"_s));
    L(Tirets);
    LV(u"Sexe :"_ansi, T(u"Sexe"_s));
    LV(u"Nationalité :"_ansi, T(u"Nationalité"_s));
    LV(u"Date de Naissance :"_ansi, e.date(u"Naissance"_s));
    const QString lieu = T(u"Lieu"_s);
    if (donne(lieu)) {
        t(u"Lieu de naissance : "_ansi);
        t(lieu);
        const QString dep = T(u"département"_s);
        // "0" counts as no department. With Lyon and 69 the line reads "Lieu de naissance : Lyon
        // ( 69 )"; with 0 it stops after Lyon.
        if (!dep.isEmpty() && dep != QLatin1String("0")) {
            t(u"  ( "_ansi);
            LV(dep, u" )"_s);
        } else {
            // The place was written with t(), so the line is still open and has to be ended here.
            L(u""_ansi);
        }
    }
    L(Tirets);
    t(u"Responsable :"_ansi);
    const QString typeResp = T(u"Type_Responsable"_s);
    if (!typeResp.isEmpty()) {
        t(typeResp);
        t(u" "_ansi);
    }
    // Ends the line begun by the label, even when the name is empty.
    L(T(u"Nom_Responsable"_s));
    if (courriels) {
        const QString mailResp = T(u"text4"_s);
        if (!mailResp.isEmpty())
            LV(u"Adresse électronique : "_ansi, mailResp);
        else
            L(u""_ansi);
    }
    LV(u"Electeur :"_ansi, e.ouiNon(u"électeur"_s));
    t(u"Adresse :"_ansi);
    const QString numero = T(u"Num_rue"_s);
    if (!numero.isEmpty()) {
        t(numero);
        t(u" "_ansi);
    }
    L(T(u"adresse"_s));
    const QString rue = T(u"rue"_s);
    if (!rue.isEmpty())
        L(rue);
    const QString codePostal = T(u"Code_Postal"_s);
    if (!codePostal.isEmpty()) {
        t(codePostal);
        t(u"   "_ansi);
    }
    L(T(u"Ville"_s));
    const QString telephone = T(u"Téléphone"_s);
    // The label stays on the sheet without a number, followed by "sans"; the parents' lines below
    // are left out altogether when not given.
    LV(u"Téléphone :"_ansi, !telephone.isEmpty() ? telephone : u"sans"_s);
    const QString pere = T(u"NP"_s);
    if (donne(pere))
        LV(u"Nom du père : "_ansi, pere);
    const QString mere = T(u"NM"_s);
    if (donne(mere))
        LV(u"Nom de la mère : "_ansi, mere);
    const QString fratrie = T(u"fratrie"_s);
    LV(u"Frères et soeurs :"_ansi, !fratrie.isEmpty() ? fratrie : u"sans"_s);
    const QString travPere = T(u"TravPère"_s);
    if (donne(travPere))
        LV(u"Pour contacter le père : "_ansi, travPere);
    const QString travMere = T(u"TravMère"_s);
    if (donne(travMere))
        LV(u"Pour contacter la mère : "_ansi, travMere);
    L(Tirets);
    t(u"Urgences : "_ansi);
    const QString contact = T(u"Contact_urgence"_s);
    if (!contact.isEmpty()) {
        t(contact);
        t(u"    "_ansi);
    }
    const QString telUrgence = T(u"Téléphone_urgence"_s);
    // The empty text is passed on purpose: it ends the "Urgences" line when there is no number to
    // print.
    L(donne(telUrgence) ? telUrgence : QString());
    LV(u"Médecin traitant :"_ansi, T(u"Médecin"_s));
    const QString adMed = T(u"AdMéd"_s);
    if (donne(adMed))
        L(adMed);
    L(Tirets);
    LV(u"Est demi-pensionnaire :"_ansi, e.ouiNon(u"Cantine"_s));
    LV(u"Prend le Ramassage Scolaire :"_ansi, e.ouiNon(u"Ramassage"_s));
    LV(u"Reste à la garderie du matin :"_ansi, e.ouiNon(u"GarderieM"_s));
    LV(u"Reste à la garderie du soir :"_ansi, e.ouiNon(u"GarderieS"_s));
    LV(u"Reste à l'étude du soir :"_ansi, e.ouiNon(u"Etude"_s));
    L(Tirets);
    const QString cours = T(u"cours"_s);
    LV(u"Classe fréquentée :"_ansi, !cours.isEmpty() ? cours : u"........"_s);
    LV(u"Enseignant :"_ansi, T(u"Enseignant"_s));
    LV(u"Niveau dans la classe :"_ansi, T(u"Classe"_s));
    const QString scolarite = T(u"Scolarité"_s);
    if (donne(scolarite))
        LV(u"Cursus scolaire : "_ansi, scolarite);
    const QString vitesse = T(u"Vitesse"_s);
    if (!vitesse.isEmpty())
        LV(u"Age par rapport au niveau scolaire : "_ansi, vitesse);
    L(Tirets);
    t(u"Assurance :"_ansi);
    const QString assurance = T(u"Assurance"_s);
    if (!assurance.isEmpty()) {
        t(assurance);
        t(u"    "_ansi);
    } else {
        // No blanks follow this word, since the policy part opens with its own: "Assurance
        // :Inconnue - N° de police : 4521".
        t(u"Inconnue"_ansi);
    }
    const QString contrat = T(u"Contrat"_s);
    if (!contrat.isEmpty()) {
        t(u" - N° de police : "_ansi);
        t(contrat);
    }
    L(u""_ansi);
    L(Tirets);
    const QString nourrice = T(u"Nourrice"_s);
    if (donne(nourrice))
        LV(u"Nourrice : "_ansi, nourrice);
    const QString accompagnateur = T(u"Accompt"_s);
    if (donne(accompagnateur))
        LV(u"Accompagnateur : "_ansi, accompagnateur);
    // The number is read only once the profession is known to be given; a number standing alone is
    // not printed.
    const auto profession = [&](QByteArrayView libelle, const QString& nomProfession, const QString& nomNumero) {
        const QString prof = T(nomProfession);
        if (!donne(prof))
            return;
        t(libelle);
        t(prof);
        t(u"  "_ansi);
        L(T(nomNumero));
    };
    profession(u"Profession du père : "_ansi, u"ProfPere"_s, u"NumPere"_s);
    profession(u"Profession de la mère : "_ansi, u"ProfMere"_s, u"NumMere"_s);
    const QString observations = T(u"Observ"_s);
    if (donne(observations))
        LV(u"Observations : "_ansi, observations);
    static const QString libres[] = {u"Champ1"_s, u"Champ2"_s, u"Champ3"_s, u"Champ4"_s};
    // k counts from 1 because divers(k) does, hence k - 1 in the array. A value "oui" in Champ2
    // whose label is blank prints "Divers 2 : oui".
    for (int k = 1; k <= 4; ++k) {
        const QString libre = T(libres[k - 1]);
        if (libre.isEmpty())
            continue;
        t(ecole.divers(k));
        LV(u" : "_ansi, libre);
    }
    // These two lines part the sheet from the next one: text sheets follow each other in
    // EcritFiches without a page break.
    L(u" "_ansi);
    L(u" "_ansi);
}
