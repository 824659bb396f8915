#include "db/dbf.h"
#include "platform/error.h"
#include <QtEndian>
#include <algorithm>

namespace db::dbf {

namespace {

[[noreturn]] void pasUneTable()
{
    throw plat::Error(3343);
}

} // namespace

Table::Table(std::vector<Champ> champs, quint8 version, quint8 langue) : champs_(std::move(champs)), langue_(langue)
{
    entete_[0] = char(version);
    setDate(QDate(1900, 1, 1));
    placeChamps();
    fichier_ = QByteArray(longueurEntete(), '\0');
}

void Table::placeChamps()
{
    positions_.clear();
    int p = 1;
    for (const Champ& c : champs_) {
        positions_.push_back(p);
        p += c.largeur;
    }
    longueur_ = p;
}

Table Table::lis(const QByteArray& octets)
{
    if (octets.size() < 33)
        pasUneTable();
    Table t;
    t.entete_ = octets.left(32);
    const int entete = qFromLittleEndian<quint16>(octets.constData() + 8);
    const int longueur = qFromLittleEndian<quint16>(octets.constData() + 10);
    if (entete < 33 || entete > octets.size() || (entete - 1) % 32 != 0 || octets.at(entete - 1) != '\x0D')
        pasUneTable();
    int total = 1;
    for (int p = 32; p + 32 < entete; p += 32) {
        const QByteArray d = octets.mid(p, 32);
        QByteArray nom = d.left(11);
        nom.truncate(nom.indexOf('\0') < 0 ? 11 : nom.indexOf('\0'));
        const int largeur = quint8(d.at(16));
        t.champs_.push_back({nom, largeur});
        total += largeur;
    }
    if (total != longueur)
        pasUneTable();
    t.placeChamps();
    t.langue_ = quint8(octets.at(29));
    t.nombre_ = qFromLittleEndian<quint32>(octets.constData() + 4);
    // The header's room is that of the table read: its descriptors are as many.
    const qsizetype taille = entete + qsizetype(t.nombre_) * longueur;
    if (octets.size() < taille)
        pasUneTable();
    t.fichier_ = octets.left(taille);
    return t;
}

QDate Table::date() const
{
    return QDate(1900 + quint8(entete_.at(1)), quint8(entete_.at(2)), quint8(entete_.at(3)));
}

void Table::setDate(const QDate& d)
{
    entete_[1] = char(d.year() - 1900);
    entete_[2] = char(d.month());
    entete_[3] = char(d.day());
}

int Table::indexChamp(const QString& nom) const
{
    for (size_t i = 0; i < champs_.size(); ++i) {
        if (QString::fromLatin1(champs_[i].nom).compare(nom, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

void Table::ajoute(const Valeurs& valeurs)
{
    std::vector<ValeurParIndex> v;
    for (const auto& [nom, valeur] : valeurs) {
        const int i = indexChamp(nom);
        if (i < 0)
            throw plat::Error(3265);
        v.emplace_back(i, valeur);
    }
    ajoute(v);
}

void Table::ajoute(std::span<const ValeurParIndex> valeurs)
{
    for (const auto& [i, valeur] : valeurs)
        if (i < 0 || size_t(i) >= champs_.size())
            throw plat::Error(3265);
    char* r = ajouteVide();
    for (const auto& [i, valeur] : valeurs) {
        const qsizetype n = std::min<qsizetype>(champs_[size_t(i)].largeur, valeur.size());
        std::copy_n(valeur.constData(), n, r + positions_[size_t(i)]);
    }
}

char* Table::ajouteVide()
{
    const qsizetype debut = fichier_.size();
    fichier_.resize(debut + longueur_);
    char* r = fichier_.data() + debut;
    std::fill_n(r, longueur_, ' ');
    ++nombre_;
    return r;
}

void Table::reserve(qsizetype enregistrements)
{
    // One byte more for the end of file.
    fichier_.reserve(fichier_.size() + enregistrements * longueur_ + 1);
}

void Table::ecritEntete(char* out) const
{
    std::copy_n(entete_.constData(), 32, out);
    qToLittleEndian<quint32>(nombre_, out + 4);
    qToLittleEndian<quint16>(quint16(longueurEntete()), out + 8);
    qToLittleEndian<quint16>(quint16(longueur_), out + 10);
    out[29] = char(langue_);
    char* d = out + 32;
    for (const Champ& c : champs_) {
        std::fill_n(d, 32, '\0');
        std::copy_n(c.nom.constData(), c.nom.size(), d);
        d[11] = 'C';
        d[16] = char(c.largeur);
        d += 32;
    }
    *d = '\x0D';
}

QByteArray Table::octets(bool finDeFichier) const&
{
    return Table(*this).octets(finDeFichier);
}

QByteArray Table::octets(bool finDeFichier) &&
{
    ecritEntete(fichier_.data());
    if (finDeFichier)
        fichier_ += '\x1A';
    return std::move(fichier_);
}

} // namespace db::dbf
