/*
 * Finds out what stands at the name of one of the program's journals and sorts it into a shape,
 * from absent through whole to unreadable, writing nothing. LitJournal looks for a link first,
 * then at the file's state, then at its bytes; scellement judges the checksum and falls back on
 * the entry's test for an earlier format. constat and quoiFaire then put that shape into sentences
 * for the user. ScelleJournal makes the seal that TexteScelle checks, so the two must change
 * together.
 */
#include "kernel/journaux.h"
#include "platform/drivemap.h"
#include "platform/error.h"
#include "platform/etatfichier.h"
#include "platform/textfile.h"
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>
#include <unistd.h>

namespace {

// The trailing space counts: a seal line is 4 + 64 + 1 = 69 bytes, its newline included.
const QByteArray Fin = "FIN ";
constexpr int LongueurSomme = 64;

// SHA-256 gives 32 bytes, hence 64 lowercase hex digits. TexteScelle compares them byte for byte,
// so the same checksum in capitals would be refused.
QByteArray somme(const QByteArray& octets)
{
    return QCryptographicHash::hash(octets, QCryptographicHash::Sha256).toHex();
}

// Splits into lines without their ends, CR LF and LF alike. Bytes that do not end with a newline
// give an empty list, so a last line cut short fails the exact line counts of the callers below.
QList<QByteArray> lignes(const QByteArray& octets)
{
    QByteArray t = octets;
    t.replace("\r\n", "\n");
    if (!t.endsWith('\n'))
        return {};
    // Without this the split would add an empty last entry: "a\nb\n" would count three lines
    // instead of two.
    t.chop(1);
    return t.split('\n');
}

// The earlier builds' formats: their lines as they wrote them, nothing more.
bool ancienneRestauration(const QByteArray& octets)
{
    // Only the first line and the final newline are looked at; the lines between them are left to
    // whoever plays the journal.
    return octets.startsWith("PERLINOR RESTAURATION 1\n") && octets.endsWith('\n');
}

bool ancienneRemise(const QByteArray& octets)
{
    const QList<QByteArray> l = lignes(octets);
    return l.size() == 1 && (l[0] == "REMISE A FAIRE" || l[0] == "JOURS GARDES" || l[0] == "DATES VIDEES");
}

bool ancienChangementAnnee(const QByteArray& octets)
{
    const QList<QByteArray> l = lignes(octets);
    // The file's text is Latin-1, where "é" is one byte; comparing with the UTF-8 literal, where
    // it is two, would fail. The second line must be a folder path with its final backslash, the
    // third may not be blank.
    return l.size() == 3 && l[0] == QStringLiteral("Changement d'année scolaire en cours").toLatin1()
        && l[1].endsWith('\\') && !l[2].trimmed().isEmpty();
}

bool ancienneMarqueSauvegarde(const QByteArray& octets)
{
    const QList<QByteArray> l = lignes(octets);
    return l.size() == 1 && l[0] == QStringLiteral("Sauvegarde incomplète : elle ne peut pas être restaurée.").toLatin1();
}


// A mark is "la marque", a journal "le journal": the sentence follows.
bool feminin(const JournalProgramme& j)
{
    return QString::fromUtf8(j.quoi).startsWith(QLatin1String("la "));
}

QString quoi(const JournalProgramme& j)
{
    return QString::fromUtf8(j.quoi);
}

QString majuscule(const QString& s)
{
    return s.left(1).toUpper() + s.mid(1);
}

// A Somme journal's text: whole, cut, or damaged.
FormeJournal scellement(const QByteArray& octets, const JournalProgramme& j, QByteArray& texte)
{
    // texte is filled for this shape alone; for an earlier format LitJournal copies the bytes
    // itself.
    if (const std::optional<QByteArray> t = TexteScelle(octets)) {
        texte = *t;
        return FormeJournal::Entier;
    }
    // The search starts before the final newline, so the last line keeps its own. With no earlier
    // newline lastIndexOf gives -1, and the whole text is the last line.
    const QByteArray derniere = octets.mid(octets.lastIndexOf('\n', octets.size() - 2) + 1);
    // The earlier formats had no checksum line, so a file with "FIN " anywhere in it is taken for
    // a broken sealed journal, never for an old one.
    if (j.ancienEntier && !octets.contains(Fin) && j.ancienEntier(octets))
        return FormeJournal::Ancien;
    // The checksum's line whole but for another text: damaged; missing or cut short: cut.
    const bool ligneFin = derniere.startsWith(Fin) && derniere.size() == Fin.size() + LongueurSomme + 1
        && derniere.endsWith('\n');
    // A 69-byte last line with the wrong digits is damage; "FIN 3fa" with nothing after it is a
    // write that stopped early.
    return ligneFin ? FormeJournal::Abime : FormeJournal::Coupe;
}

} // namespace

