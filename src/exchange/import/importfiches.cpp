#include "exchange/import/importfiches.h"
#include "db/database.h"
#include "db/jetfile.h"
#include "db/schema/schema.h"
#include "kernel/globals.h"
#include "kernel/journaux.h"
#include "kernel/verroudonnees.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/textfile.h"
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
// copied: true once deleted (or gone already). Changed meanwhile, it stays: false, said by the
// caller once the move's lock is let go.
bool supprimeLaMeme(db::Recordset& fiches)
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
        return false;
    }
}

void ditGardee(const QString& nom)
{
    dit(QStringLiteral("La fiche de ") + nom
            + QStringLiteral(" a été ajoutée au fichier des élèves, mais sa préinscription, modifiée entre-temps "
                             "par un autre programme, n'a pas été supprimée : elle vous est présentée à "
                             "nouveau telle qu'elle est maintenant."),
        ui::vbExclamation, TitreQuestion);
}

// The journal of one pupil's move, written before his commit on the roll and removed after his
// pre-enrolment's: the pre-enrolment's fields as read, and the new pupil's as assigned (but
// Sélection, which the attendance file's rebuild may change), each value with its type.
const JournalProgramme& journalIncorporation()
{
    return JournalNomme("~PREINSC.JNL");
}

using Champs = QList<QPair<QString, QByteArray>>;

struct Deplacement {
    QString nom;   // as the question named the pupil
    Champs source; // the pre-enrolment
    Champs copie;  // the new pupil
};

QByteArray valeurEcrite(const QVariant& v)
{
    if (v.isNull())
        return "N";
    switch (v.typeId()) {
    case QMetaType::QString:
        return "S" + v.toString().toUtf8().toBase64();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return "I" + QByteArray::number(v.toLongLong());
    case QMetaType::Bool:
        return v.toBool() ? "B1" : "B0";
    case QMetaType::Double:
    case QMetaType::Float:
        return "D" + QByteArray::number(v.toDouble(), 'g', 17);
    case QMetaType::QDate:
        return "J" + v.toDate().toString(Qt::ISODate).toLatin1();
    case QMetaType::QDateTime:
        return "T" + v.toDateTime().toString(Qt::ISODateWithMs).toLatin1();
    default:
        return "X" + QByteArray(v.typeName()).toBase64() + ':' + v.toString().toUtf8().toBase64();
    }
}

QByteArray texteDeplacement(const Deplacement& d)
{
    QByteArray t = "INCORPORATION 1\r\nNOM " + d.nom.toUtf8().toBase64() + "\r\n";
    for (const auto& [champ, valeur] : d.source)
        t += "S " + champ.toUtf8().toBase64() + ' ' + valeur + "\r\n";
    for (const auto& [champ, valeur] : d.copie)
        t += "C " + champ.toUtf8().toBase64() + ' ' + valeur + "\r\n";
    return t;
}

std::optional<Deplacement> litDeplacement(const QByteArray& texte)
{
    QList<QByteArray> lignes = texte.split('\n');
    if (lignes.isEmpty() || !lignes.last().isEmpty())
        return std::nullopt;
    lignes.removeLast();
    Deplacement d;
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        QByteArray l = lignes[i];
        if (!l.endsWith('\r'))
            return std::nullopt;
        l.chop(1);
        if (i == 0) {
            if (l != "INCORPORATION 1")
                return std::nullopt;
            continue;
        }
        const QList<QByteArray> p = l.split(' ');
        if (i == 1) {
            if (p.size() != 2 || p[0] != "NOM")
                return std::nullopt;
            d.nom = QString::fromUtf8(QByteArray::fromBase64(p[1]));
            continue;
        }
        if (p.size() != 3 || (p[0] != "S" && p[0] != "C") || p[2].isEmpty())
            return std::nullopt;
        (p[0] == "S" ? d.source : d.copie).append({QString::fromUtf8(QByteArray::fromBase64(p[1])), p[2]});
    }
    if (lignes.size() < 2 || d.source.isEmpty() || d.copie.isEmpty())
        return std::nullopt;
    return d;
}

// The current record holds every field as the journal wrote it.
bool commeEcrit(const db::Recordset& rs, const Champs& champs)
{
    for (const auto& [champ, valeur] : champs)
        if (valeurEcrite(rs.value(champ)) != valeur)
            return false;
    return true;
}

// The record of the table that holds every field as written, made current: found again by what
// the journal holds, never by a position.
bool trouveCommeEcrit(db::Recordset& rs, const Champs& champs)
{
    for (; !rs.isEOF(); rs.MoveNext())
        if (commeEcrit(rs, champs))
            return true;
    return false;
}

