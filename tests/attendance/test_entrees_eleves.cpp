// The register follows the roll. Every way a pupil comes onto the roll, taken from the start's own
// list (a new way is a new case here, and fails until it has its driver): the pupil brought in is
// in the day's list and in the reports at once, beside every pupil of the roll; the marks typed
// before stand, and his days before he came read "not yet in the file". The same after months of
// card validations that put every pupil's mark back to 0. Never a word of a damaged file.
// Then a school year played in one data folder, step by step (a step is one line of its table).
#include "attendance/entry/ecranrapport.h"
#include "attendance/entry/majfichierpresences.h"
#include "attendance/entry/saisiejour.h"
#include "exchange/import/filtreimport.h"
#include "kernel/configuration.h"
#include "kernel/verroudonnees.h"
#include "maintenance/changementannee.h"
#include "maintenance/enseignants.h"
#include "maintenance/promotion.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/files.h"
#include "rapportsfixture.h"
#include "start/depart.h"
#include "start/entreeseleves.h"
#include "support/baseessai.h"
#include "support/cheminessai.h"
#include "ui/uitest.h"
#include <QComboBox>
#include <QListWidget>
#include <deque>
#include <functional>
#include <map>
#include <tuple>

// A way named in the test's output by its name.
void PrintTo(const EntreeEleves& e, std::ostream* os)
{
    *os << e.nom;
}

namespace {

const QString Eleves = Donnees + QStringLiteral("eleves2000.mdb");
const QString Programme = QStringLiteral("C:\\Perlinor\\");
const QString Config = QStringLiteral("C:\\KTREP\\PERLIN32.INI");

QString question(const QString& nom)
{
    return QStringLiteral("MSGBOX Ajouter une fiche externe | Voulez-vous ajouter la fiche de ") + nom
        + QStringLiteral(" ? -> yes");
}

const auto repond = [](const char* code) {
    return [code](const QString&, const QString&, const QString&) { return QString::fromLatin1(code); };
};

// A pupil as a source holds him: marked as in the attendance file of the school he comes from.
void ajouteSource(const QString& chemin, const char* jeu, const QString& nom)
{
    auto base = BaseEssai(chemin, db::schema::database(QString::fromLatin1(jeu)));
    base->execute(QString::fromUtf8("INSERT INTO eleves (Nom, Prénom, Naissance, Classe, cours, Cantine, Sélection) "
                                    "VALUES (?, 'Zoé', ?, 'CP', 'CP', -1, 1)"),
                  {nom, QDate(2020, 5, 1)});
    base->close();
}

// A pupil typed on the card: validated, he is on the roll, not yet in the attendance file.
void saisitFiche(const QString& nom, const QString& classe, bool cantine)
{
    auto b = db::Database::open(Eleves);
    b->execute(QString::fromUtf8("INSERT INTO eleves (Nom, Prénom, Naissance, Classe, cours, Cantine, Retard_scol, "
                                 "Sélection) VALUES (?, 'Zoé', ?, ?, ?, ?, 0, 0)"),
               {nom, QDate(2020, 5, 1), classe, classe, cantine ? -1 : 0});
    b->close();
}

void execute(const QString& sql, const QVariantList& params = {})
{
    auto b = db::Database::open(Eleves);
    b->execute(sql, params);
    b->close();
}

class Role : public Rapports {
protected:
    void SetUp() override
    {
        Rapports::SetUp();
        DossierProgramme = Programme;
        QDir().mkpath(root.native(QStringLiteral("C:\\import")));
        QDir().mkpath(root.native(QStringLiteral("C:\\Exports")));
        BaseEssai(Programme + QStringLiteral("ELEVES2000.M~B"), db::schema::database(QStringLiteral("eleves2000")))
            ->close();
        BaseEssai(Eleves, db::schema::database(QStringLiteral("eleves2000")))->close();
    }