// The list is const and lives until the program ends, so references to its entries can be kept.
// Sizes are in bytes: qint64(64) << 20 is 64 MiB. The DuModule entries carry 0, so a reader
// wanting a real limit for them must pass borne to LitJournal.
const std::vector<JournalProgramme>& JournauxProgramme()
{
    // Made at its first use: other files name their journal from it as they start.
    static const std::vector<JournalProgramme> liste = {
        {"~RESTAUR.JNL", "maintenance/remplacement", "the swaps of a restore or a backup's set, then the caller's lines",
         "le journal de la restauration", LieuJournal::DossierDonnees, PreuveJournal::Somme, qint64(64) << 20,
         ancienneRestauration},
        {"~RESTAUR.ANN", "maintenance/remplacement", "the same journal, renamed while its swaps are put back",
         "le journal d'annulation de la restauration", LieuJournal::DossierDonnees, PreuveJournal::Somme,
         qint64(64) << 20, ancienneRestauration},
        {"~COMPTES.JNL", "accounts/fichiersfinanciers", "the records an accounts change writes, with their checksum",
         "le journal des comptes", LieuJournal::DossierDonnees, PreuveJournal::DuModule, 0, nullptr},
        {"~COMPTES.JNL.BAD", "accounts/fichiersfinanciers", "an accounts journal set aside, never played",
         "le journal des comptes mis de côté", LieuJournal::DossierDonnees, PreuveJournal::DuModule, 0, nullptr},
        {"~RAZDATES.JNL", "attendance/entry/journalremise", "the step the attendance reset has reached",
         "le journal de la remise à zéro des présences", LieuJournal::DossierDonnees, PreuveJournal::Somme, 4096,
         ancienneRemise},
        {"~ANNEE.ENC", "maintenance/changementannee", "the backup a change of year made and the year it left",
         "la marque du changement d'année scolaire", LieuJournal::DossierDonnees, PreuveJournal::Somme, 4096,
         ancienChangementAnnee},
        {"~SAUVEG.INC", "maintenance/sauvegarde", "a backup's set no restore may take", "la marque de sauvegarde incomplète",
         LieuJournal::DossierSauvegarde, PreuveJournal::Somme, 4096, ancienneMarqueSauvegarde},
        {"~SAUVEG.CIB", "maintenance/sauvegarde", "the folders outside the data folder its backups are writing into",
         "la liste des sauvegardes en cours", LieuJournal::DossierDonnees, PreuveJournal::Somme, 65536, nullptr},
        {"~PREINSC.JNL", "exchange/import/importfiches",
         "the pre-enrolment being moved into the pupils' file: its fields as read, the new pupil's as written",
         "le journal de l'incorporation des préinscriptions", LieuJournal::DossierDonnees, PreuveJournal::Somme,
         qint64(1) << 20, nullptr},
    };
    return liste;
}

// The comparison is exact, case included: "~restaur.jnl" is not found.
const JournalProgramme& JournalNomme(const char* nom)
{
    for (const JournalProgramme& j : JournauxProgramme())
        if (qstrcmp(j.nom, nom) == 0)
            return j;
    // This is not a plat::Error, so handlers that catch only that type let it through.
    throw std::out_of_range(nom);
}

