#include "start/migration.h"
#include "db/database.h"
#include "db/jetfile.h"
#include "kernel/globals.h"
#include "kernel/modeles.h"
#include "platform/error.h"
#include "platform/files.h"
#include <memory>
#include <utility>

namespace {

// An error met while reading the older database, kept apart from the new one's.
struct ErreurAncienne {
    plat::Error erreur;
};

template <typename F> void surAncienne(F&& f)
{
    try {
        f();
    } catch (const plat::Error& e) {
        throw ErreurAncienne{e};
    }
}

} // namespace

bool LigneRefusee(int numero)
{
    switch (numero) {
    case 3022: // duplicate key
    case 3058: // Null in a key or required field
    case 3163: // text longer than its field
    case 3349: // number too large for its field
    case 3421: // value of the wrong type
        return true;
    default:
        return false;
    }
}

QString NomProvisoire(const QString& nom)
{
    const int point = nom.lastIndexOf(QLatin1Char('.'));
    return (point < 0 ? nom : nom.left(point)) + QStringLiteral(".$$$");
}

Migration::Migration(QString ancienne, QString nouvelle, QString modele, QString table)
    : ancienne_(std::move(ancienne)),
      nouvelle_(std::move(nouvelle)),
      modele_(std::move(modele)),
      table_(std::move(table))
{
}

QVariant Migration::lit(const db::Recordset& source, const QString& champ, bool& lu)
{
    lu = false;
    try {
        QVariant v = source.value(champ);
        lu = true;
        return v;
    } catch (const plat::Error& e) {
        if (e.number() == 3265) // a field this older table never had
            return {};
        throw ErreurAncienne{e};
    }
}

void Migration::ecrit(db::Recordset& cible, const QString& champ, const QVariant& valeur)
{
    try {
        cible.setValue(champ, valeur);
    } catch (const plat::Error& e) {
        if (!LigneRefusee(e.number()) && e.number() != 3265)
            throw;
        // the field keeps what a new row holds
    }
}

QVariant Migration::copie(const db::Recordset& source, db::Recordset& cible, const QString& champ)
{
    bool lu = false;
    const QVariant v = lit(source, champ, lu);
    if (lu)
        ecrit(cible, champ, v);
    return v;
}

void Migration::copieOuDefaut(const db::Recordset& source, db::Recordset& cible, const QString& champ,
                              const QVariant& defaut)
{
    bool lu = false;
    const QVariant v = lit(source, champ, lu);
    if (lu)
        ecrit(cible, champ, v.isNull() ? defaut : v);
}

BilanMigration Migration::execute(bool remplace)
{
    BilanMigration bilan;
    // The current database under a name of this run's own, which no other start takes for a
    // leftover while it is filled.
    std::unique_ptr<plat::WorkingCopy> provisoire;

    std::unique_ptr<db::SourceDatabase> base;
    std::shared_ptr<db::Database> baseNouvelle;
    std::unique_ptr<db::Recordset> source;
    std::unique_ptr<db::Recordset> cible;
    const auto echec = [&](BilanMigration::Issue issue, const plat::Error& e) {
        // Closed without committing: nothing of the new rows is kept.
        cible.reset();
        if (baseNouvelle)
            baseNouvelle->close();
        source.reset();
        if (base)
            base->close();
        provisoire.reset();
        bilan.issue = issue;
        bilan.erreur = e.number();
        bilan.description = e.description();
        bilan.fichierNomme = e.namesFile();
        return bilan;
    };

    try {
        // The fixed name of an earlier version's run, which no running program uses any more.
        if (plat::fileExists(DossierDonnees + NomProvisoire(nouvelle_)))
            plat::kill(plat::UngroupedPath(plat::Ungrouped::WholeFolder, DossierDonnees + NomProvisoire(nouvelle_)));
    } catch (const plat::Error& e) {
        return echec(BilanMigration::ModeleIntrouvable, e);
    }
    // A damaged template is never copied: the new database would be taken for the school's.
    if (const std::optional<plat::Error> defaut = DefautModele(modele_, nouvelle_)) {
        echec(BilanMigration::ModeleIntrouvable, *defaut);
        bilan.fichierNomme = true;
        return bilan;
    }
    try {
        provisoire = std::make_unique<plat::WorkingCopy>(DossierProgramme + modele_, plat::UngroupedPath(plat::Ungrouped::WholeFolder, DossierDonnees + nouvelle_));
    } catch (const plat::Error& e) {
        return echec(BilanMigration::ModeleIntrouvable, e);
    }

    try {
        // A Jet file of the Windows versions as well as a database of this system.
        base = db::SourceDatabase::open(DossierDonnees + ancienne_);
        source = base->openRecordset(table_);
    } catch (const plat::Error& e) {
        return echec(BilanMigration::AncienneIllisible, e);
    }

    try {
        baseNouvelle = db::Database::open(provisoire->path());
        cible = baseNouvelle->openRecordset(table_);
        // One transaction: the rows land together, and far faster than one by one.
        baseNouvelle->BeginTrans();

        bool fin = true;
        surAncienne([&] {
            fin = source->isEOF();
            if (!fin)
                source->MoveFirst();
        });
        for (int n = 0; !fin; ++n) {
            cible->AddNew();
            remplit(*source, *cible, n);
            try {
                cible->Update();
                ++bilan.copiees;
            } catch (const plat::Error& e) {
                if (!LigneRefusee(e.number()))
                    throw;
                cible->CancelUpdate();
                ++bilan.refusees;
            }
            surAncienne([&] {
                source->MoveNext();
                fin = source->isEOF();
            });
        }

        baseNouvelle->CommitTrans();
        cible->Close();
        cible.reset();
        baseNouvelle->close();
        source->Close();
        source.reset();
        base->close();
        if (remplace)
            provisoire->replace(plat::UngroupedPath(plat::Ungrouped::WholeFolder, DossierDonnees + nouvelle_));
        else
            provisoire->renameTo(plat::UngroupedPath(plat::Ungrouped::WholeFolder, DossierDonnees + nouvelle_));
    } catch (const ErreurAncienne& e) {
        return echec(BilanMigration::AncienneIllisible, e.erreur);
    } catch (const plat::Error& e) {
        return echec(BilanMigration::NouvelleImpossible, e);
    }
    return bilan;
}
