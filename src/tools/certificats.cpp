/*
 * Turns rows of eleves into the choice list, certificates and address list, and moves pupils
 * between the two address lists. RequeteChoix picks the rows of a mode and LitElevesOutil copies
 * them into EleveOutil values, from which the text functions build their lines without touching
 * the database. DeplaceEleves alone writes: it runs the mode's query again and changes Sélection.
 * The documents need an EnteteEcole from LitEnteteEcole, since they find its entries by position.
 */
#include "tools/certificats.h"
#include "db/database.h"
#include "db/recordset.h"
#include "platform/vb.h"
#include "tools/valeurs.h"

namespace {

const QString Vingt = QString(20, u' ');
const QString Dix = QString(10, u' ');

// Takes the birth date as a date-time, a date or text; text that is no date gives an invalid
// QDate, not an error.
QDate dateDe(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    return vb::parseDate(v.toString()).value_or(QDate());
}

// ", né", the ending, " le ", the birth date, ", " when the birth date is known.
QString naissance(const EleveOutil& e)
{
    // Empty for an unknown date, so callers append it untested. An ending of "e" makes ", née le
    // ".
    if (EstNul(e.naissance))
        return {};
    return QStringLiteral(", né") + TexteDe(e.terEleve) + QStringLiteral(" le ") + vb::shortDate(dateDe(e.naissance))
        + QStringLiteral(", ");
}

// The school's heading lines 1 to 6 that are not empty.
QStringList lignesEntete(const EnteteEcole& entete)
{
    // value() gives an empty string past the end, so a short list needs no check. Index 6 is left
    // out: Certificat opens its sentence with it.
    QStringList l;
    for (int n = 0; n < 6; ++n)
        if (!entete.lignes.value(n).isEmpty())
            l << entete.lignes.value(n);
    return l;
}

} // namespace

QString RequeteChoix(int mode)
{
    // In SQL a Null Sélection satisfies neither = nor <>, so such a pupil is in none of the four
    // lists. The schooling list takes every other value but 2, and therefore also the pupils of
    // both address lists.
    switch (mode) {
    case CertificatScolarite:
        return QStringLiteral("select * from eleves where (eleves.Sélection<>2)order by eleves.nom,eleves.prénom");
    case CertificatRadiation:
        return QStringLiteral("select * from eleves where (eleves.Sélection=2)order by eleves.nom,eleves.prénom");
    case AdressesCommunicables:
        return QStringLiteral(
            "select * from eleves where (eleves.Sélection=10) or (eleves.Sélection=11)order by eleves.nom,eleves.prénom");
    default:
        return QStringLiteral(
            "select * from eleves where (eleves.Sélection=0) or (eleves.Sélection=1)order by eleves.nom,eleves.prénom");
    }
}

std::vector<EleveOutil> LitElevesOutil(db::Database& base, const QString& requete)
{
    std::vector<EleveOutil> eleves;
    auto rs = base.openRecordset(requete);
    const auto champ = [&rs](const char* nom) { return rs->fieldIndex(QString::fromUtf8(nom)); };
    const int nom = champ("Nom"), prenom = champ("Prénom"), naissance = champ("Naissance"), ter = champ("Ter_élève"),
              classe = champ("Classe"), selection = champ("Sélection"), enseignant = champ("Enseignant"),
              type = champ("Type_Responsable"), responsable = champ("Nom_Responsable"), numRue = champ("Num_rue"),
              adresse = champ("adresse"), rue = champ("rue"), codePostal = champ("Code_Postal"), ville = champ("Ville"),
              np = champ("NP"), nm = champ("NM");
    // A negative position reads as an invalid QVariant, the same as Null.
    const auto valeur = [&rs](int i) { return i < 0 ? QVariant() : rs->value(i); };
    while (!rs->isEOF()) {
        EleveOutil e;
        e.nom = valeur(nom);
        e.prenom = valeur(prenom);
        e.naissance = valeur(naissance);
        e.terEleve = valeur(ter);
        e.classe = valeur(classe);
        e.selection = valeur(selection);
        e.enseignant = valeur(enseignant);
        e.typeResponsable = valeur(type);
        e.nomResponsable = valeur(responsable);
        e.numRue = valeur(numRue);
        e.adresse = valeur(adresse);
        e.rue = valeur(rue);
        e.codePostal = valeur(codePostal);
        e.ville = valeur(ville);
        e.np = valeur(np);
        e.nm = valeur(nm);
        eleves.push_back(std::move(e));
        rs->MoveNext();
    }
    rs->Close();
    return eleves;
}

QString LigneChoix(const EleveOutil& e, int mode)
{
    if (mode == AdressesCommunicables || mode == AdressesNonCommunicables)
        return TexteDe(e.prenom) + u' ' + TexteDe(e.nom);
    QString l = TexteDe(e.nom);
    if (!EstNul(e.prenom))
        l += u' ' + TexteDe(e.prenom);
    return l + naissance(e);
}

