#include "pupils/selection/listeeleves.h"
#include "db/fieldtext.h"
#include "db/recordset.h"
#include "kernel/document.h"
#include "kernel/globals.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/recordfile.h"
#include "platform/rundocuments.h"
#include "platform/textfile.h"
#include "platform/vb.h"
#include "settings/colonneseleves.h"
#include "settings/fichelibelle.h"
#include "settings/fieldchoice.h"
#include "settings/listesfichiers.h"
#include "settings/parascol.h"
#include "ui/textwidths.h"
#include "ui/twips.h"
#include <QEvent>
#include <QFont>
#include <QHeaderView>
#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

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

bool vrai(const QVariant& v)
{
    return !v.isNull() && v.toInt() != 0;
}

// A column's width sample: a run of "m" (most of them, shared by many pupils, so measured by
// length), a text, or nothing. The text is seen only while its cell is made.
struct Echantillon {
    qsizetype m = -1;   // the length of the run of "m"
    QStringView texte;  // otherwise the text
    bool mesure = false; // whether the cell is measured at all

    static Echantillon serie(qsizetype n) { return {n, {}, true}; }
    static Echantillon de(QStringView t) { return {-1, t, true}; }
    QString enTexte() const
    {
        if (!mesure)
            return QString();
        return m >= 0 ? QString(m, QLatin1Char('m')) : texte.isNull() ? QString(QLatin1String("")) : texte.toString();
    }
};

// The length of a text without its leading and trailing blanks (vb::Trim's).
qsizetype longueurSansBlancs(QStringView t)
{
    return vb::TrimView(t).size();
}

// A line being made at the end of a list: its letters copied straight into the list's text,
// without the checks of QString::append on every cell.
class Ligne {
public:
    explicit Ligne(LignesListe& lignes) : lignes_(lignes) {}
    Ligne& operator+=(QStringView t)
    {
        const size_t n = size_t(t.size());
        if (n == 0)
            return *this;
        char16_t* vers = lignes_.place(qsizetype(n));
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
        lignes_.ecrites(qsizetype(n));
        return *this;
    }
    Ligne& operator+=(QChar c)
    {
        *lignes_.place(1) = c.unicode();
        lignes_.ecrites(1);
        return *this;
    }

private:
    LignesListe& lignes_;
};

// Writes the cell of one column at the end of `ligne` and hands its width sample to
// echantillon() while the cell's values are still at hand. lire(false) reads the column's
// field, lire(true) its second one; `mot` is the column's word (c.mot).
template <class Lecture, class LectureTexte, class Rendu>
void cellule(const Colonne& c, const Lecture& lire, const LectureTexte& lireTexte, QStringView mot, Ligne& ligne,
             const Rendu& echantillon)
{
    // Dates, numbers and yes/no fields are not shown as their text.
    const bool commeTexte = c.genre != Genre::Date && c.genre != Genre::Nombre && c.genre != Genre::Mot;
    const QVariant v = commeTexte ? QVariant() : lire(false);
    const QStringView t = commeTexte ? lireTexte(false) : QStringView();
    switch (c.genre) {
    case Genre::Valeur:
        ligne += t;
        return echantillon(t.isEmpty() ? Echantillon() : Echantillon::serie(t.size()));
    case Genre::ValeurCourte:
        ligne += t;
        return echantillon(t.isEmpty() ? Echantillon() : Echantillon::serie(longueurSansBlancs(t)));
    case Genre::ValeurTexte:
    case Genre::Divers:
        ligne += t;
        return echantillon(t.isEmpty() ? Echantillon() : Echantillon::de(vb::TrimView(t)));
    case Genre::Mot:
        if (!vrai(v))
            return echantillon(Echantillon());
        ligne += mot;
        return echantillon(Echantillon::serie(c.mMot));
    case Genre::Date: {
        static const QDate zero(1899, 12, 30);
        const QDate d = v.toDate();
        if (v.isNull() || !d.isValid() || d <= zero)
            return echantillon(Echantillon());
        char16_t jour[10];
        if (vb::shortDateInto(d, jour)) {
            ligne += QStringView(jour, 10);
            return echantillon(Echantillon::serie(10));
        }
        const QString s = vb::shortDate(d);
        ligne += s;
        return echantillon(Echantillon::serie(s.size()));
    }
    case Genre::Nombre: {
        if (v.isNull())
            return echantillon(Echantillon());
        const QString s = vb::Str(v.toLongLong());
        ligne += s;
        return echantillon(Echantillon::serie(longueurSansBlancs(s)));
    }
    case Genre::LieuDit: {
        ligne += t;
        QString e = QStringLiteral("mmmmmmm");
        e += vb::TrimView(t);
        return echantillon(Echantillon::de(e));
    }
    case Genre::Responsable:
    case Genre::Adresse:
    case Genre::Urgence:
    case Genre::Ville: {
        const QStringView t2 = lireTexte(true);
        if (!t.isEmpty()) {
            ligne += t;
            ligne += QLatin1Char(' ');
        }
        ligne += t2;
        if (c.genre == Genre::Responsable) // measured even when both parts are empty
            return echantillon(Echantillon::serie((t.isEmpty() ? 0 : t.size() + 1) + t2.size()));
        if (c.genre == Genre::Ville) // the postal code never counts; without a town nothing is measured
            return echantillon(t2.isEmpty() ? Echantillon() : Echantillon::serie(t2.size()));
        QString e(QLatin1String(""));
        if (!t.isEmpty()) {
            e += vb::TrimView(t);
            e += QLatin1Char(' ');
        }
        if (!t2.isEmpty())
            e += vb::TrimView(t2);
        return echantillon(Echantillon::de(e));
    }
    }
    echantillon(Echantillon());
}

} // namespace

