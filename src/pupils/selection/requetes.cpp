/*
 * Builds the text of a typed query from fixed tables that pair a label shown in a box with the SQL
 * fragment it stands for. A label picked by the user is looked up again by its text, and the
 * fragment found is meant to be appended to the clause. Fragments start with a blank, so they can
 * be joined end to end. The four free fields take their labels from parascol.ini and so have to be
 * read before the field list is made. TermineRequete closes the clause by adding the condition
 * that leaves out the struck-off pupils.
 */
#include "pupils/selection/requetes.h"
#include "platform/etatfichier.h"
#include "platform/files.h"
#include "platform/recordfile.h"
#include "platform/vb.h"
#include "settings/fichelibelle.h"
#include <QRegularExpression>

namespace {

struct Champ {
    // UTF-8 text, which is why it is read through fromUtf8 before being compared or shown.
    const char* libelle;
    // Keeps its leading blank: " NOM", " =" and a quoted value follow one another without a
    // separator being added.
    const char* texte;
};

const Champ ChampsFixes[] = {
    {"N° d'ordre", " ORDRE"},
    {"Nom de l'enfant", " NOM"},
    {"Prénom de l'enfant", " Prénom"},
    {"Sexe de l'enfant", " SEXE"},
    {"Date d'inscription", " INSCRIPT"},
    {"Date de naissance", " NAISSANCE"},
    {"Lieu de naissance", " LIEU"},
    {"Département", " Département"},
    {"Nationalité", " Nationalité"},
    {"Niveau suivi", " CLASSE"},
    {"Enseignant", " ENSEIGNANT"},
    {"Nom de la classe", " COURS"},
    {"Reste à la cantine", " CANTINE"},
    {"Reste à la garderie du soir", " GARDERIES"},
    {"Reste à la garderie du matin", " GARDERIEM"},
    {"Reste à l'étude du soir", " ETUDE"},
    {"Prend le ramassage scolaire", " RAMASSAGE"},
    {"Assurance", " ASSURANCE"},
    {"Nom du Responsable", " NOM_RESPONSABLE"},
    {"Est électeur", " électeur"},
    {"Rue", " ADRESSE"},
    {"Lieu Dit", " RUE"},
    {"Code postal", " CODE_POSTAL"},
    {"Ville", " VILLE"},
    {"Retard scolaire", " RETARD_SCOL"},
    {"Le code professionnel du père", " numpere"},
    {"Le code professionnel de la mère", " nummere"},
    {"Nom du père", " NP"},
    {"Nom de la mère", " NM"},
    {"Age / Niveau", " vitesse"},
};

const Champ Operateurs[] = {
    {"ET", " AND"},
    {"OU", " OR"},
    {"> (supérieur, après)", " >"},
    {"< (inférieur, avant)", " <"},
    {"= (égal, identique)", " ="},
    {"<> (différent de)", " <>"},
};

const Champ Conditions[] = {
    {"VRAI (true)", " TRUE"},
    {"FAUX (false)", " FALSE"},
};

template <size_t N> QStringList items(const Champ (&table)[N])
{
    QStringList l;
    for (const Champ& c : table)
        l << QString::fromUtf8(c.libelle);
    return l;
}

// Compares with the same labels that items() lists, so a listed item finds its fragment. Blanks
// are cut on the right only: "ET  " gives " AND", while " ET" matches nothing and gives a null
// QString.
template <size_t N> QString texteItem(const Champ (&table)[N], const QString& item)
{
    const QString t = vb::RTrim(item);
    for (const Champ& c : table)
        if (t == QString::fromUtf8(c.libelle))
            return QString::fromUtf8(c.texte);
    return {};
}

QString entreGuillemets(const QString& valeur)
{
    QString v = valeur;
    v.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + v + QLatin1Char('"');
}

} // namespace

