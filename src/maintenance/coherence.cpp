/*
 * Walks the pupils' rows in five passes that put right values the survey does not recognise,
 * asking the user where the code cannot choose. Each pass builds a Parcours on its own query and
 * gives it a lambda called for the rows in turn. The lambda reads through texte and writes between
 * Edit and Update, with the edit cancelled when a write fails. Typed numbers go through valeur or
 * numeroEnregistrement before they select anything. The teacher passes compare rows with keys from
 * the teacher list, so the order kept by PassesEnquete matters: class names can be looked up only
 * once the teacher is a known key.
 */
#include "maintenance/coherence.h"
#include "db/database.h"
#include "kernel/globals.h"
#include "kernel/messages.h"
#include "maintenance/niveaux.h"
#include "maintenance/promotion.h"
#include "platform/error.h"
#include "platform/process.h"
#include "platform/vb.h"
#include "ui/dialogs.h"
#include <array>
#include <functional>
#include <memory>

namespace {

const QString Nom = QStringLiteral("Nom");
const QString Prenom = QStringLiteral("Prénom");
const QString Nationalite = QStringLiteral("Nationalité");
const QString Enseignant = QStringLiteral("Enseignant");
const QString Cours = QStringLiteral("cours");
const QString Classe = QStringLiteral("Classe");
const QString Ville = QStringLiteral("Ville");
const QString CodePostal = QStringLiteral("Code_Postal");

// Bounds a group mark plus the old text: the mark takes 4 characters, so at most 26 of the old
// nationality remain.
constexpr int LongueurNationalite = 30;
constexpr int LongueurClasse = 20;
// Tells a value too long for its field from other failures: the teacher writes report this one and
// go on, while another number ends the pass.
constexpr int ErreurTropLong = 3163;

// The pupils' database open on one record source; both closed when it goes, whatever the way
// out.
class Parcours {
public:
    // If openRecordset throws, the destructor does not run, and the shared pointer alone lets the
    // database go.
    explicit Parcours(const QString& source)
        : base_(db::Database::open(BaseEleves())), rs_(base_->openRecordset(source))
    {
    }
    ~Parcours()
    {
        // The recordset goes first, since it reads from the database closed after it.
        rs_->Close();
        base_->close();
    }
    Parcours(const Parcours&) = delete;
    Parcours& operator=(const Parcours&) = delete;

