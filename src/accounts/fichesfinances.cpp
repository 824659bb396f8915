/*
 * Converts the accounts' fixed-length records between bytes and fields. Each read takes the fields
 * in the order the matching write puts them, so the two must change together, along with Length.
 */
#include "accounts/fichesfinances.h"
#include "platform/recordfile.h"

namespace {

const QDate Origine(1899, 12, 30);

} // namespace

QDate FicheOperation::jour() const
{
    // The fraction of a day is dropped: 1.75 gives 31/12/1899. Zero stands for no date, so the
    // origin day itself cannot be stored.
    return date == 0 ? QDate() : Origine.addDays(static_cast<qint64>(date));
}

void FicheOperation::setJour(const QDate& d)
{
    date = d.isValid() ? double(Origine.daysTo(d)) : 0.0;
}

FicheOperation FicheOperation::read(const QByteArray& rec)
{
    FicheOperation f;
    plat::FieldReader r(rec);
    f.classe = r.text(LongueurNom, false);
    f.chapitre = r.text(LongueurNom, false);
    f.compte = r.text(LongueurNom, false);
    f.reference = r.text(LongueurReference, false);
    f.but = r.text(LongueurBut, false);
    f.libelle = r.text(LongueurLibelle, false);
    f.montant = vb::Currency(r.currency());
    f.date = r.float64();
    f.pointee = r.int16();
    f.reserve = r.int16();
    return f;
}

QByteArray FicheOperation::write() const
{
    // The widths add up to Length: 170 characters of text, two 8-byte numbers and two 2-byte ones
    // make 190.
    plat::FieldWriter w;
    w.text(classe, LongueurNom).text(chapitre, LongueurNom).text(compte, LongueurNom);
    w.text(reference, LongueurReference).text(but, LongueurBut).text(libelle, LongueurLibelle);
    w.currency(montant.value).float64(date).int16(pointee).int16(0);
    return w.data();
}

FicheCompte FicheCompte::read(const QByteArray& rec)
{
    FicheCompte f;
    plat::FieldReader r(rec);
    f.nom = r.text(FicheOperation::LongueurNom, false);
    f.depart = vb::Currency(r.currency());
    f.solde = vb::Currency(r.currency());
    f.bilan = vb::Currency(r.currency());
    return f;
}

QByteArray FicheCompte::write() const
{
    // The balance precedes bilan on disk, unlike the order the statements show; 30 + 3 * 8 makes
    // 54 bytes.
    plat::FieldWriter w;
    w.text(nom, FicheOperation::LongueurNom).currency(depart.value).currency(solde.value).currency(bilan.value);
    return w.data();
}

QString NomSur30(const QString& nom)
{
    return nom.left(FicheOperation::LongueurNom).leftJustified(FicheOperation::LongueurNom, u' ');
}