    // Each way of the list, played as the user plays it, bringing the pupil "nom Zoé" in CP.
    void amene(VoieEleve voie, const QString& nom)
    {
        const QString source = QStringLiteral("C:\\import\\") + nom + QStringLiteral(".mdb");
        const auto depuisUneBase = [&](const char* jeu) {
            ajouteSource(source, jeu, nom);
            boites->answer(ui::vbOK);
            boites->file(source);
            boites->answer(ui::vbYes);
            FaitEntrerEleves(voie);
        };
        switch (voie) {
        case VoieEleve::Fiche:
            // Validated on the card in another program, whose module is not left yet.
            saisitFiche(nom, QStringLiteral("CP"), true);
            return;
        case VoieEleve::Preinscriptions:
            ajouteSource(Donnees + QStringLiteral("diruzo2000.mdb"), "eleves2000", nom);
            boites->answer(ui::vbYes);
            FaitEntrerEleves(voie);
            return;
        case VoieEleve::Version1: depuisUneBase("eleves_old"); return;
        case VoieEleve::Version298: depuisUneBase("eleves298"); return;
        case VoieEleve::Version2000: depuisUneBase("eleves2000"); return;
        case VoieEleve::Texte: {
            const QString texte = QStringLiteral("C:\\Exports\\") + nom + QStringLiteral(".txt");
            root.writeFile(texte, nom.toLatin1() + ";Zo\xe9;01/05/2020;CP\r\n");
            if (!plat::fileExists(Donnees + QStringLiteral("filtres.ini"))) {
                FiltreImport f;
                f.titre = QStringLiteral("Mairie");
                f.separateur = QStringLiteral(";");
                f.nombreChamps = 4;
                f.colonnes[2] = 1;
                f.colonnes[3] = 2;
                f.colonnes[5] = 3;
                f.colonnes[9] = 4;
                plat::RecordFile(CheminEssai(Donnees + QStringLiteral("filtres.ini")), FiltreImport::Length)
                    .append(f.write());
            }
            boites->file(texte);
            boites->answer(ui::vbYes); // the shape of the file
            boites->input(QStringLiteral("1"));
            boites->answer(ui::vbOK);  // converted
            boites->answer(ui::vbYes); // incorporated
            boites->answer(ui::vbYes);
            FaitEntrerEleves(voie);
            return;
        }
        }
        ADD_FAILURE() << "no driver for the way " << int(voie);
    }

    // The roll in the table's order: the pupils not struck off.
    static QStringList role()
    {
        QStringList noms;
        auto b = db::Database::open(Eleves, true);
        for (auto rs = b->openRecordset(QString::fromUtf8("select Nom, Prénom, Sélection from eleves")); !rs->isEOF();
             rs->MoveNext())
            if (rs->value(2).toInt() != 2)
                noms << rs->value(0).toString() + u' ' + rs->value(1).toString();
        return noms;
    }

    // The report of one day's class attendance, line by line.
    QStringList rapportDuJour(const QDate& jour)
    {
        demarre(10, 3);
        choisit(jour.toString(QStringLiteral("dd/MM/yyyy")));
        return ecran.affpres;
    }

