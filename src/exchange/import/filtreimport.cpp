/*
 * Turns a filter into its fixed-width record and back; both directions must keep the same field
 * order and widths.
 */
#include "exchange/import/filtreimport.h"
#include "platform/recordfile.h"

FiltreImport FiltreImport::read(const QByteArray& rec)
{
    plat::FieldReader r(rec);
    FiltreImport f;
    f.titre = r.text(50, false);
    f.separateur = r.text(10, false);
    f.nombreChamps = r.int16();
    for (qint16& c : f.colonnes)
        c = r.int16();
    return f;
}

QByteArray FiltreImport::write() const
{
    plat::FieldWriter w;
    w.text(titre, 50).text(separateur, 10).int16(nombreChamps);
    // The reserved entry 0 is written too: 50 + 10 + 2 + 34 × 2 = 130 bytes.
    for (qint16 c : colonnes)
        w.int16(c);
    return w.data();
}
