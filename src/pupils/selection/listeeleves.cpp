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
#include "ui/twips.h"
#include <QFont>
#include <QFontMetricsF>
#include <QHeaderView>
#include <algorithm>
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

// Null and the empty text are empty; a text of blanks is not.
QString texte(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

QString m(qsizetype n)
{
    return QString(n, QLatin1Char('m'));
}

bool vrai(const QVariant& v)
{
    return !v.isNull() && v.toInt() != 0;
}

// The cell of one column and its width sample (null when not measured). lire(false) reads the
// column's field, lire(true) its second one.
template <class Lecture>
std::pair<QString, QString> cellule(const Colonne& c, const Lecture& lire)
{
    const QVariant v = lire(false);
    // Dates, numbers and yes/no fields are not shown as their text.
    const bool commeTexte = c.genre != Genre::Date && c.genre != Genre::Nombre && c.genre != Genre::Mot;
    const QString t = commeTexte ? texte(v) : QString();
    switch (c.genre) {
    case Genre::Valeur:
        return {t, t.isEmpty() ? QString() : m(t.size())};
    case Genre::ValeurCourte:
        return {t, t.isEmpty() ? QString() : m(vb::Trim(t).size())};
    case Genre::ValeurTexte:
    case Genre::Divers:
        return {t, t.isEmpty() ? QString() : vb::Trim(t)};
    case Genre::Mot:
        return vrai(v) ? std::pair{u8(c.mot), m(c.mMot)} : std::pair{QString(), QString()};
    case Genre::Date: {
        const QDate d = v.toDate();
        if (v.isNull() || !d.isValid() || d <= QDate(1899, 12, 30))
            return {};
        const QString s = vb::shortDate(d);
        return {s, m(s.size())};
    }
    case Genre::Nombre: {
        if (v.isNull())
            return {};
        const QString s = vb::Str(v.toLongLong());
        return {s, m(vb::Trim(s).size())};
    }
    case Genre::LieuDit:
        return {t, QStringLiteral("mmmmmmm") + vb::Trim(t)};
    case Genre::Responsable:
    case Genre::Adresse:
    case Genre::Urgence:
    case Genre::Ville: {
        const QString t2 = texte(lire(true));
        QString cell;
        QString echantillon(QLatin1String("")); // measured even when both parts are empty
        if (!t.isEmpty())
            cell = t + QLatin1Char(' ');
        if (!t2.isEmpty())
            cell += t2;
        if (c.genre == Genre::Responsable) {
            if (!t.isEmpty())
                echantillon += m(t.size() + 1);
            if (!t2.isEmpty())
                echantillon += m(t2.size());
        } else if (c.genre == Genre::Ville) {
            // The postal code never counts; without a town nothing is measured.
            echantillon = t2.isEmpty() ? QString() : m(t2.size());
        } else {
            if (!t.isEmpty())
                echantillon += vb::Trim(t) + QLatin1Char(' ');
            if (!t2.isEmpty())
                echantillon += vb::Trim(t2);
        }
        return {cell, echantillon};
    }
    }
    return {};
}

} // namespace

LigneListe ConstruitLigneListe(const ChoixChamps& choix, const TitresDivers& divers, const LectureChamp& champ)
{
    LigneListe l;
    for (const Colonne& c : Colonnes) {
        if (!choisi(choix, c.index))
            continue;
        auto [cell, echantillon] = cellule(c, [&](bool second) { return champ(u8(second ? c.champ2 : c.champ)); });
        l.ligne += cell + QLatin1Char('\t');
        l.titres << titreDe(c, divers);
        l.echantillons << echantillon;
    }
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
    // The font is found once for the whole build, not once per sample.
    const auto metriques = std::make_shared<const QFontMetricsF>(PoliceListe());
    return [metriques](const QString& echantillon) { return ui::textWidth(echantillon, *metriques); };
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
    };
    std::vector<Choisie> choisies;
    for (const Colonne& c : Colonnes) {
        if (choisi(choix, c.index))
            choisies.push_back({&c, rs.fieldIndex(u8(c.champ)), c.champ2 ? rs.fieldIndex(u8(c.champ2)) : -1});
    }
    // Most samples are runs of "m" that many pupils share: each length is measured once a
    // build. The other samples are texts, mostly each its own, measured as they come.
    std::vector<int> series;
    const auto largeurDe = [&](const QString& echantillon) {
        if (std::all_of(echantillon.cbegin(), echantillon.cend(), [](QChar ch) { return ch == u'm'; })) {
            const size_t n = size_t(echantillon.size());
            if (n >= series.size())
                series.resize(n + 1, -1);
            if (series[n] < 0)
                series[n] = mesure(echantillon);
            return series[n];
        }
        return mesure(echantillon);
    };
    qsizetype longueur = 0;
    rs.MoveFirst();
    while (!rs.isEOF()) {
        QString ligne;
        ligne.reserve(longueur);
        for (size_t k = 0; k < choisies.size(); ++k) {
            const Choisie& ch = choisies[k];
            const auto lire = [&rs, &ch](bool second) {
                const int index = second ? ch.champ2 : ch.champ;
                // A field the source lacks raises the recordset's own error.
                return index >= 0 ? rs.value(index) : rs.value(u8(second ? ch.colonne->champ2 : ch.colonne->champ));
            };
            const auto [cell, echantillon] = cellule(*ch.colonne, lire);
            ligne += cell;
            ligne += QLatin1Char('\t');
            if (echantillon.isNull())
                continue;
            int& largeur = liste.largeurs[k];
            largeur = std::max(largeur, largeurDe(echantillon));
        }
        longueur = ligne.size();
        liste.lignes << ligne;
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
