/*
 * Asks for a file name or class where one is needed, walks the selection, and writes one file into
 * the data folder. The public commands prepare a name and a piece of work, then hand the work to
 * ecrit, which runs it, puts the selection back on its first pupil and reports success or failure.
 * Content is complete in memory before the write starts, so an error during the walk leaves an
 * earlier file alone. The commands share the selection's current position: the line builders read
 * whichever pupil the walk stands on, and must not move it.
 */
#include "exchange/external/exportsexternes.h"
#include "db/recordset.h"
#include "kernel/globals.h"
#include "kernel/messages.h"
#include "platform/etatfichier.h"
#include "platform/clock.h"
#include "platform/encoding.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/recordfile.h"
#include "platform/textfile.h"
#include "platform/vb.h"
#include "settings/fichelibelle.h"
#include "ui/datacontrol.h"
#include "ui/dialogs.h"
#include "ui/form.h"
#include <QDate>
#include <QVariant>
#include <optional>

namespace {

const QString TitreExport = QStringLiteral("Exportation de données");
const QString TitreJade = QStringLiteral("Exportation de données pour JADE");
const QString TitreBcdi = QStringLiteral("Exportation vers BCDI");

QString texte(const db::Recordset& rs, const char* champ)
{
    // A Null becomes an empty text here, so the joined line keeps its number of separators.
    return vb::Trim(rs.value(QString::fromUtf8(champ)).toString());
}

// dd/mm/yyyy, or nothing for a Null date.
QString naissance(const db::Recordset& rs)
{
    const QVariant v = rs.value(QStringLiteral("Naissance"));
    const QDate d = v.toDate();
    // A value that does not convert to a date is treated like Null.
    return v.isNull() || !d.isValid() ? QString() : vb::shortDate(d);
}

} // namespace

QString CoupeNomExport(const QString& reponse)
{
    // The cut comes first, so blanks it leaves at the end go too: "liste   ce2" is cut to "liste
    // " and gives "liste".
    return vb::RTrim(vb::Left(reponse, LongueurNomExport));
}

bool NomFichierValide(const QString& nom)
{
    // An empty name has nothing to reject and passes.
    for (const QChar c : nom) {
        if (QStringLiteral("\\/:*?\"<>|").contains(c))
            return false;
    }
    return true;
}

QString LitUai()
{
    const QString chemin = DossierDonnees + QStringLiteral("parascol.ini");
    if (!plat::readableFile(chemin))
        return {};
    const QString code =
        vb::Trim(FicheLibelle::read(plat::RecordReader(plat::toRead(chemin), FicheLibelle::Length).read(13)).texte);
    QString uai;
    // Positions count from 1, hence the -1 below; 6 and 11 are skipped. "UA012-3456-BC" gives
    // "0123456B". A shorter code yields only the positions it has, without an index past its end.
    for (int position : {3, 4, 5, 7, 8, 9, 10, 12}) {
        if (position <= code.size())
            uai += code[position - 1];
    }
    return uai;
}

QString BaseCasimir(const QString& codeRne)
{
    // Mid also counts from 1: "UA012-3456-BC" gives "012", then "3456", then the fixed "0", so
    // "01234560".
    return vb::Mid(codeRne, 3, 3) + vb::Mid(codeRne, 7, 4) + QLatin1Char('0');
}

QString NumeroClasseCasimir(const QString& reponse)
{
    const QString n = vb::Trim(reponse);
    // "3" becomes "03"; "12" stays as it is, and an empty answer stays empty.
    return n.size() == 1 ? QLatin1Char('0') + n : n;
}

QString LigneJade(const db::Recordset& rs, const QString& uai)
{
    return QStringList{texte(rs, "Nom"), texte(rs, "Prénom"), naissance(rs), texte(rs, "Sexe"),
                       QStringLiteral("99"), uai}
        .join(QLatin1Char(';'));
}

QString LigneCasimir(const db::Recordset& rs, const QString& uai)
{
    const QString n = naissance(rs);
    // Keeps the day and month with their slashes and drops the century: "05/09/2015" gives
    // "05/09/" and "15", so "05/09/15". The empty case is kept apart so that a missing date stays
    // an empty value.
    const QString courte = n.isEmpty() ? QString() : n.left(6) + n.right(2);
    return QStringList{texte(rs, "Nom"), texte(rs, "Prénom"), uai, QStringLiteral("99"), texte(rs, "Sexe"), courte}
        .join(QLatin1Char(';'));
}

// The selection, the dialogues and the data control are borrowed, so they must outlive this
// object. affichage may be null, and ecrit tests it before use.
ExportsExternes::ExportsExternes(db::Recordset& selection, ui::DialogService& dialogues, ui::DataControl* affichage)
    : selection_(selection), dialogues_(dialogues), affichage_(affichage)
{
}

QString ExportsExternes::DemandeNomExport()
{
    return CoupeNomExport(dialogues_.inputBox(
        QStringLiteral("Entrez le nom de votre fichier sans répertoire et sans extension"),
        QStringLiteral("Fichier export"), QString(), {LongueurNomExport}));
}

