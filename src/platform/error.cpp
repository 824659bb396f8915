/*
 * Builds the errors the platform layer throws: a number, a French text for the user and, for file
 * failures, the cause and the path concerned. A system error code enters through writeFailure(),
 * creationFailure() or placingFailure(), according to the step that failed; these sort it into a
 * full disk, a refusal or a plain message naming the file. Paths in the texts go through DriveMap,
 * so the user reads the Windows name. The free functions at the end ask the file system for the
 * facts the messages rest on, and can be called on their own.
 */
#include "platform/error.h"
#include "platform/drivemap.h"
#include "platform/etatfichier.h"
#include <QFileInfo>
#include <QHash>
#include <QFile>
#include <QRegularExpression>
#include <cerrno>
#include <sys/statvfs.h>
#include <unistd.h>

namespace plat {

namespace {

// The description goes in last, so a "%1" inside it, from a file name for instance, is not taken
// for a place to fill. The result is UTF-8, for what().
std::string whatText(int number, const QString& description)
{
    return QStringLiteral("Erreur n° %1 : %2").arg(number).arg(description).toStdString();
}

// The one table of error texts: the platform's run-time errors and the database engine's.
const QHash<int, QString>& table()
{
    // Built on the first call and shared from then on. A number may appear only once as a key, and
    // one that is absent gives an empty text, which the Error(int) constructor relies on to choose
    // its general wording.
    static const QHash<int, QString> t = {
        // Run-time errors.
        {3, QStringLiteral("Return sans GoSub")},
        {5, QStringLiteral("Argument ou appel de procédure incorrect")},
        {6, QStringLiteral("Dépassement de capacité")},
        {7, QStringLiteral("Mémoire insuffisante")},
        {9, QStringLiteral("L'indice n'appartient pas à la sélection")},
        {11, QStringLiteral("Division par zéro")},
        {13, QStringLiteral("Type incompatible")},
        {28, QStringLiteral("Espace pile insuffisant")},
        {35, QStringLiteral("Sub, Function ou Property non définie")},
        {48, QStringLiteral("Erreur de chargement de la bibliothèque")},
        {51, QStringLiteral("Erreur interne")},
        {52, QStringLiteral("Nom ou numéro de fichier incorrect")},
        {53, QStringLiteral("Fichier introuvable")},
        {54, QStringLiteral("Mode d'accès au fichier incorrect")},
        {55, QStringLiteral("Fichier déjà ouvert")},
        {57, QStringLiteral("Erreur d'entrée/sortie sur le périphérique")},
        {58, QStringLiteral("Ce fichier existe déjà")},
        {59, QStringLiteral("Longueur d'enregistrement incorrecte")},
        {61, QStringLiteral("Disque plein")},
        {62, QStringLiteral("Lecture au-delà de la fin du fichier")},
        {63, QStringLiteral("Numéro d'enregistrement incorrect")},
        {67, QStringLiteral("Trop de fichiers")},
        {68, QStringLiteral("Périphérique non disponible")},
        {70, QStringLiteral("Permission refusée")},
        {71, QStringLiteral("Le disque n'est pas prêt")},
        {74, QStringLiteral("Impossible de renommer sur un autre lecteur")},
        {75, QStringLiteral("Erreur d'accès au chemin ou au fichier")},
        {76, QStringLiteral("Chemin d'accès introuvable")},
        {91, QStringLiteral("Variable objet ou variable de bloc With non définie")},
        {92, QStringLiteral("Boucle For non initialisée")},
        {94, QStringLiteral("Utilisation incorrecte de Null")},
        {380, QStringLiteral("Valeur de propriété incorrecte")},
        {424, QStringLiteral("Objet requis")},
        {438, QStringLiteral("Cet objet ne gère pas cette propriété ou cette méthode")},
        {440, QStringLiteral("Erreur Automation")},
        {481, QStringLiteral("Image incorrecte")},
        {482, QStringLiteral("Erreur d'imprimante")},
        // Database engine errors.
        {3001, QStringLiteral("Argument incorrect.")},
        {3010, QStringLiteral("Cette table existe déjà.")},
        {3012, QStringLiteral("Cet objet existe déjà.")},
        {3020, QStringLiteral("Update ou CancelUpdate sans AddNew ni Edit.")},
        {3021, QStringLiteral("Aucun enregistrement en cours.")},
        {3022, QStringLiteral("Les modifications n'ont pas été faites : elles auraient créé des "
                              "doublons dans l'index, la clé primaire ou la relation.")},
        {3024, QStringLiteral("Fichier de base de données introuvable.")},
        {3026, QStringLiteral("Espace disque insuffisant.")},
        {3027, QStringLiteral("La base de données ou l'objet est en lecture seule.")},
        {3044, QStringLiteral("Ce chemin d'accès n'est pas valide.")},
        {3045, QStringLiteral("Impossible d'utiliser le fichier : il est déjà utilisé.")},
        {3049, QStringLiteral("Impossible d'ouvrir la base de données : elle n'est pas reconnue "
                              "ou le fichier est endommagé.")},
        {3051, QStringLiteral("Impossible d'ouvrir le fichier.")},
        {3055, QStringLiteral("Nom de fichier incorrect.")},
        {3058, QStringLiteral("Un index ou une clé primaire ne peut pas contenir la valeur Null.")},
        {3061, QStringLiteral("Paramètres insuffisants : un nom de la requête est inconnu.")},
        {3075, QStringLiteral("Erreur de syntaxe dans l'expression de la requête.")},
        {3078, QStringLiteral("Table ou requête introuvable.")},
        {3079, QStringLiteral("Ce champ peut désigner plusieurs tables de la requête.")},
        {3085, QStringLiteral("Fonction inconnue dans l'expression.")},
        {3109, QStringLiteral("Impossible de supprimer ou de modifier l'enregistrement : il est "
                              "verrouillé.")},
        {3125, QStringLiteral("Nom d'objet incorrect.")},
        {3127, QStringLiteral("L'instruction INSERT INTO contient un nom de champ inconnu.")},
        {3128, QStringLiteral("Table à préciser dans l'instruction DELETE.")},
        {3129, QStringLiteral("Instruction SQL incorrecte : DELETE, INSERT, PROCEDURE, SELECT ou "
                              "UPDATE attendu.")},
        {3131, QStringLiteral("Erreur de syntaxe dans la clause FROM.")},
        {3134, QStringLiteral("Erreur de syntaxe dans l'instruction INSERT INTO.")},
        {3138, QStringLiteral("Erreur de syntaxe dans la clause ORDER BY.")},
        {3144, QStringLiteral("Erreur de syntaxe dans l'instruction UPDATE.")},
        {3145, QStringLiteral("Erreur de syntaxe dans la clause WHERE.")},
        {3163, QStringLiteral("Le champ est trop petit pour recevoir les données que vous avez "
                              "tenté d'ajouter.")},
        {3164, QStringLiteral("Ce champ ne peut pas être mis à jour.")},
        {3167, QStringLiteral("Cet enregistrement a été supprimé, sans doute par un autre programme, depuis "
                              "qu'il a été lu : rien n'a été écrit.")},
        {3197, QStringLiteral("Cet enregistrement a été modifié par un autre programme depuis qu'il a été "
                              "lu : rien n'a été écrit.")},
        {3219, QStringLiteral("Opération non valide.")},
        {3251, QStringLiteral("Cette opération n'est pas possible sur ce type d'objet.")},
        {3260, QStringLiteral("Mise à jour impossible : les données sont verrouillées.")},
        {3265, QStringLiteral("Élément absent de cette collection.")},
        {3314, QStringLiteral("Un champ obligatoire n'a pas reçu de valeur.")},
        {3315, QStringLiteral("Ce champ ne peut pas être une chaîne vide.")},
        {3343, QStringLiteral("Format de base de données non reconnu.")},
        {3349, QStringLiteral("Dépassement de capacité numérique dans un champ.")},
        {3421, QStringLiteral("Erreur de conversion du type de données.")},
    };
    return t;
}

} // namespace

// The base class is initialised before the members, so whatText() reads the description before it
// is moved into description_. The move must not come any earlier.
Error::Error(int number, QString description)
    : std::runtime_error(whatText(number, description))
    , number_(number)
    , description_(std::move(description))
{
}

// For a number with no text of its own. Error(53) reads "Fichier introuvable", while a number
// missing from the table gets the general sentence and still keeps its number.
Error::Error(int number)
    : Error(number, errorText(number).isEmpty()
                        ? QStringLiteral("Erreur définie par l'application ou par l'objet")
                        : errorText(number))
{
}

namespace {

// The number a file system gives a file whose owner it cannot tell is no account to run from.
bool knownOwner(const QFileInfo& fi)
{
    return fi.ownerId() != uint(-1) && fi.ownerId() != uint(-2);
}

// The Windows path of a native one, as the user knows it (the native path where none maps).
QString shownPath(const QString& native)
{
    // This runs while an error is being built, so no exception may get out of it: it would replace
    // the failure being reported. A path outside the root comes back empty from toWindows() and is
    // shown in its native form.
    try {
        const QString shown = DriveMap::instance().toWindows(native);
        if (!shown.isEmpty())
            return shown;
    } catch (...) {
        // No Windows name for it: the message names the native path.
    }
    return native;
}

} // namespace

// Explains a refused access in terms the user can act on. The cases are tried in order: a
// read-only medium, then an account that owns the file or is the administrator, then somebody
// else's file, where the owner is named.
Error Error::refused(const QString& native, int number)
{
    QFileInfo fi(native);
    // A file that could not be created has no owner or rights to speak of, so its folder is
    // described instead. A link leading nowhere does exist as an entry and stays the subject.
    if (!fi.exists() && !fi.isSymLink())
        fi = QFileInfo(fi.absolutePath());
    const QString shown = shownPath(fi.absoluteFilePath());
    const QString what = (fi.isDir() ? QStringLiteral("Le répertoire ") : QStringLiteral("Le fichier ")) + shown;
    QString text;
    // The owner is named only where the rights are the cause: not on a medium that takes no
    // writing, nor to the owner itself or the administrator.
    const bool readOnly = onReadOnlyMedium(fi.absoluteFilePath());
    // Tested first, because on a read-only medium a change of rights or of account would not help,
    // whoever owns the file.
    if (readOnly)
        text = what + QStringLiteral(" est sur un support qui n'accepte que la lecture : Perlinor ne peut rien y "
                                     "écrire. Remettez ce support en écriture, ou copiez les données sur un disque "
                                     "qui l'accepte.");
    else if (::geteuid() == 0 || fi.ownerId() == ::geteuid())
        text = what + QStringLiteral(" n'est pas accessible, bien que ce compte en soit le propriétaire ou "
                                     "l'administrateur : ses droits le ferment. Demandez à l'administrateur de "
                                     "l'ordinateur de les rétablir.");
    else {
        // The account is proposed as one to run from only when knownOwner() holds; otherwise the
        // sentence stops after the request to the administrator, though the parenthesis still says
        // what ownerOf() found.
        const QString owner = ownerOf(fi.absoluteFilePath());
        text = what + QStringLiteral(" n'est pas accessible à ce compte (propriétaire : ") + owner
             + QStringLiteral("). Demandez à l'administrateur de l'ordinateur de le rendre accessible à "
                              "tous les comptes qui utilisent Perlinor");
        text += knownOwner(fi)
                    ? QStringLiteral(", ou lancez Perlinor depuis le compte ") + owner + u'.'
                    : QStringLiteral(".");
    }
    Error e(number, text);
    // The path kept is the one the text speaks of: the folder, when the file itself was not there.
    // It stays native, unlike the one shown.
    e.refusedPath_ = fi.absoluteFilePath();
    e.cause_ = readOnly ? Cause::ReadOnlyMedium : Cause::Closed;
    return e;
}

// The same failure under another text. Number, path, file mark and cause are all carried over, as
// code that tests them must not see a difference; a further field of Error has to be copied here
// too.
Error Error::reworded(QString description) const
{
    Error e(number_, std::move(description));
    e.refusedPath_ = refusedPath_;
    e.namesFile_ = namesFile_;
    e.cause_ = cause_;
    return e;
}

// For texts that already name their file, which namesFile_ records. No cause is set here, so the
// error keeps the default one.
Error Error::aboutFile(int number, QString description)
{
    Error e(number, std::move(description));
    e.namesFile_ = true;
    return e;
}

// Tells what became of the file as well as why. The name decides the wording: a working file is
// reported under the name it was to replace, another hidden file only by its folder, and any other
// file by its own name.
Error Error::diskFull(const QString& native, int number)
{
    // The file may not exist yet, so the question about room is put to its folder.
    const QFileInfo fi(native);
    // A disk with room for bytes but none for a new file (its table of files full, as a quota of
    // files gives it): said so, since the free space the user sees would contradict "plein".
    const bool noInode = noRoomForNewFile(fi.absolutePath());
    const QString plein = noInode ? QStringLiteral("le disque qui le contient n'a plus de place pour un nouveau "
                                                   "fichier (sa table des fichiers est pleine)")
                                  : QStringLiteral("le disque qui le contient est plein");
    // A hidden name is the working file of a checked write (".NAME.nnnnnn"), given up whole: the
    // user knows the file it was to replace, which stands as it was. Other things of the folder
    // may have been written before: only this one is said.
    static const QRegularExpression working(QStringLiteral("^\\.(.+)\\.[0-9]{6}$"));
    // For ".LISTE.TXT.004217" the capture is "LISTE.TXT": the last dot and exactly six digits are
    // cut off, and dots inside the name stay.
    const QRegularExpressionMatch m = working.match(fi.fileName());
    QString text;
    if (m.hasMatch()) {
        // Looked for in the same folder as the working file. Whether it exists decides between
        // "kept as it was" and "not created".
        const QFileInfo target(fi.absolutePath() + u'/' + m.captured(1));
        text = QStringLiteral("Le fichier ") + shownPath(target.absoluteFilePath())
             + QStringLiteral(" n'a pas pu être écrit : ") + plein + QStringLiteral(". ")
             + (target.exists() ? QStringLiteral("Il est gardé tel qu'il était.")
                                : QStringLiteral("Il n'a pas été créé."));
    } else if (fi.fileName().startsWith(u'.')) {
        text = QStringLiteral("Le disque du répertoire ") + shownPath(fi.absolutePath())
             + (noInode ? QStringLiteral(" n'a plus de place pour un nouveau fichier (sa table des fichiers est "
                                         "pleine) : un fichier de travail n'a pas pu y être créé.")
                        : QStringLiteral(" est plein : un fichier de travail n'a pas pu y être écrit."));
    } else {
        text = QStringLiteral("Le fichier ") + shownPath(fi.absoluteFilePath())
             + QStringLiteral(" n'a pas pu être écrit : ") + plein + u'.'
             + (fi.exists() || fi.isSymLink() ? QString() : QStringLiteral(" Il n'a pas été créé."));
    }
    // The advice is added to all three wordings, so each of them has to end as a complete
    // sentence.
    Error e(number, text + QStringLiteral(" Faites de la place sur ce disque (ou demandez à l'administrateur de "
                                          "l'ordinateur d'agrandir la place accordée à ce compte), puis recommencez."));
    e.cause_ = Cause::DiskFull;
    return e;
}

// Sorts the error code of a failed write. Codes for lack of room go to diskFull(), refusals to
// refused(), and the rest get a message with the system's cause in brackets.
Error Error::writeFailure(const QString& native, int err, int number)
{
    switch (err) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: // a file-size limit stops a write as a full disk does
        // The general 75 becomes 61, the number for a full disk; a more particular number from the
        // caller, such as 3026, is kept.
        return diskFull(native, number == PathFileAccessError ? 61 : number);
    case EROFS:
    case EACCES:
    case EPERM:
        return refused(native, number);
    default:
        return aboutFile(number, QStringLiteral("Le fichier ") + shownPath(QFileInfo(native).absoluteFilePath())
                                     + QStringLiteral(" n'a pas pu être écrit (") + systemCause(err) + QStringLiteral(")."));
    }
}

