#include "settings/listesfichiers.h"
#include "platform/etatfichier.h"
#include "platform/files.h"
#include "platform/recordfile.h"
#include "platform/textfile.h"
#include <vector>

QList<int> RetrouveChoisis(const QByteArray& tout, int longueur, const QList<Choisi>& choisis)
{
    const int nombre = int(tout.size() / longueur);
    std::vector<bool> pris(size_t(nombre) + 1, false);
    auto enregistrement = [&](int n) { return tout.mid(qsizetype(n - 1) * longueur, longueur); };
    // Those still at their number first, so that a record moved up is not taken for another.
    QList<int> trouves(choisis.size(), 0);
    for (qsizetype i = 0; i < choisis.size(); ++i) {
        const int n = choisis[i].numero;
        if (n >= 1 && n <= nombre && !pris[size_t(n)] && choisis[i].estCelui(enregistrement(n))) {
            pris[size_t(n)] = true;
            trouves[i] = n;
        }
    }
    for (qsizetype i = 0; i < choisis.size(); ++i) {
        for (int n = 1; trouves[i] == 0 && n <= nombre; ++n) {
            if (!pris[size_t(n)] && choisis[i].estCelui(enregistrement(n))) {
                pris[size_t(n)] = true;
                trouves[i] = n;
            }
        }
        if (trouves[i] == 0)
            return {};
    }
    return trouves;
}

bool EcrituresListe::retire(const plat::WritePath& fichier, int longueur, const QList<Choisi>& choisis)
{
    const QByteArray tout = plat::readableFile(fichier) ? plat::readAll(fichier) : QByteArray();
    const QList<int> numeros = RetrouveChoisis(tout, longueur, choisis);
    if (numeros.isEmpty() && !choisis.isEmpty())
        return false;
    const int nombre = int(tout.size() / longueur);
    QByteArray gardes;
    for (int n = 1; n <= nombre; ++n) {
        if (!numeros.contains(n))
            gardes += tout.mid(qsizetype(n - 1) * longueur, longueur);
    }
    plat::writeFileAtomically(fichier, gardes);
    return true;
}

void EcrituresListe::ajoute(const plat::WritePath& fichier, int longueur, const QByteArray& enregistrement)
{
    plat::RecordFile(fichier, longueur).append(enregistrement);
}
