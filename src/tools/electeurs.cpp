/*
 * Builds the electors' list as lines flagged for their destination: on the list and in the file,
 * or in the file only. The rows must come from RequeteElecteurs with the same parClasse as the
 * options, because CorpsElecteurs groups them in the order received and sorts nothing. It writes
 * one block per pupil, headed by LigneElecteur's names, while EnteteListeElecteurs builds the
 * heading apart.
 */
#include "tools/electeurs.h"
#include "platform/vb.h"
#include "tools/valeurs.h"

namespace {

// On the list and in the file.
LigneStat ecran(const QString& texte)
{
    // The flags go by position: the first marks the blank line of saut(), the second a line for
    // the file only.
    return {texte, false, false};
}

LigneStat saut()
{
    return {QString(), true, false};
}

// In the file only.
LigneStat fichier(const QString& texte = {})
{
    return {texte, false, true};
}

void separateur(LignesStat& l, int blancsAvant, int traits)
{
    // A call with 1 and 70 adds a blank, 70 underscores and a blank, all in the file only.
    for (int i = 0; i < blancsAvant; ++i)
        l << fichier();
    l << fichier(QString(traits, u'_')) << fichier();
}

void bloc(LignesStat& l, const EleveOutil& e, const OptionsElecteurs& o)
{
    l << ecran(LigneElecteur(e));
    l << fichier((o.parClasse ? QStringLiteral("( Elève : ") : QStringLiteral("(Elève :")) + TexteDe(e.nom) + u' '
                 + TexteDe(e.prenom) + QStringLiteral(") "));
    if (o.adresse)
        l << fichier((EstNul(e.numRue) ? QString() : TexteDe(e.numRue) + u' ') + TexteDe(e.adresse));
    if (o.lieux)
        l << fichier(TexteDe(e.rue));
    // The closing blank belongs to this option: without the town, the block ends with no blank of
    // its own.
    if (o.ville)
        l << fichier((EstNul(e.codePostal) ? QString() : TexteDe(e.codePostal) + u' ') + TexteDe(e.ville)) << fichier();
}

} // namespace

QString RequeteElecteurs(bool parClasse)
{
    // Sorting by enseignant first keeps each class's rows together, as the headings of
    // CorpsElecteurs require.
    return parClasse ? QStringLiteral("select * from eleves where (eleves.Sélection<>2 and eleves.électeur=true)order "
                                      "by eleves.enseignant,eleves.Nom")
                     : QStringLiteral("select * from eleves where (eleves.Sélection<>2) and (eleves.électeur=true) "
                                      "order by eleves.Nom");
}

LignesStat EnteteListeElecteurs(const QStringList& parascol, const QDate& aujourdhui)
{
    const auto enregistrement = [&parascol](int n) {
        return n <= parascol.size() ? vb::Trim(parascol[n - 1]) : QString();
    };
    LignesStat l;
    for (int n = 1; n <= 6; ++n)
        if (!enregistrement(n).isEmpty())
            l << ecran(enregistrement(n));
    if (!enregistrement(12).isEmpty())
        l << fichier(enregistrement(12));
    l << saut() << ecran(QStringLiteral("Liste des électeurs à la date du ") + vb::shortDate(aujourdhui)) << saut();
    return l;
}

QString LigneElecteur(const EleveOutil& e)
{
    QString texte;
    if (!EstNul(e.np))
        texte = TexteDe(e.np) + QString(31, u' ');
    if (!EstNul(e.nm))
        texte += TexteDe(e.nm);
    // The 31 spaces after np are no name, so the text is trimmed before it is judged empty; only
    // then does the responsible person's name stand in.
    if (vb::Trim(texte).isEmpty()) {
        if (!EstNul(e.typeResponsable))
            texte = TexteDe(e.typeResponsable) + u' ';
        if (!EstNul(e.nomResponsable))
            texte += TexteDe(e.nomResponsable);
    }
    return texte;
}

LignesStat CorpsElecteurs(const std::vector<EleveOutil>& eleves, const OptionsElecteurs& o)
{
    LignesStat l;
    // A list without an elector says so, rather than leave its heading alone.
    const auto aucun = [&l] {
        l << saut() << ecran(QStringLiteral("Aucun électeur : aucun élève inscrit n'est noté électeur.")) << saut();
    };
    if (eleves.empty()) {
        aucun();
        return l;
    }
    if (o.parClasse) {
        l << saut();
        // premiere tells that no heading is written yet, which classe cannot: its initial empty
        // string could equal a first key.
        bool premiere = true;
        QString classe;
        for (const EleveOutil& e : eleves) {
            // Without a teacher there is no heading to go under, so the pupil is left out here,
            // though the alphabetical list shows them.
            if (EstNul(e.enseignant))
                continue;
            const QString cle = TexteDe(e.enseignant);
            // Each key is compared with the previous one only: teachers A, A, B give two headings,
            // but A, B, A would give three.
            if (premiere || cle != classe) {
                if (!premiere)
                    l << saut();
                premiere = false;
                classe = cle;
                l << ecran(QString(22, u' ') + QStringLiteral("Classe de ") + cle);
                if (o.emargement)
                    separateur(l, 1, 70);
            }
            bloc(l, e, o);
            if (o.emargement)
                separateur(l, 1, 70);
        }
        if (premiere) { // no elector has a class to be listed under
            // Starts afresh, since l already holds the opening blank line; aucun holds l by
            // reference and fills the new content.
            l = LignesStat();
            aucun();
            return l;
        }
        l << saut() << saut();
    } else {
        l << saut() << saut();
        if (o.emargement)
            separateur(l, 1, 70);
        for (const EleveOutil& e : eleves) {
            bloc(l, e, o);
            if (o.emargement)
                separateur(l, 3, 75);
        }
        l << saut();
    }
    return l;
}

QString AvertissementElecteurs()
{
    // These words describe the fallback in LigneElecteur and the sort in RequeteElecteurs, so a
    // change to either must be carried over here. Empty strings become blank lines once joined.
    return QStringList{
        QStringLiteral("ATTENTION : Concernant la liste des électeurs :"),
        QStringLiteral("Si les champs Nom du Père et Nom de la Mère sont vides,"),
        QStringLiteral("SEUL, LE NOM DU RESPONSABLE APPARAITRA."),
        QStringLiteral("Dans les autres cas, le nom du père et/ou (selon ce qui a été entré) de la mère apparaîtront."),
        QString(),
        QStringLiteral("Si vous demandez l'impression des adresses, le nom de l'enfant"),
        QStringLiteral("ET L'ADRESSE ENTREE, DONC DU RESPONSABLE, seront imprimés."),
        QStringLiteral("Dans tous les cas, le nom de l'élève apparaîtra (pour faciliter la recherche dans liste, le tri "
                       "alphabétique se faisant sur son nom.)"),
        QString(),
        QStringLiteral("Enfin, il n'est pas possible de faire un classement alphabétique combinant les champs des "
                       "responsables"),
        QStringLiteral("et ceux des parents. Le classement alphabétique est donc basé sur LE NOM DE L'ELEVE, et non sur "
                       "celui du"),
        QStringLiteral("père ou de la mère, MÊME SI CE SONT CES DERNIERS QUI APPARAISSENT."),
    }
        .join(u'\n');
}
