#include "exchange/import/importfiches.h"
#include "db/database.h"
#include "db/jetfile.h"
#include "db/schema/schema.h"
#include "kernel/globals.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/vb.h"
#include "ui/dialogs.h"
#include <memory>
#include <optional>

namespace {

const QString TitreQuestion = QStringLiteral("Ajouter une fiche externe");
const QString TitreErreur = QStringLiteral("Fichier externe");
const QString Debut = QStringLiteral("Erreur fichier externe, fichier non compatible, ou opération annulée. ");
const QString Verifiez = QStringLiteral(
    "Vérifiez que vous n'essayez pas d'ajouter des fiches prises dans votre fichier en cours. "
    " Le fichier que vous avez sélectionné n'est peut-être pas un fichier créé avec Perlinor, ou n'est pas un "
    "fichier des élèves.");

QStringList champsDuJeu(const char* cle)
{
    return db::schema::database(QString::fromLatin1(cle)).table(QStringLiteral("eleves"))->fieldNames();
}

bool estTerminaison(const QString& champ)
{
    return champ == QStringLiteral("Ter_élève") || champ == QStringLiteral("Ter_Responsable");
}

// The fields of a set copied as stored, an empty ending given one blank, the mark of the
// attendance file taken off.
std::vector<ChampImporte> copies(const QStringList& champs)
{
    std::vector<ChampImporte> v;
    for (const QString& c : champs)
        v.push_back({c,
                     estTerminaison(c)                    ? RegleChamp::Garnie
                     : c == QStringLiteral("Sélection") ? RegleChamp::HorsPresences
                                                          : RegleChamp::Copie,
                     {}});
    return v;
}

void fixe(FormatImport& f, const char* champ, const QVariant& valeur)
{
    f.champs.push_back({QString::fromUtf8(champ), RegleChamp::Fixe, valeur});
}

void dit(const QString& texte, int style = ui::vbOKOnly, const QString& titre = {})
{
    ui::MsgBox(texte, style, titre);
}

void explique(const QString& version)
{
    dit(QStringLiteral("Cette option sert à ajouter des fiches prises dans un fichier compatible "
                       "avec votre fichier des élèves, c'est à dire avec un fichier élèves  créé avec ")
            + version + QStringLiteral(" Indiquez le répertoire ou le lecteur où il se trouve."),
        ui::vbInformation, QStringLiteral("Ajouter des fiches d'un fichier externe"));
}

QString choisitFichier()
{
    ui::FileDialogRequest r;
    r.title = QStringLiteral("Recherche du fichier externe");
    r.defaultExt = QStringLiteral("*.mdb");
    r.fileName = QStringLiteral("*.mdb");
    return ui::FileOpenDialog(r);
}

QVariant valeurImportee(const ChampImporte& c, const db::Recordset& source)
{
    if (c.regle == RegleChamp::Fixe)
        return c.valeur;
    if (c.regle == RegleChamp::DeSexe) {
        const QVariant sexe = source.value(QStringLiteral("Sexe"));
        return !sexe.isNull() && vb::UCase(sexe.toString()) == QLatin1String("F") ? QStringLiteral("e")
                                                                                   : QStringLiteral(" ");
    }
    const QVariant v = source.value(c.champ);
    switch (c.regle) {
    case RegleChamp::Garnie:
        return !v.isNull() && v.toString().isEmpty() ? QVariant(QStringLiteral(" ")) : v;
    case RegleChamp::TroisBlancs:
        return v.isNull() ? QVariant(QStringLiteral("   ")) : v;
    case RegleChamp::UnBlanc:
        return v.isNull() ? QVariant(QStringLiteral(" ")) : v;
    case RegleChamp::UnBlancOuVide:
        return v.isNull() || v.toString().isEmpty() ? QVariant(QStringLiteral(" ")) : v;
    case RegleChamp::HorsPresences:
        // 1 and 11 said "in the attendance file" of the source's school, not of this one.
        if (!v.isNull() && (v.toInt() == 1 || v.toInt() == 11))
            return v.toInt() - 1;
        return v;
    default:
        return v;
    }
}

// The record asked about, read again after the answer: true while it is the same. Changed
// meanwhile, it is current as it now is and is asked about again; gone, the walk goes on
// from where it stood. Either is said.
bool encoreLaMeme(db::Recordset& fiches, const QString& nom)
{
    try {
        fiches.Edit();
        fiches.CancelUpdate();
        return true;
    } catch (const plat::Error& e) {
        const db::RowRefusal refus = db::rowRefusal(e);
        if (refus == db::RowRefusal::Changed)
            dit(QStringLiteral("La fiche de ") + nom
                    + QStringLiteral(" a été modifiée par un autre programme pendant la question : elle n'a pas été "
                                     "ajoutée. La question va vous être posée à nouveau pour la fiche telle qu'elle "
                                     "est maintenant."),
                ui::vbExclamation, TitreQuestion);
        else if (refus == db::RowRefusal::Deleted)
            dit(QStringLiteral("La fiche de ") + nom
                    + QStringLiteral(" a été supprimée ou renommée par un autre programme pendant la question : "
                                     "elle n'a pas été ajoutée. Renommée, elle reste dans les préinscriptions, "
                                     "pour un prochain ajout."),
                ui::vbExclamation, TitreQuestion);
        else
            throw;
        // Gone, the walk goes on from where it stood: the next move lands on the next record.
        if (refus == db::RowRefusal::Deleted)
            fiches.MoveNext();
        return false;
    }
}

// The pre-enrolment of the pupil just added leaves its file only while it is the record
// copied: true once deleted. Changed meanwhile, it stays, said; the walk asks about it again.
bool supprimeLaMeme(db::Recordset& fiches, const QString& nom)
{
    try {
        fiches.Delete();
        return true;
    } catch (const plat::Error& e) {
        const db::RowRefusal refus = db::rowRefusal(e);
        if (refus == db::RowRefusal::Deleted)
            return true; // gone already: nothing of it left to delete
        if (refus != db::RowRefusal::Changed)
            throw;
        dit(QStringLiteral("La fiche de ") + nom
                + QStringLiteral(" a été ajoutée au fichier des élèves, mais sa préinscription, modifiée entre-temps "
                                 "par un autre programme, n'a pas été supprimée : elle vous est présentée à "
                                 "nouveau telle qu'elle est maintenant."),
            ui::vbExclamation, TitreQuestion);
        return false;
    }
}

void copieFiche(const FormatImport& f, const db::Recordset& source, db::Recordset& cible)
{
    for (const ChampImporte& c : f.champs) {
        const QVariant v = valeurImportee(c, source);
        if (c.regle == RegleChamp::SiNonNul && v.isNull())
            continue;
        cible.setValue(c.champ, v);
    }
}

} // namespace