    // The advance sits in the loop header, so a lambda that returns early still moves on to the
    // next row. The lambda must leave the recordset on its row; an exception from it ends the
    // walk, and the destructor closes everything.
    template <class F> void pourChaqueLigne(F traite)
    {
        for (; !rs_->isEOF(); rs_->MoveNext())
            traite(*rs_);
    }

private:
    // Declared before rs_ because members are initialised in this order, and the recordset is
    // opened from base_.
    std::shared_ptr<db::Database> base_;
    std::unique_ptr<db::Recordset> rs_;
};

// A field trimmed; a Null reads as an empty text.
QString texte(const db::Recordset& rs, const QString& champ)
{
    const QVariant v = rs.value(champ);
    return v.isNull() ? QString() : vb::Trim(v.toString());
}

QString eleve(const db::Recordset& rs)
{
    return texte(rs, Nom) + QLatin1Char(' ') + texte(rs, Prenom);
}

// The numeric value of an answer; one too large for any number counts as none.
double valeur(const QString& reponse)
{
    try {
        return vb::Val(reponse);
    } catch (const plat::Error&) {
        // A number too large for any type counts as none, as the question says.
        return 0;
    }
}

// The record number an answer gives, rounded half to even; 0 when it gives none of 1 to n.
int numeroEnregistrement(const QString& reponse, int n)
{
    const double v = valeur(reponse);
    // Tested before the conversion, so CInt is not given a number far outside the list. Written as
    // a negation, the test also turns away a NaN.
    if (!(v > 0 && v < n + 1))
        return 0;
    const int r = vb::CInt(v);
    // Rounding can still leave the range, hence the second test. With n = 12, 0.4 becomes 0 and
    // 12.6 becomes 13, both refused, while 2.5 gives 2.
    return r >= 1 && r <= n ? r : 0;
}

// One write of the current row: the assignments, then Update; the row left as it was when any
// of them fails.
void ecritLigne(db::Recordset& rs, const std::function<void()>& assigne)
{
    rs.Edit();
    try {
        // The callback runs inside an open edit: it should only set values, and leave Edit and
        // Update to this function.
        assigne();
        rs.Update();
    } catch (const plat::Error&) {
        rs.CancelUpdate();
        // Passed on after the cancel, so the caller decides whether the walk goes on, as
        // CoherenceEnseignant does for a key that is too long.
        throw;
    }
}

// The pupil's name is read from the current row, so this must be called before the walk moves on.
void signaleLigne(const plat::Error& e, const db::Recordset& rs)
{
    ui::MsgBox(TexteErreur(e) + QLatin1Char(' ') + eleve(rs), ui::vbExclamation, QStringLiteral("Perlinor"));
}

// The number printed in ligne is only for the user; an answer is matched to the position in
// Categories. Moving an entry therefore means renumbering its text too.
struct Categorie {
    const char* ligne;
    const char* valeur; // the value written, or the group mark put before the old text
    bool groupe;
};

constexpr std::array<Categorie, 12> Categories{{
    {"  1 - Française", "Française", false},
    {"  2 - Algérienne", "Algérienne", false},
    {"  3 - Marocaine", "Marocaine", false},
    {"  4 - Tunisienne", "Tunisienne", false},
    {"  5 - Autres d'Afrique", "(1)-", true},
    {"  6 - Espagnole", "Espagnole", false},
    {"  7 - Portugaise", "Portugaise", false},
    {"  8 - Italienne", "Italienne", false},
    {"  9 - Autres de l'Union Européenne", "(2)-", true},
    {" 10 - Turque", "Turque", false},
    {" 11 - Cambodgienne, Laotienne, Vietnamienne", "(3)-", true},
    {" 12 - Autres", "(4)-", true},
}};

// Only the two French spellings are compared without regard to case; the other plain values must
// match exactly, so "italienne" is asked about. An empty nationality matches nothing and is asked
// about as well.
bool nationaliteReconnue(const QString& v)
{
    const QString majuscules = vb::UCase(v);
    if (majuscules == QStringLiteral("FRANÇAISE") || majuscules == QStringLiteral("FRANÇAIS"))
        return true;
    for (const Categorie& c : Categories) {
        const QString valeurCategorie = QString::fromUtf8(c.valeur);
        // A group is known by its first three characters: "(1)-Malienne" is accepted because "(1)"
        // matches the start of "(1)-", whatever follows.
        if (c.groupe ? vb::Left(v, 3) == vb::Left(valeurCategorie, 3) : v == valeurCategorie)
            return true;
    }
    return false;
}

QString questionNationalite(const QString& v, const db::Recordset& rs)
{
    QString q = QStringLiteral("La nationalité ") + v + QStringLiteral(" de ") + eleve(rs)
        + QStringLiteral(" n'est pas référencée correctement.\nVeuillez choisir ci-dessous celle qui correspond en "
                         "entrant le numéro correspondant.");
    for (const Categorie& c : Categories)
        q += QLatin1Char('\n') + QString::fromUtf8(c.ligne);
    return q;
}

// The nationality an accepted answer gives: only "1" to "12", as typed, name a category.
QString nouvelleNationalite(const QString& reponse, const QString& v)
{
    // The typed text is compared, not its value. For the old text "Malienne", "5" gives
    // "(1)-Malienne" and "1" gives "Française".
    for (int i = 0; i < int(Categories.size()); ++i) {
        if (reponse != QString::number(i + 1))
            continue;
        const Categorie& c = Categories[i];
        // A long nationality loses its end rather than its group mark.
        return c.groupe ? vb::Left(QString::fromUtf8(c.valeur) + v, LongueurNationalite) : QString::fromUtf8(c.valeur);
    }
    return v;
}

// Gives the first record with this key, or null. The pointer leads into liste and is good only
// while that list lives unchanged.
const FicheEnseignant* enseignantDeCle(const QList<FicheEnseignant>& liste, const QString& cle)
{
    for (const FicheEnseignant& f : liste)
        if (CleEnseignant(f) == cle)
            return &f;
    return nullptr;
}

} // namespace