// As writeFailure(), for a file that could not be made at all. Lack of room is handed on to it, so
// 75 turns into 61 there; a refusal turns 75 into 70 here.
Error Error::creationFailure(const QString& native, int err, int number)
{
    switch (err) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return writeFailure(native, err, number);
    case EROFS:
    case EACCES:
    case EPERM:
        // The folder that refused to make it: 70, as an opening refused.
        return refused(native, number == PathFileAccessError ? PermissionDenied : number);
    default:
        return aboutFile(number, QStringLiteral("Le fichier ") + shownPath(QFileInfo(native).absoluteFilePath())
                                     + QStringLiteral(" n'a pas pu être créé (") + systemCause(err)
                                     + QStringLiteral(") : il n'a pas été créé."));
    }
}

// For the last step, when a finished file is put under its final name. Refusals pass through
// writeFailure() and so keep 75, where creationFailure() would give 70.
Error Error::placingFailure(const QString& native, int err, int number)
{
    switch (err) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
    case EROFS:
    case EACCES:
    case EPERM:
        return writeFailure(native, err, number);
    default: {
        const QFileInfo fi(native);
        // Whether something stands under the name now decides the ending: the earlier file is
        // kept, or none was created.
        return aboutFile(number, QStringLiteral("Le fichier ") + shownPath(fi.absoluteFilePath())
                                     + QStringLiteral(" n'a pas pu être mis en place (") + systemCause(err)
                                     + (fi.exists() ? QStringLiteral(") : il est gardé tel qu'il était.")
                                                    : QStringLiteral(") : il n'a pas été créé.")));
    }
    }
}

