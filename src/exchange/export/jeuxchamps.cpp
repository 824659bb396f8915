/*
 * Turns each value of JeuChamps into a schema key, and from that schema draws both the ordered
 * field list and the template name. The lists are built once and shared by reference; the command
 * description is made afresh at each call. The cut widths stored beside the names are meant for
 * coupeValeur, where 0 means no cut.
 */
#include "exchange/export/jeuxchamps.h"
#include "db/schema/schema.h"
#include <QHash>

namespace {

QString cleSchema(JeuChamps jeu)
{
    switch (jeu) {
    case JeuChamps::Ancien:
        return QStringLiteral("eleves_old");
    case JeuChamps::Format298:
        return QStringLiteral("eleves298");
    case JeuChamps::Format2000:
        break;
    }
    return QStringLiteral("eleves2000");
}

// The old set cuts five texts to the widths of its template's fields.
const QHash<QString, int>& coupesAnciennes()
{
    static const QHash<QString, int> coupes = {
        {QStringLiteral("Assurance"), 30}, {QStringLiteral("Contrat"), 30}, {QStringLiteral("Nourrice"), 60},
        {QStringLiteral("AdMéd"), 60},     {QStringLiteral("Accompt"), 60},
    };
    return coupes;
}

std::vector<EntreeChamp> construit(JeuChamps jeu)
{
    std::vector<EntreeChamp> out;
    const db::schema::DatabaseSchema& base = db::schema::database(cleSchema(jeu));
    // The first table's declaration order becomes the list's order. A name absent from the cuts
    // gets 0 from QHash::value, so only five entries can carry a width.
    for (const QString& nom : base.tables.front().fieldNames())
        out.push_back({nom, jeu == JeuChamps::Ancien ? coupesAnciennes().value(nom) : 0});
    return out;
}

} // namespace

const std::vector<EntreeChamp>& champsDuJeu(JeuChamps jeu)
{
    // The first call builds all three lists, whichever set is asked for; being static, they keep
    // the returned references valid.
    static const std::vector<EntreeChamp> ancien = construit(JeuChamps::Ancien);
    static const std::vector<EntreeChamp> f298 = construit(JeuChamps::Format298);
    static const std::vector<EntreeChamp> f2000 = construit(JeuChamps::Format2000);
    switch (jeu) {
    case JeuChamps::Ancien:
        return ancien;
    case JeuChamps::Format298:
        return f298;
    case JeuChamps::Format2000:
        break;
    }
    return f2000;
}

CommandeEchange commandeEchange(JeuChamps jeu)
{
    const QString modele = db::schema::database(cleSchema(jeu)).templateName;
    return {modele, jeu == JeuChamps::Ancien ? QStringLiteral("xchelev.MDB") : QStringLiteral("xchele2.MDB"), jeu};
}

QVariant coupeValeur(const QVariant& valeur, int n)
{
    // With n = 30, a text of 42 characters comes back as its first 30, while one of 30 returns as
    // the original variant, its type kept.
    if (n <= 0 || !valeur.isValid() || valeur.isNull())
        return valeur;
    const QString texte = valeur.toString();
    if (texte.size() <= n)
        return valeur;
    return texte.left(n);
}
