#include "exchange/external/lignesexport.h"
#include "db/fieldtext.h"
#include "db/recordset.h"
#include "kernel/globals.h"
#include "platform/bytes.h"
#include "platform/error.h"
#include "platform/vb.h"
#include <QDate>
#include <algorithm>
#include <QVariant>

namespace {

struct Regle {
    int index;
    GenreExport genre;
    const char* titre; // nullptr: a free field
};

using G = GenreExport;
// Each column's value rule and header label; the order and the fields are the list's.
const Regle Regles[] = {
    {champ::Ordre, G::Texte, "N° d'Ordre"},
    {champ::Nom, G::Texte, "Nom"},
    {champ::Prenom, G::Texte, "prénom"},
    {champ::Sexe, G::Texte, "sexe"},
    {champ::Terminaison, G::Texte, "term."},
    {champ::MailEleve, G::Texte, "mail élève"},
    {champ::Naissance, G::Naissance, "naissance"},
    {champ::Lieu, G::Texte, "lieu"},
    {champ::Departement, G::Nombre, "département"},
    {champ::Nationalite, G::Texte, "nationalité"},
    {champ::Niveau, G::Texte, "niveau"},
    {champ::Enseignant, G::Texte, "Enseignant"},
    {champ::Cours, G::Texte, "classe"},
    {champ::AgeNiveau, G::Texte, "Age/Niv"},
    {champ::Cantine, G::OuiNon, "Cantine"},
    {champ::GarderieMatin, G::OuiNon, "garderiem"},
    {champ::GarderieSoir, G::OuiNon, "garderies"},
    {champ::Etude, G::OuiNon, "Etude"},
    {champ::Ramassage, G::OuiNon, "Ramassage"},
    {champ::Assurance, G::Texte, "Assurance"},
    {champ::Contrat, G::Texte, "contrat"},
    {champ::Responsable, G::Responsable, "Responsable"},
    {champ::TermResponsable, G::Texte, "term.R."},
    {champ::MailResponsable, G::Texte, "mail resp."},
    {champ::Electeur, G::OuiNon, "Electeur"},
    {champ::Adresse, G::Rue, "Adresse"},
    {champ::LieuDit, G::LieuDit, "Lieu dit"},
    {champ::Ville, G::Ville, "Ville"},
    {champ::Telephone, G::Texte, "Téléphone"},
    {champ::Urgence, G::Urgence, "Urgence"},
    {champ::Medecin, G::Texte, "Médecin"},
    {champ::Retard, G::OuiNon, "Retard"},
    {champ::NomPere, G::Texte, "Nom Père"},
    {champ::NomMere, G::Texte, "Nom Mère"},
    {champ::ProfPere, G::Texte, "profession père"},
    {champ::CodePere, G::Texte, "Code du père"},
    {champ::TravailPere, G::Texte, "Tél. Travail père"},
    {champ::ProfMere, G::Texte, "profession mère"},
    {champ::CodeMere, G::Texte, "Code de la mère"},
    {champ::TravailMere, G::Texte, "Travail mère"},
    {champ::Nourrice, G::Texte, "Nourrice"},
    {champ::Accompagnateur, G::Texte, "Accompagnateur"},
    {champ::Divers1, G::Texte, nullptr},
    {champ::Divers2, G::Texte, nullptr},
    {champ::Divers3, G::Texte, nullptr},
    {champ::Divers4, G::Texte, nullptr},
};

std::vector<ColonneExport> colonnes(bool courriels)
{
    std::vector<ColonneExport> c;
    for (const ChampsColonne& o : OrdreColonnes()) {
        if (!courriels && (o.index == champ::MailEleve || o.index == champ::MailResponsable))
            continue;
        for (const Regle& r : Regles) {
            if (r.index == o.index)
                c.push_back({r.index, r.genre, r.titre ? QString::fromUtf8(r.titre) : QString(), o.champ,
                             o.champ2, o.divers});
        }
    }
    return c;
}

bool choisi(const ChoixChamps& choix, int index)
{
    return choix[size_t(index)] == 1;
}

} // namespace

