#include "pupils/selection/listeeleves.h"
#include "db/recordset.h"
#include "kernel/globals.h"
#include "platform/files.h"
#include "platform/recordfile.h"
#include "platform/textfile.h"
#include "platform/vb.h"
#include "settings/colonneseleves.h"
#include "settings/fichelibelle.h"
#include "settings/fieldchoice.h"
#include "settings/parascol.h"
#include "ui/textwidths.h"
#include "ui/twips.h"
#include <QFont>
#include <QHeaderView>
#include <algorithm>
#include <cstring>
#include <memory>

namespace {

using colonneseleves::Colonne;
using colonneseleves::Genre;
const std::span<const Colonne> Colonnes = colonneseleves::Table();

QString u8(const char* s)
{
    return QString::fromUtf8(s);
}

bool choisi(const ChoixChamps& choix, int index)
{
    return choix[size_t(index)] == 1;
}

QString titreDe(const Colonne& c, const TitresDivers& divers)
{
    return c.genre == Genre::Divers ? divers[size_t(c.mot[0] - '0')] : u8(c.titre);
}

// Null and the empty text are empty; a text of blanks is not. A text field is shared, not
// converted.
QString texte(const QVariant& v)
{
    if (v.metaType().id() == QMetaType::QString)
        return *static_cast<const QString*>(v.constData());
    return v.isNull() ? QString() : v.toString();
}

bool vrai(const QVariant& v)
{
    return !v.isNull() && v.toInt() != 0;
}

// A column's width sample: a run of "m" (most of them, shared by many pupils, so measured by
// length), a text, or nothing.
struct Echantillon {
    qsizetype m = -1; // the length of the run of "m"
    QString texte;    // otherwise the text; null when the cell is not measured

    static Echantillon serie(qsizetype n) { return {n, QString()}; }
    static Echantillon de(QString t) { return {-1, std::move(t)}; }
    bool mesure() const { return m >= 0 || !texte.isNull(); }
    QString enTexte() const { return m >= 0 ? QString(m, QLatin1Char('m')) : texte; }
};

// The length of a text without its leading and trailing blanks (vb::Trim's).
qsizetype longueurSansBlancs(QStringView t)
{
    qsizetype debut = 0;
    qsizetype fin = t.size();
    while (fin > 0 && t[fin - 1] == u' ')
        --fin;
    while (debut < fin && t[debut] == u' ')
        ++debut;
    return fin - debut;
}

// A line being made: its letters copied straight into room kept from line to line, without
// the checks of QString::append on every cell.
class Ligne {
public:
    Ligne& operator+=(QStringView t)
    {
        const size_t n = size_t(t.size());
        if (n == 0)
            return *this;
        if (taille_ + n > lettres_.size())
            lettres_.resize(2 * (taille_ + n));
        char16_t* vers = lettres_.data() + taille_;
        const char16_t* de = t.utf16();
        if (n < 4) {
            for (size_t i = 0; i < n; ++i)
                vers[i] = de[i];
        } else {
            // Four letters at a time, the last four overlapping.
            for (size_t i = 0; i + 4 <= n; i += 4)
                std::memcpy(vers + i, de + i, 8);
            std::memcpy(vers + n - 4, de + n - 4, 8);
        }
        taille_ += n;
        return *this;
    }
    Ligne& operator+=(QChar c)
    {
        if (taille_ == lettres_.size())
            lettres_.resize(2 * taille_ + 64);
        lettres_[taille_++] = c.unicode();
        return *this;
    }
    QString texte() const { return QString(reinterpret_cast<const QChar*>(lettres_.data()), qsizetype(taille_)); }
    void vide() { taille_ = 0; }

private:
    std::vector<char16_t> lettres_;
    size_t taille_ = 0;
};

// Writes the cell of one column at the end of `ligne` and gives its width sample. lire(false)
// reads the column's field, lire(true) its second one; `mot` is the column's word (c.mot).
template <class Lecture>
Echantillon cellule(const Colonne& c, const Lecture& lire, QStringView mot, Ligne& ligne)
{
    const QVariant v = lire(false);
    // Dates, numbers and yes/no fields are not shown as their text.
    const bool commeTexte = c.genre != Genre::Date && c.genre != Genre::Nombre && c.genre != Genre::Mot;
    const QString t = commeTexte ? texte(v) : QString();
    switch (c.genre) {
    case Genre::Valeur:
        ligne += t;
        return t.isEmpty() ? Echantillon() : Echantillon::serie(t.size());
    case Genre::ValeurCourte:
        ligne += t;
        return t.isEmpty() ? Echantillon() : Echantillon::serie(longueurSansBlancs(t));
    case Genre::ValeurTexte:
    case Genre::Divers:
        ligne += t;
        return t.isEmpty() ? Echantillon() : Echantillon::de(vb::Trim(t));
    case Genre::Mot:
        if (!vrai(v))
            return {};
        ligne += mot;
        return Echantillon::serie(c.mMot);
    case Genre::Date: {
        const QDate d = v.toDate();
        if (v.isNull() || !d.isValid() || d <= QDate(1899, 12, 30))
            return {};
        char16_t jour[10];
        if (vb::shortDateInto(d, jour)) {
            ligne += QStringView(jour, 10);
            return Echantillon::serie(10);
        }
        const QString s = vb::shortDate(d);
        ligne += s;
        return Echantillon::serie(s.size());
    }
    case Genre::Nombre: {
        if (v.isNull())
            return {};
        const QString s = vb::Str(v.toLongLong());
        ligne += s;
        return Echantillon::serie(longueurSansBlancs(s));
    }
    case Genre::LieuDit:
        ligne += t;
        return Echantillon::de(QStringLiteral("mmmmmmm") + vb::Trim(t));
    case Genre::Responsable:
    case Genre::Adresse:
    case Genre::Urgence:
    case Genre::Ville: {
        const QString t2 = texte(lire(true));
        if (!t.isEmpty()) {
            ligne += t;
            ligne += QLatin1Char(' ');
        }
        ligne += t2;
        if (c.genre == Genre::Responsable) // measured even when both parts are empty
            return Echantillon::serie((t.isEmpty() ? 0 : t.size() + 1) + t2.size());
        if (c.genre == Genre::Ville) // the postal code never counts; without a town nothing is measured
            return t2.isEmpty() ? Echantillon() : Echantillon::serie(t2.size());
        QString echantillon(QLatin1String(""));
        if (!t.isEmpty())
            echantillon += vb::Trim(t) + QLatin1Char(' ');
        if (!t2.isEmpty())
            echantillon += vb::Trim(t2);
        return Echantillon::de(echantillon);
    }
    }
    return {};
}

} // namespace

