#include "settings/listesfichiers.h"
#include "platform/etatfichier.h"
#include "platform/files.h"
#include "platform/recordfile.h"
#include "platform/textfile.h"
#include <vector>

plat::Error RefusFichesIdentiques(const QString& nom)
{
    return plat::Error(3197, QStringLiteral("Il y a plusieurs fiches identiques à « ") + nom
                                 + QStringLiteral(" » et celle que vous aviez choisie n'est plus à sa place : un "
                                                  "autre programme a changé la liste depuis son affichage. Rien "
                                                  "n'a été changé. Choisissez de nouveau la fiche dans la liste "
                                                  "telle qu'elle est maintenant."));
}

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
    // Moved, a record is known again only when it stands alone as it stood alone when read: a
    // twin left where the one shown has gone is not the one shown.
    for (qsizetype i = 0; i < choisis.size(); ++i) {
        if (trouves[i] != 0)
            continue;
        int seul = 0;
        int egaux = 0;
        for (int n = 1; n <= nombre; ++n) {
            if (!pris[size_t(n)] && choisis[i].estCelui(enregistrement(n))) {
                seul = n;
                ++egaux;
            }
        }
        if (egaux == 0)
            return {};
        if (egaux > 1 || choisis[i].egauxLus > 1)
            throw RefusFichesIdentiques(choisis[i].nom);
        pris[size_t(seul)] = true;
        trouves[i] = seul;
    }
    return trouves;
}

bool EcrituresListe::retire(const plat::WritePath& fichier, int longueur, const QList<Choisi>& choisis)
{
    const QByteArray tout = plat::readableFile(fichier) ? plat::readAll(plat::toRead(fichier)) : QByteArray();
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
