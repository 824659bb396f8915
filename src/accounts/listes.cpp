#include "accounts/listes.h"
#include "accounts/montant.h"
#include "accounts/parametrage.h"
#include "accounts/sortes.h"
#include "kernel/document.h"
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

namespace {

QString ligne(const FicheOperation& op, const QString& montant)
{
    return QStringList{op.pointee == -1 ? QStringLiteral("O") : QStringLiteral("N"),
                       texteDate(op.date),
                       vb::Trim(op.compte),
                       vb::Trim(op.classe),
                       vb::Trim(op.chapitre),
                       vb::Trim(op.but),
                       vb::Trim(op.libelle),
                       montant}
        .join(Tab);
}

} // namespace

QString LigneOperation(const FicheOperation& op, const QString& format)
{
    return ligne(op, vb::Format(op.montant, format));
}

ListeOperations ConstruitListe(const FichiersFinanciers& fichiers, Fichier critere, const QString& choix,
                               OptionAffichage pointage)
{
    ListeOperations l;
    const std::vector<FicheOperation> ops = litOperations(fichiers);
    const bool toutes = critere == Fichier::Finances;
    const QString& format = toutes ? Ungroupe : Groupe;
    const QString& formatF = toutes ? UngroupeF : GroupeF;
    // The body of the file: a line as it stands, or an operation (operation >= 0) laid out with
    // the others in columns, once they are all known.
    struct Morceau {
        QString texte;
        int operation = -1;
    };
    std::vector<Morceau> corps;
    QList<QStringList> operations;
    // A line goes both to the grid and to the file.
    auto ajoute = [&](const QString& ligne) {
        l.lignes << ligne;
        corps.push_back({ligne});
    };
    // The grid writes the amount as the entry card does; the file as the list's format says.
    auto liste = [&](const FicheOperation& op, vb::Currency& somme) {
        l.lignes << ligne(op, TexteMontant(op.montant));
        // Its mark, date, label and amount, then under the label where it goes.
        const QStringList champs = LigneOperation(op, format).split(Tab);
        QStringList ou;
        for (int c = 2; c <= 5; ++c)
            if (!champs[c].isEmpty())
                ou << champs[c];
        operations << QStringList{champs[0], champs[1], champs[6], champs[7]}
                   << QStringList{QString(), QString(), ou.join(QStringLiteral(" / ")), QString()};
        corps.push_back({QString(), int(operations.size()) / 2 - 1});
        somme += op.montant;
    };
    vb::Currency total;
    const Sorte& s = SorteDe(critere);
    const QString titre = pointage == OptionAffichage::Pointees
        ? (toutes ? T("Liste des opérations effectuées pointées") : T(s.titrePointees) + choix)
        : pointage == OptionAffichage::NonPointees
        ? (toutes ? T("Liste des opérations effectuées non pointées") : T(s.titreNonPointees) + choix)
        : (toutes ? T("Liste de l'ensemble des opérations effectuées") : T(s.titreToutes) + choix);
    l.fichier << titre << QString();
    const QString voulu = vb::Trim(choix);
    if (toutes) {
        for (const FicheOperation& op : ops)
            if (ConvientA(op, pointage))
                liste(op, total);
    } else if (voulu.isEmpty() || voulu == T(s.tous)) {
        // Each record takes the operations of its trimmed name, in file order: the operations
        // are sorted out by name once rather than read again for every record.
        QHash<QString, std::vector<int>> parNom;
        for (int i = 0; i < int(ops.size()); ++i)
            if (ConvientA(ops[i], pointage))
                parNom[vb::Trim(NomDansOperation(ops[i], critere))].push_back(i);
        for (const QString& stocke : NomsDesFiches(fichiers, critere)) {
            const QString nom = vb::Trim(stocke);
            ajoute(Tab + T(s.enTete) + Tab + nom);
            vb::Currency groupe;
            for (const int i : parNom.value(nom))
                liste(ops[i], groupe);
            total += groupe;
            ajoute(T(s.totalGroupe) + nom + Tab + vb::Format(groupe, Groupe) + Tab + QLatin1Char('(')
                   + vb::FormatFrancs(groupe, GroupeF) + QLatin1Char(')'));
            ajoute(QString());
        }
    } else {
        for (const FicheOperation& op : ops)
            if (ConvientA(op, pointage) && vb::Trim(NomDansOperation(op, critere)) == voulu)
                liste(op, total);
    }
    // In the file, the operations stand in columns that the word processor's page holds: a line
    // joined by Tabs is wider than the page, which would part a label or an amount from its sign.
    static const QList<ColonneTexte> sortes{ColonneTexte::Entiere, ColonneTexte::Entiere, ColonneTexte::Texte, ColonneTexte::Montant};
    const QList<QStringList> colonnes = TexteEnColonnes(operations, sortes);
    for (const Morceau& m : corps) {
        if (m.operation < 0)
            l.fichier << m.texte;
        else
            l.fichier << colonnes[2 * m.operation] << colonnes[2 * m.operation + 1];
    }
    l.total = QStringLiteral("Total des Opérations affichées: ") + totaux(total, format, formatF);
    l.fichier << QString() << QStringLiteral("Total des Opérations listées: ") + totaux(total, format, formatF);
    return l;
}