std::optional<QByteArray> TexteScelle(const QByteArray& octets)
{
    // Where the seal line must begin. For a 10-byte text the file is 79 bytes and debut is 10;
    // under 69 bytes it is negative and there is no room for a seal.
    const qsizetype debut = octets.size() - (Fin.size() + LongueurSomme + 1);
    // The test for a negative debut comes first because it guards the index. A seal must start its
    // own line, except at 0, where it seals an empty text.
    if (debut < 0 || (debut > 0 && octets[debut - 1] != '\n') || octets.mid(debut) != Fin + somme(octets.left(debut)) + '\n')
        return std::nullopt;
    return octets.left(debut);
}

QByteArray ScelleJournal(const QByteArray& texte)
{
    // The added newline puts the seal on its own line, as TexteScelle requires, and is covered by
    // the checksum: "A" is sealed as "A\n" and is read back that way. An empty text stays empty.
    const QByteArray t = texte.isEmpty() || texte.endsWith('\n') ? texte : texte + '\n';
    return t + Fin + somme(t) + '\n';
}

LectureJournal LitJournal(const QString& dossier, const JournalProgramme& journal, qint64 borne)
{
    // The name is simply appended, so dossier must already end with its backslash.
    return LitJournal(plat::ResolvedPath::of(dossier + QString::fromLatin1(journal.nom)), journal, borne);
}

LectureJournal LitJournal(const plat::ResolvedPath& chemin, const JournalProgramme& journal, qint64 borne)
{
    // forme starts as Absent, which is why the Absent case below returns l untouched.
    LectureJournal l;
    l.chemin = chemin.windows();
    const QString& natif = chemin.native();
    const QFileInfo fi(natif);
    // A link is never followed: what it points to is no journal this folder wrote.
    if (fi.isSymLink()) {
        l.cible = fi.symLinkTarget();
        // exists() follows the link, so it is false when the target is gone.
        l.forme = fi.exists() ? FormeJournal::Lien : FormeJournal::LienMort;
        return l;
    }
    std::unique_ptr<plat::Error> pourquoi;
    // A positive borne replaces the list's size; zero or less falls back to it.
    const plat::FileState etat = plat::fileState(chemin, {0, 0, 0, borne > 0 ? borne : journal.tailleMax}, &pourquoi);
    switch (etat) {
    case plat::FileState::Absent:
        return l;
    case plat::FileState::NotAFile:
        l.forme = fi.isDir() ? FormeJournal::Dossier : FormeJournal::Special;
        return l;
    case plat::FileState::Closed:
        l.forme = FormeJournal::Illisible;
        // Either the owner or the system's cause is filled in, and quoiFaire chooses its advice by
        // whether proprietaire is empty.
        if (pourquoi && pourquoi->cause() == plat::Error::Cause::Closed) {
            l.proprietaire = plat::ownerOf(natif);
            // The effective user is compared, since that is the one whose rights decide what can
            // be opened.
            l.aCeCompte = fi.ownerId() == ::geteuid();
        } else
            l.cause = pourquoi ? QString::fromUtf8(pourquoi->what()) : QString();
        return l;
    case plat::FileState::Damaged:
        // Nothing has been read at this point, so octets and contenu stay empty, unlike for a file
        // found damaged by its checksum.
        l.forme = FormeJournal::Abime;
        return l;
    case plat::FileState::Readable:
        break;
    }
    QByteArray octets;
    try {
        // A Readable state is no promise: the file can change before this read, so its errors are
        // sorted again as above.
        octets = plat::readAll(plat::toRead(chemin));
    } catch (const plat::Error& e) {
        // Taken away or changed between the look and the reading: said as it is.
        l.forme = FormeJournal::Illisible;
        if (e.cause() == plat::Error::Cause::Closed) {
            l.proprietaire = plat::ownerOf(natif);
            l.aCeCompte = fi.ownerId() == ::geteuid();
        } else
            l.cause = QString::fromUtf8(e.what());
        return l;
    }
    // Kept before the shape is judged, so the caller also gets the bytes of a cut or damaged
    // journal.
    l.octets = octets;
    if (octets.isEmpty()) {
        l.forme = FormeJournal::Vide;
        return l;
    }
    // Entier here means only that the file is readable, not empty and within its bound. The owning
    // module must still check its own checksum before acting on contenu.
    if (journal.preuve == PreuveJournal::DuModule) {
        l.forme = FormeJournal::Entier;
        l.contenu = octets;
        return l;
    }
    l.forme = scellement(octets, journal, l.contenu);
    if (l.forme == FormeJournal::Ancien)
        l.contenu = octets;
    return l;
}