// A text field of the journal's record; nothing when it holds no text.
std::optional<QString> texteEcrit(const Champs& champs, const QString& champ)
{
    for (const auto& [nom, valeur] : champs)
        if (nom == champ && valeur.startsWith('S'))
            return QString::fromUtf8(QByteArray::fromBase64(valeur.mid(1)));
    return std::nullopt;
}

// The record of the same pupil, whatever was edited on it since: the one of the table's key,
// surname and first name (no two records of a pupils' table share it), compared as the key is.
// memeNaissance: and his birth date as written, where one was, so that a namesake already there
// (whose pupil the move could not have added) is never taken for him. Made current.
bool trouveParCle(db::Recordset& rs, const Champs& champs, bool memeNaissance)
{
    QByteArray naissance = "N";
    for (const auto& [champ, valeur] : champs)
        if (champ == QStringLiteral("Naissance"))
            naissance = valeur;
    const std::optional<QString> nom = texteEcrit(champs, QStringLiteral("Nom"));
    const std::optional<QString> prenom = texteEcrit(champs, QString::fromUtf8("Prénom"));
    if (!nom || !prenom)
        return false;
    rs.MoveFirst();
    for (; !rs.isEOF(); rs.MoveNext())
        if (rs.value(QStringLiteral("Nom")).toString().compare(*nom, Qt::CaseInsensitive) == 0
            && rs.value(QString::fromUtf8("Prénom")).toString().compare(*prenom, Qt::CaseInsensitive) == 0
            && (!memeNaissance || naissance == "N" || valeurEcrite(rs.value(QStringLiteral("Naissance"))) == naissance))
            return true;
    return false;
}

// The fields of the current record that differ from the journal's, with what they hold now.
QStringList changements(const db::Recordset& rs, const Champs& champs)
{
    QStringList out;
    for (const auto& [champ, valeur] : champs) {
        const QVariant v = rs.value(champ);
        if (valeurEcrite(v) == valeur)
            continue;
        const QString texte = v.isNull()                       ? QStringLiteral("(vide)")
                              : v.typeId() == QMetaType::QDate ? v.toDate().toString(QStringLiteral("dd/MM/yyyy"))
                                                               : vb::Trim(v.toString());
        out << champ + QStringLiteral(" : ") + texte;
    }
    return out;
}

enum class Issue {
    Rien,    // not asked to be added
    Ajoute,  // on the roll (and, pre-enrolled, out of its file)
    Doublon, // refused as a namesake: nothing written
    Gardee,  // on the roll, his pre-enrolment changed meanwhile and kept
};