void ChargeChampsExport(TableChamps& tableExport, const JeuDrapeaux& jeu)
{
    tableExport = ChargeTableChamps("export.ini", TableChamps{}, jeu);
    for (int i = 1; i <= jeu.dernier; ++i)
        ChampsChoisis[size_t(i)] = tableExport[i];
}

const std::vector<ColonneExport>& ColonnesExport(bool courriels)
{
    static const std::vector<ColonneExport> toutes = colonnes(true);
    static const std::vector<ColonneExport> sansCourriel = colonnes(false);
    return courriels ? toutes : sansCourriel;
}

bool ChoisitUneColonne(const std::vector<ColonneExport>& colonnes, const ChoixChamps& choix)
{
    return std::any_of(colonnes.begin(), colonnes.end(), [&choix](const ColonneExport& c) { return choisi(choix, c.index); });
}

ConstructeurLigne::ConstructeurLigne(const db::Recordset& rs, const std::vector<ColonneExport>& colonnes,
                                     const ChoixChamps& choix, bool rogne)
    : rs_(rs), rogne_(rogne)
{
    for (const ColonneExport& c : colonnes) {
        if (choisi(choix, c.index))
            choisies_.push_back(
                {&c, rs.fieldIndex(c.champ), c.champ2.isEmpty() ? -1 : rs.fieldIndex(c.champ2)});
    }
}

namespace {

// Where a line is built: a text, or the file's own Windows-1252 bytes (ten thousand pupils'
// lines are written without making each a text first).
void mets(QString& sortie, QStringView s)
{
    sortie += s;
}

void mets(QString& sortie, QLatin1StringView s)
{
    sortie += s;
}

void mets(QString& sortie, QByteArrayView utf8)
{
    sortie += plat::fromUtf8(utf8);
}

// The file's bytes written in place: room made ahead, the bytes' true count set when the line
// is done.
class Octets {
public:
    explicit Octets(QByteArray& octets) : octets_(octets), n_(octets.size()) {}
    Octets(const Octets&) = delete;
    ~Octets() { octets_.resize(n_); }
    qsizetype size() const { return n_; }
    // One byte a letter at most.
    void ajoute(QStringView s)
    {
        char* const o = place(s.size());
        n_ = bytes::write<bytes::ansi>(o, o + s.size(), s) - octets_.constData();
    }
    void ajoute(QLatin1StringView s)
    {
        std::copy_n(s.data(), s.size(), place(s.size()));
        n_ += s.size();
    }
    // One byte a letter, and a letter has one UTF-8 byte at least.
    void ajoute(QByteArrayView utf8)
    {
        char* const o = place(utf8.size());
        qsizetype lettres = utf8.size();
        n_ = bytes::write<bytes::ansi>(o, o + utf8.size(), utf8, lettres) - octets_.constData();
    }

private:
    char* place(qsizetype n)
    {
        if (n_ + n > octets_.size())
            octets_.resize(std::max(n_ + n, 2 * octets_.size()));
        return octets_.data() + n_;
    }
    QByteArray& octets_;
    qsizetype n_;
};

void mets(Octets& sortie, QStringView s)
{
    sortie.ajoute(s);
}

void mets(Octets& sortie, QLatin1StringView s)
{
    sortie.ajoute(s);
}

void mets(Octets& sortie, QByteArrayView utf8)
{
    sortie.ajoute(utf8);
}

} // namespace

void ConstructeurLigne::LigneExport(QString& ligne) const
{
    // The line keeps its room from one pupil to the next when the caller keeps it.
    ligne.resize(0);
    ecrit(ligne);
}

void ConstructeurLigne::LigneExport(QByteArray& octets) const
{
    Octets sortie(octets);
    ecrit(sortie);
    sortie.ajoute(QLatin1StringView("\r\n"));
}

