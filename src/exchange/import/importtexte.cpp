#include "exchange/import/importtexte.h"
#include "db/database.h"
#include "exchange/import/importfiches.h"
#include "kernel/bases.h"
#include "kernel/globals.h"
#include "kernel/modeles.h"
#include "kernel/procgen2.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/recordfile.h"
#include "platform/textfile.h"
#include "platform/vb.h"
#include "ui/dialogs.h"
#include <cmath>
#include <functional>
#include <optional>
#include <utility>

namespace {

const QChar CR = u'\r';

QString filtres()
{
    return DossierDonnees + QStringLiteral("filtres.ini");
}

plat::TextReader lecteur(const QString& chemin)
{
    return plat::TextReader(plat::toRead(chemin), plat::TextReader::LineEnds::CarriageReturn);
}

// Where each importable field goes and how: a text cut to its length, a date, a number.
struct Destination {
    const char* champ;
    int longueur; // 0: a date; -1: a number
};
const Destination Destinations[FiltreImport::Champs + 1] = {
    {"", 0},
    {"ordre", 10},           {"Nom", 30},          {"Prénom", 30},        {"Sexe", 1},
    {"Naissance", 0},        {"lieu", 30},         {"département", -1},   {"Nationalité", 30},
    {"cours", 16},           {"Classe", 20},       {"Enseignant", 50},    {"Nom_Responsable", 50},
    {"Type_Responsable", 10}, {"Num_rue", 10},     {"adresse", 50},       {"rue", 50},
    {"Code_Postal", 5},      {"Ville", 30},        {"Téléphone", 25},     {"Contact_urgence", 50},
    {"TravPère", 30},        {"TravMère", 30},     {"Médecin", 30},       {"AdMéd", 120},
    {"Assurance", 120},      {"Contrat", 120},     {"fratrie", 100},      {"inscript", 0},
    {"NP", 50},              {"NM", 50},           {"ProfPere", 50},      {"ProfMere", 50},
    {"text3", 50},
};

const char* const Etiquettes[FiltreImport::Champs] = {
    "-1-  N° d'ordre", "-2-  Nom élève", "-3-  Prénom élève", "-4-  Sexe", "-5-  Date de naissance",
    "-6-  Lieu de naissance", "-7-  Département de naissance", "-8-  Nationalité", "-9-  Nom de la classe",
    "-10- Niveau suivi", "-11- Enseignant", "-12- Nom responsable", "-13- M ou Mme Responsable",
    "-14- N° de la rue", "-15- Nom de la rue", "-16- Lieu dit", "-17- Code postal", "-18- Ville",
    "-19- Téléphone responsable", "-20- Contact en urgence", "-21- N° tél. travail père",
    "-22- N° tél. travail mère", "-23- Médecin", "-24- Adresse médecin", "-25- Assurance",
    "-26- N° du contrat d'assurance", "-27- fratrie", "-28- Date d'inscription", "-29- Nom du père",
    "-30- Nom de la mère", "-31- Profession du père", "-32- Profession de la mère", "-33- Mail du responsble",
};

// A date text of the file: 8 or 10 characters with "/" third and sixth, read as a date
// (13 when it is none); nullopt for any other text.
std::optional<QDate> dateDuTexte(const QString& texte)
{
    const QString t = vb::Trim(texte);
    if ((t.size() != 8 && t.size() != 10) || t.at(2) != u'/' || t.at(5) != u'/')
        return std::nullopt;
    const std::optional<QDate> d = vb::parseDate(t);
    if (!d)
        throw plat::Error(13);
    return d;
}

void erreurGenerale(const plat::Error& e)
{
    ui::MsgBox(QStringLiteral("Un problème pendant l'importation a provoqué l'erreur n°") + vb::Str(e.number())
               + (e.namesFile() ? QStringLiteral(" : ") + e.description() + u' ' : QStringLiteral(". "))
               + QStringLiteral("Fin de la procédure."));
}

} // namespace

