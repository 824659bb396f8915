#include "exchange/external/bcdi.h"
#include "db/dbf.h"
#include "db/recordset.h"
#include "platform/encoding.h"
#include "platform/error.h"
#include "platform/vb.h"
#include <QVariant>
#include <functional>

namespace {

// A field of the selection, its position found once.
class Champ {
public:
    Champ(const db::Recordset& rs, const char* nom) : rs_(rs), nom_(QString::fromUtf8(nom)), i_(rs.fieldIndex(nom_)) {}
    QVariant valeur() const { return i_ < 0 ? rs_.value(nom_) : rs_.value(i_); }
    // As stored, Null as the empty text.
    QString brut() const { return valeur().toString(); }
    // Trimmed; empty when Null or blank.
    QString net() const { return vb::Trim(valeur().toString()); }

private:
    const db::Recordset& rs_;
    QString nom_;
    int i_;
};

struct Eleve {
    explicit Eleve(const db::Recordset& rs)
        : nom(rs, "Nom"), prenom(rs, "Prénom"), classe(rs, "Classe"), numRue(rs, "Num_rue"), adresse(rs, "adresse"),
          rue(rs, "rue"), codePostal(rs, "Code_Postal"), ville(rs, "Ville"), telephone(rs, "Téléphone"),
          enseignant(rs, "Enseignant"), ordre(rs, "Ordre")
    {
    }
    Champ nom, prenom, classe, numRue, adresse, rue, codePostal, ville, telephone, enseignant, ordre;

    // The trimmed rules of the dBASE IV and XML files: a blank value is not given, and an empty
    // result is one blank.
    QString emprunteur() const
    {
        QString t = nom.net();
        const QString p = prenom.net();
        if (!p.isEmpty())
            t += QLatin1Char(' ') + p;
        return t.isEmpty() ? QStringLiteral(" ") : t;
    }
    QString adresseComplete() const
    {
        QString t;
        if (const QString n = numRue.net(); !n.isEmpty())
            t = n + QLatin1Char(' ');
        t += adresse.net();
        if (!t.isEmpty())
            t += QLatin1Char(' ');
        t += rue.net();
        return t.isEmpty() ? QStringLiteral(" ") : t;
    }
    static QString simple(const Champ& c)
    {
        const QString t = c.net();
        return t.isEmpty() ? QStringLiteral(" ") : t;
    }
};

void parcours(db::Recordset& rs, const std::function<void()>& eleve)
{
    if (rs.isBOF() && rs.isEOF())
        return;
    rs.MoveFirst();
    do {
        eleve();
        rs.MoveNext();
    } while (!rs.isEOF());
}

int oem(char16_t c)
{
    switch (c) {
    case u'Ç': return 0x80;
    case u'ü': return 0x81;
    case u'é': return 0x82;
    case u'â': return 0x83;
    case u'ä': return 0x84;
    case u'à': return 0x85;
    case u'ç': return 0x87;
    case u'ê': return 0x88;
    case u'ë': return 0x89;
    case u'è': return 0x8A;
    case u'ï': return 0x8B;
    case u'î': return 0x8C;
    case u'É': return 0x90;
    case u'ô': return 0x93;
    case u'ö': return 0x94;
    case u'û': return 0x96;
    case u'ù': return 0x97;
    default: return 0;
    }
}

QByteArray ligne(const char* balise, const QString& valeur)
{
    return QByteArray("<") + balise + '>' + TexteXml(valeur) + "</" + balise + ">\r\n";
}

} // namespace

QByteArray AnsiVersOem(const QString& texte)
{
    // One byte a character written in place while the characters have their own code; a
    // character that has none sends the rest through the ANSI conversion one by one.
    const qsizetype taille = texte.size();
    QByteArray out(taille, Qt::Uninitialized);
    char* octets = out.data();
    const char16_t* car = reinterpret_cast<const char16_t*>(texte.constData());
    qsizetype i = 0;
    for (; i < taille; ++i) {
        const char16_t c = car[i];
        if (c < 0x80)
            octets[i] = char(c);
        else if (const int o = oem(c))
            octets[i] = char(o);
        else
            break;
    }
    if (i == taille)
        return out;
    out.truncate(i);
    for (; i < taille; ++i) {
        const char16_t c = texte.at(i).unicode();
        if (c < 0x80) {
            out += char(c);
        } else if (const int o = oem(c)) {
            out += char(o);
        } else {
            const qsizetype n = QChar::isHighSurrogate(c) && i + 1 < texte.size() && texte.at(i + 1).isLowSurrogate() ? 2 : 1;
            plat::appendAnsi(out, QStringView(texte).mid(i, n));
            i += n - 1;
        }
    }
    return out;
}