QString LectureJournal::constat(const JournalProgramme& journal) const
{
    const QString le = quoi(journal) + u' ' + chemin;
    const QString e = feminin(journal) ? QStringLiteral("e") : QString();
    // mid(3) drops "le " so that the contraction reads right: "le journal des comptes" becomes "du
    // journal des comptes", while "la marque" becomes "de la marque". A new entry's quoi must
    // therefore begin with "le " or "la ".
    const QString aLaPlace = QStringLiteral("À la place ") + (feminin(journal) ? QStringLiteral("de ") : QStringLiteral("du "))
        + (feminin(journal) ? le : le.mid(3)) + QStringLiteral(" se trouve ");
    switch (forme) {
    case FormeJournal::Absent:
    case FormeJournal::Entier:
    case FormeJournal::Ancien:
        return {};
    case FormeJournal::Vide:
        return majuscule(le) + QStringLiteral(" est vide : son écriture a été interrompue.");
    case FormeJournal::Coupe:
        return majuscule(le) + QStringLiteral(" est incomplet") + e
            + QStringLiteral(" : sa fin manque (arrêt pendant son écriture, ou disque abîmé).");
    case FormeJournal::Abime:
        return majuscule(le) + QStringLiteral(" est abîmé") + e
            + QStringLiteral(" : son contenu ne correspond pas à sa somme de contrôle, ou sa longueur dépasse celle "
                             "que Perlinor y écrit.");
    case FormeJournal::Dossier:
        return aLaPlace + QStringLiteral("un dossier.");
    case FormeJournal::Special:
        return aLaPlace + QStringLiteral("un fichier spécial (un tube ou un périphérique).");
    case FormeJournal::Lien:
        return aLaPlace + QStringLiteral("un lien vers ") + cible + u'.';
    case FormeJournal::LienMort:
        return aLaPlace + QStringLiteral("un lien vers ") + cible + QStringLiteral(", qui n'existe pas.");
    case FormeJournal::Illisible:
        return majuscule(le) + QStringLiteral(" ne peut pas être lu") + e + QStringLiteral(" par ce compte d'utilisateur (")
            + (proprietaire.isEmpty() ? cause : QStringLiteral("propriétaire : ") + proprietaire) + QStringLiteral(").");
    }
    // Reached only by a value outside the enum, as each shape returns above.
    return {};
}

QString LectureJournal::quoiFaire(const JournalProgramme&) const
{
    switch (forme) {
    case FormeJournal::Absent:
    case FormeJournal::Entier:
    case FormeJournal::Ancien:
        return {};
    case FormeJournal::Illisible:
        // No owner means that the rights were not the cause, so changing accounts would not help.
        if (proprietaire.isEmpty())
            return QStringLiteral("Perlinor n'y touche pas. Vérifiez le disque, puis relancez Perlinor.");
        // Its owner can read it, unless this account is that owner already (its rights taken away).
        if (aCeCompte)
            return QStringLiteral("Perlinor n'y touche pas. Demandez à l'administrateur de l'ordinateur de rendre ce "
                                  "fichier lisible par votre compte, puis relancez Perlinor.");
        return QStringLiteral("Perlinor n'y touche pas. Lancez Perlinor depuis le compte d'utilisateur ") + proprietaire
            + QStringLiteral(", à qui appartient ce fichier, ou demandez à l'administrateur de l'ordinateur de le "
                             "rendre lisible par tous les comptes.");
    // Empty, cut, damaged, folder, special file and both kinds of link share the advice below.
    default:
        break;
    }
    // No backup holds a "~" file: the only way out is to take away what stands there.
    return QStringLiteral("Perlinor ne le suit pas et n'y touche pas. Demandez à l'administrateur de l'ordinateur de "
                          "retirer ce qui se trouve à ce nom, puis relancez Perlinor.");
}
