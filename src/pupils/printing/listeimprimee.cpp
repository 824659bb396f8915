#include "pupils/printing/listeimprimee.h"
#include "db/recordset.h"
#include "kernel/document.h"
#include "kernel/globals.h"
#include "platform/encoding.h"
#include "platform/vb.h"
#include "pupils/printing/fiches.h"
#include "settings/fieldchoice.h"
#include <QDate>
#include <optional>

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

void repete(QString& sortie, char c, qsizetype n)
{
    sortie.resize(sortie.size() + n, QLatin1Char(c));
}

void repete(QByteArray& sortie, char c, qsizetype n)
{
    sortie.append(n, c);
}

// One pupil's line, built in place column after column; a field that cannot be
// read counts as absent.
template <class Sortie>
class Ligne {
public:
    Ligne(const LectureChamp& champ, Sortie& sortie) : champ_(champ), texte_(sortie) {}

    QVariant v(const QString& nom) const
    {
        try {
            return champ_(nom);
        } catch (const std::exception&) {
            return {};
        }
    }
    // A text present: neither null nor empty (blanks count as present).
    std::optional<QString> texte(const QString& nom) const
    {
        const QVariant x = v(nom);
        if (!x.isValid() || x.isNull())
            return std::nullopt;
        QString t = x.toString();
        if (t.isEmpty())
            return std::nullopt;
        return t;
    }
    bool vrai(const QString& nom) const
    {
        const QVariant x = v(nom);
        return x.isValid() && !x.isNull() && x.toBool();
    }

    void ajoute(QStringView s) { mets(texte_, s); }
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
    void cadre(const QString& valeur, int w, bool deuxBouts)
    {
        ajoute(valeur);
        const qsizetype n = (deuxBouts ? vb::TrimView(valeur) : vb::RTrimView(valeur)).size();
        if (n <= w)
            remplit(' ', w - n);
    }
    void padde(const QString& nom, int w, bool deuxBouts, Bouche bouche)
    {
        if (const auto t = texte(nom))
            cadre(*t, w, deuxBouts);
        else
            ajoute(bouche);
    }
    void quatre(const QString& nom)
    {
        if (const auto t = texte(nom)) {
            ajoute(*t);
            remplit(' ', 4);
        } else {
            ajoute(u".... ");
        }
    }
    void libelle(const QString& nom, QStringView oui, QStringView non) { ajoute(vrai(nom) ? oui : non); }
    void tab() { remplit('\t', 1); }

private:
    const LectureChamp& champ_;
    Sortie& texte_;
};