LigneListe ConstruitLigneListe(const ChoixChamps& choix, const TitresDivers& divers, const LectureChamp& champ)
{
    LigneListe l;
    LignesListe une;
    Ligne ligne(une);
    for (const Colonne& c : Colonnes) {
        if (!choisi(choix, c.index))
            continue;
        const QString mot = c.genre == Genre::Mot ? u8(c.mot) : QString();
        const auto lire = [&](bool second) { return champ(u8(second ? c.champ2 : c.champ)); };
        db::FieldText lus[2];
        const auto lireTexte = [&](bool second) -> QStringView {
            lus[second].assign(lire(second));
            return lus[second].letters();
        };
        cellule(c, lire, lireTexte, mot, ligne, [&l](const Echantillon& e) { l.echantillons << e.enTexte(); });
        ligne += QLatin1Char('\t');
        l.titres << titreDe(c, divers);
    }
    l.ligne = une.enCours().toString();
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

int MesureListe(QStringView echantillon)
{
    return ui::textWidth(echantillon.toString(), PoliceListe());
}

MesureTexte MesureurListe()
{
    // The font is found once for the whole build, and the letters met are laid out once, kept
    // for the builds that follow.
    const std::shared_ptr<ui::TextWidths> largeurs = ui::TextWidths::kept(PoliceListe());
    return [largeurs](QStringView echantillon) { return largeurs->width(echantillon); };
}

void ConstruitListe(db::Recordset& rs, const ChoixChamps& choix, const TitresDivers& divers,
                    const MesureTexte& mesure, ListeEleves& liste,
                    const std::function<void(const LignesListe&)>& apresLigne)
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
    // A text field's text: its UTF-8 bytes widened into room kept from cell to cell while they
    // are ASCII, otherwise the text the recordset makes. Two rooms, as a cell reads two fields.
    QString rooms[2];
    db::FieldText lus[2];
    QString convertis[2];
    const auto lireTexte = [&](int index, const char* nom, bool second) -> QStringView {
        // A field the source lacks raises the recordset's own error.
        db::FieldText& lu = lus[second];
        lu.read(rs, index, nom);
        if (lu.isUtf8()) {
            const QByteArrayView octets = lu.bytes().bytes();
            QString& room = rooms[second];
            const qsizetype n = octets.size();
            const char* de = octets.data();
            unsigned char tous = 0;
            for (qsizetype i = 0; i < n; ++i)
                tous |= static_cast<unsigned char>(de[i]);
            if (tous < 0x80) {
                if (n == 0)
                    return QStringView(u"", 0);
                if (room.size() < n)
                    room = QString(std::max<qsizetype>(n, 64), Qt::Uninitialized);
                char16_t* vers = reinterpret_cast<char16_t*>(room.data());
                for (qsizetype i = 0; i < n; ++i)
                    vers[i] = char16_t(static_cast<unsigned char>(de[i]));
                return QStringView(vers, n);
            }
            convertis[second] = plat::fromUtf8(octets);
            return convertis[second];
        }
        return lu.letters();
    };
    const qsizetype eleves = rs.RecordCount();
    // Each line is made in place at the end of the list's text.
    Ligne ligne(liste.lignes);
    rs.MoveFirst();
    while (!rs.isEOF()) {
        liste.lignes.recommence();
        for (size_t k = 0; k < choisies.size(); ++k) {
            const Choisie& ch = choisies[k];
            const auto lire = [&rs, &ch](bool second) {
                const int index = second ? ch.champ2 : ch.champ;
                // A field the source lacks raises the recordset's own error.
                return index >= 0 ? rs.value(index) : rs.value(u8(second ? ch.colonne->champ2 : ch.colonne->champ));
            };
            const auto lireTexteDe = [&lireTexte, &ch](bool second) {
                return second ? lireTexte(ch.champ2, ch.colonne->champ2, true)
                              : lireTexte(ch.champ, ch.colonne->champ, false);
            };
            int& largeur = liste.largeurs[k];
            cellule(*ch.colonne, lire, lireTexteDe, ch.mot, ligne, [&](const Echantillon& e) {
                if (e.mesure)
                    largeur = std::max(largeur, largeurDe(e));
            });
            ligne += QLatin1Char('\t');
        }
        if (liste.lignes.isEmpty()) // room for lines like the first, and a half more
            liste.lignes.reserve((liste.lignes.enCours().size() + 2) * eleves * 3 / 2);
        liste.lignes.ferme();
        if (apresLigne)
            apresLigne(liste.lignes);
        rs.MoveNext();
    }
}

