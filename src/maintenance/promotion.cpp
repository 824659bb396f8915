/*
 * Lists the pupils as lines of text, then finds the rows of the chosen lines again and updates
 * them. EntreesPromotion makes one line per row; ParcoursPromotion later walks the table beside
 * those lines and gives matching rows to a callback, and PromeutLigne performs the write for one
 * row. The text from EntreePromotion is the only link between a line and its row, so any change in
 * its form must apply to both steps.
 */
#include "maintenance/promotion.h"
#include "db/database.h"
#include "kernel/globals.h"
#include "maintenance/niveaux.h"
#include "platform/error.h"
#include "platform/vb.h"
#include <memory>

namespace {

const QString Table = QStringLiteral("eleves");

QString texte(const db::Recordset& rs, const char* champ)
{
    const QVariant v = rs.value(QString::fromUtf8(champ));
    return v.isNull() ? QString() : vb::Trim(v.toString());
}

} // namespace

QString BaseEleves()
{
    return DossierDonnees + QStringLiteral("Eleves2000.mdb");
}

const QString MarqueRadie = QStringLiteral("   (radié)");

QString EntreePromotion(const db::Recordset& rs)
{
    const QVariant s = rs.value(QStringLiteral("Sélection"));
    // A Null counts as still on the roll; it is tested apart because toInt would hide it as 0.
    const bool radie = !s.isNull() && s.toInt() == 2;
    return texte(rs, "Nom") + QLatin1Char(' ') + texte(rs, "Prénom") + QLatin1Char(' ') + texte(rs, "Classe")
         + (radie ? MarqueRadie : QString());
}

bool EntreeRadiee(const QString& entree)
{
    return entree.endsWith(MarqueRadie);
}

QStringList EntreesPromotion()
{
    auto base = db::Database::open(BaseEleves());
    auto rs = base->openRecordset(Table);
    QStringList entrees;
    for (; !rs->isEOF(); rs->MoveNext())
        entrees << EntreePromotion(*rs);
    rs->Close();
    base->close();
    return entrees;
}

// Adds the class being left as a new last line: "CP" followed by "CE1" gives "CP\r\nCE1". With no
// class the history is returned untouched, and with no history the class starts it.
QVariant ScolariteApres(const QVariant& scolarite, const QVariant& classe)
{
    if (classe.isNull())
        return scolarite;
    if (scolarite.isNull())
        return classe.toString();
    return scolarite.toString() + QStringLiteral("\r\n") + classe.toString();
}

QList<int> ParcoursPromotion(const QStringList& entrees, const QList<int>& choisies,
                             const std::function<bool(db::Recordset&)>& traite)
{
    QList<int> traitees;
    // With nothing chosen, the database is not even opened.
    if (choisies.isEmpty())
        return traitees;
    auto base = db::Database::open(BaseEleves());
    std::unique_ptr<db::Recordset> rs = base->openRecordset(Table);
    for (int i = 0; i < entrees.size(); ++i) {
        if (choisies.contains(i)) {
            // The set the search started from, kept when the rows are read again, so that an
            // entry not found leaves the walk where it stood.
            std::unique_ptr<db::Recordset> depart;
            const bool finAvant = rs->isEOF();
            const qint64 marque = finAvant ? 0 : rs->bookmark();
            // Limits the search to one turn of the table, so an entry that has vanished cannot
            // make it run for ever.
            const int tour = rs->RecordCount();
            bool trouve = false;
            for (int vus = 0; vus < tour; ++vus) {
                // At the end, the search goes on from the first row of a fresh set. Say the lines
                // were A, B, C, the table now holds A, C, and C is chosen: two steps reach the
                // end, the set is reopened, A is passed and C is found.
                if (rs->isEOF()) {
                    if (!depart)
                        depart = std::move(rs);
                    rs = base->openRecordset(Table);
                    if (rs->isEOF())
                        break;
                }
                if (EntreePromotion(*rs) == entrees.at(i)) {
                    trouve = true;
                    break;
                }
                rs->MoveNext();
            }
            if (trouve) {
                // Only rows the callback accepts are returned; a refused one is left out, and the
                // walk goes on.
                if (traite(*rs))
                    traitees << i;
            } else {
                // The first set must be back before the bookmark is used, since the bookmark was
                // taken from it.
                if (depart)
                    rs = std::move(depart);
                if (!finAvant)
                    rs->setBookmark(marque);
            }
        }
        // Moves for lines not chosen too, which keeps row and line in step, so that a search
        // normally succeeds at its first comparison.
        if (!rs->isEOF())
            rs->MoveNext();
    }
    rs->Close();
    base->close();
    return traitees;
}

void PromeutLigne(db::Recordset& rs, const QString& cle, const QString& niveau,
                  const QList<FicheEnseignant>& enseignants, bool remetDansEffectif)
{
    const QString scolarite = QStringLiteral("Scolarité");
    const QString selection = QStringLiteral("Sélection");
    rs.Edit();
    try {
        // Must come before Classe is set below: it records the class the pupil leaves, not the new
        // one.
        rs.setValue(scolarite, ScolariteApres(rs.value(scolarite), rs.value(QStringLiteral("Classe"))));
        rs.setValue(QStringLiteral("Enseignant"), cle);
        rs.setValue(QStringLiteral("Classe"), niveau);
        const QVariant s = rs.value(selection);
        if (remetDansEffectif && !s.isNull() && s.toInt() == 2)
            rs.setValue(selection, 0);
        // A key missing from the list leaves cours as it was, while the teacher and level are
        // still written.
        if (const auto classe = ClasseEnseignant(enseignants, cle))
            rs.setValue(QStringLiteral("cours"), *classe);
        rs.Update();
    } catch (const plat::Error&) {
        rs.CancelUpdate();
        throw;
    }
}