    // Nothing said of a damaged file, no box left unanswered.
    void rienDEndommage()
    {
        for (const QString& l : boites->transcript())
            EXPECT_FALSE(l.contains(QStringLiteral("endommagé"))) << qPrintable(l);
        EXPECT_TRUE(boites->errors().isEmpty()) << qPrintable(boites->errors().join(u'\n'));
        EXPECT_TRUE(boites->unused().isEmpty()) << qPrintable(boites->unused().join(u'\n'));
    }
};

using Voies = std::tuple<EntreeEleves, bool>;

class EntreesEleves_ : public Role, public ::testing::WithParamInterface<Voies> {
protected:
    void SetUp() override
    {
        Role::SetUp();
        // The roll: two pupils in CP, one in CE1 struck off; the file made, day 1 typed.
        saisitFiche(QStringLiteral("DUPONT"), QStringLiteral("CP"), false);
        saisitFiche(QStringLiteral("MARTIN"), QStringLiteral("CP"), false);
        saisitFiche(QStringLiteral("PETIT"), QStringLiteral("CE1"), false);
        execute(QString::fromUtf8("UPDATE eleves SET Sélection = 2 WHERE Nom = 'PETIT'"));
        MajFichierPresences();
        EnregistreJourService(3, 1, {true, false}, repond("3"));
        if (std::get<1>(GetParam()))
            // Months of card validations: each validated card is back to 0.
            execute(QString::fromUtf8("UPDATE eleves SET Sélection = 0 WHERE Sélection = 1"));
        boites->clear();
    }
};

TEST_P(EntreesEleves_, ThePupilBroughtInIsInTheDaysListAndTheReportsAtOnce)
{
    const EntreeEleves& entree = std::get<0>(GetParam());
    const QString nouveau = QStringLiteral("NOUVEAU Zoé");
    const int L = FicheAssiduite::Length;
    const QByteArray avant = root.readFile(Donnees + QStringLiteral("ELEVES2.PRS"));
    ASSERT_EQ(avant.size(), 3 * L);
    amene(entree.voie, QStringLiteral("NOUVEAU"));
    rienDEndommage();
    if (entree.importe) {
        EXPECT_TRUE(boites->transcript().contains(question(nouveau))) << qPrintable(boites->transcript().join(u'\n'));
        // An import gives him his record itself; the card's way leaves it to the next reader.
        EXPECT_EQ(plat::fileLen(Donnees + QStringLiteral("ELEVES2.PRS")), 4 * FicheAssiduite::Length);
    }
    EXPECT_EQ(ListeSaisie(3), (QStringList{QStringLiteral("DUPONT Zoé"), QStringLiteral("MARTIN Zoé"), nouveau}));
    // His record appended: the records there before are not written again, byte for byte; it
    // says the file's new count and his card's class.
    const QByteArray ajoute = root.readFile(Donnees + QStringLiteral("ELEVES2.PRS"));
    ASSERT_EQ(ajoute.size(), 4 * L);
    EXPECT_TRUE(ajoute.left(3 * L) == avant);
    EXPECT_EQ(FicheAssiduite::read(ajoute.right(L)).Fiches, 4);
    EXPECT_EQ(FicheAssiduite::read(ajoute.right(L)).NomCours, QStringLiteral("CP"));
    EXPECT_EQ(role(), ListeSaisie(3));
    // The text import brings no canteen.
    const bool cantine = entree.voie != VoieEleve::Texte;
    EXPECT_EQ(ListeSaisie(4), cantine ? QStringList{nouveau} : QStringList{});
    const QStringList jour1 = rapportDuJour(QDate(2026, 12, 8));
    ASSERT_EQ(jour1.size(), 4) << qPrintable(jour1.join(u'\n'));
    EXPECT_EQ(jour1.mid(0, 2), (QStringList{QStringLiteral("DUPONT Zoé  -  Absent toute la journée"),
                                            QStringLiteral("MARTIN Zoé  -  Présent")}));
    // A day before he came: not yet enrolled, not struck off.
    EXPECT_EQ(jour1[3], nouveau + QStringLiteral(" - Non inscrit à cette date"));
    {
        auto b = db::Database::open(Eleves, true);
        auto rs = b->openRecordset(QString::fromUtf8("select Sélection from eleves where Nom = 'NOUVEAU'"));
        ASSERT_FALSE(rs->isEOF());
        EXPECT_EQ(rs->value(0).toInt(), 1);
    }
    // The three days registered passed before he came; day 2 is entered again for all.
    const auto f = FicheAssiduite::read(
        root.readFile(Donnees + QStringLiteral("ELEVES2.PRS")).mid(3 * FicheAssiduite::Length));
    EXPECT_EQ(f.NomPrenom.trimmed(), nouveau);
    for (int j = 1; j <= 3; ++j)
        EXPECT_EQ(f.JoursClasse[size_t(j)], FicheAssiduite::PasEncoreDansLeFichier) << j;
    EXPECT_EQ(f.JoursClasse[4], 0);
    EXPECT_EQ(f.InscritCantine, cantine ? -1 : 0);
    EnregistreJourService(3, 2, {false, false, true}, repond("1"));
    EXPECT_EQ(rapportDuJour(QDate(2026, 12, 10)),
              (QStringList{QStringLiteral("DUPONT Zoé  -  Présent"), QStringLiteral("MARTIN Zoé  -  Présent"),
                           QStringLiteral("PETIT Zoé  -  Radié à cette date"),
                           nouveau + QStringLiteral("  -  Absent le matin")}));
    // His class changed on his card (validated: his mark back to 0) and the pupils' module left:
    // his record is in the new class's reports, his days with it, and no longer in the old one's.
    execute(QString::fromUtf8("UPDATE eleves SET cours = 'CE1', Sélection = 0 WHERE Nom = 'NOUVEAU'"));
    MajFichierPresences();
    const auto rapportDeClasse = [this](const char* classe) {
        demarre(20, 3);
        choisit(QStringLiteral("10/12/2026"));
        choisit(QString::fromLatin1(classe));
        return ecran.affpres;
    };
    EXPECT_EQ(rapportDeClasse("CE1"), (QStringList{QStringLiteral("PETIT Zoé  -  Radié à cette date"),
                                                  nouveau + QStringLiteral("  -  Absent le matin")}));
    EXPECT_EQ(rapportDeClasse("CP"),
              (QStringList{QStringLiteral("DUPONT Zoé  -  Présent"), QStringLiteral("MARTIN Zoé  -  Présent")}));
    rienDEndommage();
}

INSTANTIATE_TEST_SUITE_P(Voies, EntreesEleves_,
                         ::testing::Combine(::testing::ValuesIn(EntreesEleves().begin(), EntreesEleves().end()),
                                            ::testing::Bool()),
                         [](const ::testing::TestParamInfo<Voies>& i) {
                             return "way" + std::to_string(int(std::get<0>(i.param).voie))
                                 + (std::get<1>(i.param) ? "_after_validations" : "");
                         });

// A school year in one data folder. Each step does what the school does, then the day's list and
// every day's report are compared with the roll and with every mark typed so far. The parameter:
// at the promotion the user brings back the pupil struck off during the year.
class AnneeScolaire_ : public Role, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        Role::SetUp();
        // A register of its own: the year starts empty.
        BaseEssai(Donnees + QStringLiteral("dates.mdb"), db::schema::database(QStringLiteral("dates")))->close();
        BaseEssai(Programme + QStringLiteral("DATES.M~B"), db::schema::database(QStringLiteral("dates")))->close();
        root.writeFile(Donnees + QStringLiteral("Nombre.jrs"), QByteArray(4, '\0'));
        NombreJours = 0;
        DossierConfig = QStringLiteral("C:\\KTREP");
        AnneeScolaire = 2026;
        root.writeFile(Config, QByteArray(128 * 3, 'k') + FicheConfig{QStringLiteral(" 2026")}.write()
                                   + FicheConfig{QStringLiteral("OUI")}.write());
        // The teacher the promotion offers: level CE1.
        root.writeFile(Donnees + QStringLiteral("listens2.ini"), enseignant("DURAND", "Anne", "CE1-A", {6}).write());
    }

    // A day of class attendance typed: the pupils given a code, every other listed pupil present.
    void jour(const QDate& date, const std::map<QString, int>& absents)
    {
        const ResultatJour r = TrouveOuCreeJour(date, 3);
        ASSERT_GE(r.numero, 1);
        const QStringList liste = ListeSaisie(3);
        EXPECT_EQ(liste, role()) << "the list of " << qPrintable(date.toString());
        std::vector<bool> choisis;
        std::deque<int> codes;
        for (const QString& n : liste) {
            const auto a = absents.find(n);
            choisis.push_back(a != absents.end());
            if (a != absents.end())
                codes.push_back(a->second);
            marques_[date][n] = a != absents.end() ? a->second : 4;
        }
        EnregistreJourService(3, r.numero, choisis, [&codes](const QString&, const QString&, const QString&) {
            const int c = codes.front();
            codes.pop_front();
            return QString::number(c);
        });
    }

    // What each day's report must show: every mark typed, by pupil.
    void verifie(const char* etape)
    {
        SCOPED_TRACE(etape);
        EXPECT_EQ(ListeSaisie(3), role());
        for (const auto& [date, marques] : marques_) {
            const QStringList lignes = rapportDuJour(date);
            for (const auto& [nom, code] : marques) {
                static const std::map<int, QString> etats = {{1, QStringLiteral("  -  Absent le matin")},
                                                             {2, QStringLiteral("  -  Absent la soirée")},
                                                             {3, QStringLiteral("  -  Absent toute la journée")},
                                                             {4, QStringLiteral("  -  Présent")}};
                EXPECT_TRUE(lignes.contains(nom + etats.at(code)))
                    << qPrintable(nom) << " on " << qPrintable(date.toString()) << ":\n"
                    << qPrintable(lignes.join(u'\n'));
            }
            // Every pupil of the roll is in the report of every day.
            for (const QString& n : role())
                EXPECT_TRUE(std::any_of(lignes.begin(), lignes.end(), [&n](const QString& l) {
                    return l.startsWith(n + u' ');
                })) << qPrintable(n) << " missing on " << qPrintable(date.toString());
        }
        rienDEndommage();
        boites->clear();
    }

    // The change of year as the start runs it: the files, then the promotion on the start's panel
    // (every pupil chosen and moved up to CE1; asked about the one struck off, shown so), then
    // "Terminer la Mise à Jour", which rebuilds the attendance file and ends the change.
    void changeAnnee(bool remet)
    {
        // Held whole from the change to the end of the promotion, as the start holds it.
        auto operation = std::make_unique<OperationDossier>(QStringLiteral("Changement d'année scolaire"),
                                                            QStringLiteral("changement d'année scolaire"),
                                                            OperationDossier::Duree::JusquAuPassage);
        ASSERT_TRUE(ChangementAnneeFichiers(*operation, [] {}, Donnees + QStringLiteral("SVG1\\")));
        GardeOperationDossier(std::move(operation));
        ensureApp();
        Depart depart;
        depart.PrepareMigration();
        ASSERT_EQ(depart.ChoixClasse->count(), 1);
        depart.ChoixClasse->setCurrentIndex(0);
        depart.ChoixClasse_Click();
        depart.CoursMAJE->setCurrentIndex(depart.CoursMAJE->findText(QStringLiteral("CE1")));
        ASSERT_EQ(depart.CoursMAJE->currentText(), QStringLiteral("CE1"));
        QStringList radiees;
        for (int i = 0; i < depart.ListAnc->count(); ++i) {
            depart.ListAnc->item(i)->setSelected(true);
            if (EntreeRadiee(depart.ListAnc->item(i)->text()))
                radiees << depart.ListAnc->item(i)->text();
        }
        EXPECT_EQ(radiees, QStringList{QStringLiteral("BERNARD Zoé CP") + MarqueRadie});
        boites->answer(remet ? ui::vbYes : ui::vbNo);
        depart.PassageMAJE_Click();
        depart.TermineMAJE_Click();
        ASSERT_EQ(boites->transcript().size(), 1) << qPrintable(boites->transcript().join(u'\n'));
        EXPECT_TRUE(boites->transcript()[0].contains(QStringLiteral("cet élève a été radié")));
        EXPECT_EQ(ui::defaultAnswerOf(boites->lastStyle()), ui::vbNo);
        // Left on the panel's list only when she stays struck off.
        EXPECT_EQ(depart.ListAnc->count(), remet ? 0 : 1);
        EXPECT_FALSE(MarqueChangementPresente());
        EXPECT_TRUE(plat::fileExists(Donnees + QStringLiteral("ELEVES2.PRS")));
        auto b = db::Database::open(Eleves, true);
        for (auto rs = b->openRecordset(QString::fromUtf8("select Nom, Classe, Sélection from eleves")); !rs->isEOF();
             rs->MoveNext()) {
            const bool bernard = rs->value(0).toString() == QStringLiteral("BERNARD");
            EXPECT_EQ(rs->value(1).toString(), bernard && !remet ? QStringLiteral("CP") : QStringLiteral("CE1"))
                << qPrintable(rs->value(0).toString());
            EXPECT_EQ(rs->value(2).toInt() == 2, bernard && !remet) << qPrintable(rs->value(0).toString());
        }
        marques_.clear();
    }

    std::map<QDate, std::map<QString, int>> marques_;
};