bool ExportsExternes::refuse(const QString& nom, const QString& titre)
{
    // True tells the caller to stop: the user has already been told why, and nothing has been
    // written.
    if (NomFichierValide(nom))
        return false;
    dialogues_.msgBox(QStringLiteral("Nom de fichier incorrect : ") + nom, ui::vbExclamation, titre);
    return true;
}

void ExportsExternes::chaqueEleve(const std::function<void()>& eleve)
{
    // Both ends at once mean an empty selection. This test is needed because the loop below calls
    // eleve before it looks at isEOF.
    if (selection_.isBOF() && selection_.isEOF())
        return;
    selection_.MoveFirst();
    do {
        eleve();
        selection_.MoveNext();
    } while (!selection_.isEOF());
}

QStringList ExportsExternes::parcours(const std::function<QString()>& ligne)
{
    QStringList lignes;
    chaqueEleve([&] { lignes << ligne(); });
    return lignes;
}

void ExportsExternes::ecritLignes(const QString& nomFichier, const QString& nomAffiche, const QString& titre,
                                  const std::function<QStringList()>& lignes)
{
    // lignes() runs inside the work given to ecrit, so an error raised while reading pupils or
    // settings is reported like a failed write.
    ecrit(nomAffiche, titre, [&] { plat::writeLines(plat::UngroupedPath(plat::Ungrouped::WholeRewrite, DossierDonnees + nomFichier), lignes()); });
}

void ExportsExternes::ecrit(const QString& nomAffiche, const QString& titre, const std::function<void()>& ecriture)
{
    const QString fin = QStringLiteral(" dans le répertoire ") + DossierDonnees + QStringLiteral(" .");
    try {
        {
            // This inner block ends before the message box opens, so the hourglass and the
            // display's walk are both released by the time the user has to answer.
            ui::Hourglass sablier;
            std::optional<ui::DataControl::Walk> parcours;
            if (affichage_)
                parcours.emplace(*affichage_);
            // The walk ends past the last pupil, or stops midway on an error. Both paths go back
            // to the first pupil while the display's walk is still active; the error then goes on
            // to the outer handler.
            try {
                ecriture();
            } catch (...) {
                if (!(selection_.isBOF() && selection_.isEOF()))
                    selection_.MoveFirst();
                throw;
            }
            if (!(selection_.isBOF() && selection_.isEOF()))
                selection_.MoveFirst();
        }
        dialogues_.msgBox(QStringLiteral("Le Fichier ") + nomAffiche + QStringLiteral(" a été créé") + fin,
                          ui::vbInformation, titre);
    } catch (const plat::Error& e) {
        // Only plat::Error becomes a message. Another exception passes to the caller, with the
        // selection already put back.
        dialogues_.msgBox(TexteErreur(e) + QStringLiteral(" Le Fichier ") + nomAffiche
                              + QStringLiteral(" n'a pas pu être créé") + fin,
                          ui::vbExclamation, titre);
    }
}

bool ExportsExternes::exporteTexte(QString& nomFichierExport, TableChamps& tableExport, bool courriels,
                                   bool rogne, bool mailing)
{
    const JeuDrapeaux jeu = courriels ? JeuDrapeaux::complet() : JeuDrapeaux::preinscriptions();
    bool choixLu = true;
    try {
        ChargeChampsExport(tableExport, jeu);
        // ChargeChampsExport has just filled ChampsChoisis, which this test reads. Without
        // courriels the e-mail columns are not in the list, so a choice of e-mail fields alone
        // counts as no choice and returns false.
        if (!ChoisitUneColonne(ColonnesExport(courriels), ChampsChoisis))
            return false;
    } catch (const plat::Error& e) {
        // export.ini named (cut, not a file, closed): said at once, no export file asked for nor blamed.
        if (e.namesFile()) {
            // Returns true although nothing was written, because false would send the caller to
            // the choice of fields.
            dialogues_.msgBox(TexteErreur(e), ui::vbExclamation, TitreExport);
            return true;
        }
        choixLu = false; // read again below, where its failure (a folder gone) is reported as the file's
    }
    nomFichierExport = DemandeNomExport();
    if (refuse(nomFichierExport, TitreExport))
        return true;
    const QString extension = mailing ? QStringLiteral(".DOC") : QStringLiteral(".TXT");
    ecrit(vb::UCase(nomFichierExport) + extension, TitreExport, [&] {
        // The second attempt runs under ecrit's handler: if it fails again, the message names the
        // export file; if it succeeds, the export goes on normally.
        if (!choixLu)
            ChargeChampsExport(tableExport, jeu);
        const std::vector<ColonneExport>& colonnes = ColonnesExport(courriels);
        // Each line made straight into the file's bytes.
        QByteArray octets;
        // Only the mail-merge source starts with a line of column titles. It uses the same columns
        // and choice as the pupils' lines, so titles and values line up.
        if (mailing) {
            plat::appendAnsi(octets, EnteteExport(colonnes, ChampsChoisis, LitTitresDivers()));
            octets += "\r\n";
        }
        // Field positions are looked up once here, then reused for each pupil; LigneExport appends
        // its line and the line end to octets.
        const ConstructeurLigne constructeur(selection_, colonnes, ChampsChoisis, rogne);
        chaqueEleve([&] { constructeur.LigneExport(octets); });
        plat::writeFileAtomically(plat::UngroupedPath(plat::Ungrouped::WholeRewrite, DossierDonnees + nomFichierExport + extension), octets);
    });
    return true;
}