LibellesChamps LitLibellesChamps(const QString& cheminParascol)
{
    LibellesChamps l;
    const plat::ReadPath lu = plat::toRead(cheminParascol);
    const bool existe = lu.readable();
    std::optional<plat::RecordReader> f;
    // The reader is opened only on a readable file; otherwise f stays empty and the four labels
    // fall back to "Divers 1" to "Divers 4".
    if (existe)
        f.emplace(lu, FicheLibelle::Length);
    for (int n = 1; n <= 4; ++n) {
        QString libelle;
        // Label n sits in record 7 + n, so a file of 9 records supplies labels 1 and 2 and leaves
        // 3 and 4 to their defaults.
        if (f && f->count() >= 7 + n)
            libelle = vb::Trim(FicheLibelle::read(f->read(7 + n)).texte);
        l[size_t(n - 1)] = libelle.isEmpty() ? QStringLiteral("Divers %1").arg(n) : libelle;
    }
    return l;
}

QList<ChampRequete> ChampsRequete(const LibellesChamps& libres)
{
    QList<ChampRequete> champs;
    for (const Champ& c : ChampsFixes) {
        ChampRequete r{QString::fromUtf8(c.libelle), QString::fromUtf8(c.texte)};
        // The date fields are recognised by their fragment, leading blank included, but the
        // numeric one by its label: changing either text in ChampsFixes means changing it here
        // too.
        r.date = r.texte == QLatin1String(" INSCRIPT") || r.texte == QLatin1String(" NAISSANCE");
        r.numerique = r.libelle == QStringLiteral("Département");
        champs << r;
    }
    for (int n = 1; n <= 4; ++n)
        champs << ChampRequete{libres[size_t(n - 1)], QStringLiteral(" CHAMP%1").arg(n)};
    return champs;
}

int TrouveChampRequete(const QList<ChampRequete>& champs, const QString& texte)
{
    const QString t = vb::Trim(texte);
    // The first match wins, so a free field given the label of a fixed one, "Ville" for instance,
    // resolves to the fixed field, which comes earlier in the list.
    for (qsizetype i = 0; i < champs.size(); ++i)
        if (champs[i].libelle == t)
            return int(i);
    return -1;
}

QStringList OperateursRequete()
{
    return items(Operateurs);
}

QString TexteOperateur(const QString& item)
{
    return texteItem(Operateurs, item);
}

QStringList ConditionsRequete()
{
    return items(Conditions);
}

QString TexteCondition(const QString& item)
{
    return texteItem(Conditions, item);
}

std::optional<QString> TexteAutreCondition(const QString& reponse, bool numerique)
{
    // Any text is accepted here, an empty answer giving a blank and two double quotes.
    if (!numerique)
        return QLatin1Char(' ') + entreGuillemets(reponse);
    // Sign and digits only, as the value enters the SQL unquoted: " 75 " becomes " 75", while
    // "7.5" or an empty answer gives nullopt.
    static const QRegularExpression entier(QStringLiteral("^[+-]?[0-9]+$"));
    const QString t = vb::Trim(reponse);
    if (!entier.match(t).hasMatch())
        return std::nullopt;
    return QLatin1Char(' ') + t;
}

bool OperateurDateValide(const QString& operateur)
{
    static const QStringList valides = {QStringLiteral("="),  QStringLiteral("<"),  QStringLiteral(">"),
                                        QStringLiteral("<="), QStringLiteral(">="), QStringLiteral("<>")};
    return valides.contains(vb::Trim(operateur));
}

QString TexteConditionDate(const QString& colonne, const QString& operateur, const QString& date)
{
    return colonne + vb::Trim(operateur) + QStringLiteral(" datevalue(") + entreGuillemets(date) + QLatin1Char(')');
}

void TermineRequete(QString& clause, QString& precedente, const QString& affichage)
{
    if (affichage.isEmpty()) {
        // Saved before the overwrite, so that swapping the two clauses brings the former query
        // back.
        precedente = clause;
        clause = QStringLiteral(" Sélection<>2");
        return;
    }
    const QString fin = QStringLiteral(" AND Sélection<>2");
    clause = vb::Trim(clause);
    precedente = clause;
    // A clause already closed is left as it is, so finishing twice does not add the ending twice.
    // Otherwise the box's text replaces the clause: NOM = "X" in the box gives NOM = "X" AND
    // Sélection<>2.
    if (!clause.endsWith(fin))
        clause = vb::RTrim(affichage) + fin;
}
