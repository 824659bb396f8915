#include "attendance/entry/ficheassiduite.h"
#include "platform/recordfile.h"
#include "platform/vb.h"
#include <QtEndian>
#include <algorithm>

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
    f.Fiches = f.JoursClasse[0];
    f.JoursClasse[0] = 0;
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
    Jours classe = JoursClasse;
    classe[0] = Fiches;
    ecritJours(w, classe);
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

void FicheAssiduite::metFiches(QByteArray& rec, qint16 fiches)
{
    qToLittleEndian(fiches, rec.data() + PositionFiches);
}

bool FicheAssiduite::radieLe(int jour) const
{
    if (jour < 1 || jour > DernierJour || JoursClasse[jour] != 5)
        return false;
    const auto code = [](qint16 c) { return c >= 1 && c <= 4; };
    if (std::any_of(JoursClasse.begin() + 1, JoursClasse.begin() + jour, code))
        return true;
    return EtatRadie == -1 && std::none_of(JoursClasse.begin() + jour + 1, JoursClasse.end(), code);
}
