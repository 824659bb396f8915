#include "settings/listesfichiers.h"
#include "platform/files.h"
#include "platform/textfile.h"

void SupprimeEnregistrement(const QString& fichier, int longueur, int numero)
{
    GardeEnregistrements(fichier, longueur, [numero](int n) { return n != numero; });
}

void GardeEnregistrements(const QString& fichier, int longueur, const std::function<bool(int)>& garde)
{
    const QByteArray tout = plat::readAll(fichier);
    const int nombre = int(tout.size() / longueur);
    QByteArray gardes;
    for (int n = 1; n <= nombre; ++n) {
        if (garde(n))
            gardes += tout.mid(qsizetype(n - 1) * longueur, longueur);
    }
    RemplaceListe(fichier, gardes);
}

void RemplaceListe(const QString& fichier, const QByteArray& contenu)
{
    plat::writeFileAtomically(fichier, contenu);
}