// The new record saved; a namesake refused.
Issue ajoute(db::Recordset& cible)
{
    try {
        cible.Update();
        return Issue::Ajoute;
    } catch (const plat::Error& e) {
        if (e.number() != 3022)
            throw;
        cible.CancelUpdate();
        return Issue::Doublon;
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

// A pre-enrolment moved into the pupils' file: its journal, the pupil's commit on the roll, the
// pre-enrolment's removal, then the journal's, under the move's lock; a kill anywhere leaves the
// journal whole or nothing, and the next incorporation or start finishes or undoes the move
// (TermineIncorporationInterrompue). Nothing is said under the lock.
Issue deplace(const FormatImport& format, const QString& nom, db::Recordset& fiches, db::Recordset& cible)
{
    Deplacement d;
    d.nom = nom;
    for (const ChampImporte& c : format.champs) {
        d.source.append({c.champ, valeurEcrite(fiches.value(c.champ))});
        if (c.champ != QStringLiteral("Sélection"))
            d.copie.append({c.champ, valeurEcrite(cible.value(c.champ))});
    }
    // The data folder as the session found it: a pupil's move looks nothing up on the disk.
    const auto fait = plat::writeUnder<GroupeIncorporation>(DossierDonneesResolu(), [&](const VerrouIncorporation& verrou) {
        plat::writeFileAtomically(verrou.file(), ScelleJournal(texteDeplacement(d)));
        Issue issue;
        try {
            issue = ajoute(cible);
        } catch (const plat::Error&) {
            // Not on the roll: nothing was moved, the journal goes; the refusal is raised below.
            plat::kill(verrou.file());
            throw;
        }
        if (issue == Issue::Ajoute) {
            try {
                if (!supprimeLaMeme(fiches))
                    issue = Issue::Gardee;
            } catch (const plat::Error& e) {
                // On the roll and still pre-enrolled: the journal stays, the next start or
                // incorporation finishes the move; the words say so, never to add him again.
                throw plat::Error::aboutFile(
                    e.number(), QStringLiteral("La fiche de %1 a été ajoutée au fichier des élèves, mais sa "
                                               "préinscription n'a pas pu être supprimée : %2 Elle le sera au prochain "
                                               "démarrage de Perlinor ou à la prochaine incorporation des "
                                               "préinscriptions ; n'ajoutez pas cette fiche une seconde fois.")
                                    .arg(nom, e.description()));
            }
        }
        plat::kill(verrou.file());
        return issue;
    });
    if (fait.error)
        throw *fait.error;
    return *fait.result;
}

} // namespace

QString TermineIncorporationInterrompue()
{
    // Nothing at the journal's name, as at every start but a rare one: no lock taken, nothing made.
    if (!LitJournal(DossierDonnees, journalIncorporation()).present())
        return {};
    const auto fait = plat::writeUnder<GroupeIncorporation>(DossierDonneesResolu(), [&](const VerrouIncorporation& verrou) {
        const JournalProgramme& journal = journalIncorporation();
        const LectureJournal lu = LitJournal(verrou.file(), journal);
        if (!lu.present())
            return QString();
        if (!lu.entier())
            throw plat::Error::aboutFile(75, lu.constat(journal) + u' ' + lu.quoiFaire(journal));
        const std::optional<Deplacement> d = litDeplacement(lu.contenu);
        if (!d)
            throw plat::Error::aboutFile(
                75, QStringLiteral("Le journal de l'incorporation des préinscriptions %1 n'est pas de ce programme : "
                                   "il a été laissé tel qu'il est. Faites-le retirer par l'administrateur de "
                                   "l'ordinateur.")
                        .arg(lu.chemin));
        const auto eleves = db::Database::open(DossierDonnees + QStringLiteral("eleves2000.mdb"));
        const auto preinscriptions = db::Database::open(DossierDonnees + QStringLiteral("diruzo2000.mdb"));
        // Each found by what identifies him, his card validated or his pre-enrolment edited since.
        bool surLeRole = false;
        {
            const auto role = eleves->openRecordset(QStringLiteral("Eleves"));
            surLeRole = !role->isEOF() && (trouveCommeEcrit(*role, d->copie) || trouveParCle(*role, d->copie, true));
        }
        QString dit;
        {
            const auto fiches = preinscriptions->openRecordset(QStringLiteral("eleves"));
            bool trouvee = false;
            bool modifiee = false;
            if (!fiches->isEOF()) {
                trouvee = trouveCommeEcrit(*fiches, d->source);
                if (!trouvee)
                    trouvee = modifiee = trouveParCle(*fiches, d->source, false);
            }
            if (trouvee) {
                if (surLeRole) {
                    const QStringList change = modifiee ? changements(*fiches, d->source) : QStringList();
                    fiches->Delete();
                    dit = QStringLiteral("L'incorporation de la fiche de %1 avait été interrompue : "
                                         "elle vient d'être terminée, et sa fiche de préinscription a été "
                                         "supprimée.")
                              .arg(d->nom);
                    // What was typed there since is not lost: said, to be carried over by hand.
                    if (!change.isEmpty())
                        dit += QStringLiteral(" Elle avait été modifiée depuis dans le programme des préinscriptions ; "
                                              "ce qui y avait changé : %1. Reportez-le sur sa fiche du fichier des "
                                              "élèves s'il y a lieu.")
                                   .arg(change.join(QStringLiteral(" ; ")));
                } else {
                    dit = QStringLiteral("L'incorporation de la fiche de %1 avait été interrompue avant "
                                         "que l'élève soit ajouté au fichier des élèves : sa fiche de "
                                         "préinscription est restée, pour un prochain ajout.")
                              .arg(d->nom);
                }
            }
        }
        preinscriptions->close();
        eleves->close();
        plat::kill(verrou.file());
        return dit;
    });
    if (fait.error)
        throw *fait.error;
    return *fait.result;
}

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
        // A move a kill cut short is settled first: the walk then meets each pupil in one file.
        if (format.supprimeSource) {
            const QString termine = TermineIncorporationInterrompue();
            if (!termine.isEmpty())
                dit(termine, ui::vbInformation, TitreQuestion);
        }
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
            Issue issue = Issue::Rien;
            if (r == ui::vbYes) {
                cible->AddNew();
                copieFiche(format, *fiches, *cible);
                issue = ecrite ? deplace(format, nom, *fiches, *cible) : ajoute(*cible);
            }
            if (issue == Issue::Doublon)
                dit(QStringLiteral("Cette fiche ne peut pas être importée : une fiche comportant les mêmes "
                                   "renseignements (En particulier du même nom et même prénom) semble être "
                                   "présente dans votre fichier élèves actuel."),
                    ui::vbCritical, TitreErreur);
            if (issue == Issue::Gardee) {
                ditGardee(nom);
                continue; // left where it stands, the walk goes on from it
            }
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
