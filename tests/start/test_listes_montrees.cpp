// Every list of the program whose rows are chosen (ListesMontrees, so that a list added there is
// covered) × what another program does between the showing and the act × each act the list
// offers: the act lands on the row shown, or is refused and said when a twin could be taken for
// it, nothing written. The lists of the start module, the tools, the accounts, the pupils' form
// (its list and its requests) are played in their windows as the user plays them: the line
// clicked or double-clicked, the window's own button pressed, so that a handler that acts by the
// line's number fails here; the attendance reports' lists too, each reached by its double-clicks.
#include "accounts/bilans.h"
#include "accounts/finans.h"
#include "accounts/formulaires.h"
#include "accounts/fichesfinances.h"
#include "accounts/fichiersfinanciers.h"
#include "accounts/operations.h"
#include "accounts/parametrage.h"
#include "attendance/entry/ficheassiduite.h"
#include "attendance/entry/presence.h"
#include "attendance/entry/registrejours.h"
#include "attendance/reports/rapportspresences.h"
#include "attendance/reports/cadrerapport.h"
#include "db/database.h"
#include "db/recordset.h"
#include "db/schema/schema.h"
#include "kernel/globals.h"
#include "platform/error.h"
#include "platform/recordfile.h"
#include "kernel/configuration.h"
#include "pupils/record/directio.h"
#include "pupils/record/onglettri.h"
#include "pupils/selection/ficherequete.h"
#include "pupils/selection/listeeleves.h"
#include "settings/classes.h"
#include "settings/enseignants.h"
#include "settings/ficheclasse.h"
#include "settings/fieldchoice.h"
#include "settings/fichelibelle.h"
#include "settings/fichelogiciel.h"
#include "settings/fichesbases.h"
#include "settings/listesfichiers.h"
#include "settings/ongletbases.h"
#include "settings/ongletclasses.h"
#include "settings/ongletlogiciels.h"
#include "settings/panneauensei.h"
#include "start/depart.h"
#include "support/baseessai.h"
#include "support/testroot.h"
#include "tools/fichedocument.h"
#include "tools/formulaires.h"
#include "tools/outils.h"
#include "tools/registres.h"
#include "ui/dialogs.h"
#include "ui/forms.h"
#include "ui/uitest.h"
#include "platform/process.h"
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace {

const QString Dossier = QStringLiteral("C:\\Perlinor\\datas\\");

// What A's act came to: the letter of the record it reached, 'R' refused and said (a twin could
// be taken for it), '0' no longer there.
using Acte = std::function<char()>;

struct Pilote {
    // The list as these records, one a letter, in its order.
    std::function<void(const QByteArray& lettres)> ecrit;
    // The list as it is now; a record changed by an act shows another letter (upper case when
    // pointed).
    std::function<QByteArray()> lettres;
    // A shows the list and chooses row `ligne` (from 0 among the letters) for the act named;
    // the act is made when called.
    std::function<Acte(const std::string& acte, int ligne)> montre;
};

char lettre(const QString& s)
{
    return s.trimmed().isEmpty() ? ' ' : s.trimmed().at(0).toLatin1();
}

QString texte(char c)
{
    return QString(QChar::fromLatin1(c));
}

// A list of fixed records in one file of the data folder.
QList<QByteArray> lus(const QString& fichier, int longueur)
{
    QList<QByteArray> l;
    plat::RecordReader f(plat::toRead(fichier), longueur);
    for (int n = 1; n <= f.count(); ++n)
        l << f.read(n);
    return l;
}

template <class Fiche>
QList<QByteArray> lus(const QString& fichier)
{
    return lus(fichier, Fiche::Length);
}

void ecritFichier(const TestRoot& root, const QString& nom, const QByteArray& contenu)
{
    root.writeFile(Dossier + nom, contenu);
}

template <class Lettre>
QByteArray toutes(const QByteArray& lettres, Lettre enregistrement)
{
    QByteArray b;
    for (const char c : lettres)
        b += enregistrement(c);
    return b;
}

// The start module's window as the user has it, its boxes answered ("ok") and its programs
// started only on record.
struct Fenetre {
    Fenetre()
    {
        EtatApplication() = QStringLiteral("N");
        auto lances = std::make_unique<plat::RecordingProcessService>();
        programmes = lances.get();
        plat::setProcessService(std::move(lances));
        depart = std::make_unique<Depart>();
        depart->show();
    }
    ~Fenetre()
    {
        depart.reset();
        plat::setProcessService(nullptr);
    }
    Fenetre(const Fenetre&) = delete;
    Fenetre& operator=(const Fenetre&) = delete;

    // A line of the list clicked, or double-clicked, with the mouse.
    static void clique(QListWidget* liste, int ligne, bool deuxFois = false)
    {
        QListWidgetItem* item = liste->item(ligne);
        ASSERT_NE(item, nullptr);
        liste->scrollToItem(item);
        const QPoint at = liste->visualItemRect(item).center();
        QTest::mouseClick(liste->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        if (deuxFois)
            QTest::mouseDClick(liste->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QCoreApplication::processEvents();
    }
    // The act pressed: what the boxes said ('R' a twin could be taken, '0' the row gone), else
    // what `vu` tells of the window or the file.
    char presse(const std::function<void()>& acte, const std::function<char()>& vu,
                const QList<int>& reponses = {ui::vbOK, ui::vbOK, ui::vbOK}, const QStringList& saisies = {})
    {
        boites->clear();
        for (const int r : reponses)
            boites->answer(r);
        for (const QString& t : saisies)
            boites->input(t);
        acte();
        const QString dit = boites->transcript().join(QLatin1Char('\n'));
        if (dit.contains(QStringLiteral("plusieurs fiches identiques")))
            return 'R';
        if (dit.contains(QStringLiteral("La liste a changé")))
            return '0';
        return vu();
    }

    ui::ScopedScriptedDialogs boites;
    plat::RecordingProcessService* programmes = nullptr;
    std::unique_ptr<Depart> depart;
};

// The letter of the record changed or removed, from the list before and after.
char changee(const QByteArray& avant, const QByteArray& apres)
{
    for (qsizetype i = 0; i < avant.size(); ++i)
        if (i >= apres.size() || apres[i] != avant[i])
            return avant[i];
    return '-';
}

// The four lookup bases: records of raw bytes, known again by them.
template <class Groupe>
Pilote base(const TestRoot& root, Liste liste, FichierDe<Groupe> fichier, int longueur)
{
    const QString nom = QString::fromLatin1(fichier.name());
    const auto rec = [longueur](char c) { return QByteArray(1, c) + QByteArray(longueur - 1, ' '); };
    Pilote p;
    p.ecrit = [&root, nom, rec](const QByteArray& l) { ecritFichier(root, nom, toutes(l, rec)); };
    p.lettres = [nom, longueur] {
        QByteArray l;
        for (const QByteArray& r : lus(Dossier + nom, longueur))
            l += r.at(0);
        return l;
    };
    p.montre = [p, liste](const std::string&, int ligne) -> Acte {
        auto f = std::make_shared<Fenetre>();
        f->depart->ChoisitOngletPar(5);
        OngletBases& b = *f->depart->Bases;
        QPushButton* bouton = liste == Liste::Villes      ? b.Ovilles
                              : liste == Liste::LieuxDits ? b.Olieux
                              : liste == Liste::Rues      ? b.Orues
                                                          : b.Omedecins;
        bouton->click();
        Fenetre::clique(b.List1, ligne);
        return [p, f, &b] {
            const QByteArray avant = p.lettres();
            return f->presse([&] { b.Command1->click(); }, [&] { return changee(avant, p.lettres()); });
        };
    };
    return p;
}

Pilote classes(const TestRoot& root)
{
    Pilote p;
    p.ecrit = [&root](const QByteArray& l) {
        ecritFichier(root, "classe.ini", toutes(l, [](char c) { return FicheClasse{texte(c)}.write(); }));
    };
    p.lettres = [] {
        QByteArray l;
        for (const QByteArray& r : lus<FicheClasse>(FichierClasses()))
            l += lettre(FicheClasse::read(r).nom);
        return l;
    };
    p.montre = [p](const std::string& acte, int ligne) -> Acte {
        auto f = std::make_shared<Fenetre>();
        f->depart->ChoisitOngletPar(1);
        f->depart->RemplitListesClasses(); // as the start's check of the files fills it
        Fenetre::clique(f->depart->Classes->ListClas, ligne);
        return [p, f, acte] {
            const QByteArray avant = p.lettres();
            return f->presse(
                [&] {
                    OngletClasses& c = *f->depart->Classes;
                    if (acte == "Modifier") {
                        f->boites->input(QStringLiteral("z"));
                        c.ModifierClas->click();
                    } else {
                        c.SupprimerClas->click();
                    }
                },
                [&] { return changee(avant, p.lettres()); });
        };
    };
    return p;
}

FicheEnseignant enseignant(char c)
{
    FicheEnseignant f;
    f.nom = texte(c);
    f.prenom = QStringLiteral("Paul");
    f.classe = QStringLiteral("CP");
    return f;
}

Pilote enseignants(const TestRoot& root)
{
    Pilote p;
    p.ecrit = [&root](const QByteArray& l) {
        ecritFichier(root, "listens2.ini", toutes(l, [](char c) { return enseignant(c).write(); }));
    };
    p.lettres = [] {
        QByteArray l;
        for (const QString& ligne : LignesEnseignants(FichierEnseignants()))
            l += lettre(ligne);
        return l;
    };
    p.montre = [p](const std::string& acte, int ligne) -> Acte {
        auto f = std::make_shared<Fenetre>();
        f->depart->ChoisitOngletPar(1);
        OngletClasses& c = *f->depart->Classes;
        Fenetre::clique(c.ListEns, ligne);
        PanneauEnseignant& panneau = *f->depart->PanneauEnsei;
        if (acte == "Sauver") {
            // The panel opened at the showing, the name typed over, saved after the other
            // program's change.
            c.ModifEns->click();
            panneau.NomEns->setText(QStringLiteral("z"));
        }
        return [p, f, acte, &c, &panneau] {
            const QByteArray avant = p.lettres();
            if (acte == "Modifier")
                return f->presse([&] { c.ModifEns->click(); },
                                 [&] { return panneau.isVisible() ? lettre(panneau.NomEns->text()) : '-'; });
            return f->presse([&] { (acte == "Sauver" ? panneau.Sauver_ : c.SupprEns)->click(); },
                             [&] { return changee(avant, p.lettres()); });
        };
    };
    return p;
}

Pilote logiciels(const TestRoot& root)
{
    Pilote p;
    p.ecrit = [&root](const QByteArray& l) {
        ecritFichier(root, "LOGEXT.INI", toutes(l, [](char c) {
                         return FicheLogiciel{texte(c), QStringLiteral("C:\\Programmes\\") + texte(c)}.write();
                     }));
    };
    const auto fichier = [] { return DossierDonnees + QStringLiteral("LOGEXT.INI"); };
    p.lettres = [fichier] {
        QByteArray l;
        for (const QByteArray& r : lus<FicheLogiciel>(fichier()))
            l += lettre(FicheLogiciel::read(r).nom);
        return l;
    };
    p.montre = [p](const std::string& acte, int ligne) -> Acte {
        auto f = std::make_shared<Fenetre>();
        OngletLogiciels& l = *f->depart->Logiciels;
        // The launch list straight from the start module's button; the settings' list by its page.
        if (acte == "Lancer")
            f->depart->LogiExt_Click();
        else
            f->depart->ChoisitOngletPar(4);
        if (acte != "Lancer")
            Fenetre::clique(l.ListLogExt, ligne);
        return [p, f, acte, ligne, &l] {
            const QByteArray avant = p.lettres();
            if (acte == "Lancer")
                return f->presse([&] { Fenetre::clique(l.ListLogExt, ligne, true); },
                                 [&] {
                                     const QStringList lances = f->programmes->lines();
                                     return lances.isEmpty() ? '-' : lances.last().split(QLatin1Char(' ')).value(1).back().toLatin1();
                                 });
            return f->presse([&] { l.RetirerLogExt->click(); }, [&] { return changee(avant, p.lettres()); });
        };
    };
    return p;
}

Pilote documents(const TestRoot& root)
{
    Pilote p;
    p.ecrit = [&root](const QByteArray& l) {
        ecritFichier(root, "Document.ini", toutes(l, [](char c) {
                         return FicheDocument{texte(c), QStringLiteral("C:\\Docs\\") + texte(c), QStringLiteral("C:\\ed")}
                             .write();
                     }));
    };
    p.lettres = [] {
        QByteArray l;
        for (const QString& n : NomsDocuments(FichierDocuments()))
            l += lettre(n);
        return l;
    };
    // The tools' window, its documents shown from its menu.
    p.montre = [p](const std::string& acte, int ligne) -> Acte {
        auto f = std::make_shared<Fenetre>();
        EnregistreFormulairesOutils();
        std::shared_ptr<outils> o(ui::Forms::load<outils>(QStringLiteral("outils")),
                                  [](outils*) { ui::Forms::unload(QStringLiteral("outils")); });
        if (!o)
            return [] { return '?'; };
        o->mbulletins->trigger();
        if (acte != "Ouvrir")
            Fenetre::clique(o->ListDoc, ligne);
        return [p, f, o, acte, ligne] {
            const QByteArray avant = p.lettres();
            if (acte == "Ouvrir")
                return f->presse([&] { Fenetre::clique(o->ListDoc, ligne, true); },
                                 [&] {
                                     // "START C:\ed | C:\Docs\X": the document of the line.
                                     const QStringList lances = f->programmes->lines();
                                     return lances.isEmpty() ? '-' : lances.last().trimmed().back().toLatin1();
                                 });
            return f->presse([&] { o->Supprimedoc->click(); }, [&] { return changee(avant, p.lettres()); });
        };
    };
    return p;
}

// The pupils' form on the base of the data folder, loaded as the start module loads it; unloaded
// with its last holder.
std::shared_ptr<directio> ouvreEleves(const TestRoot& root)
{
    root.writeFile(QStringLiteral("C:\\KTREP\\PERLIN32.INI"), FicheConfig{QStringLiteral("C:\\Perlinor\\datas")}.write());
    DossierConfig = QStringLiteral("C:\\KTREP");
    AnneeScolaire = 2027;
    ModeAffichage = 0;
    ModeSauvegardeChamps = 0;
    SelectionManuelle = 0;
    ClauseSelection.clear();
    EnregistreFormulaireEleves();
    return std::shared_ptr<directio>(ui::Forms::load<directio>(QStringLiteral("directio")),
                                     [](directio*) { ui::Forms::unload(QStringLiteral("directio")); });
}

Pilote requetes(const TestRoot& root)
{
    Pilote p;
    p.ecrit = [&root](const QByteArray& l) {
        QByteArray b;
        for (qsizetype i = 0; i < l.size(); ++i) {
            FicheRequete r;
            r.numero = qint16(i + 1);
            r.titre = texte(l[i]);
            r.clause = QStringLiteral("Classe = '") + texte(l[i]) + QStringLiteral("'");
            b += r.write();
        }
        ecritFichier(root, "requete.ini", b);
    };
    p.lettres = [] {
        QByteArray l;
        for (const FicheRequete& r : LitRequetes(FichierRequetes()))
            l += lettre(r.titre);
        return l;
    };
    // The pupils' form, its saved requests listed on the selection panel.
    p.montre = [p, &root](const std::string& acte, int ligne) -> Acte {
        BaseEssai(Dossier + QStringLiteral("eleves2000.mdb"), db::schema::database("eleves2000"))->close();
        auto fen = std::make_shared<Fenetre>();
        fen->boites->answer(ui::vbOK); // no pupil yet: "AJOUTER" is said
        fen->boites->answer(ui::vbOK);
        const std::shared_ptr<directio> d = ouvreEleves(root);
        if (!d)
            return [] { return '?'; };
        d->req->trigger();
        OngletTri& t = *d->OngletTri;
        t.OngletTri1->setCurrentIndex(1);
        t.Ongletrequete->setCurrentIndex(1);
        const auto choisit = [&t, ligne] {
            t.titresel->setCurrentIndex(ligne);
            emit t.titresel->activated(ligne);
        };
        if (acte != "Choisir")
            choisit();
        return [p, fen, d, &t, acte, choisit] {
            const QByteArray avant = p.lettres();
            if (acte == "Choisir")
                return fen->presse(choisit, [] {
                    // The clause run is the one of the request shown.
                    return ClauseSelection.size() > 10 ? ClauseSelection.at(10).toLatin1() : '-';
                });
            return fen->presse([&] { t.SupprimerSel->click(); }, [&] { return changee(avant, p.lettres()); });
        };
    };
    return p;
}

// The pupils' list of the form (F3), its lines showing the surname only: surname and first name
// are the base's key, so the twins of a line are pupils of one surname and first names the line
// does not show. A double-click on the line opens the card of the pupil it showed.
Pilote eleves(const TestRoot& root)
{
    const QString chemin = Dossier + QStringLiteral("eleves2000.mdb");
    BaseEssai(chemin, db::schema::database("eleves2000"))->close();
    // The line shows the surname alone, as the user may choose it.
    TableChamps affiche;
    affiche[champ::Nom] = 1;
    CreeTableChamps("affiche.ini", affiche);
    Pilote p;
    p.ecrit = [chemin](const QByteArray& l) {
        auto base = db::Database::open(chemin);
        base->execute(QStringLiteral("DELETE FROM eleves"));
        std::map<char, int> vus;
        for (const char c : l)
            base->execute(QStringLiteral("INSERT INTO eleves (Nom, Prénom, Sélection, Classe) VALUES (?, ?, 0, 'CP')"),
                          {texte(c), QStringLiteral("Prénom %1").arg(++vus[c])});
        base->close();
    };
    p.lettres = [chemin] {
        QByteArray l;
        auto base = db::Database::open(chemin);
        for (auto rs = base->openRecordset(QStringLiteral("select Nom from eleves order by Nom, Prénom")); !rs->isEOF(); rs->MoveNext())
            l += lettre(rs->value(QStringLiteral("Nom")).toString());
        return l;
    };
    p.montre = [&root](const std::string&, int ligne) -> Acte {
        auto fen = std::make_shared<Fenetre>();
        const std::shared_ptr<directio> d = ouvreEleves(root);
        if (!d)
            return [] { return '?'; };
        d->show();
        d->listeleve->trigger();
        GrilleEleves* grille = d->ListeDesEleves;
        // Row 0 holds the headings.
        const int rang = ligne + 1;
        if (grille->rowCount() <= rang || lettre(grille->text(rang, 0)) != 'c' || grille->columnCount() != 1) {
            ADD_FAILURE() << "the list shows " << grille->rowCount() << " rows of " << grille->columnCount()
                          << " columns: " << fen->boites->transcript().join(QLatin1Char('\n')).toStdString();
            return [] { return '?'; };
        }
        const QPoint at = grille->visualRect(grille->model()->index(rang, 0)).center();
        QTest::mouseClick(grille->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        return [fen, d, grille, at] {
            return fen->presse(
                [&] {
                    QTest::mouseDClick(grille->viewport(), Qt::LeftButton, Qt::NoModifier, at);
                    QCoreApplication::processEvents();
                },
                [&] { return d->RensGen->isVisible() ? lettre(d->nom->text()) : '-'; });
        };
    };
    return p;
}

QByteArray fiche(const char* nom)
{
    FicheCompte c;
    c.nom = NomSur30(QString::fromLatin1(nom));
    return c.write();
}

// The accounts' folder: one account, class and chapter, besides the list driven.
void comptes(const TestRoot& root, const FichiersFinanciers& f)
{
    root.writeFile(f.chemin(Fichier::Comptes), fiche("Banque"));
    root.writeFile(f.chemin(Fichier::Classes), fiche("Sans classe"));
    root.writeFile(f.chemin(Fichier::Chapitres), fiche("Sans chapitre"));
}

// The accounts' window, on a book of no operation yet unless it has its own; unloaded with its
// last holder.
std::shared_ptr<Finans> ouvreComptes(const TestRoot& root, Fenetre& fen, bool livreVide = true)
{
    if (livreVide) {
        root.writeFile(FichiersFinanciers(Dossier).chemin(Fichier::Finances), QByteArray());
        fen.boites->answer(ui::vbOK); // no operation entered yet
        fen.boites->answer(ui::vbOK);
    }
    EnregistreFormulairesFinances();
    return std::shared_ptr<Finans>(ui::Forms::load<Finans>(QStringLiteral("Finans")),
                                   [](Finans*) { ui::Forms::unload(QStringLiteral("Finans")); });
}

Pilote operations(const TestRoot& root)
{
    const FichiersFinanciers f(Dossier);
    Pilote p;
    p.ecrit = [&root, f](const QByteArray& l) {
        comptes(root, f);
        root.writeFile(f.chemin(Fichier::Finances), toutes(l, [](char c) {
                           FicheOperation op;
                           op.compte = QStringLiteral("Banque");
                           op.classe = QStringLiteral("Sans classe");
                           op.chapitre = QStringLiteral("Sans chapitre");
                           op.libelle = texte(c);
                           op.montant = vb::Currency(100000);
                           op.setJour(QDate(2026, 9, 2));
                           return op.write();
                       }));
    };
    p.lettres = [f] {
        QByteArray l;
        for (int n = 1; n <= f.nombre(Fichier::Finances); ++n) {
            const FicheOperation op = f.operation(n);
            l += op.pointee ? char(lettre(op.libelle) - 'a' + 'A') : lettre(op.libelle);
        }
        return l;
    };
    // The operations' card of the accounts' window, walked to the operation with its arrows.
    p.montre = [p, &root](const std::string& acte, int ligne) -> Acte {
        auto fen = std::make_shared<Fenetre>();
        const std::shared_ptr<Finans> c = ouvreComptes(root, *fen, false);
        if (!c)
            return [] { return '?'; };
        // Back to the first, whichever is shown, until the card says so.
        for (int i = 0; i < 10; ++i) {
            fen->boites->clear();
            fen->boites->answer(ui::vbOK);
            c->precedent->click();
            if (fen->boites->transcript().join(QString()).contains(QStringLiteral("première")))
                break;
        }
        for (int i = 0; i < ligne; ++i)
            c->suivant->click();
        return [p, fen, c, acte] {
            const QByteArray avant = p.lettres();
            if (acte == "Pointer")
                return fen->presse([&] { c->pointer->click(); }, [&] { return changee(avant, p.lettres()); });
            return fen->presse([&] { c->supprimer->click(); }, [&] { return changee(avant, p.lettres()); },
                               {ui::vbYes, ui::vbOK, ui::vbOK});
        };
    };
    return p;
}

// A list of accounts, classes or chapters: its first record stands first, never chosen.
Pilote fiches(const TestRoot& root, Fichier fichier)
{
    const FichiersFinanciers f(Dossier);
    Pilote p;
    p.ecrit = [&root, f, fichier](const QByteArray& l) {
        comptes(root, f);
        root.writeFile(f.chemin(fichier), fiche("Premier") + toutes(l, [](char c) { return fiche(QByteArray(1, c)); }));
    };
    p.lettres = [f, fichier] {
        QByteArray l;
        for (const QString& n : NomsDesFiches(f, fichier).mid(1))
            l += lettre(n);
        return l;
    };
    // The accounts' window, on the page of its list.
    p.montre = [p, fichier, &root](const std::string& acte, int ligne) -> Acte {
        auto fen = std::make_shared<Fenetre>();
        const std::shared_ptr<Finans> c = ouvreComptes(root, *fen);
        if (!c)
            return [] { return '?'; };
        const int page = fichier == Fichier::Comptes ? 3 : fichier == Fichier::Classes ? 4 : 5;
        c->Ongletgen->setCurrentIndex(page);
        QListWidget* liste = fichier == Fichier::Comptes ? c->ListCom : fichier == Fichier::Classes ? c->ListOr : c->ListCha;
        // The first record stands first, never chosen.
        Fenetre::clique(liste, ligne + 1);
        return [p, fen, c, fichier, acte, liste, ligne] {
            const QByteArray avant = p.lettres();
            if (acte == "Choisir")
                return fen->presse([&] { Fenetre::clique(liste, ligne + 1); },
                                   [&] {
                                       const QString nom = fichier == Fichier::Comptes ? c->Com_nom->text()
                                                           : fichier == Fichier::Classes
                                                               ? c->Org_nom->text()
                                                               : c->Cha_nom->toPlainText();
                                       return nom.trimmed().isEmpty() ? '-' : lettre(nom);
                                   });
            if (acte == "Modifier") {
                return fen->presse(
                    [&] {
                        (fichier == Fichier::Comptes ? c->ValidModifCom
                         : fichier == Fichier::Classes ? c->ModifOr
                                                       : c->ValidModifCha)
                            ->click();
                    },
                    [&] { return changee(avant, p.lettres()); }, {ui::vbNo, ui::vbOK, ui::vbOK}, {QStringLiteral("z")});
            }
            return fen->presse(
                [&] {
                    (fichier == Fichier::Comptes ? c->SupprimeCom
                     : fichier == Fichier::Classes ? c->SupprimOr
                                                   : c->SupprimeCha)
                        ->click();
                },
                [&] { return changee(avant, p.lettres()); }, {ui::vbYes, ui::vbOK, ui::vbOK});
        };
    };
    return p;
}

// The phone book: the entries of BLOCAGEN.MDB by name, as its grid lists them; the other
// program rewrites the table, which gives every entry a new id.
Pilote agenda()
{
    const QString chemin = Dossier + QStringLiteral("BLOCAGEN.MDB");
    BaseEssai(chemin, db::schema::database(QStringLiteral("blocagen")))->close();
    Pilote p;
    p.ecrit = [chemin](const QByteArray& l) {
        auto base = db::Database::open(chemin);
        base->execute(QStringLiteral("DELETE FROM Agenda"));
        for (const char c : l)
            base->execute(QStringLiteral("INSERT INTO Agenda (nom, téléphone, adresse) VALUES (?, '0549000000', 'RUE')"),
                          {texte(c)});
        base->close();
    };
    const auto lit = [chemin](const std::function<void(db::Recordset&)>& chaque) {
        auto base = db::Database::open(chemin);
        for (auto rs = base->openRecordset(SourceAgenda()); !rs->isEOF(); rs->MoveNext())
            chaque(*rs);
    };
    p.lettres = [lit] {
        QByteArray l;
        lit([&](db::Recordset& rs) { l += lettre(rs.value(QStringLiteral("nom")).toString()); });
        return l;
    };
    // The tools' window, its phone book opened: a click on the grid's line shows its entry.
    p.montre = [](const std::string&, int ligne) -> Acte {
        auto f = std::make_shared<Fenetre>();
        EnregistreFormulairesOutils();
        std::shared_ptr<outils> o(ui::Forms::load<outils>(QStringLiteral("outils")),
                                  [](outils*) { ui::Forms::unload(QStringLiteral("outils")); });
        if (!o)
            return [] { return '?'; };
        o->show();
        o->OuvreAgenda();
        QCoreApplication::processEvents();
        return [f, o, ligne] {
            return f->presse(
                [&] {
                    // The grid's first line carries no entry.
                    QTableWidgetItem* item = o->GrilleTelep->item(ligne + 1, 0);
                    if (!item)
                        return;
                    o->GrilleTelep->scrollToItem(item);
                    QTest::mouseClick(o->GrilleTelep->viewport(), Qt::LeftButton, Qt::NoModifier,
                                      o->GrilleTelep->visualItemRect(item).center());
                    QCoreApplication::processEvents();
                },
                [&] { return o->NomTelep->text().trimmed().isEmpty() ? '-' : lettre(o->NomTelep->text()); });
        };
    };
    return p;
}

// The attendance form, a report of `genre` started for `service` (3 the classes, 4 the canteen)
// on its one registered day, the day double-clicked `jours` times to reach the list driven, then
// the line clicked; the act double-clicks it, as the messages ask. What it reached is the class or
// the pupil the report was made for.
Acte rapport(const TestRoot& root, int service, int genre, int jours, int ligne)
{
    BaseEssai(Dossier + QStringLiteral("dates.mdb"), db::schema::database(QStringLiteral("dates")))->close();
    TrouveOuCreeJour(QDate(2026, 12, 8), 3);
    if (!QFileInfo::exists(root.native(Dossier + QStringLiteral("ELEVES2.PRS"))))
        root.writeFile(Dossier + QStringLiteral("ELEVES2.PRS"), QByteArray());
    EnregistreExecutantRapports([](EcranRapport& e, const ProcedureRapport& p) { rapports::Execute(e, p); });
    auto fen = std::make_shared<Fenetre>();
    auto form = std::make_shared<Presence>();
    CodeModule = service;
    form->show();
    form->DemarreRapport(genre);
    QCoreApplication::processEvents();
    for (int i = 0; i < jours; ++i)
        Fenetre::clique(form->ListRec, 0, true);
    if (form->ListRec->count() <= ligne) {
        ADD_FAILURE() << "the list shows " << form->ListRec->count() << " lines: "
                      << fen->boites->transcript().join(QLatin1Char('\n')).toStdString();
        return [] { return '?'; };
    }
    Fenetre::clique(form->ListRec, ligne);
    return [fen, form, ligne] {
        form->etat().ChoixRapport.clear();
        return fen->presse([&] { Fenetre::clique(form->ListRec, ligne, true); },
                           [&] { return form->etat().ChoixRapport.isEmpty() ? '-' : lettre(form->etat().ChoixRapport); });
    };
}

// The classes of the attendance reports, as ListRec lists them.
Pilote classesRapports(const TestRoot& root)
{
    Pilote p;
    p.ecrit = [&root](const QByteArray& l) {
        ecritFichier(root, "classe.ini", toutes(l, [](char c) { return FicheClasse{texte(c)}.write(); }));
    };
    p.lettres = [] {
        QByteArray l;
        for (const QString& c : rapports::Classes())
            l += lettre(c);
        return l;
    };
    p.montre = [&root](const std::string&, int ligne) -> Acte {
        return rapport(root, 3, 20, 1, ligne);
    };
    return p;
}

// The canteen's pupils of the attendance reports: a pupil not registered stands first in the
// file, never listed, so that a line is not its record's number.
Pilote elevesRapports(const TestRoot& root)
{
    constexpr int Cantine = 4;
    Pilote p;
    p.ecrit = [&root](const QByteArray& l) {
        const auto fiche = [](char c, bool inscrit) {
            FicheAssiduite f;
            f.NomPrenom = texte(c) + QStringLiteral(" Léo");
            f.NomCours = QStringLiteral("CP");
            f.InscritCantine = inscrit ? -1 : 0;
            return f.write();
        };
        ecritFichier(root, "ELEVES2.PRS", fiche('x', false) + toutes(l, [&](char c) { return fiche(c, true); }));
    };
    p.lettres = [] {
        QByteArray l;
        for (const QString& nom : rapports::LignesEleves(rapports::ElevesListes(Cantine, false)))
            l += lettre(nom);
        return l;
    };
    p.montre = [&root](const std::string&, int ligne) -> Acte {
        return rapport(root, Cantine, 50, 2, ligne);
    };
    return p;
}

// The one-record statements of the bilans: the names of the file in its order, the first one
// never chosen here.
Pilote bilans(const TestRoot& root, Fichier fichier)
{
    Pilote p = fiches(root, fichier);
    // The window's statement of one record: its type picked, then the name of the line.
    p.montre = [fichier, &root](const std::string&, int ligne) -> Acte {
        auto fen = std::make_shared<Fenetre>();
        const std::shared_ptr<Finans> c = ouvreComptes(root, *fen);
        if (!c)
            return [] { return '?'; };
        c->Ongletgen->setCurrentIndex(1);
        const auto choisit = [c](int i) {
            c->ComboBil->setCurrentIndex(i);
            emit c->ComboBil->activated(i);
        };
        choisit(fichier == Fichier::Comptes ? 2 : fichier == Fichier::Classes ? 4 : 6);
        return [fen, c, choisit, ligne] {
            return fen->presse([&] { choisit(ligne + 1); },
                               [&] {
                                   // The title ends with the record's name, 30 characters.
                                   const QString titre = c->AffBilTitre->caption();
                                   return titre.isEmpty() ? '-' : lettre(titre.right(30));
                               });
        };
    };
    return p;
}

Pilote pilote(Liste liste, const TestRoot& root)
{
    switch (liste) {
    case Liste::Classes:
        return classes(root);
    case Liste::Enseignants:
        return enseignants(root);
    case Liste::Logiciels:
        return logiciels(root);
    case Liste::Villes:
        return base<GroupeBases>(root, liste, "VILLE.INI", FicheVille::Length);
    case Liste::LieuxDits:
        return base<GroupeBases>(root, liste, "LIEUX.INI", FicheLibelle::Length);
    case Liste::Rues:
        return base<GroupeBases>(root, liste, "RUE.INI", FicheLibelle::Length);
    case Liste::Medecins:
        return base<GroupeBases>(root, liste, "MEDECIN.INI", FicheMedecin::Length);
    case Liste::Documents:
        return documents(root);
    case Liste::Requetes:
        return requetes(root);
    case Liste::Eleves:
        return eleves(root);
    case Liste::Operations:
        return operations(root);
    case Liste::Comptes:
        return fiches(root, Fichier::Comptes);
    case Liste::ClassesComptes:
        return fiches(root, Fichier::Classes);
    case Liste::Chapitres:
        return fiches(root, Fichier::Chapitres);
    case Liste::Agenda:
        return agenda();
    case Liste::ClassesRapports:
        return classesRapports(root);
    case Liste::ElevesRapports:
        return elevesRapports(root);
    case Liste::BilansComptes:
        return bilans(root, Fichier::Comptes);
    case Liste::BilansClasses:
        return bilans(root, Fichier::Classes);
    case Liste::BilansChapitres:
        return bilans(root, Fichier::Chapitres);
    }
    return {};
}

} // namespace

TEST(ListesMontrees, TheActLandsOnTheRowShownOrIsRefused)
{
    ensureApp();
    const struct {
        const char* nom;
        const char* avant; // A shows row 1 (from 0): c
        const char* apresB;
        char attendu;      // the letter reached, 'R' refused
    } cas[] = {
        {"the other program adds a row sorting first", "bcd", "abcd", 'c'},
        {"the other program deletes the row before", "bcd", "cd", 'c'},
        {"the other program deletes the row shown while its twin stands", "bccd", "bcd", 'R'},
        {"the other program puts a twin at the row's number", "bcd", "ccd", 'R'},
        {"the other program adds a twin after the row", "bcd", "bcdc", 'R'},
    };
    for (const ListeMontree& l : ListesMontrees) {
        for (const char* acte : l.actes) {
            if (!acte)
                continue;
            for (const auto& c : cas) {
                SCOPED_TRACE(std::string(l.nom) + ", " + acte + ": " + c.nom);
                TestRoot root;
                QDir().mkpath(root.native(Dossier));
                DossierDonnees = Dossier;
                const Pilote p = pilote(l.liste, root);
                ASSERT_TRUE(p.montre) << "no driver for this list";
                p.ecrit(c.avant);
                ASSERT_EQ(p.lettres(), QByteArray(c.avant));
                const Acte a = p.montre(acte, 1);
                p.ecrit(c.apresB);
                const QByteArray apresB = p.lettres(); // in the list's own order (the phone book sorts)
                EXPECT_EQ(a(), c.attendu);
                if (c.attendu == 'R') {
                    EXPECT_EQ(p.lettres(), apresB) << "nothing written";
                }
            }
        }
    }
}
