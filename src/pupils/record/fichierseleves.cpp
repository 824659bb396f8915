/*
 * Looks up folders, teachers and captions in files of fixed-length records, and words the
 * counters' text. Each lookup reads its file afresh, so no state is kept between calls. The
 * teacher functions all compare keys built by ClefEnseignant, so a change to its format must also
 * suit the keys already stored with the pupils.
 */
#include "pupils/record/fichierseleves.h"
#include "kernel/configuration.h"
#include "platform/files.h"
#include "platform/recordfile.h"
#include "platform/vb.h"
#include "settings/fichelibelle.h"

QString CheminConfigPreinscriptions()
{
    return QStringLiteral("C:\\ktrep\\perlin32.ini");
}

QString LitDossierConfig(const QString& cheminConfig, int numero)
{
    // Tested before the open, since opening for records would create a missing file.
    if (!ConfigurationLisible(cheminConfig))
        return {};
    plat::RecordReader f(plat::toRead(cheminConfig), FicheConfig::Length);
    // Records count from 1: of 3 records, number 3 is read and number 4 gives an empty path.
    if (f.count() < numero)
        return {};
    const QString texte = FicheConfig::read(f.read(numero)).texte;
    return texte.isEmpty() ? QString() : DossierAvecSeparateur(texte);
}

QString ClefEnseignant(const FicheEnseignant& fiche)
{
    return vb::Trim(fiche.nom) + QLatin1Char(' ') + vb::Trim(fiche.prenom);
}

QStringList EnseignantsAvecClasse(const QString& cheminListe)
{
    QStringList clefs;
    for (const FicheEnseignant& fiche : LitFichesEnseignants(cheminListe)) {
        const QString classe = vb::Trim(fiche.classe);
        if (!classe.isEmpty() && classe != QLatin1String("Sans classe"))
            clefs << ClefEnseignant(fiche);
    }
    return clefs;
}

std::optional<EnseignantTrouve> TrouveEnseignant(const QString& cheminListe, const QString& clef)
{
    for (const FicheEnseignant& fiche : LitFichesEnseignants(cheminListe)) {
        // Without a name the key would still hold the joining blank and the first name, and could
        // match.
        if (vb::Trim(fiche.nom).isEmpty())
            continue;
        if (ClefEnseignant(fiche) == clef)
            return EnseignantTrouve{vb::Trim(fiche.classe), vb::Trim(fiche.drapeaux)};
    }
    return std::nullopt;
}

QHash<QString, QString> ClassesDesEnseignants(const QString& cheminListe)
{
    QHash<QString, QString> classes;
    for (const FicheEnseignant& fiche : LitFichesEnseignants(cheminListe)) {
        if (vb::Trim(fiche.nom).isEmpty())
            continue;
        const QString clef = ClefEnseignant(fiche);
        // QHash::insert would replace the earlier class, and the result would then differ from
        // TrouveEnseignant, which stops at the first match.
        if (!classes.contains(clef)) // the first one wins
            classes.insert(clef, vb::Trim(fiche.classe));
    }
    return classes;
}

std::optional<std::array<QString, 4>> LibellesDivers(const QString& cheminParascol)
{
    plat::RecordReader f(plat::toRead(cheminParascol), FicheLibelle::Length);
    if (f.count() <= 7)
        return std::nullopt;
    std::array<QString, 4> libelles;
    for (int i = 0; i < 4; ++i)
        libelles[i] = FicheLibelle::read(f.read(8 + i)).texte;
    return libelles;
}

QString LegendeCompteur(const QString& nombreSelection, const QString& nombreTotal)
{
    // Counts "12" and "340" give "12 fiche(s) / 340" on the second line.
    return QStringLiteral("Sélection : \n") + nombreSelection + QStringLiteral(" fiche(s) / ") + nombreTotal;
}
