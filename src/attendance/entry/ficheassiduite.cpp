#include "attendance/entry/ficheassiduite.h"
#include "platform/recordfile.h"
#include "platform/vb.h"
#include <QtEndian>

namespace {

constexpr int LongueurNom = 60;
constexpr int LongueurCours = 20;

// The stored text with its padding dropped, leading blanks kept, so that a record read and
// written again gives back the same bytes.
QString texte(plat::FieldReader& r, int len)
{
    return vb::RTrim(r.text(len, false));
}

// The day arrays in one piece each: they are most of the record.
constexpr int LongueurJours = int(sizeof(FicheAssiduite::Jours));
static_assert(LongueurJours == 322);

void litJours(plat::FieldReader& r, FicheAssiduite::Jours& jours)
{
    const QByteArray b = r.bytes(LongueurJours);
    qFromLittleEndian<qint16>(b.constData(), qsizetype(jours.size()), jours.data());
}

void ecritJours(plat::FieldWriter& w, const FicheAssiduite::Jours& jours)
{
    QByteArray b(LongueurJours, Qt::Uninitialized);
    qToLittleEndian<qint16>(jours.data(), qsizetype(jours.size()), b.data());
    w.bytes(b);
}

} // namespace

FicheAssiduite FicheAssiduite::read(const QByteArray& rec)
{
    FicheAssiduite f;
    plat::FieldReader r(rec);
    f.NomPrenom = texte(r, LongueurNom);
    f.DateNaissance = r.float64();
    f.NomCours = texte(r, LongueurCours);
    litJours(r, f.JoursClasse);
    litJours(r, f.JoursCantine);
    f.InscritCantine = r.int16();
    litJours(r, f.JoursGarderieM);
    f.InscritGarderieM = r.int16();
    litJours(r, f.JoursGarderieS);
    f.InscritGarderieS = r.int16();
    litJours(r, f.JoursEtude);
    f.InscritEtude = r.int16();
    f.EtatRadie = r.int16();
    return f;
}

QByteArray FicheAssiduite::write() const
{
    plat::FieldWriter w;
    w.text(NomPrenom, LongueurNom);
    w.float64(DateNaissance);
    w.text(NomCours, LongueurCours);
    ecritJours(w, JoursClasse);
    ecritJours(w, JoursCantine);
    w.int16(InscritCantine);
    ecritJours(w, JoursGarderieM);
    w.int16(InscritGarderieM);
    ecritJours(w, JoursGarderieS);
    w.int16(InscritGarderieS);
    ecritJours(w, JoursEtude);
    w.int16(InscritEtude);
    w.int16(EtatRadie);
    return w.data();
}
