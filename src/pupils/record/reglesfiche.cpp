/*
 * Holds the fixed choice lists of a pupil's record and the small text rules that turn a choice or
 * a typed answer into a value. The functions depend on their arguments and constant tables alone,
 * so they can be called in any order. Two of them chain: GroupeDeNationalite gives a prefix and a
 * question for a group entry, and NationaliteDeGroupe joins that prefix to the answer.
 */
#include "pupils/record/reglesfiche.h"
#include "platform/vb.h"

// Built at the first call and returned by reference, so it stays valid for the rest of the
// program. The four group entries are spelled again in GroupeDeNationalite: a change to one of
// them must be made in both places, or the entry no longer leads to its question.
const QStringList& ItemsNationalite()
{
    static const QStringList items{
        QStringLiteral("Française"),
        QStringLiteral("Algérienne"),
        QStringLiteral("Marocaine"),
        QStringLiteral("Tunisienne"),
        QStringLiteral("Autre Africaine"),
        QStringLiteral("Espagnole"),
        QStringLiteral("Portugaise"),
        QStringLiteral("Italienne"),
        QStringLiteral("Autres Union Européenne"),
        QStringLiteral("Turque"),
        QStringLiteral("Cambod., Laos, Vietn."),
        QStringLiteral("Autres"),
    };
    return items;
}

// Each line must start with its two-character code, as that is the part CodeDeLigne cuts out.
const QStringList& ItemsCodesProfession()
{
    static const QStringList items{
        QStringLiteral("99 - Non renseigné"),
        QStringLiteral("10 - Agriculteur exploitant"),
        QStringLiteral("21 - Artisan"),
        QStringLiteral("22 - Commerçant et assimilé"),
        QStringLiteral("23 - Chef d'entreprise de 10 salariés ou plus"),
        QStringLiteral("31 - Profession libérale"),
        QStringLiteral("33 - Cadre de la fonction publique"),
        QStringLiteral("34 - Professeur et assimilé"),
        QStringLiteral("35 - Profession information, arts, spectacles"),
        QStringLiteral("37 - Cadre admin. et commerc. d'entreprise"),
        QStringLiteral("38 - Ingénieur - Cadre techn. d'entreprise"),
        QStringLiteral("42 - Professeur des écoles, instituteur et assimilé"),
        QStringLiteral("43 - Profession intermédiaire santé - travail social"),
        QStringLiteral("44 - Clergé, religieux"),
        QStringLiteral("45 - Profession interm. adm. fonction pub."),
        QStringLiteral("46 - Profession interm. adm. com. entrep."),
        QStringLiteral("47 - Technicien"),
        QStringLiteral("48 - Contremaître, agent de maîtrise"),
        QStringLiteral("52 - Employé civil - Agent serv. fonct. publ."),
        QStringLiteral("53 - Policier et militaire"),
        QStringLiteral("54 - Employé adm. d'entreprise"),
        QStringLiteral("55 - Employé de commerce"),
        QStringLiteral("56 - Person. serv. direct aux particuliers"),
        QStringLiteral("61 - Ouvrier qualifié"),
        QStringLiteral("66 - Ouvrier non qualifié"),
        QStringLiteral("69 - Ouvrier agricole"),
        QStringLiteral("71 - Retraité agric.,exploitant"),
        QStringLiteral("72 - Retraité artisan, commerçant, chef d'entrep."),
        QStringLiteral("73 - Retraité cadre, prof. intermédiaire"),
        QStringLiteral("76 - Retraité employé et ouvrier"),
        QStringLiteral("81 - Chômeur n'ayant jamais travaillé"),
        QStringLiteral("82 - Sans activité professionnelle"),
    };
    return items;
}

const QStringList& CivilitesResponsable()
{
    static const QStringList items{QStringLiteral("M."), QStringLiteral("Mme"), QStringLiteral("M.Mme"),
                                   QStringLiteral("Mlle")};
    return items;
}