LignesListe::LignesListe(std::initializer_list<QString> lignes)
{
    for (const QString& l : lignes)
        append(l);
}

LignesListe::LignesListe(const QStringList& lignes)
{
    for (const QString& l : lignes)
        append(l);
}

QStringView LignesListe::operator[](qsizetype i) const
{
    const qsizetype debut = i == 0 ? 0 : fins_[i - 1] + 2;
    return texte().sliced(debut, fins_[i] - debut);
}

void LignesListe::reserve(qsizetype lettres)
{
    if (lettres > texte_.size())
        texte_.resize(lettres);
}

void LignesListe::append(QStringView ligne)
{
    const char16_t* ici = reinterpret_cast<const char16_t*>(texte_.constData());
    if (ligne.utf16() >= ici && ligne.utf16() < ici + texte_.size()) // a line of this list: copied first
        return append(ligne.toString());
    recommence();
    Ligne(*this) += ligne;
    ferme();
}

void LignesListe::ferme()
{
    fins_ << taille_;
    char16_t* fin = place(2);
    fin[0] = u'\r';
    fin[1] = u'\n';
    taille_ += 2;
    fermees_ = taille_;
}

void LignesListe::clear()
{
    texte_.clear();
    fins_.clear();
    taille_ = fermees_ = 0;
}

QStringList LignesListe::toStringList() const
{
    QStringList l;
    for (qsizetype i = 0; i < size(); ++i)
        l << (*this)[i].toString();
    return l;
}

void ModeleListe::remplit(const QStringList& titres, const LignesListe& lignes)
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

int RetrouveLigneEleve(const LignesListe& montrees, int rang, const LignesListe& maintenant)
{
    if (rang < 1 || rang > montrees.size())
        return 0;
    const QStringList vues = montrees.toStringList();
    const QString vue = vues[rang - 1];
    // The pupil named by the line's first cells, as the user read them.
    const QString nom = QString(vue).replace(QLatin1Char('\t'), QLatin1Char(' ')).simplified().left(60);
    const QStringList lignes = maintenant.toStringList();
    const QList<int> n = RetrouveChoisis(
        int(lignes.size()), [&lignes](int k) { return lignes[k - 1].toUtf8(); },
        {{Liste::Eleves, LigneSurListe(vues, rang - 1), [vu = vue.toUtf8()](const QByteArray& l) { return l == vu; }, nom}});
    return n.isEmpty() ? 0 : n.first();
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
    regleHauteurLignes();
}

