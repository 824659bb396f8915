/*
 * Enters, finds, points and deletes operations in finances.fin, keeping the balances of the
 * account, class and chapter in step. Each change follows the same path: finish a change left
 * interrupted, find the records again in the files as they are now, gather the new bytes in a
 * ChangementComptes, then apply it in one go. Nothing is written before that last step, so an
 * early return leaves this operation's change undone. Records are numbered from 1, at byte (number
 * - 1) * Length.
 */
#include "accounts/operations.h"
#include "accounts/parametrage.h"
#include "platform/vb.h"
#include "settings/listesfichiers.h"
#include <optional>

bool ConvientA(const FicheOperation& op, OptionAffichage option)
{
    switch (option) {
    case OptionAffichage::Tous:
        return true;
    case OptionAffichage::Pointees:
        // A flag that is neither -1 nor 0 suits neither this filter nor NonPointees, only Tous.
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
    // A debut outside the file gives 0 at once. With 5 records, debut 5 and pas -1 try 5, 4, 3, 2,
    // 1. pas must not be 0, or the walk would stay on one record.
    for (int n = debut; n >= 1 && n <= nombre; n += pas)
        if (ConvientA(FicheOperation::read(tout.mid(qsizetype(n - 1) * l, l)), option))
            return n;
    return 0;
}

namespace {

// i follows the order of FichiersDeComptes: 0 account, 1 class, 2 chapter. The reference points
// into op, which must outlive it.
const QString& nomDans(const FicheOperation& op, int i)
{
    return i == 0 ? op.compte : i == 1 ? op.classe : op.chapitre;
}


} // namespace

ResultatSaisie EnregistreOperation(const FichiersFinanciers& fichiers, const VerrouComptes& verrou,
                                   const FicheOperation& op, ChoixSaisie& choix)
{
    // Must come before any reading: the numbers and balances taken below have to be those of the
    // completed change.
    TermineChangementInterrompu(fichiers, verrou);
    ResultatSaisie r;
    // Every record is found before anything is written, so a lost name writes nothing.
    for (int i = 0; i < 3; ++i) {
        const Fichier f = FichiersDeComptes[i];
        const int n = RetrouveFiche(fichiers, f, choix.lignes[i], nomDans(op, i));
        if (n == 0)
            return r;
        choix.lignes[i].numero = n;
        r.fiches[i] = fichiers.fiche(f, n);
    }
    // The operation appended and three records in place: the change costs what it writes,
    // whatever the number of operations.
    ChangementComptes change;
    r.numOperation = fichiers.nombre(Fichier::Finances) + 1;
    change.ecrit(Fichier::Finances, r.numOperation, op.write());
    for (int i = 0; i < 3; ++i) {
        FicheCompte& c = r.fiches[i];
        // Both move by the same amount, so solde - bilan stays equal to depart. With depart 100,
        // bilan -30 and solde 70, an operation of -20 gives -50 and 50.
        c.bilan += op.montant;
        c.solde += op.montant;
        change.ecrit(FichiersDeComptes[i], choix.lignes[i].numero, c.write());
    }
    change.applique(fichiers, verrou);
    r.ecrit = true;
    return r;
}

int RetrouveOperation(const FichiersFinanciers& fichiers, const OperationAffichee& affichee)
{
    // The match is on every byte of the record, so an operation whose flag alone was switched
    // since it was shown no longer matches.
    const QList<int> n = RetrouveChoisis(
        fichiers.contenu(Fichier::Finances), FicheOperation::Length,
        {{Liste::Operations, affichee.ligne, [&affichee](const QByteArray& rec) { return rec == affichee.enregistrement; },
          NomOperation(FicheOperation::read(affichee.enregistrement))}});
    return n.isEmpty() ? 0 : n.first();
}

QString NomOperation(const FicheOperation& op)
{
    return QStringLiteral("opération du ") + op.jour().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(", ")
         + vb::Format(op.montant, QStringLiteral("##,##0.00 €")).trimmed() + QStringLiteral(", ")
         + vb::RTrim(op.compte);
}

LigneMontree LigneOperation(const FichiersFinanciers& fichiers, int numero, const QByteArray& enregistrement)
{
    const QByteArray tout = fichiers.contenu(Fichier::Finances);
    LigneMontree l(numero, 0, 0);
    int n = 0;
    // Counts the equal records in the whole file, and in rang those up to numero. In a file A, B,
    // A, row 3 gets egaux 2 and rang 2; row 1 gets egaux 2 and rang 1.
    for (qsizetype k = 0; k + FicheOperation::Length <= tout.size(); k += FicheOperation::Length) {
        ++n;
        if (tout.mid(k, FicheOperation::Length) == enregistrement) {
            ++l.egaux;
            if (n <= numero)
                ++l.rang;
        }
    }
    return l;
}

std::optional<std::pair<int, FicheOperation>> PointeOperation(const FichiersFinanciers& fichiers,
                                                              const VerrouComptes& verrou,
                                                              const OperationAffichee& affichee)
{
    TermineChangementInterrompu(fichiers, verrou);
    const int n = RetrouveOperation(fichiers, affichee);
    if (n == 0)
        return std::nullopt;
    FicheOperation op = fichiers.operation(n);
    // Any value other than 0 is cleared to 0, so the flag written is 0 or -1.
    op.pointee = op.pointee == 0 ? -1 : 0;
    ChangementComptes change;
    change.ecrit(Fichier::Finances, n, op.write());
    change.applique(fichiers, verrou);
    return std::pair{n, op};
}

bool SupprimeOperation(const FichiersFinanciers& fichiers, const VerrouComptes& verrou,
                       const OperationAffichee& affichee)
{
    TermineChangementInterrompu(fichiers, verrou);
    const int n = RetrouveOperation(fichiers, affichee);
    if (n == 0)
        return false;
    const FicheOperation op = fichiers.operation(n);
    ChangementComptes change;
    for (int i = 0; i < 3; ++i) {
        const Fichier f = FichiersDeComptes[i];
        // Unlike the entry, deletion has no chosen row for these records, so they are looked up by
        // the name in the operation alone.
        const int k = fichiers.cherche(f, nomDans(op, i));
        if (k == 0)
            continue;
        FicheCompte c = fichiers.fiche(f, k);
        c.bilan -= op.montant;
        c.solde -= op.montant;
        change.ecrit(f, k, c.write());
    }
    // The operations after it move up one record: those are written, and the file cut by one.
    const QByteArray operations = fichiers.contenu(Fichier::Finances);
    QByteArray garde = operations;
    // For n = 3 the bytes from 2 * Length go, and old record 4 becomes 3: numbers noted earlier
    // beyond n are stale afterwards.
    garde.remove(qsizetype(n - 1) * FicheOperation::Length, FicheOperation::Length);
    change.remplace(Fichier::Finances, operations, garde);
    change.applique(fichiers, verrou);
    return true;
}