bool ExportsExternes::ExportTexte(QString& nomFichierExport, TableChamps& tableExport, bool courriels, bool rogne)
{
    return exporteTexte(nomFichierExport, tableExport, courriels, rogne, false);
}

bool ExportsExternes::ExportMailing(QString& nomFichierExport, TableChamps& tableExport, bool courriels, bool rogne)
{
    return exporteTexte(nomFichierExport, tableExport, courriels, rogne, true);
}

void ExportsExternes::ExportJade()
{
    dialogues_.msgBox(
        QStringLiteral("Si votre école comprend plusieurs classes de ce2, exportez-les les unes après les autres."
                       " Vous entrerez leurs noms à la demande.\n\n"
                       "Le PCS exporté est le n°99 (= non renseigné). Effectivement, il n'est\n"
                       "actuellement pas précisé si le PCS exporté est celui du père ou de la mère...\n"
                       "De même, le n°UAI (ex-RNE) de l'école d'origine ne figurant pas dans Perlinor,\n"
                       "c'est donc celui de votre établissement qui est exporté par défaut."),
        ui::vbOKOnly, QString());
    QString classe =
        vb::Trim(dialogues_.inputBox(QStringLiteral("Entrez le nom de la classe de CE2 que vous exportez"), QString(),
                                     QString()));
    // An empty answer falls back to "ce2", giving the file "ce2.txt", shown as "CE2.TXT" in the
    // closing message.
    if (classe.isEmpty())
        classe = QStringLiteral("ce2");
    const QString nom = classe + QStringLiteral(".txt");
    if (refuse(nom, TitreJade))
        return;
    ecritLignes(nom, vb::UCase(nom), TitreJade, [this] {
        // Read once before the walk, since the same code goes on each pupil's line.
        const QString uai = LitUai();
        return parcours([&] { return LigneJade(selection_, uai); });
    });
}

void ExportsExternes::ExportCasimir(TableChamps& tableExport)
{
    const QString base = BaseCasimir(CodeRne);
    const QString numero = NumeroClasseCasimir(dialogues_.inputBox(
        QStringLiteral("Entrez le N° de la classe, compris entre 01 et 99 sachant que si vous n'avez qu'un CE2, "
                       "vous entrerez 01, si vous en avez 2, pour l'exportation du 2ème, vous entrerez 02 etc."),
        QString(), QString()));
    // With the code "UA012-3456-BC" and the answer "1", the name is "01234560.c01". The typed
    // number is part of it, so the whole name is checked before use.
    const QString nom = base + QStringLiteral(".c") + numero;
    if (refuse(nom, TitreExport))
        return;
    ecritLignes(nom, vb::UCase(nom), TitreExport, [&] {
        ChargeChampsExport(tableExport);
        const QString uai = LitUai();
        return parcours([&] { return LigneCasimir(selection_, uai); });
    });
}

void ExportsExternes::ExportBcdi()
{
    ecrit(QStringLiteral("WBCDI.DBF"), TitreBcdi, [this] {
        // The argument is built before the write function is entered, so a failure in FichierBcdi
        // leaves the file on disk untouched.
        plat::writeFileAtomically(plat::UngroupedPath(plat::Ungrouped::WholeRewrite, DossierDonnees + QStringLiteral("WBCDI.DBF")), FichierBcdi(selection_));
    });
}

void ExportsExternes::ExportBcdi2(LiaisonDbf& data3, const QString& dossierProgramme)
{
    ecrit(QStringLiteral("WBCDI2.DBF"), TitreBcdi, [&] {
        // The records go into a fresh copy of the template only; the earlier file stays until
        // the complete new one replaces it.
        const QByteArray modele = plat::readAll(plat::toRead(dossierProgramme + QStringLiteral("WBCDI2.D~F")));
        // Set once the template has been read: if that reading fails, data3 keeps its former
        // values, but a later failure leaves it naming the new table.
        data3.DatabaseName = DossierDonnees;
        data3.RecordSource = QStringLiteral("WBCDI2");
        plat::writeFileAtomically(plat::UngroupedPath(plat::Ungrouped::WholeRewrite, DossierDonnees + QStringLiteral("WBCDI2.DBF")),
                                  FichierBcdi2(selection_, modele, plat::Clock::today()));
    });
}

void ExportsExternes::ExportBcdi3()
{
    ecrit(QStringLiteral("WBCDI3.XML"), TitreBcdi, [this] {
        // FichierBcdi3 returns bytes already encoded to match the XML declaration, so they are
        // written without a text conversion.
        plat::writeFileAtomically(plat::UngroupedPath(plat::Ungrouped::WholeRewrite, DossierDonnees + QStringLiteral("WBCDI3.XML")), FichierBcdi3(selection_));
    });
}
