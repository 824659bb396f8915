/*
 * Prepares the texts of a pupil's boxes for writing. CompleteFiche first fills the empty ones from
 * a fixed table, then runs small text rules over the codes, parents' names and e-mails, changing
 * the caller's hash in place. Separate functions settle the standing, the default birth date and
 * the level test; they share no state with it.
 */
#include "pupils/record/validation.h"
#include "platform/vb.h"

namespace {

// The values the system writes for a detail not given (see the pupils' table).
constexpr DefautBoite Defauts[] = {
    {"sexe", "n.c."},
    {"Lieu", "n.c."},
    {"département", "0 "},
    {"Nationalité", "Française"},
    {"classe", "n.c."},
    {"enseignant", "n.c."},
    {"cours", "n.c"},
    {"assurance", "n.c."},
    {"contrat", "n.c."},
    {"type_responsable", " "},
    {"Nom_Responsable", "n.c."},
    {"Ter_responsable", " "},
    {"code_postal", "n.c."},
    {"Ville", "n.c."},
    {"telephone", "n.c."},
    {"urgence", "n.c."},
    {"telephone_urg", "n.c."},
    {"medecin", "n.c."},
    {"AdrMéd", "n.c."},
    {"TravPère", "n.c."},
    {"TravMère", "n.c."},
    {"prof_pere", "n.c."},
    {"nourrice", " "},
    {"Champ1", " "},
    {"CHAMP2", " "},
    {"Champ3", " "},
    {"Champ4", " "},
    {"Accompa", " "},
    {"Prof_mere", "n.c."},
};

// Looks the box up with find, since operator[] would insert an absent box into the hash.
void change(TextesFiche& textes, const QString& boite, QString (*regle)(const QString&))
{
    const auto it = textes.find(boite);
    if (it != textes.end())
        *it = regle(*it);
}

QString code(const QString& t)
{
    // Only the test is trimmed: " 12" comes back with its blank, while "  " becomes "99".
    return vb::Trim(t).isEmpty() ? QStringLiteral("99") : t;
}

QString nomParent(const QString& t)
{
    return vb::UCase(vb::Trim(t));
}

QString courriel(const QString& t)
{
    return vb::Trim(t);
}

} // namespace

std::span<const DefautBoite> DefautsFiche()
{
    return Defauts;
}

QDate DateNaissanceParDefaut()
{
    return QDate(1980, 1, 1);
}

void CompleteFiche(TextesFiche& textes, bool parentsEnCapitales)
{
    for (const DefautBoite& d : DefautsFiche()) {
        const auto it = textes.find(QString::fromUtf8(d.boite));
        if (it != textes.end() && it->isEmpty())
            *it = QString::fromUtf8(d.valeur);
    }
    // The codes, names and e-mails have no default in the table, so an empty one reaches its rule
    // still empty.
    change(textes, QStringLiteral("Num_mere"), code);
    change(textes, QStringLiteral("Num_pere"), code);
    if (parentsEnCapitales) {
        change(textes, QStringLiteral("NomPere"), nomParent);
        change(textes, QStringLiteral("NomMere"), nomParent);
    }
    change(textes, QStringLiteral("mail_enf"), courriel);
    change(textes, QStringLiteral("mail_resp"), courriel);
}

QString SelectionValidee(const QString& selection)
{
    // The match is exact: "10 " with a trailing blank gives "0".
    if (selection == QLatin1String("10") || selection == QLatin1String("11"))
        return selection;
    return QStringLiteral("0");
}

bool NiveauAClasser(const QString& classe)
{
    // An empty text also answers true.
    return classe != QLatin1String("n.c.");
}
