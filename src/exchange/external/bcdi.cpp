#include "exchange/external/bcdi.h"
#include "db/dbf.h"
#include "db/recordset.h"
#include "platform/encoding.h"
#include "platform/error.h"
#include "platform/vb.h"
#include <QVariant>
#include <functional>
#include <iterator>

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

// Pieces joined into a text.
struct Joint {
    QString texte;
    Joint& operator<<(QStringView piece)
    {
        texte += piece;
        return *this;
    }
    bool vide() const { return texte.isEmpty(); }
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
    // result is one blank. Written piece by piece to `t`, a text or the bytes of a field.
    template <class Texte>
    void emprunteur(Texte& t) const
    {
        const QString n = nom.brut();
        const QString p = prenom.brut();
        t << sansBlancs(n);
        if (const QStringView v = sansBlancs(p); !v.isEmpty())
            t << u" " << v;
        if (t.vide())
            t << u" ";
    }
    QString emprunteur() const
    {
        Joint t;
        emprunteur(t);
        return t.texte;
    }
    template <class Texte>
    void adresseComplete(Texte& t) const
    {
        const QString n = numRue.brut();
        const QString a = adresse.brut();
        const QString r = rue.brut();
        if (const QStringView v = sansBlancs(n); !v.isEmpty())
            t << v << u" ";
        t << sansBlancs(a);
        if (!t.vide())
            t << u" ";
        t << sansBlancs(r);
        if (t.vide())
            t << u" ";
    }
    QString adresseComplete() const
    {
        Joint t;
        adresseComplete(t);
        return t.texte;
    }
    static QString simple(const Champ& c)
    {
        const QString t = c.net();
        return t.isEmpty() ? QStringLiteral(" ") : t;
    }
    static QStringView simple(const QString& t)
    {
        const QStringView v = sansBlancs(t);
        return v.isEmpty() ? QStringView(u" ") : v;
    }
    static QStringView sansBlancs(const QString& t) { return vb::TrimView(t); }
};

// Texts put end to end as their bytes in `out`, emptied first, the whole cut after so many
// characters: the bytes of the joined text cut, without joining it. DOS bytes, or those of
// another conversion.
class Pieces {
public:
    using Conversion = void (*)(QByteArray&, QStringView);
    Pieces(QByteArray& out, qsizetype largeur, Conversion conversion = AjouteOem)
        : out_(out), reste_(largeur), conversion_(conversion)
    {
        out_.resize(0);
    }
    Pieces& operator<<(QStringView texte)
    {
        const QStringView garde = texte.left(reste_);
        conversion_(out_, garde);
        reste_ -= garde.size();
        vide_ = vide_ && texte.isEmpty();
        return *this;
    }
    bool vide() const { return vide_; } // nothing given yet but empty texts

private:
    QByteArray& out_;
    qsizetype reste_;
    Conversion conversion_;
    bool vide_ = true;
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
    QByteArray out;
    AjouteOem(out, texte);
    return out;
}

void AjouteOem(QByteArray& out, QStringView texte)
{
    // One byte a character written in place while the characters have their own code; a
    // character that has none sends the rest through the ANSI conversion one by one.
    const qsizetype taille = texte.size();
    const qsizetype debut = out.size();
    out.resize(debut + taille);
    char* octets = out.data() + debut;
    const char16_t* car = texte.utf16();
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
        return;
    out.truncate(debut + i);
    for (; i < taille; ++i) {
        const char16_t c = car[i];
        if (c < 0x80) {
            out += char(c);
        } else if (const int o = oem(c)) {
            out += char(o);
        } else {
            const qsizetype n = QChar::isHighSurrogate(c) && i + 1 < taille && QChar::isLowSurrogate(car[i + 1]) ? 2 : 1;
            plat::appendAnsi(out, texte.mid(i, n));
            i += n - 1;
        }
    }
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
    // Bytes built in the same buffers row after row.
    QByteArray octets[5];
    parcours(rs, [&] {
        // Here only Null and the empty text are empty: blanks are kept as they stand.
        const QString nom = e.nom.brut();
        const QString prenom = e.prenom.brut();
        Pieces emprunteur(octets[0], 30);
        emprunteur << (nom.isEmpty() ? QStringView(u" ") : QStringView(nom));
        if (!prenom.isEmpty())
            emprunteur << u" " << prenom;
        const QString numRue = e.numRue.brut();
        const QString rue = e.rue.brut();
        Pieces adresse(octets[2], 65);
        if (!numRue.isEmpty())
            adresse << numRue << u" ";
        adresse << e.adresse.brut();
        if (!adresse.vide())
            adresse << u" ";
        adresse << rue;
        Pieces(octets[1], 20) << e.classe.brut();
        octets[3].resize(0);
        plat::appendAnsi(octets[3], QStringView(e.codePostal.brut()).left(6));
        Pieces(octets[4], 20) << e.ville.brut();
        const db::dbf::ValeurParIndex valeurs[] = {{0, octets[0]}, {1, categorie},  {2, octets[1]},
                                                   {3, octets[2]}, {4, octets[3]}, {5, octets[4]}};
        t.ajoute(valeurs);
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
    // Bytes built in the same buffers row after row.
    QByteArray octets[std::size(cibles)];
    const auto champ = [&](size_t i) { return Pieces(octets[i], cibles[i].coupe, plat::appendAnsi); };
    parcours(rs, [&] {
        Pieces emprunteur = champ(0);
        e.emprunteur(emprunteur);
        Pieces adresse = champ(2);
        e.adresseComplete(adresse);
        const QString classe = e.classe.brut();
        const QString codePostal = e.codePostal.brut();
        const QString ville = e.ville.brut();
        const QString telephone = e.telephone.brut();
        const QString enseignant = e.enseignant.brut();
        champ(1) << Eleve::simple(classe);
        champ(3) << Eleve::simple(codePostal);
        champ(4) << Eleve::simple(ville);
        champ(5) << Eleve::simple(telephone);
        champ(6) << Eleve::simple(enseignant);
        db::dbf::ValeurParIndex r[std::size(cibles)];
        for (size_t i = 0; i < std::size(cibles); ++i)
            r[i] = {index[i], octets[i]};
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