const FormatImport& FormatPreinscriptions()
{
    static const FormatImport f = [] {
        FormatImport f;
        QStringList champs = champsDuJeu("eleves2000");
        for (const char* c : {"text1", "text2", "text3", "text4", "reel1", "reel2", "date01", "date02"})
            champs.removeAll(QString::fromLatin1(c));
        f.champs = copies(champs);
        f.erreurGenerale = Debut;
        f.supprimeSource = true;
        return f;
    }();
    return f;
}

const FormatImport& FormatVersion1()
{
    static const FormatImport f = [] {
        FormatImport f;
        f.champs = copies(champsDuJeu("eleves_old"));
        const QString nc = QStringLiteral("n.c.");
        for (const char* c : {"ProfPere", "ProfMere", "NumPere", "NumMere"})
            fixe(f, c, nc);
        fixe(f, "Etude", 0);
        fixe(f, "NP", nc);
        fixe(f, "NM", nc);
        fixe(f, "Vitesse", QStringLiteral("Standard"));
        f.erreurGenerale = Debut + Verifiez;
        return f;
    }();
    return f;
}

const FormatImport& Format298()
{
    static const FormatImport f = [] {
        FormatImport f;
        f.champs = copies(champsDuJeu("eleves298"));
        fixe(f, "NP", QStringLiteral("n.c."));
        fixe(f, "NM", QStringLiteral("n.c."));
        fixe(f, "Vitesse", QStringLiteral("Standard"));
        f.erreurGenerale = Debut + Verifiez;
        return f;
    }();
    return f;
}

const FormatImport& Format2000()
{
    static const FormatImport f = [] {
        using T = db::schema::FieldType;
        FormatImport f;
        for (const db::schema::Field& c : db::schema::database(QStringLiteral("eleves2000"))
                                              .table(QStringLiteral("eleves"))
                                              ->fields) {
            const QString& n = c.name;
            if (n == QStringLiteral("reel1") || n == QStringLiteral("reel2") || n == QStringLiteral("date01")
                || n == QStringLiteral("date02"))
                continue;
            RegleChamp r;
            if (n == QStringLiteral("Ter_élève"))
                r = RegleChamp::DeSexe;
            else if (n == QStringLiteral("Sexe"))
                r = RegleChamp::UnBlanc;
            else if (n == QStringLiteral("Ter_Responsable"))
                r = RegleChamp::UnBlancOuVide;
            else if (c.type == T::YesNo || n == QStringLiteral("Sélection"))
                r = RegleChamp::Copie;
            else if (db::schema::isText(c.type))
                r = RegleChamp::TroisBlancs;
            else
                r = RegleChamp::SiNonNul;
            f.champs.push_back({n, r, {}});
        }
        // Every pupil taken in is on the roll, not yet in the attendance file: the rebuild that
        // follows the import gives him his record.
        fixe(f, "Sélection", 0);
        f.erreurGenerale = Debut + Verifiez;
        return f;
    }();
    return f;
}