void CoherenceNationalite()
{
    Parcours p(QStringLiteral("select * from eleves where (eleves.Sélection<>2) order by eleves.nationalité"));
    p.pourChaqueLigne([](db::Recordset& rs) {
        const QString v = texte(rs, Nationalite);
        if (nationaliteReconnue(v))
            return;
        const QString question = questionNationalite(v, rs);
        QString reponse;
        for (;;) {
            reponse = ui::InputBox(question, QStringLiteral("Libellé de la Nationalité"));
            const double n = valeur(reponse);
            // Only the range is tested here, so "05" ends the loop too. It then matches no
            // category, and the old text is written back.
            if (n > 0 && n < 13)
                break;
        }
        const QString nouvelle = nouvelleNationalite(reponse, v);
        ecritLigne(rs, [&] { rs.setValue(Nationalite, nouvelle); });
    });
}

void CoherenceEnseignant()
{
    // Read once for the pass: no other form can change it while the pass asks its questions.
    const QList<FicheEnseignant> depart = LitListeEnseignants();
    const int n = int(depart.size());
    QString menu;
    // Numbers shown start at 1 and follow the list's order, so that an answer r stands for record
    // r - 1 below.
    for (int i = 0; i < n; ++i)
        menu += QLatin1Char(' ') + QString::number(i + 1) + QLatin1Char(' ') + CleEnseignant(depart.at(i))
            + QLatin1Char('\n');
    Parcours p(QStringLiteral("select * from eleves where (eleves.Sélection<>2) order by eleves.enseignant"));
    p.pourChaqueLigne([&](db::Recordset& rs) {
        const QString ens = texte(rs, Enseignant);
        if (enseignantDeCle(depart, ens))
            return;
        // No answer could name a teacher of an empty list.
        if (n == 0)
            return;
        const QString question = QStringLiteral("L'enseignant ") + ens + QStringLiteral(" attribué à l'élève ")
            + eleve(rs)
            + QStringLiteral(" ne fait pas partie des enseignants référencés.\nVeuillez entrer le n° correspondant à "
                             "l'enseignant réel puis appuyez sur <entrée>.\n")
            + menu;
        // Zero stands for a refused answer, so the question returns until a record is named. The
        // test for an empty list above keeps this loop from being endless.
        int r = 0;
        while (r == 0)
            r = numeroEnregistrement(ui::InputBox(question), n);
        const QString cle = CleEnseignant(depart.at(r - 1));
        try {
            ecritLigne(rs, [&] { rs.setValue(Enseignant, cle); });
        } catch (const plat::Error& e) {
            // ecritLigne has already cancelled the edit, so the row keeps its old teacher and the
            // walk can continue after the message.
            if (e.number() != ErreurTropLong)
                throw;
            signaleLigne(e, rs);
        }
    });
}

void CoherenceCours()
{
    Parcours p(QStringLiteral("select * from eleves where (eleves.Sélection<>2) order by eleves.enseignant"));
    const QList<FicheEnseignant> liste = LitListeEnseignants();
    p.pourChaqueLigne([&liste](db::Recordset& rs) {
        // No value means the teacher is unknown and cours stays. A teacher found with a blank
        // class name does give a value, and cours is then emptied.
        const auto classe = ClasseEnseignant(liste, texte(rs, Enseignant));
        if (classe && *classe != texte(rs, Cours))
            ecritLigne(rs, [&] { rs.setValue(Cours, *classe); });
    });
}

void CoherenceVille()
{
    Parcours p(QStringLiteral("select * from eleves "));
    p.pourChaqueLigne([](db::Recordset& rs) {
        ecritLigne(rs, [&rs] {
            // Null is tested on the raw value because texte turns it into an empty text, which
            // would then be written in its place.
            if (!rs.value(Ville).isNull())
                rs.setValue(Ville, vb::UCase(texte(rs, Ville)));
            // Trimmed for the comparison only: " n.c. " becomes "00000", while another code is
            // left exactly as stored.
            const QString code = texte(rs, CodePostal);
            if (code.isEmpty() || code == QStringLiteral("n.c."))
                rs.setValue(CodePostal, QStringLiteral("00000"));
        });
    });
}

