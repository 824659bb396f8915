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
}

void Table::placeChamps()
{
    positions_.clear();
    int p = 1;
    for (const Champ& c : champs_) {
        positions_.push_back(p);
        p += c.largeur;
    }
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
    t.enregistrements_ = octets.mid(entete, qsizetype(t.nombre_) * longueur);
    if (t.enregistrements_.size() != qsizetype(t.nombre_) * longueur)
        pasUneTable();
    return t;
}

int Table::longueurEnregistrement() const
{
    int n = 1;
    for (const Champ& c : champs_)
        n += c.largeur;
    return n;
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
    // Filled in place at the end of the records: blanks, then each value cut to its field.
    const int longueur = longueurEnregistrement();
    const qsizetype debut = enregistrements_.size();
    enregistrements_.resize(debut + longueur);
    char* r = enregistrements_.data() + debut;
    std::fill_n(r, longueur, ' ');
    for (const auto& [i, valeur] : valeurs) {
        const qsizetype n = std::min<qsizetype>(champs_[size_t(i)].largeur, valeur.size());
        std::copy_n(valeur.constData(), n, r + positions_[size_t(i)]);
    }
    ++nombre_;
}

QByteArray Table::octets(bool finDeFichier) const
{
    QByteArray out = entete_;
    qToLittleEndian<quint32>(nombre_, out.data() + 4);
    qToLittleEndian<quint16>(quint16(longueurEntete()), out.data() + 8);
    qToLittleEndian<quint16>(quint16(longueurEnregistrement()), out.data() + 10);
    out[29] = char(langue_);
    out.reserve(longueurEntete() + enregistrements_.size() + 1);
    for (const Champ& c : champs_) {
        QByteArray d(32, '\0');
        d.replace(0, c.nom.size(), c.nom);
        d[11] = 'C';
        d[16] = char(c.largeur);
        out += d;
    }
    out += '\x0D';
    out += enregistrements_;
    if (finDeFichier)
        out += '\x1A';
    return out;
}

} // namespace db::dbf
