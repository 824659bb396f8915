#include "platform/bytes.h"
#include "pupils/printing/listeimprimee.h"
#include "db/fieldtext.h"
#include "db/recordset.h"
#include "kernel/document.h"
#include "kernel/globals.h"
#include "platform/encoding.h"
#include "platform/error.h"
#include "platform/vb.h"
#include "pupils/printing/fiches.h"
#include "settings/fieldchoice.h"
#include <QDate>
#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <optional>
#include <type_traits>

using namespace Qt::StringLiterals;

namespace {

// A filler: so many dots, then so many blanks.
struct Bouche {
    int points = 0;
    int blancs = 0;
};

Bouche pointille(int w)
{
    return {w - 2, 2};
}

Bouche blancs(int n)
{
    return {0, n};
}

Bouche points(int n)
{
    return {n, 0};
}

// Where a line is built: a text, or the document's own Windows-1252 bytes (the list of
// ten thousand pupils is written without making each line a text first).
void mets(QString& sortie, QStringView s)
{
    sortie += s;
}

void mets(QByteArray& sortie, QStringView s)
{
    plat::appendAnsi(sortie, s);
}

// A literal's bytes (u"..."_ansi: Latin-1 letters, the same in both).
void mets(QString& sortie, QByteArrayView s)
{
    sortie += QLatin1StringView(s);
}

void mets(QByteArray& sortie, QByteArrayView s)
{
    appendBytes(sortie, s.data(), s.size());
}

void repete(QString& sortie, char c, qsizetype n)
{
    sortie.resize(sortie.size() + n, QLatin1Char(c));
}

void repete(QByteArray& sortie, char c, qsizetype n)
{
    if (n > 0)
        sortie.append(n, c);
}

// The fields of the list.
enum Champ {
    Ordre, Nom, Prenom, Sexe, Text3, Naissance, Lieu, Departement, Nationalite, Classe, Enseignant, Cours,
    Vitesse, Cantine, GarderieM, GarderieS, Ramassage, Assurance, Contrat, TypeResponsable, NomResponsable,
    Text4, Electeur, NumRue, Adresse, Rue, CodePostal, Ville, Telephone, ContactUrgence, TelephoneUrgence,
    Medecin, RetardScol, NombreChamps
};

const std::array<QString, NombreChamps>& nomsChamps()
{
    static const std::array<QString, NombreChamps> noms = {
        u"ordre"_s, u"nom"_s, u"prénom"_s, u"sexe"_s, u"text3"_s, u"naissance"_s, u"lieu"_s, u"département"_s,
        u"nationalité"_s, u"classe"_s, u"enseignant"_s, u"cours"_s, u"vitesse"_s, u"cantine"_s, u"garderiem"_s,
        u"garderies"_s, u"ramassage"_s, u"assurance"_s, u"contrat"_s, u"type_responsable"_s, u"nom_responsable"_s,
        u"text4"_s, u"électeur"_s, u"num_rue"_s, u"adresse"_s, u"rue"_s, u"code_postal"_s, u"ville"_s,
        u"téléphone"_s, u"contact_urgence"_s, u"téléphone_urgence"_s, u"médecin"_s, u"retard_scol"_s,
    };
    return noms;
}

// A pupil's fields: by name, or from the current row of a recordset by the positions found
// once for the whole list.
class Lecture {
public:
    explicit Lecture(const LectureChamp& champ) : champ_(&champ) {}
    explicit Lecture(const db::Recordset& rs) : rs_(&rs)
    {
        for (size_t k = 0; k < positions_.size(); ++k)
            positions_[k] = rs.fieldIndex(nomsChamps()[k]);
    }
    QVariant operator()(Champ k) const
    {
        if (!rs_)
            return (*champ_)(nomsChamps()[size_t(k)]);
        const int i = positions_[size_t(k)];
        // An unknown field fails as a read by name does.
        return i < 0 ? rs_->value(nomsChamps()[size_t(k)]) : rs_->value(i);
    }
    // The field as text into `lu`: from a recordset, a text field's UTF-8 bytes as the
    // database holds them when `octets` and it gives them; else its value.
    void texte(Champ k, db::FieldText& lu, bool octets) const
    {
        if (rs_ && octets)
            lu.read(*rs_, positions_[size_t(k)], nomsChamps()[size_t(k)]);
        else
            lu.assign((*this)(k));
    }

private:
    const LectureChamp* champ_ = nullptr;
    const db::Recordset* rs_ = nullptr;
    std::array<int, NombreChamps> positions_{};
};

// One pupil's line, built in place column after column; a field the selection does not hold
// counts as absent, any other failure to read stops the list.
// Jet's "item not found in this collection": the selection has no such field.
constexpr int ChampAbsent = 3265;

template <class Sortie>
class Ligne {
public:
    Ligne(const Lecture& champ, Sortie& sortie) : champ_(champ), texte_(sortie) {}