void CoherenceEleves()
{
    Parcours p(QStringLiteral(
        "select * from eleves where (eleves.Sélection<>2) order by eleves.Nom, eleves.Prénom"));
    // The list and what the question offers from it, made once for the pass.
    const QList<FicheEnseignant> liste = LitListeEnseignants();
    const QStringList cles = ClesEnseignants(liste);
    QString offerts = QStringLiteral(
        " ne correspond pas à un nom entré dans votre gestion. Tapez le n° de l'enseignant à choisir :");
    for (int i = 0; i < liste.size(); ++i) {
        const FicheEnseignant& f = liste.at(i);
        // Records left out of the question keep their place in the numbering. If the second of
        // three has a blank name, the user sees 1 and 3, and 3 still leads to liste.at(2).
        if (!vb::Trim(f.nom).isEmpty() && vb::Trim(f.classe) != QStringLiteral("Sans classe"))
            offerts += QStringLiteral("\n ") + QString::number(i + 1) + QStringLiteral(" - ") + CleEnseignant(f);
    }
    p.pourChaqueLigne([&](db::Recordset& rs) {
        // The edit opens before the questions, so teacher, class name and level go out in one
        // Update, or none of them does when an error leaves the block.
        rs.Edit();
        try {
            QString ens = texte(rs, Enseignant);
            if (!cles.contains(ens)) {
                const QString reponse = ui::InputBox(QStringLiteral("Pour l'enfant ") + eleve(rs)
                                                     + QStringLiteral(", l'enseignant ") + ens + offerts);
                // Asked once only, unlike in CoherenceEnseignant: an empty or unusable answer
                // gives 0 and leaves the teacher as it is.
                const int r = reponse.isEmpty() ? 0 : numeroEnregistrement(reponse, int(liste.size()));
                if (r > 0) {
                    const FicheEnseignant& f = liste.at(r - 1);
                    try {
                        rs.setValue(Enseignant, CleEnseignant(f));
                        rs.setValue(Cours, vb::Trim(f.classe));
                        // Changed only after both fields have taken their values, so when a value
                        // is too long the levels below are looked up for the old teacher.
                        ens = CleEnseignant(f);
                    } catch (const plat::Error& e) {
                        if (e.number() != ErreurTropLong)
                            throw;
                        signaleLigne(e, rs);
                    }
                }
            }
            const QString classe = texte(rs, Classe);
            // The count is given because the default stops at the promotion's eleven levels, which
            // would leave out "CLIN". An unknown teacher yields no level, so the question then
            // comes with no proposals.
            const QStringList niveaux = NiveauxEnseignant(liste, ens, int(Niveaux.size()));
            if (!niveaux.contains(classe)) {
                QString question = QStringLiteral("Le niveau ") + classe + QStringLiteral(" pour l'enfant ") + eleve(rs)
                    + QStringLiteral(" ne correspond pas au niveau enseigné. Tapez le niveau parmi ceux proposés  TRES "
                                     "EXACTEMENT de la même manière (Majuscules, minuscules, espaces, points etc.)");
                for (const QString& niveau : niveaux)
                    question += QLatin1Char('\n') + niveau;
                QString niveau;
                // Cannot be skipped; a level the field cannot hold is asked again.
                while (niveau.isEmpty() || niveau.size() > LongueurClasse)
                    niveau = vb::Trim(ui::InputBox(question));
                rs.setValue(Classe, niveau);
            }
            // Reached even when nothing changed, as the edit opened above has to be ended before
            // the walk moves on.
            rs.Update();
        } catch (const plat::Error&) {
            rs.CancelUpdate();
            throw;
        }
    });
}

void PassesEnquete()
{
    // Each pass closes the database before the next one opens it. An exception stops the sequence,
    // and rows already written stay written.
    CoherenceNationalite();
    CoherenceEnseignant();
    CoherenceCours();
    CoherenceVille();
    CoherenceEleves();
}

bool LanceProgrammeEnquete()
{
    // Joined without a separator, so DossierProgramme must already end with one.
    const QString programme = DossierProgramme + QStringLiteral("ravelin01.exe");
    try {
        plat::processes().start(programme, {}, plat::WindowStyle::Maximized);
    } catch (const plat::Error& e) {
        ui::MsgBox(QStringLiteral("Le programme d'enquête ") + programme + QStringLiteral(" n'a pas pu être lancé.\n")
                       + TexteErreur(e),
                   ui::vbExclamation, QStringLiteral("Perlinor"));
        return false;
    }
    return true;
}