QByteArray TexteXml(const QString& texte)
{
    QByteArray out;
    out.reserve(texte.size());
    for (const char32_t c : texte.toUcs4()) {
        if (c == U'&')
            out += "&amp;";
        else if (c == U'<')
            out += "&lt;";
        else if (c == U'>')
            out += "&gt;";
        else if (c < 0x20 && c != U'\t' && c != U'\n' && c != U'\r')
            continue; // not allowed in an XML document
        else if (c <= 0xFF)
            out += char(c);
        else
            out += "&#" + QByteArray::number(quint32(c)) + ';';
    }
    return out;
}

QByteArray FichierBcdi(db::Recordset& rs)
{
    db::dbf::Table t({{"EMPRUNT_M", 30},
                      {"CATEGOR_M", 20},
                      {"CLASSE_M", 20},
                      {"ADRESSE_M", 65},
                      {"CODEPOST_M", 6},
                      {"VILLE_M", 20}});
    t.setDate(QDate(1996, 2, 1)); // the library program expects these bytes, not the day's
    const QByteArray categorie("El\x8A"
                               "ve");
    const Eleve e(rs);
    parcours(rs, [&] {
        // Here only Null and the empty text are empty: blanks are kept as they stand.
        QString emprunteur = e.nom.brut();
        if (emprunteur.isEmpty())
            emprunteur = QStringLiteral(" ");
        if (const QString p = e.prenom.brut(); !p.isEmpty())
            emprunteur += QLatin1Char(' ') + p;
        QString adresse;
        if (const QString n = e.numRue.brut(); !n.isEmpty())
            adresse = n + QLatin1Char(' ');
        adresse += e.adresse.brut();
        if (!adresse.isEmpty())
            adresse += QLatin1Char(' ');
        adresse += e.rue.brut();
        t.ajoute(db::dbf::ValeursParIndex{{0, AnsiVersOem(emprunteur.left(30))},
                                          {1, categorie},
                                          {2, AnsiVersOem(e.classe.brut().left(20))},
                                          {3, AnsiVersOem(adresse.left(65))},
                                          {4, plat::toAnsi(e.codePostal.brut().left(6))},
                                          {5, AnsiVersOem(e.ville.brut().left(20))}});
    });
    return t.octets(false);
}

QByteArray FichierBcdi2(db::Recordset& rs, const QByteArray& modele, const QDate& aujourdhui)
{
    db::dbf::Table t = db::dbf::Table::lis(modele);
    const struct {
        const char* nom;
        int coupe;
    } cibles[] = {{"EMPRUNTE_M", 65}, {"CLASSE_M", 20}, {"ADRESSE_M", 65}, {"CODEPOST_M", 6},
                  {"VILLE_M", 20},    {"TEL_M", 14},    {"IDENTIFI_M", 16}};
    std::vector<int> index;
    for (const auto& c : cibles) {
        index.push_back(t.indexChamp(QString::fromLatin1(c.nom)));
        if (index.back() < 0)
            throw plat::Error(3265);
    }
    const Eleve e(rs);
    parcours(rs, [&] {
        const QString valeurs[] = {e.emprunteur(),          Eleve::simple(e.classe), e.adresseComplete(),
                                   Eleve::simple(e.codePostal), Eleve::simple(e.ville),
                                   Eleve::simple(e.telephone), Eleve::simple(e.enseignant)};
        db::dbf::ValeursParIndex r;
        for (size_t i = 0; i < index.size(); ++i)
            r.emplace_back(index[i], plat::toAnsi(valeurs[i].left(cibles[i].coupe)));
        t.ajoute(r);
    });
    t.setDate(aujourdhui);
    return t.octets(true);
}

QByteArray FichierBcdi3(db::Recordset& rs)
{
    QByteArray out("<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\r\n<FICHES_XML>\r\n");
    const Eleve e(rs);
    parcours(rs, [&] {
        out += "<EMPRUNTEURS>\r\n";
        out += ligne("EMPRUNTEUR_M", e.emprunteur());
        out += ligne("IDENTITE_E_M", Eleve::simple(e.ordre));
        out += ligne("ADRESSE_M", e.adresseComplete());
        out += ligne("CODE_POSTAL_M", Eleve::simple(e.codePostal));
        out += ligne("VILLE_M", Eleve::simple(e.ville));
        out += "<TELEPHONE_M>0000000000</TELEPHONE_M>\r\n";
        out += "<MEL_M>emprunteur@perlinor.invalid</MEL_M>\r\n";
        out += "<CATEGORIE_M>El\xE8ve</CATEGORIE_M>\r\n";
        out += ligne("CLASSE_M", Eleve::simple(e.classe));
        out += "</EMPRUNTEURS>\r\n";
    });
    out += "</FICHES_XML>\r\n";
    return out;
}
