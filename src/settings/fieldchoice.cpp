/*
 * Loads and stores a table of 16-bit flags, limited to the leading bytes that the given
 * JeuDrapeaux covers. ChargeTableChamps has CreeTableChamps make the file if it is missing, then
 * reads it through LitTableChamps. EcritTableChamps takes the lock as an argument, so
 * CreeTableChamps acquires it before calling.
 */
#include "settings/fieldchoice.h"
#include "kernel/globals.h"
#include "platform/etatfichier.h"
#include "platform/files.h"
#include "platform/recordfile.h"
#include "platform/textfile.h"

TableChamps TableChamps::read(const QByteArray& rec)
{
    QByteArray full = rec.left(Length);
    // Zero bytes fill a short record up to 98: one of 94 bytes gains 4, which are flags 47 and 48.
    full.append(QByteArray(Length - full.size(), '\0'));
    plat::FieldReader r(full);
    TableChamps t;
    for (qint16& d : t.drapeaux)
        d = r.int16();
    return t;
}

QByteArray TableChamps::write() const
{
    plat::FieldWriter w;
    for (qint16 d : drapeaux)
        w.int16(d);
    return w.data();
}

TableChamps TableChamps::parDefaut()
{
    TableChamps t;
    t[champ::Nom] = 1;
    t[champ::Prenom] = 1;
    return t;
}

qint16 TableChamps::compte() const
{
    int n = 0;
    for (int i = 1; i <= 45; ++i) {
        // Slot 25 holds this very sum, so adding it would count the former total again.
        if (i != champ::Compte)
            n += drapeaux[size_t(i)];
    }
    return qint16(n);
}

QString FichierAffiche()
{
    return DossierDonnees + QStringLiteral("affiche.ini");
}

QString FichierExport()
{
    return DossierDonnees + QStringLiteral("export.ini");
}

QString FichierImpress1()
{
    return DossierDonnees + QStringLiteral("impress1.ini");
}

JeuDrapeaux JeuDrapeaux::complet()
{
    return {TableChamps::Nombre, champ::MailResponsable};
}

JeuDrapeaux JeuDrapeaux::preinscriptions()
{
    return {47, champ::AgeNiveau};
}

bool ChoisitUnChamp(const TableChamps& t, const JeuDrapeaux& jeu)
{
    for (int i = 1; i <= jeu.dernier; ++i)
        if (t[i] == 1)
            return true;
    return false;
}

TableChamps LitTableChamps(const QString& winPath, const JeuDrapeaux& jeu)
{
    // The cut comes before the decoding, so flags beyond those of jeu read as 0 even when the file
    // holds them.
    return TableChamps::read(plat::readAll(plat::toRead(winPath)).left(jeu.octets()));
}

void EcritTableChamps(const VerrouChamps& verrou, FichierChamps fichier, const TableChamps& t, const JeuDrapeaux& jeu)
{
    const plat::WritePath winPath = verrou.file(fichier);
    QByteArray bytes = t.write().left(jeu.octets());
    // With 47 flags, a 98-byte file gets new bytes 0 to 93 and keeps its last 4. Where no file
    // exists, only the 94 bytes are written.
    if (plat::readableFile(winPath))
        bytes += plat::readAll(plat::toRead(winPath)).mid(jeu.octets());
    plat::writeFileAtomically(winPath, bytes);
}

bool CreeTableChamps(FichierChamps fichier, const TableChamps& creation, const JeuDrapeaux& jeu)
{
    // Made only where nothing stands: anything else at its name is named by the gate.
    if (plat::readableFile(DossierDonnees + QString::fromLatin1(fichier.name())))
        return false;
    const VerrouChamps verrou(DossierDonnees);
    // Tested again under the lock, because another program may have created the file after the
    // first test.
    if (plat::readableFile(verrou.file(fichier)))
        return false;
    EcritTableChamps(verrou, fichier, creation, jeu);
    return true;
}

TableChamps ChargeTableChamps(FichierChamps fichier, const TableChamps& creation, const JeuDrapeaux& jeu)
{
    CreeTableChamps(fichier, creation, jeu);
    return LitTableChamps(DossierDonnees + QString::fromLatin1(fichier.name()), jeu);
}