FormeTexte MesureTexte(const QString& chemin)
{
    FormeTexte f;
    plat::TextReader r = lecteur(chemin);
    while (!r.atEnd()) {
        const QString ligne = r.readLine();
        f.separateur = TrouveSeparateur(ligne);
        f.champs = NombreChamps(ligne);
        ++f.lignes;
    }
    return f;
}

QString NomDuSeparateur(const QString& separateur)
{
    if (separateur == QLatin1String(";"))
        return QStringLiteral("le point virgule");
    if (separateur == QLatin1String(","))
        return QStringLiteral("la virgule");
    if (separateur == QLatin1String("\t"))
        return QStringLiteral("la tabulation");
    return QStringLiteral("inexistant ou non géré par le logiciel");
}

QString ResumeTexte(const FormeTexte& forme)
{
    return QStringLiteral("Il y a ") + vb::Str(forme.lignes) + QStringLiteral(" enregistrements") + CR
        + QStringLiteral("Le séparateur est ") + NomDuSeparateur(forme.separateur) + CR + QStringLiteral("Il y a ")
        + vb::Str(forme.champs) + QStringLiteral(" champs par enregistrement") + CR
        + QStringLiteral("Voulez-vous maintenant rechercher un filtre existant ou associer les champs trouvés aux "
                         "champs gérés par Perlinor ?");
}

QString ListeChampsImportables()
{
    QString s;
    for (const char* e : Etiquettes)
        s += QString::fromUtf8(e) + CR;
    return s + QStringLiteral("-0- Si aucune correspondance");
}

FiltresCompatibles ChercheFiltres(const FormeTexte& forme)
{
    FiltresCompatibles out;
    plat::RecordReader f(plat::toRead(filtres()), FiltreImport::Length);
    out.nombre = f.count();
    for (int n = 1; n <= out.nombre; ++n) {
        const FiltreImport r = FiltreImport::read(f.read(n));
        if (vb::Trim(r.separateur) == vb::Trim(forme.separateur) && r.nombreChamps == forme.champs)
            out.liste += vb::Str(n) + QStringLiteral(" - ") + r.titre + CR;
    }
    return out;
}

std::optional<FiltreCourant> ChoisitFiltre(const FiltresCompatibles& filtres)
{
    const QString invite = QStringLiteral("Il existe des filtres compatibles avec votre fichier :") + CR + filtres.liste
        + CR + QStringLiteral("Pour en choisir un, tapez le n° qui se trouve à sa gauche, sinon tapez le chiffre 0.")
        + CR
        + QStringLiteral("ATTENTION, SI VOUS TAPEZ UN AUTRE NOMBRE, VOUS RISQUEZ DE CREER UNE CONVERSION DEFECTUEUSE, "
                         "VOIRE CREER UN PLANTAGE DE L'APPLICATION !!!");
    for (;;) {
        const double v = vb::CDbl(ui::InputBox(invite, QStringLiteral("Choix d'un filtre"), QStringLiteral("0")));
        if (v == 0)
            return std::nullopt;
        // A number naming no record is asked again.
        if (v < 0.5 || v >= filtres.nombre + 0.5)
            continue;
        plat::RecordReader f(plat::toRead(::filtres()), FiltreImport::Length);
        const FiltreImport r = FiltreImport::read(f.read(int(vb::CLng(v))));
        FiltreCourant c;
        c.separateur = vb::Trim(r.separateur);
        c.colonnes = r.colonnes;
        c.colonnes[0] = 0;
        return c;
    }
}