    QVariant v(Champ k) const
    {
        try {
            return champ_(k);
        } catch (const plat::Error& e) {
            if (e.number() != ChampAbsent)
                throw;
            return {};
        }
    }
    // The field as text: its UTF-8 bytes when the line is bytes and the recordset gives them,
    // else its value; Null for a field the selection does not hold.
    const db::FieldText& texte(Champ k)
    {
        try {
            champ_.texte(k, lu_, std::is_same_v<Sortie, QByteArray>);
        } catch (const plat::Error& e) {
            if (e.number() != ChampAbsent)
                throw;
            lu_.assign({});
        }
        return lu_;
    }
    bool vrai(Champ k) const
    {
        const QVariant x = v(k);
        return x.isValid() && !x.isNull() && x.toBool();
    }

    void ajoute(QStringView s) { mets(texte_, s); }
    void ajoute(QByteArrayView s) { mets(texte_, s); }
    void ajoute(Bouche b)
    {
        remplit('.', b.points);
        remplit(' ', b.blancs);
    }
    void remplit(char c, qsizetype n)
    {
        if (n > 0)
            repete(texte_, c, n);
    }
    // The value followed by W - n blanks, n its length without its trailing blanks
    // (or without the blanks of both ends); a longer value is written whole.
    void cadre(QStringView valeur, int w, bool deuxBouts)
    {
        ajoute(valeur);
        const qsizetype n = (deuxBouts ? vb::TrimView(valeur) : vb::RTrimView(valeur)).size();
        if (n <= w)
            remplit(' ', w - n);
    }
    // A text field read as UTF-8 bytes goes straight into the document's bytes, no text made,
    // then W - n blanks as cadre() adds them (none when w < 0); whether it was present.
    // Nothing when it was read as a value: the caller writes its letters.
    std::optional<bool> direct(const db::FieldText& x, int w, bool deuxBouts)
    {
        if constexpr (!std::is_same_v<Sortie, QByteArray>) {
            Q_UNUSED(x);
            Q_UNUSED(w);
            Q_UNUSED(deuxBouts);
            return std::nullopt;
        } else {
            if (!x.isUtf8())
                return std::nullopt;
            const QByteArrayView u8 = x.bytes().bytes();
            if (u8.isEmpty())
                return false;
            // One byte a letter at most, a pair of surrogates one "?" but two letters.
            const qsizetype debut = texte_.size();
            texte_.resize(debut + u8.size());
            char* const o = texte_.data() + debut;
            qsizetype reste = u8.size() + 1;
            const char* const fin = bytes::write<bytes::ansi>(o, o + u8.size(), u8, reste);
            texte_.truncate(fin - texte_.data());
            if (w < 0)
                return true;
            const qsizetype lettres = u8.size() + 1 - reste;
            qsizetype blancs = 0;
            while (blancs < u8.size() && u8[u8.size() - 1 - blancs] == ' ')
                ++blancs;
            if (deuxBouts) {
                // Counted apart: the end of the value must not move while its head is read.
                const qsizetype reste = u8.size() - blancs;
                qsizetype tete = 0;
                while (tete < reste && u8[tete] == ' ')
                    ++tete;
                blancs += tete;
            }
            if (lettres - blancs <= w)
                remplit(' ', w - (lettres - blancs));
            return true;
        }
    }
    void padde(Champ k, int w, bool deuxBouts, Bouche bouche)
    {
        const db::FieldText& x = texte(k);
        if (const auto lu = direct(x, w, deuxBouts)) {
            if (!*lu)
                ajoute(bouche);
        } else if (!x.letters().isEmpty()) {
            cadre(x.letters(), w, deuxBouts);
        } else {
            ajoute(bouche);
        }
    }
    void quatre(Champ k)
    {
        const db::FieldText& x = texte(k);
        const auto lu = direct(x, -1, false);
        if (lu && !*lu) {
            ajoute(u".... "_ansi);
        } else if (lu) {
            remplit(' ', 4);
        } else if (!x.letters().isEmpty()) {
            ajoute(x.letters());
            remplit(' ', 4);
        } else {
            ajoute(u".... "_ansi);
        }
    }
    void libelle(Champ k, QByteArrayView oui, QByteArrayView non) { ajoute(vrai(k) ? oui : non); }
    void tab() { remplit('\t', 1); }
    void naissance()
    {
        const QVariant n = v(Naissance);
        const QDate d = n.isValid() && !n.isNull() ? n.toDate() : QDate();
        char16_t date[10];
        if (d.isValid() && d > QDate(1899, 12, 30)) {
            if (vb::shortDateInto(d, date))
                ajoute(QStringView(date, 10));
            else
                ajoute(vb::shortDate(d));
        } else {
            ajoute(points(10));
        }
        remplit(' ', 4);
    }
    void departement()
    {
        const QVariant d = v(Departement);
        if (!d.isValid() || d.isNull())
            return ajoute(points(5));
        if (d.metaType().id() == QMetaType::Int) {
            // A whole number as vb::Str writes it: its sign's place, then its digits.
            const int x = d.toInt();
            char16_t chiffres[16];
            qsizetype n = 0;
            chiffres[n++] = x < 0 ? u'-' : u' ';
            char octets[12];
            const auto fin = std::to_chars(octets, octets + sizeof octets, x < 0 ? -qint64(x) : qint64(x)).ptr;
            for (const char* c = octets; c < fin; ++c)
                chiffres[n++] = char16_t(*c);
            return cadre(QStringView(chiffres, n), 5, false);
        }
        bool ok = false;
        const double x = d.toString().trimmed().toDouble(&ok);
        if (ok) // a letter code is left out
            cadre(vb::Str(x), 5, false);
    }

private:
    const Lecture& champ_;
    Sortie& texte_;
    db::FieldText lu_;
};

template <class Sortie>
void ecritLigne(const ChoixChamps& choix, const Lecture& champ, Sortie& sortie)
{
    Ligne<Sortie> e(champ, sortie);
    const auto colonne = [&e, &choix](int drapeau, const auto& ecrit) {
        if (choix[size_t(drapeau)] != 1)
            return;
        ecrit();
        e.tab();
    };
    colonne(27, [&] { e.padde(Ordre, 10, false, pointille(10)); });
    colonne(1, [&] { e.padde(Nom, 30, false, pointille(30)); });
    colonne(2, [&] { e.padde(Prenom, 30, false, pointille(30)); });
    colonne(3, [&] { e.quatre(Sexe); });
    colonne(47, [&] { e.quatre(Text3); });
    colonne(4, [&] { e.naissance(); });
    colonne(5, [&] { e.padde(Lieu, 30, false, pointille(30)); });
    colonne(6, [&] { e.departement(); });
    colonne(7, [&] { e.padde(Nationalite, 30, false, pointille(30)); });
    colonne(8, [&] { e.padde(Classe, 20, false, pointille(20)); });
    colonne(9, [&] {
        const db::FieldText& x = e.texte(Enseignant);
        if (const auto lu = e.direct(x, -1, false)) {
            if (!*lu)
                e.ajoute(pointille(50));
        } else if (!x.letters().isEmpty())
            e.ajoute(x.letters());
        else
            e.ajoute(pointille(50));
    });
    colonne(10, [&] { e.padde(Cours, 17, true, points(17)); });
    colonne(45, [&] { e.padde(Vitesse, 17, true, points(17)); });
    colonne(11, [&] { e.libelle(Cantine, u"Cantine    "_ansi, u".......    "_ansi); });
    colonne(13, [&] { e.libelle(GarderieM, u"garderie du matin    "_ansi, u".................    "_ansi); });
    colonne(14, [&] { e.libelle(GarderieS, u"garderie du soir    "_ansi, u"................    "_ansi); });
    colonne(12, [&] { e.libelle(Ramassage, u"Prend le ramassage    "_ansi, u"..................    "_ansi); });
    colonne(19, [&] { e.padde(Assurance, 30, true, pointille(30)); });
    colonne(20, [&] { e.padde(Contrat, 50, true, pointille(50)); });
    colonne(15, [&] {
        e.padde(TypeResponsable, 10, true, blancs(10));
        e.padde(NomResponsable, 50, true, pointille(50));
    });
    colonne(48, [&] { e.quatre(Text4); });
    colonne(21, [&] { e.libelle(Electeur, u"Electeur    "_ansi, u".......     "_ansi); });
    colonne(16, [&] {
        e.padde(NumRue, 10, true, blancs(10));
        db::FieldText adresse;
        adresse.assign(e.v(Adresse));
        if (!adresse.letters().isEmpty()) {
            e.ajoute(u"rue : "_ansi);
            e.cadre(adresse.letters(), 50, true);
        } else {
            e.ajoute(pointille(56));
        }
        e.padde(Rue, 50, true, pointille(50));
        e.padde(CodePostal, 7, true, blancs(7));
    });
    colonne(22, [&] { e.padde(Ville, 30, true, pointille(30)); });
    colonne(17, [&] { e.padde(Telephone, 12, true, pointille(12)); });
    colonne(18, [&] {
        e.padde(ContactUrgence, 50, true, pointille(50));
        e.padde(TelephoneUrgence, 20, true, pointille(20));
    });
    colonne(23, [&] { e.padde(Medecin, 30, true, pointille(30)); });
    colonne(24, [&] { e.libelle(RetardScol, u"a un retard scolaire    "_ansi, u".................       "_ansi); });
}

// The document whose lines are built straight into its bytes.
class DocumentListe : public DocumentTexte {
public:
    using DocumentTexte::DocumentTexte;
    void ligne(const ChoixChamps& choix, const Lecture& champ)
    {
        QByteArray& octets = this->octets();
        ecritLigne(choix, champ, octets);
        ajoute("\r\n", 2);
        vide();
    }
};

} // namespace

QString LigneImpressionListe(const ChoixChamps& choix, const LectureChamp& champ)
{
    QString ligne;
    ligne.reserve(1024);
    ecritLigne(choix, Lecture(champ), ligne);
    return ligne;
}

ChoixChamps ChargeChampsImpression()
{
    TableChamps vide; // a new impress1.ini chooses nothing
    const TableChamps t = ChargeTableChamps("impress1.ini", vide);
    ChoixChamps choix{};
    for (size_t n = 1; n < choix.size(); ++n)
        choix[n] = t.drapeaux[n];
    return choix;
}

void EcritListeImprimee(db::Recordset& rs, const ChoixChamps& choix, const Coches* coches)
{
    DocumentListe doc(FichierDocument(QStringLiteral("~Liste.txt")));
    if (!(rs.isEOF() && rs.isBOF())) {
        const Lecture champ(rs);
        rs.MoveFirst();
        for (size_t k = 0; !rs.isEOF(); ++k, rs.MoveNext())
            if (!coches || (k < coches->size() && (*coches)[k]))
                doc.ligne(choix, champ);
    }
    doc.termine();
}