// For a name held by something other than an ordinary file. The caller's words follow "se trouve"
// unchanged, so they must be a French noun phrase with its article; writing chooses between the
// refusal to replace and the refusal to read.
Error Error::notAFile(const QString& native, const QString& what, bool writing)
{
    const QString shown = shownPath(QFileInfo(native).absoluteFilePath());
    Error e(PathFileAccessError,
            QStringLiteral("À la place du fichier ") + shown + QStringLiteral(" se trouve ") + what
                + (writing ? QStringLiteral(" : Perlinor ne l'a pas remplacé et n'écrit pas au travers ; il est laissé "
                                           "tel quel. Retirez-le ou renommez-le (au besoin avec l'administrateur de "
                                           "l'ordinateur), puis recommencez.")
                           : QStringLiteral(" : Perlinor ne le lit pas et n'écrit pas au travers. Retirez-le ou "
                                            "renommez-le, puis recommencez.")));
    e.cause_ = Cause::NotAFile;
    return e;
}

// False also when the file system cannot be asked, for instance for a path that does not exist;
// refused() then goes on to its wording about rights.
bool onReadOnlyMedium(const QString& native)
{
    struct ::statvfs v {};
    return ::statvfs(QFile::encodeName(native).constData(), &v) == 0 && (v.f_flag & ST_RDONLY) != 0;
}