FiltreCourant AssocieChamps(const QString& chemin, const FormeTexte& forme)
{
    FiltreCourant c;
    c.separateur = forme.separateur;
    if (forme.lignes == 0)
        return c;
    const QString premiere = lecteur(chemin).readLine();
    const QString debut = QStringLiteral("Tapez le n° du champ Perlinor correspondant au champ trouvé :") + CR + CR;
    const QString fin = QString(CR) + CR + ListeChampsImportables();
    for (int k = 1; k <= forme.champs; ++k) {
        const QString invite = debut + ExtraitChamp(c.separateur, k, premiere) + fin;
        int champ = 0;
        for (;;) {
            const double v = vb::Val(ui::InputBox(invite, QStringLiteral("Correspondance des champs")));
            if (v <= -1 || v >= 34)
                continue;
            champ = v > 0 ? vb::CInt(v) : 0;
            // 33.5 and above round to 34, which names no field: asked again like 34.
            if (champ <= FiltreImport::Champs)
                break;
        }
        if (champ > 0)
            c.colonnes[size_t(champ)] = qint16(k);
    }
    return c;
}

void ProposeEnregistrement(const QString& chemin, const FormeTexte& forme, const FiltreCourant& filtre)
{
    if (ui::MsgBox(QStringLiteral("Voulez-vous enregistrer le filtre pour pouvoir vous en resservir ?"), ui::vbYesNo)
        != ui::vbYes)
        return;
    plat::RecordFile f(plat::UngroupedPath(plat::Ungrouped::AppendOnly, filtres()), FiltreImport::Length);
    const QString titre = ui::InputBox(QStringLiteral("Entrez le nom à donner à votre filtre"),
                                       QStringLiteral("Donner un titre au filtre"), BaseDuFichier(chemin),
                                       {FiltreImport::LongueurTitre});
    FiltreImport r;
    r.titre = vb::Trim(titre).isEmpty() ? QStringLiteral("Sans titre") : titre.left(FiltreImport::LongueurTitre);
    r.separateur = forme.separateur;
    r.nombreChamps = qint16(forme.champs);
    r.colonnes = filtre.colonnes;
    f.append(r.write());
}

namespace {

// Whether the user lets the conversion replace the database at cible; said when he does not.
bool RemplacementAccepte(const QString& cible)
{
    if (ui::MsgBox(QStringLiteral("Le fichier ") + cible
                       + QStringLiteral(" existe déjà. Voulez-vous le remplacer par le fichier converti ?"),
                   ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2, QStringLiteral("Conversion de fichier texte"))
        == ui::vbYes)
        return true;
    ui::MsgBox(QStringLiteral("La conversion est abandonnée : le fichier ") + cible
                   + QStringLiteral(" est gardé tel qu'il était. Renommez le fichier texte pour le convertir sous "
                                    "un autre nom."),
               ui::vbInformation, QStringLiteral("Conversion de fichier texte"));
    return false;
}

// Whether a failure is the disk's or the rights' refusal of a write (a full disk, a medium that
// takes no writing, a file closed to this account, something else than a file at a name): no
// row of the walk can be trusted to be on the disk then.
bool EcritureRefusee(const plat::Error& e)
{
    return e.cause() != plat::Error::Cause::Other;
}

// The pupils' database of the conversion, built whole by remplit from the empty template under a
// working name beside cible, then put at cible in one rename: a kill leaves the database that was
// there or the new one, never one half filled. One already there (an earlier conversion, or one
// another program made meanwhile) is replaced only when the user says so (accepte: he said so
// already): false, the earlier one kept and the working copy gone, when he does not. Whatever
// remplit raises leaves cible as it was: the working copy goes with it.
bool PrepareBaseConvertie(const QString& cible, bool accepte, const std::function<void(const QString&)>& remplit)
{
    const QString modele = DossierProgramme + QStringLiteral("ELEVES2000.M~B");
    // A damaged template is never copied: the conversion would hand it over as the text's pupils.
    // A missing one is the copy's to name, as it always was.
    if (const std::optional<plat::Error> defaut = DefautCopieModele(modele, cible);
        defaut && defaut->number() != plat::FileNotFound)
        throw plat::Error::aboutFile(defaut->number(), defaut->description());
    const plat::NewOnlyPath libre(cible);
    plat::WorkingCopy copie(modele, libre);
    remplit(copie.path());
    const auto remplace = [&] { copie.replace(plat::UngroupedPath(plat::Ungrouped::UserNamed, cible)); };
    if (accepte) {
        remplace();
    } else {
        try {
            copie.renameTo(libre);
        } catch (const plat::Error& e) {
            if (e.number() != plat::FileAlreadyExists)
                throw;
            if (!RemplacementAccepte(cible))
                return false;
            remplace();
        }
    }
    plat::syncFolder(DossierDonnees);
    return true;
}

// A failure of the conversion with what the data folder holds after it, in words.
plat::Error AvecCeQuiEstEcrit(const plat::Error& e, const QString& suite)
{
    const QString cause = e.namesFile() ? e.description() : e.description() + u'.';
    return plat::Error::aboutFile(e.number(), cause + u' ' + suite);
}

} // namespace

