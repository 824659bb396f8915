/*
 * Builds the fixed-length variables file of a template print and starts the merge.
 * VariablesImpression fills a zeroed buffer record by record, first from the pupil's fields and
 * then from the school's labels. VariablesPublipostage writes that buffer to disk and only then
 * calls FusionImprime. Building the buffer also sets the global MailEcole, so it is not free of
 * side effects.
 */
#include "pupils/printing/publipostage.h"
#include "kernel/fusion.h"
#include "kernel/globals.h"
#include "platform/rundocuments.h"
#include "platform/textfile.h"
#include "platform/vb.h"
#include <QDate>

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// The date of birth when later than 30 December 1899, else blank.
QString date(const LectureFiche& e, const QString& champ)
{
    // A Null or unreadable field gives an invalid QDate, which ends as a blank.
    const QVariant v = e.brut(champ);
    const QDate d = v.isValid() && !v.isNull() ? v.toDate() : QDate();
    return d.isValid() && d > QDate(1899, 12, 30) ? vb::shortDate(d) : QString();
}

// The number after a blank, the sign's place; blank for a Null or unreadable one.
QString nombre(const LectureFiche& e, const QString& champ)
{
    const QVariant v = e.brut(champ);
    bool ok = false;
    // For a Null, ok stays false, so the record is blank and a real 0 can still be told apart.
    const long long n = v.isValid() && !v.isNull() ? v.toLongLong(&ok) : 0;
    return ok ? vb::Str(n) : QString();
}

} // namespace

QByteArray VariablesImpression(const LectureFiche& e, const LibellesFiche& ecole)
{
    // Records that nothing below writes keep these zero bytes.
    QByteArray fichier(FicheVariable::Nombre * FicheVariable::Length, '\0');
    // Record n starts at (n - 1) * Length: with 120-byte records, record 35 starts at byte 4080.
    // The replacement must be exactly Length bytes, or every record after it would shift.
    const auto ecrit = [&fichier](int n, const QString& valeur) {
        fichier.replace(qsizetype(n - 1) * FicheVariable::Length, FicheVariable::Length, FicheVariable{valeur}.write());
    };
    const auto texte = [&](int n, const char* champ) { ecrit(n, e.T(u(champ))); };
    const auto ouiNon = [&](int n, const char* champ, const char* oui, const char* non) {
        ecrit(n, e.vrai(u(champ)) ? u(oui) : u(non));
    };
    texte(1, "Ordre");
    texte(2, "Nom");
    texte(3, "Prénom");
    texte(4, "Sexe");
    // Only an exact "F" gives "Mademoiselle"; any other value, a blank included, gives "Monsieur".
    ecrit(90, e.T(u("Sexe")) == QLatin1String("F") ? u("Mademoiselle") : u("Monsieur"));
    texte(5, "Ter_élève");
    ecrit(6, date(e, u("Naissance")));
    ecrit(35, date(e, u("Naissance")));
    texte(7, "Lieu");
    ecrit(8, nombre(e, u("département")));
    texte(9, "Nationalité");
    texte(10, "Classe");
    texte(11, "Enseignant");
    ouiNon(12, "Cantine", "est demi-pensionnaire", "n'est pas demi-pensionnaire");
    ouiNon(13, "Ramassage", "prend le ramassage scolaire", "ne prend pas le ramassage scolaire");
    ouiNon(14, "GarderieS", "reste à la garderie du soir", "ne reste pas à la garderie du soir");
    ouiNon(15, "GarderieM", "reste à la garderie du matin", "ne reste pas à la garderie du matin");
    const char* const textes16a30[]
        = {"Scolarité", "Assurance", "Contrat", "Type_Responsable", "Nom_Responsable", "Ter_Responsable"};
    // The position in the array sets the record, so "Scolarité" goes to 16 and "Ter_Responsable"
    // to 21. Reordering the names would move the values in the template.
    for (int i = 0; i < 6; ++i)
        texte(16 + i, textes16a30[i]);
    ouiNon(22, "électeur", "est noté comme électeur", "n'est pas noté comme électeur");
    const char* const adresse[]
        = {"Num_rue", "rue", "adresse", "Code_Postal", "Ville", "Téléphone", "Contact_urgence", "Médecin"};
    for (int i = 0; i < 8; ++i)
        texte(23 + i, adresse[i]);
    ouiNon(31, "Retard_scol", "a un retard scolaire", "n'a pas de retard scolaire");
    texte(33, "cours");
    texte(34, "fratrie");
    const char* const suite[] = {"TravPère", "TravMère", "Nourrice", "Accompt",  "Observ",   "AdMéd",   "Champ1",
                                 "Champ2",   "Champ3",   "Champ4",   "ProfPere", "ProfMere", "NumPere", "NumMere"};
    // Fills records 37 to 50, just below the explicit record 51.
    for (int i = 0; i < 14; ++i)
        texte(37 + i, suite[i]);
    ouiNon(51, "Etude", "reste à l'étude du soir", "ne reste pas à l'étude du soir");
    texte(52, "Vitesse");
    const char* const textes[] = {"text1", "text2", "text3", "text4"};
    for (int i = 0; i < 4; ++i)
        texte(53 + i, textes[i]);

    // Must precede the write of record 77, which reads MailEcole back.
    MailEcole = ecole.r[12];
    ecrit(70, ecole.r[1]);
    ecrit(71, ecole.r[1]);
    // Label n goes to record 70 + n; 7 is skipped because record 77 takes label 12.
    for (int n = 2; n <= 6; ++n)
        ecrit(70 + n, ecole.r[size_t(n)]);
    for (int n = 8; n <= 11; ++n)
        ecrit(70 + n, ecole.r[size_t(n)]);
    ecrit(77, MailEcole);
    return fichier;
}

void VariablesPublipostage(const QString& mode, const QString& modele, const LectureFiche& eleve)
{
    // The school's labels are read and the buffer is built before the write is entered, so a
    // failure there leaves the previous file untouched.
    plat::writeFileAtomically(plat::runDocumentFile(FichierVariables()), VariablesImpression(eleve, LibellesFiche::lis()));
    FusionImprime(mode, modele);
}