// An empty ending and no value are different results: "M." gives an empty ending, "Dr" gives
// nullopt because the title is not known. " Mlle " gives "e" and "M.Mme" gives "s".
std::optional<QString> TerminaisonCivilite(const QString& civilite)
{
    const QString c = vb::Trim(civilite);
    std::optional<QString> terminaison;
    // Three tests in turn, as the rule was always written; the last that matches
    // wins.
    if (c == QLatin1String("Mme") || c == QLatin1String("Mlle"))
        terminaison = QStringLiteral("e");
    // A blank title is treated like "M.", so it yields an empty ending and not nullopt.
    if (c == QLatin1String("M.") || c == QLatin1String("M") || c.isEmpty())
        terminaison = QString();
    if (c == QLatin1String("M.Mme") || c == QLatin1String("MMme"))
        terminaison = QStringLiteral("s");
    return terminaison;
}

std::optional<GroupeNationalite> GroupeDeNationalite(const QString& entree)
{
    static const struct {
        const char* entree;
        const char* prefixe;
        const char* question;
    } groupes[] = {
        {"Autre Africaine", "(1)-", "Entrez la Nationalité africaine"},
        {"Autres Union Européenne", "(2)-", "Entrez la Nationalité appartenant à l'Union Européenne"},
        {"Cambod., Laos, Vietn.", "(3)-", "Choisissez entre Cambodgienne, Laotienne, Vietnamienne"},
        {"Autres", "(4)-", "Entrez la Nationalité non référencée auparavant"},
    };
    // Blanks around the entry are ignored, but case and accents count. An entry outside the table,
    // such as "Espagnole", gives nullopt: it has no question.
    const QString e = vb::Trim(entree);
    for (const auto& g : groupes)
        if (e == QString::fromUtf8(g.entree))
            return GroupeNationalite{QString::fromUtf8(g.prefixe), QString::fromUtf8(g.question)};
    return std::nullopt;
}

// "(1)-" with the answer "Malienne" gives "(1)-Malienne"; an empty answer or "Française" gives
// "Française" without the prefix.
QString NationaliteDeGroupe(const QString& prefixe, const QString& reponse)
{
    const QString francaise = QStringLiteral("Française");
    QString valeur;
    if (reponse.isEmpty() || reponse == francaise)
        valeur = francaise;
    else
        valeur = prefixe + reponse;
    // The limit covers the prefix too: after its 4 characters, 26 are left for the answer.
    return vb::Left(valeur, 30);
}

QString NettoieTelephone(const QString& telephone)
{
    // Up to 25 characters the text is returned as typed, separators included. Two numbers of 14
    // characters joined by " / " make 31, so they lose their separators and come out as 20 digits
    // run together.
    if (telephone.size() <= 25)
        return telephone;
    QString chiffres;
    for (const QChar c : telephone)
        if (c != QLatin1Char(' ') && c != QLatin1Char('-') && c != QLatin1Char('.') && c != QLatin1Char('/'))
            chiffres += c;
    // If it is still too long, the end is kept and the beginning dropped.
    QString garde = vb::Right(chiffres, 25);
    // The cut can fall between the two halves of a surrogate pair; the orphan half is removed,
    // which leaves 24 units.
    if (!garde.isEmpty() && garde.front().isLowSurrogate())
        garde.remove(0, 1); // never half a character
    return garde;
}

// "21 - Artisan" gives "21". An empty line, or one that starts with two blanks, gives "99", the
// code of "Non renseigné" in ItemsCodesProfession.
QString CodeDeLigne(const QString& ligne)
{
    const QString code = vb::Left(ligne, 2);
    return vb::Trim(code).isEmpty() ? QStringLiteral("99") : code;
}

// Each level has a position in drapeaux, counted from 1, and is offered when the character there
// is '1': "0110" gives PS and MS. The result follows the order of the table, so position 11 comes
// before 10.
QStringList NiveauxProposes(const QString& drapeaux)
{
    static const struct {
        int position;
        const char* niveau;
    } niveaux[] = {
        {1, "TPS"}, {2, "PS"},  {3, "MS"},  {4, "GS"},          {5, "CP"},      {6, "CE1"},
        {7, "CE2"}, {8, "CM1"}, {9, "CM2"}, {11, "Perf./CLIS"}, {10, "Adapt."}, {25, "CLIN"},
    };
    QStringList offerts;
    for (const auto& n : niveaux)
        if (n.position <= drapeaux.size() && drapeaux[n.position - 1] == QLatin1Char('1'))
            offerts << QString::fromUtf8(n.niveau);
    return offerts;
}