void ConvertitTexte(const QString& chemin, const FiltreCourant& filtre)
{
    const QString base = BaseDuFichier(chemin);
    const QString nom = base + QStringLiteral(".MDB");
    if (vb::Trim(base).isEmpty() || BasesDePerlinor().contains(nom, Qt::CaseInsensitive)) {
        ui::MsgBox(QStringLiteral("Le fichier ") + chemin + QStringLiteral(" ne peut pas être converti sous le nom ")
                       + nom + QStringLiteral(", qui est celui d'un fichier de Perlinor. Renommez le fichier texte."),
                   ui::vbExclamation);
        return;
    }
    const QString cible = DossierDonnees + nom;
    // Asked before anything is written.
    const bool accepte = plat::entryAt(cible) != plat::Entry::None;
    if (accepte && !RemplacementAccepte(cible))
        return;
    int erronees = 0;
    int stockees = 0;
    // The dates to check, added to the log once the database holding their pupils is in place.
    QStringList journal;
    // A refusal of a line's value by the table (a date that is none, a second pupil of one name):
    // the rows before it are kept, as the file is.
    std::optional<plat::Error> refus;
    const auto remplit = [&](const QString& copie) {
        auto bd = db::Database::open(copie);
        auto rs = bd->openRecordset(QStringLiteral("Eleves"));
        plat::TextReader r = lecteur(chemin);
        bd->BeginTrans();
        try {
            while (!r.atEnd()) {
                const QString ligne = r.readLine();
                const QString& sep = filtre.separateur;
                QStringList dates;
                rs->AddNew();
                for (int n = 1; n <= FiltreImport::Champs; ++n) {
                    const int col = filtre.colonnes[size_t(n)];
                    if (col == 0)
                        continue;
                    const Destination& d = Destinations[n];
                    const QString champ = QString::fromUtf8(d.champ);
                    const QString texte = ExtraitChamp(sep, col, ligne);
                    if (d.longueur > 0) {
                        rs->setValue(champ, texte.left(d.longueur));
                    } else if (d.longueur < 0) {
                        rs->setValue(champ, vb::Val(texte));
                    } else if (const std::optional<QDate> date = dateDuTexte(texte)) {
                        rs->setValue(champ, *date);
                    } else {
                        rs->setValue(champ, plat::Clock::nowDateTime());
                        const QString eleve = ExtraitChamp(sep, filtre.colonnes[3], ligne).left(30) + QStringLiteral("  ")
                            + ExtraitChamp(sep, filtre.colonnes[2], ligne).left(30);
                        dates << (n == 5 ? QStringLiteral("Modifier la date de naissance de l'élève ")
                                         : QStringLiteral("Vérifier la date d'inscription de l'élève "))
                                + eleve;
                    }
                }
                rs->Update();
                // Counted once its row is stored: a refused row has no pupil to check.
                journal += dates;
                erronees += int(dates.size());
                ++stockees;
            }
        } catch (const plat::Error& e) {
            // A write the disk refused leaves nothing to keep, a refusal at the first line no row:
            // the working copy goes, and an earlier database stays.
            if (EcritureRefusee(e) || stockees == 0)
                throw;
            if (rs->editMode() != db::EditMode::None)
                rs->CancelUpdate();
            refus = e;
        }
        bd->CommitTrans();
        bd->close();
    };
    const auto abandon = [&](const plat::Error& e) {
        return AvecCeQuiEstEcrit(
            e, QStringLiteral("La conversion est abandonnée : ")
                   + (accepte ? QStringLiteral("le fichier ") + cible + QStringLiteral(" est gardé tel qu'il était.")
                              : QStringLiteral("aucun fichier ") + cible + QStringLiteral(" n'a été créé."))
                   + QStringLiteral(" Aucune ligne n'a été ajoutée au fichier Importation.txt."));
    };
    try {
        if (!PrepareBaseConvertie(cible, accepte, remplit))
            return;
    } catch (const plat::Error& e) {
        throw abandon(e);
    }
    const QString enPlace = QStringLiteral("Les ") + QString::number(stockees)
        + QStringLiteral(" fiches lues avant elle sont converties dans ") + cible + u'.';
    try {
        if (!journal.isEmpty())
            plat::appendLines(plat::UngroupedPath(plat::Ungrouped::AppendOnly, DossierDonnees + QStringLiteral("Importation.txt")),
                              journal);
    } catch (const plat::Error& e) {
        throw AvecCeQuiEstEcrit(e, (refus ? enPlace : QStringLiteral("Les fiches sont converties dans ") + cible + u'.')
                                       + QStringLiteral(" Les ") + QString::number(erronees)
                                       + QStringLiteral(" dates à vérifier n'ont pas pu être notées dans Importation.txt."));
    }
    if (refus)
        throw AvecCeQuiEstEcrit(*refus, enPlace);
    ui::MsgBox(QStringLiteral("Les fiches sont converties et sont maintenant compatibles pour Perlinor. Néanmoins, "
                              "vérifiez les dates de naissances et d'inscriptions des élèves notés dans le fichier "
                              "IMPORTATION.TXT. Il peut y avoir ")
               + vb::Str(erronees) + QStringLiteral(" dates erronées."));
    if (ui::MsgBox(QStringLiteral("Voulez-vous incorporer les fiches converties ?"), ui::vbYesNo,
                   QStringLiteral("Conversion de fichier texte"))
        == ui::vbYes) {
        AjoutFichesExternes(cible);
        return;
    }
    ui::MsgBox(QStringLiteral("Le fichier converti se trouve en ") + cible + CR
               + QStringLiteral("Vous pourrez incorporer ses fiches en passant par Ajouter des fiches d'un fichier "
                                "Perlinor 2000 et suivant."));
}

void ImportTexte()
{
    ui::FileDialogRequest req;
    req.fileName = QStringLiteral("*.txt");
    req.filter = QStringLiteral("*.txt");
    req.initDir = QStringLiteral("C:\\");
    const QString chemin = ui::FileOpenDialog(req);
    if (vb::Trim(chemin).isEmpty() || vb::Trim(chemin) == QLatin1String("*.txt"))
        return;
    try {
        const FormeTexte forme = MesureTexte(chemin);
        if (ui::MsgBox(ResumeTexte(forme), ui::vbYesNo, QStringLiteral("Dans le fichier ") + chemin) != ui::vbYes)
            return;
        const FiltresCompatibles compatibles = ChercheFiltres(forme);
        std::optional<FiltreCourant> filtre;
        if (!compatibles.vide())
            filtre = ChoisitFiltre(compatibles);
        if (!filtre) {
            filtre = AssocieChamps(chemin, forme);
            ProposeEnregistrement(chemin, forme, *filtre);
        }
        ConvertitTexte(chemin, *filtre);
    } catch (const plat::Error& e) {
        erreurGenerale(e);
    }
}
