/*
 * Reads the teacher list and answers questions about a teacher named by key. CleEnseignant is the
 * one place where the key is built, so lists of keys and searches agree on its form.
 */
#include "maintenance/niveaux.h"
#include "kernel/globals.h"
#include "platform/vb.h"

QList<FicheEnseignant> LitListeEnseignants()
{
    return LitFichesEnseignants(DossierDonnees + QStringLiteral("listens2.ini"));
}

QString CleEnseignant(const FicheEnseignant& f)
{
    return vb::Trim(f.nom) + QLatin1Char(' ') + vb::Trim(f.prenom);
}

QStringList ClesEnseignants(const QList<FicheEnseignant>& liste)
{
    QStringList cles;
    for (const FicheEnseignant& f : liste)
        if (!vb::Trim(f.nom).isEmpty())
            cles << CleEnseignant(f);
    return cles;
}

QStringList NiveauxEnseignant(const QList<FicheEnseignant>& liste, const QString& cle, int nombreNiveaux)
{
    QStringList niveaux;
    for (const FicheEnseignant& f : liste) {
        if (vb::Trim(f.nom).isEmpty() || CleEnseignant(f) != cle)
            continue;
        // The second bound keeps the index inside the table when a caller asks for more levels
        // than it holds.
        for (int i = 0; i < nombreNiveaux && i < int(Niveaux.size()); ++i)
            if (f.drapeau(Niveaux[i].drapeau))
                niveaux << QString::fromUtf8(Niveaux[i].nom);
        // Stops at the first match even if it has no flag set, whereas ClasseEnseignant reads on
        // and keeps the last.
        break;
    }
    return niveaux;
}

std::optional<QString> ClasseEnseignant(const QList<FicheEnseignant>& liste, const QString& cle)
{
    std::optional<QString> classe;
    for (const FicheEnseignant& f : liste)
        if (CleEnseignant(f) == cle)
            classe = vb::Trim(f.classe);
    return classe;
}
