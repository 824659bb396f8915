/*
 * Walks files of fixed-length records numbered from 1 and decodes each record through the read of
 * its Fiche type. Nothing is cached between calls, so a result holds only for the file as it was
 * at that call. The additions and the correction take a VerrouBases, and the CodeVill.INI and
 * VILLE.INI ones get their path from it. Towns are matched in two ways, loosely in
 * CodePostalDeVille and blank for blank in PaireExacte; AjoutePaire uses either as its test for
 * duplicates, while CorrigeCode needs the exact one for its record number.
 */
#include "pupils/record/listesadresses.h"
#include "platform/recordfile.h"
#include "platform/vb.h"
#include "pupils/record/fichecodepostal.h"
#include "settings/fichelibelle.h"
#include "settings/fichesbases.h"

namespace {

// Fiche supplies the record length and the decoding, texte picks the field to list. Trim serves
// the blank test alone: the text goes into the list untrimmed.
template <class Fiche, class Texte> QStringList entrees(const QString& fichier, Texte texte)
{
    plat::RecordReader f(plat::toRead(fichier), Fiche::Length);
    QStringList liste;
    const int nombre = f.count();
    for (int n = 1; n <= nombre; ++n) {
        const QString t = texte(Fiche::read(f.read(n)));
        if (!vb::Trim(t).isEmpty())
            liste << t;
    }
    return liste;
}

} // namespace

QStringList EntreesVilles(const QString& fichier)
{
    return entrees<FicheVille>(fichier, [](const FicheVille& f) { return f.ville; });
}

QStringList EntreesLibelles(const QString& fichier)
{
    return entrees<FicheLibelle>(fichier, [](const FicheLibelle& f) { return f.texte; });
}

QStringList EntreesMedecins(const QString& fichier)
{
    return entrees<FicheMedecin>(fichier, [](const FicheMedecin& f) { return f.nom; });
}

void AjouteLibelle(const VerrouBases& verrou, FichierBase fichier, const QString& texte)
{
    AjouteEntreeBase(verrou, fichier, FicheLibelle::Length, FicheLibelle{texte}.write());
}

void AjouteMedecin(const VerrouBases& verrou, const QString& nom, const QString& adresse)
{
    AjouteEntreeBase(verrou, "MEDECIN.INI", FicheMedecin::Length, FicheMedecin{nom, adresse}.write());
}

std::optional<QString> AdresseMedecin(const QString& fichier, const QString& nom)
{
    plat::RecordReader f(plat::toRead(fichier), FicheMedecin::Length);
    // A blank name is not refused: it trims to nothing and so matches the first record whose name
    // is blank.
    const QString cherche = vb::Trim(nom);
    const int nombre = f.count();
    for (int n = 1; n <= nombre; ++n) {
        const FicheMedecin m = FicheMedecin::read(f.read(n));
        if (vb::Trim(m.nom) == cherche)
            return m.adresse;
    }
    return std::nullopt;
}

std::optional<QString> CodePostalDeVille(const QString& fichier, const QString& ville)
{
    plat::RecordReader f(plat::toRead(fichier), FicheCodePostal::Length);
    const QString cherche = vb::UCase(vb::Trim(ville));
    const int nombre = f.count();
    for (int n = 1; n <= nombre; ++n) {
        const FicheCodePostal p = FicheCodePostal::read(f.read(n));
        if (vb::UCase(vb::Trim(p.ville)) == cherche)
            return p.code;
    }
    return std::nullopt;
}

std::optional<PaireCodePostal> PaireExacte(const QString& fichier, const QString& ville)
{
    plat::RecordReader f(plat::toRead(fichier), FicheCodePostal::Length);
    // The town given is not padded here, while the stored one is brought to 30 characters: "LYON"
    // alone is not found, "LYON" followed by 26 blanks is.
    const QString cherche = vb::UCase(ville);
    const int nombre = f.count();
    for (int n = 1; n <= nombre; ++n) {
        const FicheCodePostal p = FicheCodePostal::read(f.read(n));
        // The stored town keeps its blanks: only a town with the same ones is found.
        if (vb::UCase(p.ville.leftJustified(FicheCodePostal::LongueurVille)) == cherche)
            return PaireCodePostal{n, p.code};
    }
    return std::nullopt;
}

bool AjoutePaire(const VerrouBases& verrou, const QString& ville, const QString& code, bool exacte)
{
    const plat::WritePath fichier = verrou.file("CodeVill.INI");
    // The search opens and closes its own reader before the RecordFile below is opened. A town
    // already present leaves the file untouched.
    if (exacte ? PaireExacte(fichier.windows(), ville).has_value() : CodePostalDeVille(fichier.windows(), ville).has_value())
        return false;
    plat::RecordFile(fichier, FicheCodePostal::Length)
        .append(FicheCodePostal{vb::UCase(ville), vb::Left(code, FicheCodePostal::LongueurCode)}.write());
    return true;
}

void AjouteVilleEtPaire(const VerrouBases& verrou, const QString& ville, const QString& code)
{
    // No search for an existing pair is made here, unlike in AjoutePaire: the caller must already
    // know that the town is new.
    plat::RecordFile fVilles(verrou.file("VILLE.INI"), FicheVille::Length);
    plat::RecordFile fCodes(verrou.file("CodeVill.INI"), FicheCodePostal::Length);
    fVilles.append(FicheVille{ville}.write());
    fCodes.append(FicheCodePostal{vb::UCase(ville), vb::Left(code, FicheCodePostal::LongueurCode)}.write());
}

QString CorrigeCode(const VerrouBases& verrou, const QString& ville, const QString& code)
{
    const plat::WritePath fichier = verrou.file("CodeVill.INI");
    const std::optional<PaireCodePostal> paire = PaireExacte(fichier.windows(), ville);
    if (!paire) {
        AjoutePaire(verrou, ville, code, true);
        // Padded to the stored width so that both paths return the same shape: "750" comes back as
        // "750" and two blanks.
        return vb::Left(code, FicheCodePostal::LongueurCode).leftJustified(FicheCodePostal::LongueurCode);
    }
    const int numero = paire->numero;
    plat::RecordFile f(fichier, FicheCodePostal::Length);
    // The whole record is read again so that the town goes back as stored and the code alone
    // changes.
    FicheCodePostal p = FicheCodePostal::read(f.read(numero));
    p.code = vb::Left(code, FicheCodePostal::LongueurCode);
    f.write(numero, p.write());
    return FicheCodePostal::read(f.read(numero)).code;
}
