/*
 * Supports adding a pupil: checks the typed birth date, looks for a namesake whose family data can
 * be copied, and sizes the photo frame. The search reads its values through the Famille table, so
 * values and boxes are paired by position alone.
 */
#include "pupils/record/ajouteleve.h"
#include "db/database.h"
#include "db/recordset.h"
#include "platform/vb.h"
#include "ui/dialogs.h"

namespace {

// A row added or moved here shifts the same position in RechercheFamille::valeurs.
constexpr ChampFamille Famille[] = {
    {"Type_Responsable", "type_responsable"},
    {"Nom_Responsable", "Nom_Responsable"},
    {"Ter_Responsable", "Ter_responsable"},
    {"Num_rue", "num_rue"},
    {"rue", "rue"},
    {"adresse", "adresse"},
    {"Code_Postal", "code_postal"},
    {"Ville", "Ville"},
    {"Téléphone", "telephone"},
    {"Contact_urgence", "urgence"},
    {"Téléphone_urgence", "telephone_urg"},
    {"Médecin", "medecin"},
    {"Assurance", "assurance"},
    {"AdMéd", "AdrMéd"},
    {"TravPère", "TravPère"},
    {"TravMère", "TravMère"},
    {"ProfPere", "prof_pere"},
    {"ProfMere", "Prof_mere"},
    {"NumPere", "Num_pere"},
    {"NumMere", "Num_mere"},
    {"NP", "NomPere"},
    {"NM", "NomMere"},
};

} // namespace

std::span<const ChampFamille> ChampsFamille()
{
    return Famille;
}

bool DateNaissanceAcceptee(const QString& reponse)
{
    // The length test comes first because it protects the two index reads. "1/2/89" has six
    // characters but is refused, as its third is not a slash.
    if (reponse.size() < 6 || reponse[2] != QLatin1Char('/') || reponse[5] != QLatin1Char('/'))
        return false;
    const auto d = vb::parseDate(reponse);
    return d && d->isValid();
}

RechercheFamille ChercheMemeFamille(db::Database& base, const QString& nom,
                                    const std::function<int(const QString& nom, const QString& prenom)>& demande)
{
    RechercheFamille r;
    const QString cherche = vb::UCase(nom);
    auto rs = base.openRecordset(QStringLiteral("eleves"));
    for (; !rs->isEOF(); rs->MoveNext()) {
        const QString nomEleve = rs->value(QStringLiteral("Nom")).toString();
        // Case is ignored but blanks are not: "Dupont" matches "DUPONT", not "DUPONT ".
        if (vb::UCase(nomEleve) != cherche)
            continue;
        const int reponse = demande(nomEleve, rs->value(QStringLiteral("Prénom")).toString());
        if (reponse == ui::vbYes) {
            r.reponse = RechercheFamille::Oui;
            // The values are read while the cursor is still on the accepted namesake, before
            // Close.
            for (const ChampFamille& c : ChampsFamille())
                r.valeurs << rs->value(QString::fromUtf8(c.champ));
            break;
        }
        if (reponse == ui::vbCancel) {
            r.reponse = RechercheFamille::Annuler;
            break;
        }
    }
    rs->Close();
    return r;
}

// Keeps the picture's proportions: 2910 x 1500 in a frame 1455 wide gives a ratio of 2 and a
// height of 750. Decimals are cut, not rounded. Both widths must be non-zero.
int HauteurCadrePhoto(int largeurImage, int hauteurImage, int largeurCadre)
{
    const float ratio = float(largeurImage) / float(largeurCadre);
    const float hauteur = float(hauteurImage) / ratio;
    return int(hauteur);
}
