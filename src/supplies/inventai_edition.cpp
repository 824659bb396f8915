// The inventory's menu "&Edition" (sorts, class selections, searches), its list
// view and the list's print.
#include "db/recordset.h"
#include "kernel/document.h"
#include "kernel/globals.h"
#include "kernel/messages.h"
#include "platform/error.h"
#include "platform/printhandoff.h"
#include "platform/vb.h"
#include "supplies/inventai.h"
#include "ui/controls.h"
#include "supplies/refus.h"
#include "ui/datacontrol.h"
#include "ui/dialogs.h"
#include "ui/twips.h"
#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTableWidget>

namespace inventaire {

namespace {

// Turns Null into an empty string, so Ligne handles a Null field and an empty one alike.
QString texte(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

} // namespace

// Builds the four tab-separated cells twice. The grid's row has its class and name padded with
// blanks, while the file's line takes the same number, class and count but the item's name whole
// and unpadded. A Null field still leaves its cell in place, so the later split at the tabs keeps
// the columns aligned.
fournitures::LigneListe Ligne(const QVariant& numinv, const QVariant& classification, const QVariant& objet,
                              const QVariant& nombre)
{
    // The number in eight places after its zeros; a longer one is written whole.
    QString numero;
    if (!numinv.isNull()) {
        // vb::Str puts a blank in front of a positive number, and the nine counts that place. For
        // 123 it gives " 123", four characters, so five zeros go before the trimmed "123" and the
        // cell reads "00000123". The max keeps the count of zeros from going negative on a long
        // number.
        const QString s = vb::Str(numinv.toLongLong());
        numero = QString(std::max<qsizetype>(0, 9 - s.size()), u'0') + vb::Trim(s);
    }
    QString classe;
    const QString c = texte(classification);
    if (c.isEmpty()) {
        classe = QString(27, u' ');
    } else {
        const QString c30 = c.left(30);
        // A class of 4 characters gets 30 - 4 + 2 = 28 blanks, so the cell is 32 wide. A class cut
        // at 30 still ends with two blanks.
        classe = c30 + QString(30 - vb::Trim(c30).size() + 2, u' ');
    }
    QString nomGrille, nomFichier;
    const QString o = texte(objet);
    if (o.isEmpty()) {
        nomGrille = QString(70, u' ');
    } else {
        const QString o70 = o.left(70);
        nomGrille = o70 + QString(70 - vb::Trim(o70).size(), u' ');
        // The whole name goes to the file, even past the 70 characters the grid keeps.
        nomFichier = o;
    }
    const QString pieces = nombre.isNull() ? QString() : vb::Str(nombre.toLongLong());
    const QString tab = QStringLiteral("\t");
    return {numero + tab + classe + tab + nomGrille + tab + pieces,
            numero + tab + classe + tab + nomFichier + tab + pieces};
}

QString SourceClasse(const QString& valeur)
{
    QString v = valeur;
    // Doubling the quotes keeps one inside the value from ending the literal: L'eau becomes
    // 'L''eau'.
    v.replace(QLatin1Char('\''), QLatin1String("''"));
    return QStringLiteral("Select * from inventai where classification='") + v + QLatin1Char('\'');
}

// The whole answer is checked before vb::Val converts it, because Val stops at the first character
// it cannot read and would take "12abc" for 12.
double NombreRecherche(const QString& reponse)
{
    // Accepts " -12.5 ", "3." and ".5". An empty answer, "1,5" and "1e3" match neither this
    // pattern nor the next, so they raise 3075.
    static const QRegularExpression nombre(QStringLiteral("^ *[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+) *$"));
    static const QRegularExpression nom(QStringLiteral("^\\p{L}[\\p{L}0-9_]*$"));
    if (nombre.match(reponse).hasMatch())
        return vb::Val(reponse);
    // What the query holding the answer would have raised, without running it.
    if (nom.match(reponse).hasMatch())
        throw plat::Error(3061);
    throw plat::Error(3075);
}

} // namespace inventaire

namespace {

// The object name of a class selection's menu action, and its caption with "&" before the access
// key.
struct Selection {
    const char* nom;
    const char* legende;
};

// The order must follow inventaire::Classes: construitEdition takes the caption here and the value
// there by the same index, so moving one entry alone would make a menu item select another class.
const Selection Selections[12] = {
    {"AAV", "Audio-&Visuel"},        {"AIN", "&Informatique"},         {"ABU", "&Bureautique"},
    {"AMOB", "&Mobilier"},           {"AENS", "Mat. d'&Enseignement"}, {"ASPO", "Matériel de &Sport"},
    {"AMANU", "Ma&nuels Scolaires"}, {"ADOCU", "&Documentation"},      {"ALIV", "&Livres Bibliothèque"},
    {"AREST", "Mat. &Restauration"}, {"AMUS", "Matériel de Musi&que"}, {"AAUT", "&Autre Matériel"},
};

} // namespace

// Fills A_Edition, which must exist already. Sorts, class selections and the select-all command
// all end in ChangeSource with a ready record source, while the three searches go through Cherche,
// which has to ask for a value first.
void inventai::construitEdition()
{
    QMenu* A_Trier = AjouteSousMenu(A_Edition, QStringLiteral("A_Trier"), QStringLiteral("&Trier"));
    const std::pair<const char*, const char*> tris[] = {{"A_TriNum", "Par &N° d'Inventaire"},
                                                        {"TriClass", "Par la &Classification"},
                                                        {"TriNom", "Par le nom du &Matériel"}};
    // Paired with tris by index, so both arrays change together.
    const QString sourcesTris[] = {QStringLiteral("Inventai"),
                                   QStringLiteral("Select * from inventai order by classification"),
                                   QStringLiteral("Select * from inventai order by objet")};
    for (int i = 0; i < 3; ++i) {
        QAction* a = AjouteElement(A_Trier, QString::fromUtf8(tris[i].first), QString::fromUtf8(tris[i].second));
        const QString source = sourcesTris[i];
        // The source is captured by value, since the action is triggered long after the loop's
        // local string is gone.
        handle(a, &QAction::triggered, [this, source] { ChangeSource(source); });
    }
    QMenu* A_Selectionner = AjouteSousMenu(A_Edition, QStringLiteral("A_Sélectionner"),
                                           QStringLiteral("&Sélectionner une classe de Matériel"));
    for (int i = 0; i < 12; ++i) {
        QAction* a = AjouteElement(A_Selectionner, QString::fromUtf8(Selections[i].nom),
                                   QString::fromUtf8(Selections[i].legende));
        const QString source = inventaire::SourceClasse(QString::fromUtf8(inventaire::Classes[size_t(i)].valeur));
        handle(a, &QAction::triggered, [this, source] { ChangeSource(source); });
    }
    A_Edition->addSeparator()->setObjectName(QStringLiteral("Atir1"));
    QAction* ATOUT = AjouteElement(A_Edition, QStringLiteral("ATOUT"), QStringLiteral("T&out Sélectionner"),
                                   QKeySequence(Qt::Key_F6));
    // The bare table name drops the class selection, sort or search in force.
    handle(ATOUT, &QAction::triggered, [this] { ChangeSource(QStringLiteral("inventai")); });
    QMenu* A_Chercher = AjouteSousMenu(A_Edition, QStringLiteral("A_Chercher"), QStringLiteral("&Rechercher"));
    QAction* A_Numinv = AjouteElement(A_Chercher, QStringLiteral("A_Numinv"), QStringLiteral("Un N° d'&Inventaire"));
    handle(A_Numinv, &QAction::triggered, [this] { Cherche(Recherche::Numero); });
    QAction* A_Mat = AjouteElement(A_Chercher, QStringLiteral("A_Mat"), QStringLiteral("Un &Matériel"));
    handle(A_Mat, &QAction::triggered, [this] { Cherche(Recherche::Materiel); });
    QAction* A_Valeur = AjouteElement(A_Chercher, QStringLiteral("A_Valeur"), QStringLiteral("Une &Valeur"));
    handle(A_Valeur, &QAction::triggered, [this] { Cherche(Recherche::Valeur); });
}

// Puts Data1 on another sort or selection, then brings the card and, when shown, the list up to
// date with it.
void inventai::ChangeSource(const QString& source)
{
    // Asked before the source changes: on a refusal the current set and the card stay as they are.
    if (!Data1->passes())
        return;
    Data1->setRecordSource(source);
    try {
        // The second argument asks for the item on the card to stay current when the new set still
        // holds it.
        rafraichit(false, true);
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
    }
    RafraichitListe();
}

// ModeListe is 2 once AfficheListe has run its build. In any other mode the list is left alone,
// and it is built afresh when next opened.
void inventai::RafraichitListe()
{
    if (ModeListe == 2)
        AfficheListe();
}

// Asks for a value, binds it to a query on Data1 and refreshes. Bad input and a failed refresh
// both arrive as plat::Error in the same handler, which tells them apart by number.
void inventai::Cherche(Recherche r)
{
    struct Question {
        QString invite, titre, introuvable;
    };
    // The search by number has no text of its own for nothing found, because its branch in the
    // handler shows one message for every error.
    const Question q = r == Recherche::Numero
        ? Question{QStringLiteral("Entrez un N° d'Inventaire"), QStringLiteral("Recherche par N° d'Inventaire"), {}}
        : r == Recherche::Materiel
        ? Question{QStringLiteral("Entrez un nom de matériel"), QStringLiteral("Recherche de matériel"),
                   QStringLiteral(" Ce matériel n'a pas été trouvé")}
        : Question{QStringLiteral("Entrez une valeur"), QStringLiteral("Recherche d'une valeur"),
                   QStringLiteral(" Cette valeur n'a pas été trouvée")};
    if (!Data1->passes())
        return;
    const QString reponse = ui::InputBox(q.invite, q.titre);
    // NombreRecherche runs while the arguments are evaluated, so an answer that is not a number
    // raises before setRecordSource is called. An empty answer by number or value takes that path
    // with 3075.
    try {
        // The answer is a value of the query, never a piece of its text.
        if (r == Recherche::Numero)
            Data1->setRecordSource(QStringLiteral("select * from inventai where numinv=?"),
                                   {inventaire::NombreRecherche(reponse)});
        else if (r == Recherche::Materiel)
            Data1->setRecordSource(QStringLiteral("select * from inventai where objet like ?"), {reponse});
        else
            Data1->setRecordSource(QStringLiteral("select * from inventai where valeur=?"),
                                   {inventaire::NombreRecherche(reponse)});
        rafraichit();
    } catch (const plat::Error& e) {
        const QString prefixe = fournitures::ListeArticles::Prefixe(e);
        const QString titreErreur = QStringLiteral("Erreur n°") + vb::Str(e.number());
        if (r == Recherche::Numero)
            ui::MsgBox(prefixe + QStringLiteral("Impossible d'effectuer cette recherche"), ui::vbExclamation,
                       titreErreur);
        else if (e.number() == 3021)
            ui::MsgBox(prefixe + q.introuvable, ui::vbExclamation, QStringLiteral("Recherche infructueuse"));
        else if (e.number() == 3075)
            ui::MsgBox(prefixe + QStringLiteral(" Impossible d'effectuer cette recherche"), ui::vbExclamation,
                       titreErreur);
        // A search that cannot run ends on the whole table.
        Data1->setRecordSource(QStringLiteral("inventai"));
        // This refresh has its own guard, as an error raised inside the handler would otherwise
        // leave the method.
        try {
            rafraichit();
        } catch (const plat::Error& e2) {
            AfficheErreur(e2, ui::vbExclamation);
        }
    }
    // Reached after a successful search as after the return to the whole table, so the list
    // matches the set Data1 ends on.
    if (ModeListe == 2)
        AfficheListe();
}

// Switches from the card to the list and rebuilds grid and ~liste.txt through ListeArticles. The
// view is built again on each call, never patched.
void inventai::AfficheListe()
{
    // The card is hidden only once what is typed on it is written: refused, it stays shown.
    if (!Data1->passes())
        return;
    ModeListe = 2;
    saisie->hide();
    // The items walked are not shown on the card one by one.
    const ui::DataControl::Walk marche(*Data1);
    const QString m = QStringLiteral("m");
    const int grille = ui::width(List1);
    fournitures::ListeArticles liste(List1, fournitures::RetourneAWrite);
    // The count takes what the three first columns leave, its scroll bar and frame aside, so
    // that no column hides behind a horizontal scroll.
    const int bords = ui::pixelsToTwips(2 * List1->frameWidth() + List1->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    // The four widths add up to grille - bords. With an "m" of 100 twips, a grid of 8000 and bords
    // of 300, they are 900, 1700, 8000 - 900 - 2300 = 4800 and 2300 - 1700 - 300 = 300, or 7700 in
    // all.
    liste.setLargeurs({ui::textWidth(m.repeated(9), this), ui::textWidth(m.repeated(17), this),
                       grille - ui::textWidth(m.repeated(9), this) - ui::textWidth(m.repeated(23), this),
                       ui::textWidth(m.repeated(23), this) - ui::textWidth(m.repeated(17), this) - bords});
    const bool complete = liste.construit(*Data1, [&liste](db::Recordset& rs) {
        QVariant numero, classe, objet, nombre;
        // Each field is read in its own step, so one that fails stays Null and shows as a blank
        // cell while the others are still read.
        liste.etape([&] { numero = rs.value(QStringLiteral("numinv")); });
        liste.etape([&] { classe = rs.value(QStringLiteral("classification")); });
        liste.etape([&] { objet = rs.value(QStringLiteral("objet")); });
        liste.etape([&] { nombre = rs.value(QStringLiteral("nombre")); });
        return std::optional(inventaire::Ligne(numero, classe, objet, nombre));
    });
    etatNavigation();
    if (!complete)
        return;
    // Printing is opened only after a complete build, since the button hands over the file that
    // build wrote.
    imprim->setEnabled(true);
    cadreListe->show();
}

// Hands over the ~liste.txt left by the last build. The list is not built again here, so the name
// must stay the one ListeArticles::construit uses.
void inventai::imprim_Click()
{
    try {
        plat::handOffDocument(DossierDonnees, FichierDocument(QStringLiteral("~liste.txt")));
    } catch (const plat::Error& e) {
        AfficheErreur(e, ui::vbExclamation);
    }
}