void GrilleEleves::regleHauteurLignes()
{
    // Rows as the other grids have them, a line of the grid's font high: the style's own
    // height would show a third of the list a screen.
    const int hauteur = std::max(ui::twipsToPixels(240), fontMetrics().height() + 2);
    verticalHeader()->setMinimumSectionSize(hauteur);
    verticalHeader()->setDefaultSectionSize(hauteur);
}

void GrilleEleves::changeEvent(QEvent* e)
{
    QTableView::changeEvent(e);
    if (e->type() == QEvent::FontChange)
        regleHauteurLignes();
}

void GrilleEleves::remplit(const QStringList& titres, const LignesListe& lignes)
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
    return FichierDocument(QStringLiteral("~liste.txt"));
}

void EcritFichierListe(const LignesListe& lignes, const QString& titre)
{
    EcritureListe(titre).termine(lignes);
}

namespace {

// Letters turned into bytes and written at a time: enough to make few writes, few enough to
// be turned into bytes while they are still in the processor's cache.
constexpr qsizetype Morceau = 64 * 1024;

} // namespace

EcritureListe::EcritureListe(const QString& titre)
{
    try {
        fichier_ = std::make_unique<plat::AtomicFile>(plat::runDocumentFile(FichierListe()));
    } catch (...) {
        echec_ = std::current_exception();
        return;
    }
    octets_.reserve(Morceau + titre.size() + 4);
    plat::appendAnsi(octets_, titre);
    octets_ += "\r\n\r\n";
}

EcritureListe::~EcritureListe() = default; // unless put in place, the file stays as it was

void EcritureListe::ecrit(const LignesListe& lignes)
{
    if (echec_ || !fichier_)
        return;
    try {
        // Each cell padded to its column's longest, so that the word processor's Tab after it
        // takes every row of the column to the same stop: a short surname stays in its column.
        std::vector<qsizetype> largeurs;
        for (qsizetype i = 0; i < lignes.size(); ++i) {
            qsizetype c = 0;
            for (const QStringView cellule : lignes[i].tokenize(u'\t')) {
                if (size_t(c) >= largeurs.size())
                    largeurs.resize(size_t(c) + 1, 0);
                largeurs[size_t(c)] = std::max(largeurs[size_t(c)], cellule.size());
                ++c;
            }
        }
        QString ligne;
        for (qsizetype i = 0; i < lignes.size(); ++i) {
            ligne.clear();
            const QStringView texte = lignes[i];
            qsizetype debut = 0;
            for (size_t c = 0;; ++c) {
                const qsizetype tab = texte.indexOf(u'\t', debut);
                if (tab < 0) {
                    ligne += texte.sliced(debut); // the last cell, with no Tab after it
                    break;
                }
                const QStringView cellule = texte.sliced(debut, tab - debut);
                ligne += cellule;
                ligne += QString(largeurs[c] - cellule.size(), u' ');
                ligne += u'\t';
                debut = tab + 1;
            }
            ligne += QStringLiteral("\r\n");
            plat::appendAnsi(octets_, ligne);
            if (octets_.size() >= Morceau) {
                fichier_->write(octets_);
                octets_.clear();
            }
        }
        fichier_->write(octets_);
        octets_.clear();
    } catch (...) {
        echec_ = std::current_exception();
        fichier_.reset();
    }
}

void EcritureListe::suit(const LignesListe&)
{
    // The columns' widths are known only once every line is made: the file is written whole
    // by termine().
}

void EcritureListe::termine(const LignesListe& lignes)
{
    ecrit(lignes);
    if (echec_)
        std::rethrow_exception(std::exchange(echec_, nullptr));
    if (const std::unique_ptr<plat::AtomicFile> f = std::move(fichier_))
        f->commit();
}
