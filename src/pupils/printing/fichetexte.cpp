// The text sheet of one pupil: the school's heading, then one entry per item of
// the record in sections parted by a dashed line.
#include "frame/document.h"
#include "frame/globals.h"
#include "pupils/printing/fiches.h"

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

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

void EditeFicheTexte(DocumentTexte& doc, const LectureFiche& e, const LibellesFiche& ecole)
{
    EnteteEcoleTexte(doc, ecole);

    doc.ligne(u("Nom : ") + e.T(u("Nom")) + u("    Prénom : ") + e.T(u("Prénom")));
    doc.ligne(u("Numéro d'ordre : ") + e.T(u("Ordre")));
    doc.ligne(e.rempli(u("text3")) ? u("Adresse électronique : ") + e.T(u("text3")) : QString());
    doc.ligne(u("Date d'inscription :") + e.date(u("inscript")));
    doc.ligne(Tirets);
    doc.ligne(u("Sexe :") + e.T(u("Sexe")));
    doc.ligne(u("Nationalité :") + e.T(u("Nationalité")));
    doc.ligne(u("Date de Naissance :") + e.date(u("Naissance")));
    if (e.donne(u("Lieu"))) {
        QString l = u("Lieu de naissance : ") + e.T(u("Lieu"));
        const QString dep = e.T(u("département"));
        if (!dep.isEmpty() && dep != QLatin1String("0"))
            l += u("  ( ") + dep + u(" )");
        doc.ligne(l);
    }
    doc.ligne(Tirets);
    QString resp = u("Responsable :");
    if (e.rempli(u("Type_Responsable")))
        resp += e.T(u("Type_Responsable")) + QLatin1Char(' ');
    resp += e.T(u("Nom_Responsable"));
    doc.ligne(resp);
    doc.ligne(e.rempli(u("text4")) ? u("Adresse électronique : ") + e.T(u("text4")) : QString());
    doc.ligne(u("Electeur :") + e.ouiNon(u("électeur")));
    QString adresse = u("Adresse :");
    if (e.rempli(u("Num_rue")))
        adresse += e.T(u("Num_rue")) + QLatin1Char(' ');
    adresse += e.T(u("adresse"));
    doc.ligne(adresse);
    if (e.rempli(u("rue")))
        doc.ligne(e.T(u("rue")));
    QString ville;
    if (e.rempli(u("Code_Postal")))
        ville += e.T(u("Code_Postal")) + u("   ");
    ville += e.T(u("Ville"));
    doc.ligne(ville);
    doc.ligne(u("Téléphone :") + (e.rempli(u("Téléphone")) ? e.T(u("Téléphone")) : u("sans")));
    if (e.donne(u("NP")))
        doc.ligne(u("Nom du père : ") + e.T(u("NP")));
    if (e.donne(u("NM")))
        doc.ligne(u("Nom de la mère : ") + e.T(u("NM")));
    doc.ligne(u("Frères et soeurs :") + (e.rempli(u("fratrie")) ? e.T(u("fratrie")) : u("sans")));
    if (e.donne(u("TravPère")))
        doc.ligne(u("Pour contacter le père : ") + e.T(u("TravPère")));
    if (e.donne(u("TravMère")))
        doc.ligne(u("Pour contacter la mère : ") + e.T(u("TravMère")));
    doc.ligne(Tirets);
    QString urgences = u("Urgences : ");
    if (e.rempli(u("Contact_urgence")))
        urgences += e.T(u("Contact_urgence")) + u("    ");
    if (e.donne(u("Téléphone_urgence")))
        urgences += e.T(u("Téléphone_urgence"));
    doc.ligne(urgences);
    doc.ligne(u("Médecin traitant :") + e.T(u("Médecin")));
    if (e.donne(u("AdMéd")))
        doc.ligne(e.T(u("AdMéd")));
    doc.ligne(Tirets);
    doc.ligne(u("Est demi-pensionnaire :") + e.ouiNon(u("Cantine")));
    doc.ligne(u("Prend le Ramassage Scolaire :") + e.ouiNon(u("Ramassage")));
    doc.ligne(u("Reste à la garderie du matin :") + e.ouiNon(u("GarderieM")));
    doc.ligne(u("Reste à la garderie du soir :") + e.ouiNon(u("GarderieS")));
    doc.ligne(u("Reste à l'étude du soir :") + e.ouiNon(u("Etude")));
    doc.ligne(Tirets);
    doc.ligne(u("Classe fréquentée :") + (e.rempli(u("cours")) ? e.T(u("cours")) : u("........")));
    doc.ligne(u("Enseignant :") + e.T(u("Enseignant")));
    doc.ligne(u("Niveau dans la classe :") + e.T(u("Classe")));
    if (e.donne(u("Scolarité")))
        doc.ligne(u("Cursus scolaire : ") + e.T(u("Scolarité")));
    if (e.rempli(u("Vitesse")))
        doc.ligne(u("Age par rapport au niveau scolaire : ") + e.T(u("Vitesse")));
    doc.ligne(Tirets);
    QString assurance = u("Assurance :") + (e.rempli(u("Assurance")) ? e.T(u("Assurance")) + u("    ") : u("Inconnue"));
    if (e.rempli(u("Contrat")))
        assurance += u(" - N° de police : ") + e.T(u("Contrat"));
    doc.ligne(assurance);
    doc.ligne(Tirets);
    if (e.donne(u("Nourrice")))
        doc.ligne(u("Nourrice : ") + e.T(u("Nourrice")));
    if (e.donne(u("Accompt")))
        doc.ligne(u("Accompagnateur : ") + e.T(u("Accompt")));
    if (e.donne(u("ProfPere")))
        doc.ligne(u("Profession du père : ") + e.T(u("ProfPere")) + u("  ") + e.T(u("NumPere")));
    if (e.donne(u("ProfMere")))
        doc.ligne(u("Profession de la mère : ") + e.T(u("ProfMere")) + u("  ") + e.T(u("NumMere")));
    if (e.donne(u("Observ")))
        doc.ligne(u("Observations : ") + e.T(u("Observ")));
    const char* const libres[] = {"Champ1", "Champ2", "Champ3", "Champ4"};
    for (int k = 1; k <= 4; ++k)
        if (e.rempli(u(libres[k - 1])))
            doc.ligne(ecole.divers(k) + u(" : ") + e.T(u(libres[k - 1])));
    doc.ligne(QStringLiteral(" "));
    doc.ligne(QStringLiteral(" "));
}