bool noRoomForNewFile(const QString& nativeFolder)
{
    struct ::statvfs v {};
    // f_favail counts the entries open to ordinary accounts. Some file systems report a total of 0
    // because they keep no fixed table, and without the f_files test they would look full.
    return ::statvfs(QFile::encodeName(nativeFolder).constData(), &v) == 0 && v.f_files > 0 && v.f_favail == 0;
}

// Foretells from the state of the folder why a new file would be refused, as an error code of the
// kind creationFailure() sorts. 0 means no reason was found, which includes a folder that cannot
// be queried; it does not promise that the creation will succeed.
int newFileRefusal(const QString& nativeFolder)
{
    const QByteArray path = QFile::encodeName(nativeFolder);
    struct ::statvfs v {};
    if (::statvfs(path.constData(), &v) != 0)
        return 0;
    if ((v.f_flag & ST_RDONLY) != 0)
        return EROFS;
    // Either shortage is enough: no entry left for a file, or no block left for its bytes. Totals
    // of 0 are ignored, as they say nothing about room.
    if ((v.f_files > 0 && v.f_favail == 0) || (v.f_blocks > 0 && v.f_bavail == 0))
        return ENOSPC;
    // Making an entry in a folder takes both the right to write and the right to pass through it.
    // Other failures of access() are not reported as a refusal.
    if (::access(path.constData(), W_OK | X_OK) != 0 && errno == EACCES)
        return EACCES;
    return 0;
}

