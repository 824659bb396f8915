#include "settings/listesfichiers.h"
#include "platform/files.h"
#include "platform/textfile.h"

QString AutreExtension(const QString& fichier, const QString& extension)
{
    const qsizetype point = fichier.lastIndexOf(QLatin1Char('.'));
    return (point < 0 ? fichier + QLatin1Char('.') : fichier.left(point + 1)) + extension;
}

void SupprimeEnregistrement(const QString& fichier, const QString& temporaire, int longueur, int numero)
{
    GardeEnregistrements(fichier, temporaire, longueur, [numero](int n) { return n != numero; });
}

void GardeEnregistrements(const QString& fichier, const QString& temporaire, int longueur,
                          const std::function<bool(int)>& garde)
{
    const QByteArray tout = plat::readAll(fichier);
    const int nombre = int(tout.size() / longueur);
    QByteArray gardes;
    for (int n = 1; n <= nombre; ++n) {
        if (garde(n))
            gardes += tout.mid(qsizetype(n - 1) * longueur, longueur);
    }
    RemplaceParTemporaire(fichier, temporaire, gardes);
}

void RemplaceParTemporaire(const QString& fichier, const QString& temporaire, const QByteArray& contenu)
{
    // The temporary file is emptied first (a longer one left by an interrupted removal must not
    // lend its tail) and takes the list's place in one rename: the list is never missing.
    plat::writeFileAtomically(fichier, contenu, temporaire);
}
