#include "settings/listesfichiers.h"
#include "platform/error.h"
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
    // A longer temporary file left by an interrupted removal must not lend its tail.
    plat::writeTemporaryFile(temporaire, contenu);
    // The list is never missing, even for a moment: the temporary file takes its place in one
    // rename, and one that cannot is removed again.
    try {
        plat::replaceFile(temporaire, fichier);
    } catch (const plat::Error&) {
        plat::discardTemporaryFile(temporaire);
        throw;
    }
}