template <class Sortie>
void ConstructeurLigne::ecrit(Sortie& ligne) const
{
    // Each cell appended in place after what the line already holds.
    const qsizetype debut = ligne.size();
    const auto lis = [this](int i, const QString& nom) {
        return i < 0 ? rs_.value(nom) : rs_.value(i); // by name: the recordset's own 3265
    };
    // A text's UTF-8 bytes as the database holds them when it gives them (each used before
    // the next field is read), else its value. Two, as a column reads two fields.
    db::FieldText lus[2];
    const auto lisTexte = [this, &lus](int i, const QString& nom, bool second = false) -> const db::FieldText& {
        lus[second].read(rs_, i, nom);
        return lus[second];
    };
    // Present: neither Null nor the empty text (a text of blanks is present).
    const auto present = [](const db::FieldText& x) { return x.present(); };
    // The text, trimmed unless the values go as stored.
    const auto net = [this, &ligne](const db::FieldText& x) {
        if (x.isUtf8()) {
            const QByteArrayView utf8 = x.bytes().bytes();
            mets(ligne, rogne_ ? bytes::trimBlanks(utf8) : utf8);
        } else {
            const QStringView t = x.letters();
            mets(ligne, rogne_ ? vb::TrimView(t) : t);
        }
    };
    const QLatin1StringView blanc(" ");
    for (const Choisie& ch : choisies_) {
        const ColonneExport& c = *ch.colonne;
        if (ligne.size() > debut) // no separator while the line is still empty
            mets(ligne, QLatin1StringView(";"));
        switch (c.genre) {
        case G::Texte:
            if (const db::FieldText& x = lisTexte(ch.champ, c.champ); present(x))
                net(x);
            else
                mets(ligne, blanc);
            break;
        case G::Naissance: {
            const QVariant v = lis(ch.champ, c.champ);
            const QDate d = v.toDate();
            char16_t jour[10];
            if (!v.isNull() && d.isValid() && d > QDate(1899, 12, 30))
                mets(ligne, vb::shortDateInto(d, jour) ? QStringView(jour, 10) : QStringView(vb::shortDate(d)));
            else
                mets(ligne, blanc);
            break;
        }
        case G::Nombre: {
            const QVariant v = lis(ch.champ, c.champ);
            if (v.isNull() || (v.typeId() == QMetaType::QString && static_cast<const QString*>(v.constData())->isEmpty()))
                mets(ligne, blanc);
            else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
                mets(ligne, vb::Str(v.toDouble()));
            else {
                char chiffres[20];
                mets(ligne, QLatin1StringView(chiffres, vb::StrInto(v.toLongLong(), chiffres)));
            }
            break;
        }
        case G::OuiNon: {
            const QVariant v = lis(ch.champ, c.champ);
            mets(ligne, !v.isNull() && v.toInt() != 0 ? QLatin1StringView("oui") : QLatin1StringView("non"));
            break;
        }
        case G::LieuDit:
            if (const db::FieldText& x = lisTexte(ch.champ, c.champ); present(x))
                net(x);
            break;
        case G::Responsable:
        case G::Rue:
        case G::Ville:
        case G::Urgence: {
            // Each part written before the next field is read.
            const db::FieldText& x = lisTexte(ch.champ, c.champ);
            const bool p1 = present(x);
            if (c.genre == G::Rue) {
                if (p1) {
                    net(x);
                    mets(ligne, blanc);
                }
                if (const db::FieldText& x2 = lisTexte(ch.champ2, c.champ2, true); present(x2)) {
                    mets(ligne, QLatin1StringView("rue : "));
                    net(x2);
                }
            } else {
                // The first part is followed by a blank; a missing one stands as one blank
                // (guardian, emergency) or nothing (town).
                if (p1) {
                    net(x);
                    mets(ligne, blanc);
                } else if (c.genre != G::Ville) {
                    mets(ligne, blanc);
                }
                if (const db::FieldText& x2 = lisTexte(ch.champ2, c.champ2, true); present(x2))
                    net(x2);
                else if (c.genre != G::Urgence)
                    mets(ligne, blanc);
            }
            break;
        }
        }
    }
}

QString EnteteExport(const std::vector<ColonneExport>& colonnes, const ChoixChamps& choix,
                     const TitresDivers& divers)
{
    QString ligne;
    for (const ColonneExport& c : colonnes) {
        if (!choisi(choix, c.index))
            continue;
        if (!ligne.isEmpty())
            ligne += QLatin1Char(';');
        ligne += c.divers >= 0 ? divers[size_t(c.divers)] : c.titre;
    }
    return ligne;
}
