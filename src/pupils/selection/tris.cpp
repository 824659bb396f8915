/*
 * Turns the texts of the sort combos into the column list of an ORDER BY, through one table that
 * pairs each caption with its columns. ClesTri hands out the same captions that TexteCleTri looks
 * up, so a caption changed in the table stays recognised.
 */
#include "pupils/selection/tris.h"
#include "platform/vb.h"

namespace {

struct Cle {
    const char* cle;
    const char* champs; // the first-key text; a following key puts " ," in place of its blank
};

const Cle Cles[] = {
    {"Noms par ordre Alphabétique", " ELEVES.NOM, ELEVES.PRéNOM"},
    {"Dates de naissance", " ELEVES.NAISSANCE"},
    {"Nationalités", " ELEVES.NATIONALITé"},
    {"Enseignants", " ELEVES.ENSEIGNANT"},
    {"Niveaux", " ELEVES.CLASSE"},
    {"Lieux de résidence", " ELEVES.VILLE"},
    {"Codes Postaux", " ELEVES.CODE_POSTAL"},
    {"N° d'Ordre", " Val(ELEVES.ORDRE)"},
    {"Sexe", " ELEVES.SEXE"},
    {"Code profess. père", " ELEVES.NUMPERE"},
    {"Code profess. mère", " ELEVES.NUMMERE"},
};

} // namespace

QStringList ClesTri()
{
    QStringList cles;
    for (const Cle& c : Cles)
        cles << QString::fromUtf8(c.cle);
    return cles;
}

QString TexteCleTri(const QString& cle, bool premiere)
{
    const QString t = vb::Trim(cle);
    for (const Cle& c : Cles) {
        if (t != QString::fromUtf8(c.cle))
            continue;
        const QString champs = QString::fromUtf8(c.champs);
        // The blank that starts each table text gives way to " ,": " ELEVES.SEXE" becomes "
        // ,ELEVES.SEXE".
        return premiere ? champs : QStringLiteral(" ,") + champs.mid(1);
    }
    return {};
}

QString ConstruitListeTri(const std::array<ComboTri, 4>& tris)
{
    QString liste = TexteCleTri(tris[0].texte, true);
    // Without a first key the other combos are ignored, or the list would start with a comma.
    if (liste.isNull())
        return {};
    for (size_t i = 1; i < tris.size(); ++i) {
        if (tris[i].actif)
            liste += TexteCleTri(tris[i].texte, false);
    }
    return liste;
}