TEST_P(AnneeScolaire_, AYearPlayedFromTheFirstStartToTheNextYearsFirstDay)
{
    struct Etape {
        const char* quoi;
        std::function<void()> fait;
    };
    const std::vector<Etape> etapes = {
        {"first start: the attendance file made from the empty roll", [] { MajFichierPresences(); }},
        {"pupils typed on the card, the pupils' module left",
         [] {
             for (const char* nom : {"ARNAUD", "BERNARD", "CLEMENT"})
                 saisitFiche(QString::fromLatin1(nom), QStringLiteral("CP"), true);
             MajFichierPresences();
         }},
        {"the first day", [this] { jour(QDate(2026, 9, 1), {{QStringLiteral("BERNARD Zoé"), 1}}); }},
        {"a pupil brought in by every way",
         [this] {
             for (const EntreeEleves& e : EntreesEleves())
                 amene(e.voie, QStringLiteral("VOIE") + QChar(u'A' + int(e.voie)));
         }},
        {"days entered",
         [this] {
             jour(QDate(2026, 9, 3), {{QStringLiteral("VOIEB Zoé"), 3}, {QStringLiteral("ARNAUD Zoé"), 2}});
             jour(QDate(2026, 9, 2), {});
         }},
        {"the first day corrected",
         [this] { jour(QDate(2026, 9, 1), {{QStringLiteral("CLEMENT Zoé"), 3}, {QStringLiteral("VOIEF Zoé"), 1}}); }},
        {"a pupil struck off on her card, a day after",
         [this] {
             execute(QString::fromUtf8("UPDATE eleves SET Sélection = 2 WHERE Nom = 'BERNARD'"));
             MajFichierPresences();
             marques_[QDate(2026, 9, 1)].erase(QStringLiteral("BERNARD Zoé"));
             marques_[QDate(2026, 9, 2)].erase(QStringLiteral("BERNARD Zoé"));
             marques_[QDate(2026, 9, 3)].erase(QStringLiteral("BERNARD Zoé"));
             jour(QDate(2026, 12, 11), {{QStringLiteral("VOIEC Zoé"), 3}});
         }},
        {"months of card validations, then pupils brought in again",
         [this] {
             execute(QString::fromUtf8("UPDATE eleves SET Sélection = 0 WHERE Sélection = 1"));
             amene(VoieEleve::Version2000, QStringLiteral("TARDIF"));
             amene(VoieEleve::Fiche, QStringLiteral("DERNIER"));
             jour(QDate(2026, 12, 12), {{QStringLiteral("TARDIF Zoé"), 2}});
         }},
        {"the change of year", [this] { changeAnnee(GetParam()); }},
        {"the next year's first day",
         [this] {
             plat::Clock::setToday(QDate(2027, 9, 1));
             jour(QDate(2027, 9, 1), {{QStringLiteral("DERNIER Zoé"), 3}});
             const ResultatJour r = TrouveOuCreeJour(QDate(2027, 9, 1), 3);
             EXPECT_EQ(r.numero, 1);
             // The canteen follows: she eats there again only when brought back.
             EXPECT_EQ(ListeSaisie(4).contains(QStringLiteral("BERNARD Zoé")), GetParam());
         }},
    };
    for (const Etape& e : etapes) {
        e.fait();
        verifie(e.quoi);
        if (HasFatalFailure())
            return;
    }
    EXPECT_EQ(role().contains(QStringLiteral("BERNARD Zoé")), GetParam());
    EXPECT_EQ(role().size(), GetParam() ? 11 : 10);
}

INSTANTIATE_TEST_SUITE_P(Promotion, AnneeScolaire_, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return i.param ? "struck_off_pupil_brought_back" : "struck_off_pupil_left_off";
                         });

} // namespace
