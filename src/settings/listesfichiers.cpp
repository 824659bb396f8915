/*
 * Finds again, in a list as it stands now, the records chosen on an earlier display, and rewrites
 * the list without them or appends one. RemplitListe binds rows to record bytes,
 * EnregistrementsMontres collects them in row order, and EnregistrementAffiche makes one into a
 * Choisi with its rank among equal rows. RetrouveChoisis turns such choices into current record
 * numbers, from 1, which retire uses to decide what to leave out.
 */
#include "settings/listesfichiers.h"
#include "platform/etatfichier.h"
#include "platform/files.h"
#include "platform/recordfile.h"
#include "platform/textfile.h"
#include <QListWidget>
#include <algorithm>
#include <vector>

plat::Error RefusFichesIdentiques(const QString& nom)
{
    return plat::Error(3197, QStringLiteral("Un autre programme a changé la liste depuis son affichage et plusieurs "
                                            "fiches identiques à « ")
                                 + nom
                                 + QStringLiteral(" » y ont figuré : rien ne permet de savoir laquelle vous aviez "
                                                  "choisie. Rien n'a été changé. Choisissez de nouveau la fiche dans "
                                                  "la liste telle qu'elle est maintenant."));
}

LigneMontree LigneSurListe(const QListWidget& liste, int ligne)
{
    QStringList textes;
    for (int i = 0; i < liste.count(); ++i)
        textes << liste.item(i)->text();
    return LigneSurListe(textes, ligne);
}

void RemplitListe(QListWidget& liste, const QStringList& lignes, const QList<QByteArray>& enregistrements)
{
    liste.clear();
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        auto* item = new QListWidgetItem(lignes[i], &liste);
        // A line beyond the records keeps its row but has no data, so row numbers still agree with
        // what EnregistrementsMontres returns.
        if (i < enregistrements.size())
            item->setData(Qt::UserRole, enregistrements[i]);
    }
}

QList<QByteArray> EnregistrementsMontres(const QListWidget& liste)
{
    QList<QByteArray> enregistrements;
    for (int i = 0; i < liste.count(); ++i)
        enregistrements << liste.item(i)->data(Qt::UserRole).toByteArray();
    return enregistrements;
}

int LigneChoisie(const QListWidget& liste)
{
    const QList<QListWidgetItem*> choisies = liste.selectedItems();
    return choisies.isEmpty() ? -1 : liste.row(choisies.first());
}

Choisi EnregistrementAffiche(Liste liste, const QList<QByteArray>& affiches, qsizetype ligne, const QString& nom)
{
    // The lambda keeps its own copy of the bytes, so the choice outlives affiches. The row is
    // indexed without a range test: the -1 of LigneChoisie must be ruled out before calling.
    return {liste, LigneSurListe(affiches, ligne), [vu = affiches[ligne]](const QByteArray& rec) { return rec == vu; },
            nom};
}

QList<int> RetrouveChoisis(int nombre, const std::function<QByteArray(int n)>& enregistrement,
                           const QList<Choisi>& choisis)
{
    // Slot 0 is unused so that a record's number is its index. Each record is fetched once,
    // however many choices are compared with it.
    std::vector<QByteArray> lus(size_t(std::max(nombre, 0)) + 1);
    for (int n = 1; n <= nombre; ++n)
        lus[size_t(n)] = enregistrement(n);
    std::vector<bool> pris(lus.size(), false);
    QList<int> trouves(choisis.size(), 0);
    for (qsizetype i = 0; i < choisis.size(); ++i) {
        const Choisi& c = choisis[i];
        QList<int> egaux;
        for (int n = 1; n <= nombre; ++n)
            if (c.estCelui(lus[size_t(n)]))
                egaux << n;
        // One lost record empties the whole result, so a caller does not act on only some of the
        // choices.
        if (egaux.isEmpty())
            return {};
        int trouve = 0;
        // Example: in A, B, A, A the third row has egaux 3 and rang 2. If the list is now X, A, A,
        // A, the equal records are 2, 3 and 4, and the second of them, number 3, is taken. With
        // only two A left, the choice is refused.
        if (c.ligne.egaux > 1) {
            // A twin gone or come leaves the one shown unknown: the one left at its number may be
            // the twin that slid there.
            if (egaux.size() != c.ligne.egaux || c.ligne.rang < 1 || c.ligne.rang > egaux.size())
                throw RefusFichesIdentiques(c.nom);
            trouve = egaux[c.ligne.rang - 1];
        } else if (egaux.size() == 1) {
            trouve = egaux.first();
        } else {
            // Alone when shown, it has a twin now: the one at its number may be the newcomer.
            throw RefusFichesIdentiques(c.nom);
        }
        // Two choices may not share a record, otherwise a removal would take out fewer records
        // than were chosen.
        if (pris[size_t(trouve)])
            throw RefusFichesIdentiques(c.nom);
        pris[size_t(trouve)] = true;
        trouves[i] = trouve;
    }
    return trouves;
}

QList<int> RetrouveChoisis(const QByteArray& tout, int longueur, const QList<Choisi>& choisis)
{
    // The division counts whole records only: 170 bytes at a length of 80 give 2. The length must
    // not be zero.
    return RetrouveChoisis(int(tout.size() / longueur),
                           [&](int n) { return tout.mid(qsizetype(n - 1) * longueur, longueur); }, choisis);
}

int RetrouveChoisi(const QByteArray& tout, int longueur, const Choisi& choisi)
{
    const QList<int> n = RetrouveChoisis(tout, longueur, {choisi});
    // Numbers start at 1, which leaves 0 free to mean gone.
    return n.isEmpty() ? 0 : n.first();
}

bool EcrituresListe::retire(const plat::WritePath& fichier, int longueur, const QList<Choisi>& choisis)
{
    // A missing file counts as an empty list, so any choice made on it is reported as gone.
    const QByteArray tout = plat::readableFile(fichier) ? plat::readAll(plat::toRead(fichier)) : QByteArray();
    const QList<int> numeros = RetrouveChoisis(tout, longueur, choisis);
    // An empty result also comes from an empty choice, which is not a loss; only the other case
    // stops before the write.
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