QString NomDeFiche(const QVariant& nom, const QVariant& prenom)
{
    QString s;
    if (!nom.isNull())
        s = nom.toString();
    if (!prenom.isNull())
        s += u' ' + prenom.toString();
    return s;
}

void ImporteFiches(const FormatImport& format, const QString& chemin)
{
    std::shared_ptr<db::Database> eleves;
    std::unique_ptr<db::SourceDatabase> source;
    // Both databases are closed on every way out, the error's included.
    auto ferme = [&] {
        if (source)
            source->close();
        if (eleves)
            eleves->close();
    };
    try {
        eleves = db::Database::open(DossierDonnees + QStringLiteral("eleves2000.mdb"));
        const auto cible = eleves->openRecordset(QStringLiteral("Eleves"));
        // The pre-enrolments leave their file as they are taken: only a database of this system
        // can give them. The other sources (Jet files of the Windows versions, another school's
        // file, a key, a CD) are read alone: nothing is written in them or beside them.
        const bool ecrite = format.supprimeSource;
        source = ecrite ? db::SourceDatabase::open(chemin, false, false) : db::SourceDatabase::openToRead(chemin);
        const auto fiches = source->openRecordset(QStringLiteral("eleves"));
        if (format.supprimeSource && fiches->isEOF()) {
            ferme();
            dit(QStringLiteral("Votre fichier de préinscriptions est actuellement vide."));
            return;
        }
        fiches->MoveFirst();
        while (!fiches->isEOF()) {
            // A pre-enrolment file that cannot be written stops here, before its first question:
            // none of its records could leave it. A source only read is never tried.
            if (ecrite)
                fiches->Edit();
            const QString nom = NomDeFiche(fiches->value(QStringLiteral("Nom")), fiches->value(QStringLiteral("Prénom")));
            const int r = ui::MsgBox(QStringLiteral("Voulez-vous ajouter la fiche de ") + nom + QStringLiteral(" ?"),
                                     ui::vbYesNoCancel, TitreQuestion);
            if (r == ui::vbCancel)
                break;
            if (ecrite)
                fiches->CancelUpdate();
            // What is copied is the record as it is after the answer, and only while it is the
            // one asked about (enrolpad may have corrected or deleted it meanwhile).
            if (r == ui::vbYes && ecrite && !encoreLaMeme(*fiches, nom))
                continue;
            bool ajoute = false;
            if (r == ui::vbYes) {
                cible->AddNew();
                copieFiche(format, *fiches, *cible);
                try {
                    cible->Update();
                    ajoute = true;
                } catch (const plat::Error& e) {
                    if (e.number() != 3022)
                        throw;
                    cible->CancelUpdate();
                    dit(QStringLiteral("Cette fiche ne peut pas être importée : une fiche comportant les mêmes "
                                       "renseignements (En particulier du même nom et même prénom) semble être "
                                       "présente dans votre fichier élèves actuel."),
                        ui::vbCritical, TitreErreur);
                }
            }
            // The new pupil is saved before his pre-enrolment goes: a failure between the two
            // leaves him in both files, never in neither.
            if (ajoute && format.supprimeSource && !supprimeLaMeme(*fiches, nom))
                continue; // left where it stands, the walk goes on from it
            fiches->MoveNext();
        }
        ferme();
    } catch (const plat::Error& e) {
        ferme();
        // A file closed, odd or damaged is named with its cause, not taken for an incompatible one.
        dit((e.namesFile() ? e.description() : format.erreurGenerale)
                + QStringLiteral(" L'erreur détectée porte le n°") + vb::Str(e.number())
                + QStringLiteral(", numéro que vous pouvez donner pour la maintenance."),
            ui::vbCritical, TitreErreur);
    }
}

void AjoutFichesDiruzo()
{
    QStringList trouves;
    try {
        trouves = plat::dir(DossierDonnees + QStringLiteral("diruzo2000.mdb"));
    } catch (const plat::Error&) {
        // an unreadable data folder holds no pre-enrolments
    }
    if (trouves.isEmpty()) {
        dit(QStringLiteral("Il n'y a actuellement pas de fichier de préinscriptions existant."));
        return;
    }
    ImporteFiches(FormatPreinscriptions(), DossierDonnees + QStringLiteral("diruzo2000.mdb"));
}

void AjoutFichesV1()
{
    explique(QStringLiteral("Perlinor (Versions 1.0 à 1.6c)."));
    ImporteFiches(FormatVersion1(), choisitFichier());
}

void AjoutFiches298()
{
    explique(QStringLiteral("Perlinor 2/98 (Attention, uniquement avec cette version!!!)."));
    ImporteFiches(Format298(), choisitFichier());
}

void AjoutFiches2000()
{
    explique(QStringLiteral("Perlinor 2000 ou suivant."));
    AjoutFichesExternes(choisitFichier());
}

void AjoutFichesExternes(const QString& chemin)
{
    ImporteFiches(Format2000(), chemin);
}