QString errorText(int number)
{
    return table().value(number);
}

// Short causes meant to stand inside a sentence, hence no capital and no full stop. The Error
// functions above deal with full disks and refusals before they call this, so from them only the
// other codes arrive.
QString systemCause(int err)
{
    switch (err) {
    case EROFS:
        return QStringLiteral("le support n'accepte que la lecture");
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return QStringLiteral("le disque est plein");
    case EACCES:
    case EPERM:
        return QStringLiteral("accès refusé à ce compte");
    case EIO:
        return QStringLiteral("erreur d'entrée/sortie sur le disque");
    // Opening through a link that leads nowhere gives this code too, so the text allows for both a
    // missing folder and a dead link.
    case ENOENT:
        return QStringLiteral("un dossier de son chemin, ou ce que désigne un lien à son nom, n'existe pas");
    case ENOTDIR:
        return QStringLiteral("un fichier se trouve là où il faut un dossier");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("trop de fichiers ouverts");
    case ELOOP:
        return QStringLiteral("trop de liens à suivre");
    case ENAMETOOLONG:
        return QStringLiteral("nom trop long");
    // An unlisted code is still shown by its number, so that it can be looked up: 110 gives
    // "erreur du système n° 110".
    default:
        return QStringLiteral("erreur du système n° %1").arg(err);
    }
}

// Falls back from the account name, in quotation marks, to the bare number. A file from another
// computer often has a number with no account here, and then reads for example "n° 1005".
QString ownerOf(const QString& native)
{
    const QFileInfo fi(native);
    const QString name = fi.owner();
    if (!name.isEmpty())
        return QStringLiteral("« ") + name + QStringLiteral(" »");
    // Tested before the number is printed, since these two values are markers and would show as a
    // meaningless 4294967295 or 4294967294.
    if (!knownOwner(fi))
        return QStringLiteral("inconnu de cet ordinateur");
    return QStringLiteral("n° ") + QString::number(fi.ownerId());
}

// Based on logic_error where Error is based on runtime_error, so a handler for runtime_error does
// not catch it. The text is kept twice: as UTF-8 for what() and as a QString for display.
LockRefusal::LockRefusal(const QString& description)
    : std::logic_error(description.toStdString()), description_(description)
{
}

} // namespace plat