EnteteEcole LitEnteteEcole(const QStringList& parascol)
{
    const auto enregistrement = [&parascol](int n) {
        return n <= parascol.size() ? vb::Trim(parascol[n - 1]) : QString();
    };
    EnteteEcole e;
    // Missing records are added as empty strings, so lignes has its seven entries and index 6 is
    // record 7.
    for (int n = 1; n <= 7; ++n)
        e.lignes << enregistrement(n);
    e.mail = enregistrement(12);
    return e;
}

QStringList Certificat(const EnteteEcole& entete, const EleveOutil& e, int mode, const QDate& aujourdhui,
                       const QString& dateRadiation)
{
    // Any mode other than CertificatRadiation yields the schooling text, in which dateRadiation is
    // not used.
    const bool radiation = mode == CertificatRadiation;
    QStringList l = lignesEntete(entete);
    l << QString() << QString();
    l << Vingt + (radiation ? QStringLiteral("CERTIFICAT DE RADIATION") : QStringLiteral("CERTIFICAT DE SCOLARITE"));
    l << QString() << QString();
    // The ending as stored: a blank ending leaves two blanks after "inscrit" or "radié".
    const QString fin = EstNul(e.terEleve) ? QString() : e.terEleve.toString();
    QString phrase = QString(9, u' ') + entete.lignes.value(6) + QStringLiteral(" certifie que l'enfant ")
        + TexteDe(e.prenom) + u' ' + TexteDe(e.nom) + naissance(e);
    if (radiation)
        phrase += QStringLiteral(" a été radié") + fin + QStringLiteral(" à la date du ") + dateRadiation
            + QStringLiteral(" de son école (classe de ") + TexteDe(e.classe) + QStringLiteral(").");
    else
        phrase += QStringLiteral(" est inscrit") + fin + QStringLiteral(" dans son école en classe de ")
            + TexteDe(e.classe) + u'.';
    l << phrase << QString();
    l << Vingt + QStringLiteral("Fait le ") + vb::shortDate(aujourdhui);
    for (int i = 0; i < 6; ++i)
        l << QString();
    return l;
}

std::optional<int> SelectionDeplacee(const QVariant& selection, int mode)
{
    if (EstNul(selection))
        return std::nullopt;
    bool ok = false;
    const int s = selection.toInt(&ok);
    if (!ok)
        return std::nullopt;
    // The unit is kept and only the ten changes, so a move there and back restores the value.
    // Other values, such as 2, are left as they are.
    if (mode == AdressesCommunicables && (s == 10 || s == 11))
        return s - 10;
    if (mode == AdressesNonCommunicables && (s == 0 || s == 1))
        return s + 10;
    return std::nullopt;
}

int DeplaceEleves(db::Database& base, int mode, const QList<CleEleve>& cles)
{
    if (cles.isEmpty())
        return 0;
    int deplaces = 0;
    // The list is read again rather than taken from the caller, so a pupil who left it meanwhile
    // is not met.
    auto rs = base.openRecordset(RequeteChoix(mode));
    const int nom = rs->fieldIndex(QStringLiteral("Nom")), prenom = rs->fieldIndex(QStringLiteral("Prénom")),
              selection = rs->fieldIndex(QStringLiteral("Sélection"));
    while (!rs->isEOF()) {
        const CleEleve cle{rs->value(nom).toString(), rs->value(prenom).toString()};
        // The comparison is exact, case included, so keys must hold the names as stored, as
        // EleveOutil::cle() gives them.
        if (cles.contains(cle)) {
            if (const auto nouvelle = SelectionDeplacee(rs->value(selection), mode)) {
                // Rows are saved one by one: an error midway leaves the loop with earlier rows
                // already updated and no count returned.
                rs->Edit();
                rs->setValue(selection, *nouvelle);
                rs->Update();
                ++deplaces;
            }
        }
        rs->MoveNext();
    }
    rs->Close();
    return deplaces;
}

QStringList ListeAdressesAPE(const EnteteEcole& entete, const std::vector<EleveOutil>& eleves)
{
    QStringList l = lignesEntete(entete);
    if (!entete.mail.isEmpty())
        l << entete.mail;
    l << QString() << QString(5, u' ') + QStringLiteral("LISTE DES ADRESSES POUVANT ETRE DIVULGUEES AUPRES DES A.P.E.")
      << QString() << QString();
    // Sélection is not tested here: every pupil passed is printed, so the vector must come from
    // the communicable list's query.
    for (const EleveOutil& e : eleves) {
        l << QStringLiteral("Enfant ") + TexteDe(e.prenom) + u' ' + TexteDe(e.nom);
        l << Dix + TexteDe(e.typeResponsable) + u' ' + TexteDe(e.nomResponsable);
        QString rue;
        if (!EstNul(e.numRue))
            rue = TexteDe(e.numRue) + u' ';
        rue += TexteDe(e.adresse);
        if (!rue.isEmpty())
            l << Dix + rue;
        // The rue field goes before the postcode, while the local rue above holds number and
        // adresse: 12, "rue Haute" and "Le Bourg" print "12 rue Haute", then "Le Bourg" with the
        // postcode and town.
        QString ville = EstNul(e.rue) ? QString() : TexteDe(e.rue) + u' ';
        l << Dix + ville + TexteDe(e.codePostal) + u' ' + TexteDe(e.ville);
        l << QString() << QString();
    }
    return l;
}
