#include "accounts/listes.h"
#include "accounts/parametrage.h"
#include "accounts/sortes.h"
#include <QHash>
#include <cmath>

namespace {

const QString Ungroupe = QStringLiteral("0.00 €");
const QString UngroupeF = QStringLiteral("0.00 F");
const QString Groupe = QStringLiteral("##,##0.00 €");
const QString GroupeF = QStringLiteral("##,##0.00 F");
const QChar Tab(u'\t');

QString texteDate(double date)
{
    // The day only: a stored time of day is never shown.
    static const QDate origine(1899, 12, 30);
    return vb::shortDate(origine.addDays(static_cast<qint64>(std::floor(date))));
}

std::vector<FicheOperation> litOperations(const FichiersFinanciers& fichiers)
{
    const QByteArray tout = fichiers.contenu(Fichier::Finances);
    std::vector<FicheOperation> ops;
    ops.reserve(tout.size() / FicheOperation::Length);
    for (int i = 0; i + FicheOperation::Length <= tout.size(); i += FicheOperation::Length)
        ops.push_back(FicheOperation::read(tout.mid(i, FicheOperation::Length)));
    return ops;
}

QString totaux(vb::Currency total, const QString& format, const QString& formatF)
{
    return vb::Format(total, format) + QStringLiteral("  (") + vb::FormatFrancs(total, formatF) + QLatin1Char(')');
}

} // namespace

QString LigneOperation(const FicheOperation& op, const QString& format)
{
    return QStringList{op.pointee == -1 ? QStringLiteral("O") : QStringLiteral("N"),
                       texteDate(op.date),
                       vb::Trim(op.compte),
                       vb::Trim(op.classe),
                       vb::Trim(op.chapitre),
                       vb::Trim(op.but),
                       vb::Trim(op.libelle),
                       vb::Format(op.montant, format)}
        .join(Tab);
}

ListeOperations ConstruitListe(const FichiersFinanciers& fichiers, Fichier critere, const QString& choix,
                               OptionAffichage pointage)
{
    ListeOperations l;
    const std::vector<FicheOperation> ops = litOperations(fichiers);
    vb::Currency total;
    if (critere == Fichier::Finances) {
        l.fichier << (pointage == OptionAffichage::Pointees      ? T("Liste des opérations effectuées pointées")
                          : pointage == OptionAffichage::NonPointees ? T("Liste des opérations effectuées non pointées")
                                                                     : T("Liste de l'ensemble des opérations effectuées"))
                  << QString();
        for (const FicheOperation& op : ops) {
            if (!ConvientA(op, pointage))
                continue;
            const QString ligne = LigneOperation(op, Ungroupe);
            l.lignes << ligne;
            l.fichier << ligne;
            total += op.montant;
        }
        l.total = QStringLiteral("Total des Opérations affichées: ") + totaux(total, Ungroupe, UngroupeF);
        l.fichier << QString() << QStringLiteral("Total des Opérations listées: ") + totaux(total, Ungroupe, UngroupeF);
        return l;
    }

    const Sorte& s = SorteDe(critere);
    l.fichier << (pointage == OptionAffichage::Pointees      ? T(s.titrePointees)
                      : pointage == OptionAffichage::NonPointees ? T(s.titreNonPointees)
                                                                 : T(s.titreToutes))
            + choix
              << QString();
    const QString voulu = vb::Trim(choix);
    if (voulu.isEmpty() || voulu == T(s.tous)) {
        // Each record takes the operations of its trimmed name, in file order: the operations
        // are sorted out by name once rather than read again for every record.
        QHash<QString, std::vector<int>> parNom;
        for (int i = 0; i < int(ops.size()); ++i)
            if (ConvientA(ops[i], pointage))
                parNom[vb::Trim(NomDansOperation(ops[i], critere))].push_back(i);
        for (const QString& stocke : NomsDesFiches(fichiers, critere)) {
            const QString nom = vb::Trim(stocke);
            const QString entete = Tab + T(s.enTete) + Tab + nom;
            l.lignes << entete;
            l.fichier << entete;
            vb::Currency groupe;
            for (const int i : parNom.value(nom)) {
                const FicheOperation& op = ops[i];
                const QString ligne = LigneOperation(op, Groupe);
                l.lignes << ligne;
                l.fichier << ligne;
                groupe += op.montant;
            }
            total += groupe;
            const QString pied = T(s.totalGroupe) + nom + Tab + vb::Format(groupe, Groupe) + Tab + QLatin1Char('(')
                + vb::FormatFrancs(groupe, GroupeF) + QLatin1Char(')');
            l.lignes << pied << QString();
            l.fichier << pied << QString();
        }
    } else {
        for (const FicheOperation& op : ops) {
            if (!ConvientA(op, pointage) || vb::Trim(NomDansOperation(op, critere)) != voulu)
                continue;
            const QString ligne = LigneOperation(op, Groupe);
            l.lignes << ligne;
            l.fichier << ligne;
            total += op.montant;
        }
    }
    l.total = QStringLiteral("Total des Opérations affichées: ") + totaux(total, Groupe, GroupeF);
    l.fichier << QString() << QStringLiteral("Total des Opérations listées: ") + totaux(total, Groupe, GroupeF);
    return l;
}