template <class Sortie>
void ecritLigne(const ChoixChamps& choix, const LectureChamp& champ, Sortie& sortie)
{
    Ligne<Sortie> e(champ, sortie);
    const auto colonne = [&e, &choix](int drapeau, const auto& ecrit) {
        if (choix[size_t(drapeau)] != 1)
            return;
        ecrit();
        e.tab();
    };
    colonne(27, [&] { e.padde(u"ordre"_s, 10, false, pointille(10)); });
    colonne(1, [&] { e.padde(u"nom"_s, 30, false, pointille(30)); });
    colonne(2, [&] { e.padde(u"prénom"_s, 30, false, pointille(30)); });
    colonne(3, [&] { e.quatre(u"sexe"_s); });
    colonne(47, [&] { e.quatre(u"text3"_s); });
    colonne(4, [&] {
        const QVariant n = e.v(u"naissance"_s);
        const QDate d = n.isValid() && !n.isNull() ? n.toDate() : QDate();
        if (d.isValid() && d > QDate(1899, 12, 30))
            e.ajoute(vb::shortDate(d));
        else
            e.ajoute(points(10));
        e.remplit(' ', 4);
    });
    colonne(5, [&] { e.padde(u"lieu"_s, 30, false, pointille(30)); });
    colonne(6, [&] {
        const QVariant d = e.v(u"département"_s);
        if (!d.isValid() || d.isNull())
            return e.ajoute(points(5));
        bool ok = false;
        const double x = d.toString().trimmed().toDouble(&ok);
        if (ok) // a letter code is left out
            e.cadre(vb::Str(x), 5, false);
    });
    colonne(7, [&] { e.padde(u"nationalité"_s, 30, false, pointille(30)); });
    colonne(8, [&] { e.padde(u"classe"_s, 20, false, pointille(20)); });
    colonne(9, [&] {
        if (const auto t = e.texte(u"enseignant"_s))
            e.ajoute(*t);
        else
            e.ajoute(pointille(50));
    });
    colonne(10, [&] { e.padde(u"cours"_s, 17, true, points(17)); });
    colonne(45, [&] { e.padde(u"vitesse"_s, 17, true, points(17)); });
    colonne(11, [&] { e.libelle(u"cantine"_s, u"Cantine    "_s, u".......    "_s); });
    colonne(13, [&] { e.libelle(u"garderiem"_s, u"garderie du matin    "_s, u".................    "_s); });
    colonne(14, [&] { e.libelle(u"garderies"_s, u"garderie du soir    "_s, u"................    "_s); });
    colonne(12, [&] { e.libelle(u"ramassage"_s, u"Prend le ramassage    "_s, u"..................    "_s); });
    colonne(19, [&] { e.padde(u"assurance"_s, 30, true, pointille(30)); });
    colonne(20, [&] { e.padde(u"contrat"_s, 50, true, pointille(50)); });
    colonne(15, [&] {
        e.padde(u"type_responsable"_s, 10, true, blancs(10));
        e.padde(u"nom_responsable"_s, 50, true, pointille(50));
    });
    colonne(48, [&] { e.quatre(u"text4"_s); });
    colonne(21, [&] { e.libelle(u"électeur"_s, u"Electeur    "_s, u".......     "_s); });
    colonne(16, [&] {
        e.padde(u"num_rue"_s, 10, true, blancs(10));
        if (const auto adresse = e.texte(u"adresse"_s)) {
            e.ajoute(u"rue : "_s);
            e.cadre(*adresse, 50, true);
        } else {
            e.ajoute(pointille(56));
        }
        e.padde(u"rue"_s, 50, true, pointille(50));
        e.padde(u"code_postal"_s, 7, true, blancs(7));
    });
    colonne(22, [&] { e.padde(u"ville"_s, 30, true, pointille(30)); });
    colonne(17, [&] { e.padde(u"téléphone"_s, 12, true, pointille(12)); });
    colonne(18, [&] {
        e.padde(u"contact_urgence"_s, 50, true, pointille(50));
        e.padde(u"téléphone_urgence"_s, 20, true, pointille(20));
    });
    colonne(23, [&] { e.padde(u"médecin"_s, 30, true, pointille(30)); });
    colonne(24, [&] { e.libelle(u"retard_scol"_s, u"a un retard scolaire    "_s, u".................       "_s); });
}

// The document whose lines are built straight into its bytes.
class DocumentListe : public DocumentTexte {
public:
    using DocumentTexte::DocumentTexte;
    void ligne(const ChoixChamps& choix, const LectureChamp& champ)
    {
        QByteArray& octets = this->octets();
        ecritLigne(choix, champ, octets);
        octets.append("\r\n", 2);
        vide();
    }
};

} // namespace

QString LigneImpressionListe(const ChoixChamps& choix, const LectureChamp& champ)
{
    QString ligne;
    ligne.reserve(1024);
    ecritLigne(choix, champ, ligne);
    return ligne;
}

ChoixChamps ChargeChampsImpression()
{
    TableChamps vide; // a new impress1.ini chooses nothing
    const TableChamps t = ChargeTableChamps(FichierImpress1(), vide);
    ChoixChamps choix{};
    for (size_t n = 1; n < choix.size(); ++n)
        choix[n] = t.drapeaux[n];
    return choix;
}

void EcritListeImprimee(db::Recordset& rs, const ChoixChamps& choix, const Coches* coches)
{
    DocumentListe doc(DossierDonnees + QStringLiteral("~Liste.txt"));
    if (!(rs.isEOF() && rs.isBOF())) {
        const LectureChamp champ = LectureRecordset(rs);
        rs.MoveFirst();
        for (size_t k = 0; !rs.isEOF(); ++k, rs.MoveNext())
            if (!coches || (k < coches->size() && (*coches)[k]))
                doc.ligne(choix, champ);
    }
    doc.termine();
}
