#include "exchange/external/bcdi.h"
#include "db/dbf.h"
#include "db/fieldtext.h"
#include "db/recordset.h"
#include "platform/bytes.h"
#include "platform/encoding.h"
#include "platform/error.h"
#include "platform/vb.h"
#include <QVariant>
#include <functional>
#include <iterator>

namespace {

// A text read from the selection: its UTF-8 bytes as the database holds them when it gives
// them, else its letters; used before any other field is read.
struct Texte {
    db::Utf8View utf8;
    QStringView lettres;
    bool enUtf8 = false;

    static Texte blanc() { return {{}, u" ", false}; }
    bool isEmpty() const { return enUtf8 ? utf8.isEmpty() : lettres.isEmpty(); }
    Texte sansBlancs() const
    {
        Texte t = *this;
        if (enUtf8)
            t.utf8 = utf8.part(bytes::trimBlanks(utf8.bytes()));
        else
            t.lettres = vb::TrimView(lettres);
        return t;
    }
};

// A field of the selection, its position found once.
class Champ {
public:
    Champ(const db::Recordset& rs, const char* nom) : rs_(rs), nom_(QString::fromUtf8(nom)), i_(rs.fieldIndex(nom_)) {}
    // As stored, Null as the empty text; the letters of a value that is no text are kept
    // until this field is read again.
    Texte brut() const
    {
        lu_.read(rs_, i_, nom_);
        Texte t;
        t.enUtf8 = lu_.isUtf8();
        if (t.enUtf8)
            t.utf8 = lu_.bytes();
        else
            t.lettres = lu_.letters();
        return t;
    }
    // Trimmed; empty when Null or blank.
    Texte net() const { return brut().sansBlancs(); }

private:
    const db::Recordset& rs_;
    QString nom_;
    int i_;
    mutable db::FieldText lu_;
};

// Pieces joined into a text.
struct Joint {
    QString texte;
    Joint& operator<<(QStringView piece)
    {
        texte += piece;
        return *this;
    }
    Joint& operator<<(const Texte& piece)
    {
        if (piece.enUtf8)
            texte += plat::fromUtf8(piece.utf8.bytes());
        else
            texte += piece.lettres;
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
    // result is one blank. Written piece by piece to `t`, a text or the bytes of a field, each
    // field as soon as it is read.
    template <class Sortie>
    void emprunteur(Sortie& t) const
    {
        t << nom.net();
        if (const Texte v = prenom.net(); !v.isEmpty())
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
    template <class Sortie>
    void adresseComplete(Sortie& t) const
    {
        if (const Texte v = numRue.net(); !v.isEmpty())
            t << v << u" ";
        t << adresse.net();
        if (!t.vide())
            t << u" ";
        t << rue.net();
        if (t.vide())
            t << u" ";
    }
    QString adresseComplete() const
    {
        Joint t;
        adresseComplete(t);
        return t.texte;
    }
    // Trimmed; one blank when Null or blank.
    static Texte simple(const Champ& c)
    {
        const Texte v = c.net();
        return v.isEmpty() ? Texte::blanc() : v;
    }
};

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

int octetOem(char16_t c)
{
    if (c < 0x80)
        return int(c);
    const int o = oem(c);
    return o ? o : -1;
}

// Texts put end to end as their bytes straight into a field of a record, the whole cut after
// so many characters and at the field's width: the bytes of the joined text cut, without
// joining it.
template <int (*Octet)(char16_t)>
class Zone {
public:
    Zone(char* debut, qsizetype largeur, qsizetype coupe) : o_(debut), fin_(debut + largeur), reste_(coupe) {}
    Zone& operator<<(QStringView texte)
    {
        const QStringView garde = texte.left(reste_);
        reste_ -= garde.size();
        vide_ = vide_ && texte.isEmpty();
        o_ = bytes::write<Octet>(o_, fin_, garde);
        return *this;
    }
    Zone& operator<<(const Texte& texte)
    {
        if (!texte.enUtf8)
            return *this << texte.lettres;
        vide_ = vide_ && texte.utf8.isEmpty();
        o_ = bytes::write<Octet>(o_, fin_, texte.utf8.bytes(), reste_);
        return *this;
    }
    bool vide() const { return vide_; } // nothing given yet but empty texts
    const char* fin() const { return o_; } // after the last byte written

private:
    char* o_;
    char* const fin_;
    qsizetype reste_;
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

QByteArray ligne(const char* balise, QStringView valeur)
{
    return QByteArray("<") + balise + '>' + TexteXml(valeur) + "</" + balise + ">\r\n";
}

QByteArray ligne(const char* balise, const Texte& valeur)
{
    Joint t;
    t << valeur;
    return ligne(balise, t.texte);
}

} // namespace

QByteArray AnsiVersOem(const QString& texte)
{
    QByteArray out(texte.size(), Qt::Uninitialized);
    Zone<octetOem> zone(out.data(), texte.size(), texte.size());
    zone << texte;
    out.truncate(zone.fin() - out.constData());
    return out;
}

QByteArray TexteXml(QStringView texte)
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
    const QByteArrayView categorie("El\x8A"
                                   "ve");
    const Eleve e(rs);
    t.reserve(rs.RecordCount());
    // Each field written straight into its record's bytes.
    const auto champ = [&t](char* r, int i) {
        const int largeur = t.fields()[size_t(i)].width;
        return Zone<octetOem>(r + t.position(i), largeur, largeur);
    };
    parcours(rs, [&] {
        char* r = t.appendBlank();
        // Here only Null and the empty text are empty: blanks are kept as they stand. Each
        // field written as soon as it is read.
        auto emprunteur = champ(r, 0);
        if (const Texte nom = e.nom.brut(); !nom.isEmpty())
            emprunteur << nom;
        else
            emprunteur << u" ";
        if (const Texte prenom = e.prenom.brut(); !prenom.isEmpty())
            emprunteur << u" " << prenom;
        std::copy(categorie.begin(), categorie.end(), r + t.position(1));
        champ(r, 2) << e.classe.brut();
        auto adresse = champ(r, 3);
        if (const Texte numRue = e.numRue.brut(); !numRue.isEmpty())
            adresse << numRue << u" ";
        adresse << e.adresse.brut();
        if (!adresse.vide())
            adresse << u" ";
        adresse << e.rue.brut();
        Zone<bytes::ansi>(r + t.position(4), 6, 6) << e.codePostal.brut();
        champ(r, 5) << e.ville.brut();
    });
    return std::move(t).bytes(false);
}

QByteArray FichierBcdi2(db::Recordset& rs, const QByteArray& modele, const QDate& aujourdhui)
{
    db::dbf::Table t = db::dbf::Table::read(modele);
    const struct {
        const char* nom;
        int coupe;
    } cibles[] = {{"EMPRUNTE_M", 65}, {"CLASSE_M", 20}, {"ADRESSE_M", 65}, {"CODEPOST_M", 6},
                  {"VILLE_M", 20},    {"TEL_M", 14},    {"IDENTIFI_M", 16}};
    struct Place {
        int position, largeur, coupe;
    };
    std::vector<Place> places;
    for (const auto& c : cibles) {
        const int i = t.fieldIndex(QString::fromLatin1(c.nom));
        if (i < 0)
            throw plat::Error(3265);
        places.push_back({t.position(i), t.fields()[size_t(i)].width, c.coupe});
    }
    const Eleve e(rs);
    t.reserve(rs.RecordCount());
    // Each field written straight into its record's bytes.
    parcours(rs, [&] {
        char* r = t.appendBlank();
        const auto champ = [&](size_t i) {
            return Zone<bytes::ansi>(r + places[i].position, places[i].largeur, places[i].coupe);
        };
        auto emprunteur = champ(0);
        e.emprunteur(emprunteur);
        auto adresse = champ(2);
        e.adresseComplete(adresse);
        champ(1) << Eleve::simple(e.classe);
        champ(3) << Eleve::simple(e.codePostal);
        champ(4) << Eleve::simple(e.ville);
        champ(5) << Eleve::simple(e.telephone);
        champ(6) << Eleve::simple(e.enseignant);
    });
    t.setDate(aujourdhui);
    return std::move(t).bytes(true);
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
