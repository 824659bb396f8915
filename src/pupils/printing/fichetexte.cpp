// The text sheet of one pupil: the school's heading, then one entry per item of
// the record in sections parted by a dashed line.
#include "frame/document.h"
#include "frame/globals.h"
#include "pupils/printing/fiches.h"

using namespace Qt::StringLiterals;

namespace {

const QString Tirets = QStringLiteral("------------------------------------------- ");

} // namespace

void EnteteEcoleTexte(DocumentTexte& doc, const LibellesFiche& ecole)
{
    MailEcole = ecole.r[12];
    doc.ligne(ecole.r[1] + QLatin1Char(' ') + ecole.r[2]);
    for (int n : {3, 4, 5, 6, 12})
        if (!ecole.r[size_t(n)].isEmpty())
            doc.ligne(ecole.r[size_t(n)]);
    doc.ligne(QStringLiteral(" "));
}

void EditeFicheTexte(DocumentTexte& doc, const LectureFiche& e, const LibellesFiche& ecole, bool courriels)
{
    EnteteEcoleTexte(doc, ecole);

    doc.ligne(u"Nom : "_s + e.T(u"Nom"_s) + u"    Prénom : "_s + e.T(u"Prénom"_s));
    doc.ligne(u"Numéro d'ordre : "_s + e.T(u"Ordre"_s));
    if (courriels)
        doc.ligne(e.rempli(u"text3"_s) ? u"Adresse électronique : "_s + e.T(u"text3"_s) : QString());
    doc.ligne(u"Date d'inscription :"_s + e.date(u"inscript"_s));
    doc.ligne(Tirets);
    doc.ligne(u"Sexe :"_s + e.T(u"Sexe"_s));
    doc.ligne(u"Nationalité :"_s + e.T(u"Nationalité"_s));
    doc.ligne(u"Date de Naissance :"_s + e.date(u"Naissance"_s));
    if (e.donne(u"Lieu"_s)) {
        QString l = u"Lieu de naissance : "_s + e.T(u"Lieu"_s);
        const QString dep = e.T(u"département"_s);
        if (!dep.isEmpty() && dep != QLatin1String("0"))
            l += u"  ( "_s + dep + u" )"_s;
        doc.ligne(l);
    }
    doc.ligne(Tirets);
    QString resp = u"Responsable :"_s;
    if (e.rempli(u"Type_Responsable"_s))
        resp += e.T(u"Type_Responsable"_s) + QLatin1Char(' ');
    resp += e.T(u"Nom_Responsable"_s);
    doc.ligne(resp);
    if (courriels)
        doc.ligne(e.rempli(u"text4"_s) ? u"Adresse électronique : "_s + e.T(u"text4"_s) : QString());
    doc.ligne(u"Electeur :"_s + e.ouiNon(u"électeur"_s));
    QString adresse = u"Adresse :"_s;
    if (e.rempli(u"Num_rue"_s))
        adresse += e.T(u"Num_rue"_s) + QLatin1Char(' ');
    adresse += e.T(u"adresse"_s);
    doc.ligne(adresse);
    if (e.rempli(u"rue"_s))
        doc.ligne(e.T(u"rue"_s));
    QString ville;
    if (e.rempli(u"Code_Postal"_s))
        ville += e.T(u"Code_Postal"_s) + u"   "_s;
    ville += e.T(u"Ville"_s);
    doc.ligne(ville);
    doc.ligne(u"Téléphone :"_s + (e.rempli(u"Téléphone"_s) ? e.T(u"Téléphone"_s) : u"sans"_s));
    if (e.donne(u"NP"_s))
        doc.ligne(u"Nom du père : "_s + e.T(u"NP"_s));
    if (e.donne(u"NM"_s))
        doc.ligne(u"Nom de la mère : "_s + e.T(u"NM"_s));
    doc.ligne(u"Frères et soeurs :"_s + (e.rempli(u"fratrie"_s) ? e.T(u"fratrie"_s) : u"sans"_s));
    if (e.donne(u"TravPère"_s))
        doc.ligne(u"Pour contacter le père : "_s + e.T(u"TravPère"_s));
    if (e.donne(u"TravMère"_s))
        doc.ligne(u"Pour contacter la mère : "_s + e.T(u"TravMère"_s));
    doc.ligne(Tirets);
    QString urgences = u"Urgences : "_s;
    if (e.rempli(u"Contact_urgence"_s))
        urgences += e.T(u"Contact_urgence"_s) + u"    "_s;
    if (e.donne(u"Téléphone_urgence"_s))
        urgences += e.T(u"Téléphone_urgence"_s);
    doc.ligne(urgences);
    doc.ligne(u"Médecin traitant :"_s + e.T(u"Médecin"_s));
    if (e.donne(u"AdMéd"_s))
        doc.ligne(e.T(u"AdMéd"_s));
    doc.ligne(Tirets);
    doc.ligne(u"Est demi-pensionnaire :"_s + e.ouiNon(u"Cantine"_s));
    doc.ligne(u"Prend le Ramassage Scolaire :"_s + e.ouiNon(u"Ramassage"_s));
    doc.ligne(u"Reste à la garderie du matin :"_s + e.ouiNon(u"GarderieM"_s));
    doc.ligne(u"Reste à la garderie du soir :"_s + e.ouiNon(u"GarderieS"_s));
    doc.ligne(u"Reste à l'étude du soir :"_s + e.ouiNon(u"Etude"_s));
    doc.ligne(Tirets);
    doc.ligne(u"Classe fréquentée :"_s + (e.rempli(u"cours"_s) ? e.T(u"cours"_s) : u"........"_s));
    doc.ligne(u"Enseignant :"_s + e.T(u"Enseignant"_s));
    doc.ligne(u"Niveau dans la classe :"_s + e.T(u"Classe"_s));
    if (e.donne(u"Scolarité"_s))
        doc.ligne(u"Cursus scolaire : "_s + e.T(u"Scolarité"_s));
    if (e.rempli(u"Vitesse"_s))
        doc.ligne(u"Age par rapport au niveau scolaire : "_s + e.T(u"Vitesse"_s));
    doc.ligne(Tirets);
    QString assurance = u"Assurance :"_s + (e.rempli(u"Assurance"_s) ? e.T(u"Assurance"_s) + u"    "_s : u"Inconnue"_s);
    if (e.rempli(u"Contrat"_s))
        assurance += u" - N° de police : "_s + e.T(u"Contrat"_s);
    doc.ligne(assurance);
    doc.ligne(Tirets);
    if (e.donne(u"Nourrice"_s))
        doc.ligne(u"Nourrice : "_s + e.T(u"Nourrice"_s));
    if (e.donne(u"Accompt"_s))
        doc.ligne(u"Accompagnateur : "_s + e.T(u"Accompt"_s));
    if (e.donne(u"ProfPere"_s))
        doc.ligne(u"Profession du père : "_s + e.T(u"ProfPere"_s) + u"  "_s + e.T(u"NumPere"_s));
    if (e.donne(u"ProfMere"_s))
        doc.ligne(u"Profession de la mère : "_s + e.T(u"ProfMere"_s) + u"  "_s + e.T(u"NumMere"_s));
    if (e.donne(u"Observ"_s))
        doc.ligne(u"Observations : "_s + e.T(u"Observ"_s));
    static const QString libres[] = {u"Champ1"_s, u"Champ2"_s, u"Champ3"_s, u"Champ4"_s};
    for (int k = 1; k <= 4; ++k)
        if (e.rempli(libres[k - 1]))
            doc.ligne(ecole.divers(k) + u" : "_s + e.T(libres[k - 1]));
    doc.ligne(QStringLiteral(" "));
    doc.ligne(QStringLiteral(" "));
}