LigneListe ConstruitLigneListe(const ChoixChamps& choix, const TitresDivers& divers, const LectureChamp& champ)
{
    LigneListe l;
    Ligne ligne;
    for (const Colonne& c : Colonnes) {
        if (!choisi(choix, c.index))
            continue;
        const QString mot = c.genre == Genre::Mot ? u8(c.mot) : QString();
        const Echantillon e
            = cellule(c, [&](bool second) { return champ(u8(second ? c.champ2 : c.champ)); }, mot, ligne);
        ligne += QLatin1Char('\t');
        l.titres << titreDe(c, divers);
        l.echantillons << e.enTexte();
    }
    l.ligne = ligne.texte();
    return l;
}

QStringList TitresListe(const ChoixChamps& choix, const TitresDivers& divers)
{
    QStringList t;
    for (const Colonne& c : Colonnes) {
        if (choisi(choix, c.index))
            t << titreDe(c, divers);
    }
    return t;
}

namespace {

QFont PoliceListe()
{
    QFont police(QStringLiteral("Times New Roman"));
    police.setPointSizeF(9);
    police.setBold(true);
    return police;
}

} // namespace

int MesureListe(const QString& echantillon)
{
    return ui::textWidth(echantillon, PoliceListe());
}

MesureTexte MesureurListe()
{
    // The font is found once for the whole build, and the letters met are laid out once.
    const auto largeurs = std::make_shared<ui::TextWidths>(PoliceListe());
    return [largeurs](const QString& echantillon) { return largeurs->width(echantillon); };
}

