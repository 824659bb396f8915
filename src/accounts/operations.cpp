#include "accounts/operations.h"

bool ConvientA(const FicheOperation& op, OptionAffichage option)
{
    switch (option) {
    case OptionAffichage::Tous:
        return true;
    case OptionAffichage::Pointees:
        return op.pointee == -1;
    case OptionAffichage::NonPointees:
        return op.pointee == 0;
    case OptionAffichage::Aucune:
        break;
    }
    return false;
}

int ChercheOperation(const FichiersFinanciers& fichiers, OptionAffichage option, int debut, int pas)
{
    if (option == OptionAffichage::Aucune)
        return 0;
    // Read once: the walk may pass over every operation before it finds one.
    const QByteArray tout = fichiers.contenu(Fichier::Finances);
    const int l = FicheOperation::Length;
    const int nombre = int(tout.size() / l);
    for (int n = debut; n >= 1 && n <= nombre; n += pas)
        if (ConvientA(FicheOperation::read(tout.mid(qsizetype(n - 1) * l, l)), option))
            return n;
    return 0;
}

namespace {

const QString& nomDans(const FicheOperation& op, int i)
{
    return i == 0 ? op.compte : i == 1 ? op.classe : op.chapitre;
}

} // namespace

ResultatSaisie EnregistreOperation(const FichiersFinanciers& fichiers, const FicheOperation& op, ChoixSaisie& choix)
{
    ResultatSaisie r;
    // Every record is found before anything is written, so a lost name writes nothing.
    for (int i = 0; i < 3; ++i) {
        const Fichier f = FichiersDeComptes[i];
        const QString nom = NomSur30(nomDans(op, i));
        int& n = choix.numeros[i];
        if (n < 1 || n > fichiers.nombre(f) || NomSur30(fichiers.fiche(f, n).nom) != nom)
            n = fichiers.cherche(f, nom);
        if (n == 0)
            return r;
        r.fiches[i] = fichiers.fiche(f, n);
    }
    r.numOperation = fichiers.ajoute(Fichier::Finances, op.write());
    for (int i = 0; i < 3; ++i) {
        FicheCompte& c = r.fiches[i];
        c.bilan += op.montant;
        c.solde += op.montant;
        fichiers.ecrit(FichiersDeComptes[i], choix.numeros[i], c.write());
    }
    r.ecrit = true;
    return r;
}

FicheOperation PointeOperation(const FichiersFinanciers& fichiers, int n)
{
    FicheOperation op = fichiers.operation(n);
    op.pointee = op.pointee == 0 ? -1 : 0;
    fichiers.ecrit(Fichier::Finances, n, op.write());
    return op;
}

void SupprimeOperation(const FichiersFinanciers& fichiers, int n)
{
    const FicheOperation op = fichiers.operation(n);
    for (int i = 0; i < 3; ++i) {
        const Fichier f = FichiersDeComptes[i];
        const int k = fichiers.cherche(f, nomDans(op, i));
        if (k == 0)
            continue;
        FicheCompte c = fichiers.fiche(f, k);
        c.bilan -= op.montant;
        c.solde -= op.montant;
        fichiers.ecrit(f, k, c.write());
    }
    fichiers.compacte(Fichier::Finances, [n](int k) { return k == n; });
}
