#include "pupils/printing/listeimprimee.h"
#include "pupils/printing/fiches.h"
#include "db/recordset.h"
#include "frame/document.h"
#include "frame/globals.h"
#include "platform/vb.h"
#include "settings/fieldchoice.h"
#include <QDate>

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

QString points(int n)
{
    return QString(n, u'.');
}

QString blancs(int n)
{
    return QString(n, u' ');
}

// Reads one field of the current pupil; a field that cannot be read counts as
// absent.
class Eleve {
public:
    explicit Eleve(const LectureChamp& champ) : champ_(champ) {}
    QVariant v(const char* nom) const
    {
        try {
            return champ_(u(nom));
        } catch (const std::exception&) {
            return {};
        }
    }
    // A text present: neither null nor empty (blanks count as present).
    std::optional<QString> texte(const char* nom) const
    {
        const QVariant x = v(nom);
        if (!x.isValid() || x.isNull() || x.toString().isEmpty())
            return std::nullopt;
        return x.toString();
    }
    bool vrai(const char* nom) const
    {
        const QVariant x = v(nom);
        return x.isValid() && !x.isNull() && x.toBool();
    }

private:
    const LectureChamp& champ_;
};

// The value followed by W - n blanks, n its length without its trailing blanks
// (or without the blanks of both ends); a longer value is written whole.
QString cadre(const QString& valeur, int w, bool deuxBouts)
{
    const int n = int((deuxBouts ? vb::Trim(valeur) : vb::RTrim(valeur)).size());
    return n > w ? valeur : valeur + blancs(w - n);
}

QString padde(const Eleve& e, const char* nom, int w, bool deuxBouts, const QString& bouche)
{
    const auto t = e.texte(nom);
    return t ? cadre(*t, w, deuxBouts) : bouche;
}

QString pointille(int w)
{
    return points(w - 2) + blancs(2);
}

QString quatre(const Eleve& e, const char* nom)
{
    const auto t = e.texte(nom);
    return t ? *t + blancs(4) : u(".... ");
}

QString libelle(const Eleve& e, const char* nom, const char* oui, const char* non)
{
    return e.vrai(nom) ? u(oui) : u(non);
}

} // namespace

QString LigneImpressionListe(const ChoixChamps& choix, const LectureChamp& champ)
{
    const Eleve e(champ);
    QString ligne;
    const auto colonne = [&ligne, &choix](int drapeau, const auto& texte) {
        if (choix[size_t(drapeau)] != 1)
            return;
        ligne += texte();
        ligne += u'\t';
    };
    colonne(27, [&] { return padde(e, "ordre", 10, false, pointille(10)); });
    colonne(1, [&] { return padde(e, "nom", 30, false, pointille(30)); });
    colonne(2, [&] { return padde(e, "prénom", 30, false, pointille(30)); });
    colonne(3, [&] { return quatre(e, "sexe"); });
    colonne(47, [&] { return quatre(e, "text3"); });
    colonne(4, [&] {
        const QVariant n = e.v("naissance");
        const QDate d = n.isValid() && !n.isNull() ? n.toDate() : QDate();
        return (d.isValid() && d > QDate(1899, 12, 30) ? vb::shortDate(d) : points(10)) + blancs(4);
    });
    colonne(5, [&] { return padde(e, "lieu", 30, false, pointille(30)); });
    colonne(6, [&] {
        const QVariant d = e.v("département");
        if (!d.isValid() || d.isNull())
            return points(5);
        bool ok = false;
        const double x = d.toString().trimmed().toDouble(&ok);
        return ok ? cadre(vb::Str(x), 5, false) : QString(); // a letter code is left out
    });
    colonne(7, [&] { return padde(e, "nationalité", 30, false, pointille(30)); });
    colonne(8, [&] { return padde(e, "classe", 20, false, pointille(20)); });
    colonne(9, [&] { return e.texte("enseignant").value_or(pointille(50)); });
    colonne(10, [&] { return padde(e, "cours", 17, true, points(17)); });
    colonne(45, [&] { return padde(e, "vitesse", 17, true, points(17)); });
    colonne(11, [&] { return libelle(e, "cantine", "Cantine    ", ".......    "); });
    colonne(13, [&] { return libelle(e, "garderiem", "garderie du matin    ", ".................    "); });
    colonne(14, [&] { return libelle(e, "garderies", "garderie du soir    ", "................    "); });
    colonne(12, [&] { return libelle(e, "ramassage", "Prend le ramassage    ", "..................    "); });
    colonne(19, [&] { return padde(e, "assurance", 30, true, pointille(30)); });
    colonne(20, [&] { return padde(e, "contrat", 50, true, pointille(50)); });
    colonne(15, [&] {
        return padde(e, "type_responsable", 10, true, blancs(10))
            + padde(e, "nom_responsable", 50, true, pointille(50));
    });
    colonne(48, [&] { return quatre(e, "text4"); });
    colonne(21, [&] { return libelle(e, "électeur", "Electeur    ", ".......     "); });
    colonne(16, [&] {
        QString s = padde(e, "num_rue", 10, true, blancs(10));
        const auto adresse = e.texte("adresse");
        s += adresse ? u("rue : ") + cadre(*adresse, 50, true) : pointille(56);
        s += padde(e, "rue", 50, true, pointille(50));
        s += padde(e, "code_postal", 7, true, blancs(7));
        return s;
    });
    colonne(22, [&] { return padde(e, "ville", 30, true, pointille(30)); });
    colonne(17, [&] { return padde(e, "téléphone", 12, true, pointille(12)); });
    colonne(18, [&] {
        return padde(e, "contact_urgence", 50, true, pointille(50))
            + padde(e, "téléphone_urgence", 20, true, pointille(20));
    });
    colonne(23, [&] { return padde(e, "médecin", 30, true, pointille(30)); });
    colonne(24, [&] { return libelle(e, "retard_scol", "a un retard scolaire    ", ".................       "); });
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
    DocumentTexte doc(DossierDonnees + QStringLiteral("~Liste.txt"));
    if (!(rs.isEOF() && rs.isBOF())) {
        const LectureChamp champ = LectureRecordset(rs);
        rs.MoveFirst();
        for (size_t k = 0; !rs.isEOF(); ++k, rs.MoveNext())
            if (!coches || (k < coches->size() && (*coches)[k]))
                doc.ligne(LigneImpressionListe(choix, champ));
    }
    doc.termine();
}