void ConstruitListe(db::Recordset& rs, const ChoixChamps& choix, const TitresDivers& divers,
                    const MesureTexte& mesure, ListeEleves& liste)
{
    liste.titres = TitresListe(choix, divers);
    liste.lignes.clear();
    liste.largeurs.resize(size_t(liste.titres.size()), 0);
    if (rs.isEOF() && rs.isBOF())
        return; // an empty selection: its headings only
    // The lines of ConstruitLigneListe, with each column's fields found once for the walk.
    struct Choisie {
        const Colonne* colonne;
        int champ;
        int champ2;
        QString mot;
    };
    std::vector<Choisie> choisies;
    for (const Colonne& c : Colonnes) {
        if (choisi(choix, c.index))
            choisies.push_back({&c, rs.fieldIndex(u8(c.champ)), c.champ2 ? rs.fieldIndex(u8(c.champ2)) : -1,
                                c.genre == Genre::Mot ? u8(c.mot) : QString()});
    }
    // The runs of "m" are measured once per length; the texts as they come.
    std::vector<int> series;
    const auto largeurDe = [&](const Echantillon& e) {
        if (e.m < 0)
            return mesure(e.texte);
        const size_t n = size_t(e.m);
        if (n >= series.size())
            series.resize(n + 1, -1);
        if (series[n] < 0)
            series[n] = mesure(e.enTexte());
        return series[n];
    };
    liste.lignes.reserve(rs.RecordCount());
    // Each line is made in one buffer kept from pupil to pupil, then copied out at its length.
    Ligne ligne;
    rs.MoveFirst();
    while (!rs.isEOF()) {
        ligne.vide();
        for (size_t k = 0; k < choisies.size(); ++k) {
            const Choisie& ch = choisies[k];
            const auto lire = [&rs, &ch](bool second) {
                const int index = second ? ch.champ2 : ch.champ;
                // A field the source lacks raises the recordset's own error.
                return index >= 0 ? rs.value(index) : rs.value(u8(second ? ch.colonne->champ2 : ch.colonne->champ));
            };
            const Echantillon e = cellule(*ch.colonne, lire, ch.mot, ligne);
            ligne += QLatin1Char('\t');
            if (!e.mesure())
                continue;
            int& largeur = liste.largeurs[k];
            largeur = std::max(largeur, largeurDe(e));
        }
        liste.lignes << ligne.texte();
        rs.MoveNext();
    }
}

void ModeleListe::remplit(const QStringList& titres, const QStringList& lignes)
{
    beginResetModel();
    titres_ = titres;
    lignes_ = lignes;
    endResetModel();
}

int ModeleListe::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 1 + int(lignes_.size());
}

int ModeleListe::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(titres_.size());
}

QString ModeleListe::texte(int rang, int colonne) const
{
    if (colonne < 0 || colonne >= titres_.size() || rang < 0 || rang > lignes_.size())
        return {};
    if (rang == 0)
        return titres_[colonne];
    const QStringView ligne = lignes_[rang - 1];
    qsizetype debut = 0;
    for (int c = 0; c < colonne; ++c) {
        const qsizetype tab = ligne.indexOf(QLatin1Char('\t'), debut);
        if (tab < 0)
            return {};
        debut = tab + 1;
    }
    const qsizetype fin = ligne.indexOf(QLatin1Char('\t'), debut);
    return fin < 0 ? QString() : ligne.mid(debut, fin - debut).toString();
}

QVariant ModeleListe::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    return texte(index.row(), index.column());
}

QVariant ModeleListe::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return texte(0, section);
    return {};
}

GrilleEleves::GrilleEleves(QWidget* parent) : QTableView(parent)
{
    setModel(&modele_);
    verticalHeader()->hide();
    // Every row has the same height: a long list is laid out without measuring its rows.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setRowHidden(0, true);
}

void GrilleEleves::remplit(const QStringList& titres, const QStringList& lignes)
{
    modele_.remplit(titres, lignes);
    setRowHidden(0, true);
}

int GrilleEleves::currentRow() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() : -1;
}

void GrilleEleves::setCurrentCell(int rang, int colonne)
{
    setCurrentIndex(modele_.index(rang, colonne));
}

std::vector<int> LargeursDeDepart(const QTableView& grille, int colonnes)
{
    std::vector<int> l(size_t(colonnes), ui::pixelsToTwips(grille.horizontalHeader()->defaultSectionSize()));
    const int avant = grille.model() ? grille.model()->columnCount() : 0;
    for (int c = 0; c < std::min(colonnes, 2); ++c) {
        if (c < avant)
            l[size_t(c)] = ui::pixelsToTwips(grille.columnWidth(c));
    }
    return l;
}

void RemplitGrille(GrilleEleves& grille, const ListeEleves& liste)
{
    grille.remplit(liste.titres, liste.lignes);
    for (int c = 0; c < liste.titres.size(); ++c) {
        if (size_t(c) < liste.largeurs.size())
            grille.setColumnWidth(c, ui::twipsToPixels(liste.largeurs[size_t(c)]));
    }
}

QString FichierListe()
{
    return DossierDonnees + QStringLiteral("~liste.txt");
}

void EcritFichierListe(const QStringList& lignes, const QString& titre)
{
    plat::writeLines(FichierListe(), QStringList{titre, QString()} + lignes);
}
