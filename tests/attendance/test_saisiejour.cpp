// The store of a day's entry: which records a service concerns and the code each one gets.
#include "attendance/entry/ficheassiduite.h"
#include "support/baseessai.h"
#include "support/cheminessai.h"
#include "attendance/entry/saisiejour.h"
#include "db/database.h"
#include "db/schema/schema.h"
#include "kernel/configuration.h"
#include "kernel/globals.h"
#include "attendance/entry/registrejours.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "support/fulldisk.h"
#include "platform/recordfile.h"
#include "support/comptesgroupe.h"
#include "support/errorof.h"
#include "support/testroot.h"
#include "ui/dialogs.h"
#include <QDir>
#include <QFile>
#include <sys/stat.h>
#include <unistd.h>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QString Donnees = QStringLiteral("C:\\Perlinor\\datas\\");

struct Eleve {
    const char* nom;
    bool radie;
    bool inscrit;       // for the service under test
    const char* reponses; // the answers typed, "|" between the boxes; nullptr: not selected
    qint16 attendu;     // the code stored; -1: the record left as it was
};

class SaisieJour : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(root.native(Donnees));
        DossierDonnees = Donnees;
    }

    // Writes the records (every day code 7 before the store, so that an untouched one shows).
    void ecrit(const std::vector<Eleve>& eleves, int service)
    {
        plat::RecordFile f(CheminEssai(Donnees + QStringLiteral("ELEVES2.PRS")), FicheAssiduite::Length);
        for (const Eleve& e : eleves) {
            FicheAssiduite fiche;
            fiche.NomPrenom = QString::fromUtf8(e.nom);
            fiche.NomCours = QStringLiteral("CE1");
            fiche.EtatRadie = e.radie ? -1 : 1;
            const qint16 drapeau = e.inscrit ? -1 : 0;
            fiche.InscritCantine = service == 4 ? drapeau : 0;
            fiche.InscritEtude = service == 7 ? drapeau : 0;
            JoursDuService(fiche, service).fill(7);
            f.append(fiche.write());
        }
    }

    void verifie(const std::vector<Eleve>& eleves, int service, int jour, int offset0)
    {
        // The list: not struck off and registered, in file order.
        QStringList liste;
        std::vector<bool> selection;
        QStringList reponses;
        for (const Eleve& e : eleves)
            if (!e.radie && (service == 3 || e.inscrit)) {
                liste << QString::fromUtf8(e.nom);
                selection.push_back(e.reponses != nullptr);
                if (e.reponses)
                    reponses << QString::fromUtf8(e.reponses).split(QLatin1Char('|'));
            }
        EXPECT_EQ(ListeSaisie(service), liste);
        const QByteArray avant = root.readFile(Donnees + QStringLiteral("ELEVES2.PRS"));
        QStringList titres;
        EnregistreJourService(service, jour, selection, [&](const QString&, const QString& titre, const QString&) {
            titres << titre;
            return reponses.isEmpty() ? QString() : reponses.takeFirst();
        });
        EXPECT_TRUE(reponses.isEmpty()) << "answers left";
        const QByteArray apres = root.readFile(Donnees + QStringLiteral("ELEVES2.PRS"));
        ASSERT_EQ(apres.size(), avant.size());
        for (size_t i = 0; i < eleves.size(); ++i) {
            const int at = int(i) * FicheAssiduite::Length + offset0 + 2 * jour;
            const qint16 code = qint16(quint8(apres[at]) | (quint8(apres[at + 1]) << 8));
            EXPECT_EQ(code, eleves[i].attendu == -1 ? 7 : eleves[i].attendu) << eleves[i].nom;
            // Nothing else of the record moves.
            QByteArray a = avant.mid(int(i) * FicheAssiduite::Length, FicheAssiduite::Length);
            QByteArray b = apres.mid(int(i) * FicheAssiduite::Length, FicheAssiduite::Length);
            a.remove(offset0 + 2 * jour, 2);
            b.remove(offset0 + 2 * jour, 2);
            EXPECT_EQ(a, b) << eleves[i].nom;
        }
        for (const QString& t : titres)
            EXPECT_TRUE(t.startsWith(QStringLiteral("Présence de "))) << t.toStdString();
    }
    TestRoot root;
};

TEST_F(SaisieJour, ClassAttendanceCodes)
{
    const std::vector<Eleve> eleves = {
        {"DUPONT Marie", false, true, nullptr, 4},      // not selected: present
        {"MARTIN Léo", false, true, "1", 1},
        {"ROUX Anna", true, true, nullptr, 5},          // struck off: never listed
        {"BERNARD Inès", false, true, "2", 2},
        {"PETIT Hugo", false, true, "0|5|4.6|abc||3", 3}, // asked again until valid
        {"FAURE Jules", false, true, "2.5", 2},         // half to even
        {"LEROY Emma", false, true, "4", 4},
        {"GIRARD Tom", false, true, "1.5", 2},
    };
    ecrit(eleves, 3);
    verifie(eleves, 3, 12, 88);
}

TEST_F(SaisieJour, ServiceCodes)
{
    const std::vector<Eleve> eleves = {
        {"DUPONT Marie", false, true, nullptr, 2},   // present
        {"MARTIN Léo", false, false, nullptr, -1},   // not registered: untouched
        {"ROUX Anna", true, true, nullptr, 3},       // struck off and registered
        {"SIMON Zoé", true, false, nullptr, -1},     // struck off, not registered
        {"BERNARD Inès", false, true, "3|2.6|0|1", 1},
        {"PETIT Hugo", false, true, "1.5", 2},
    };
    ecrit(eleves, 4);
    verifie(eleves, 4, 160, 410);
}

TEST_F(SaisieJour, StudyCodesAtTheirOffset)
{
    const std::vector<Eleve> eleves = {
        {"DUPONT Marie", false, true, "2", 2},
        {"MARTIN Léo", false, true, nullptr, 2},
    };
    ecrit(eleves, 7);
    verifie(eleves, 7, 1, 1382);
}

TEST_F(SaisieJour, DayOutsideTheArraysWritesNothing)
{
    ecrit({{"DUPONT Marie", false, true, nullptr, 4}}, 3);
    const QByteArray avant = root.readFile(Donnees + QStringLiteral("ELEVES2.PRS"));
    for (int jour : {0, 161}) {
        try {
            EnregistreJourService(3, jour, {false}, [](auto&&...) { return QString(); });
            ADD_FAILURE() << jour;
        } catch (const plat::Error& e) {
            EXPECT_EQ(e.number(), 9);
        }
    }
    EXPECT_EQ(root.readFile(Donnees + QStringLiteral("ELEVES2.PRS")), avant);
}

// The file changes while the teacher answers (another program's rebuild): each line's code goes
// to its own record wherever it now stands, what the other program wrote stays, and a record
// that has gone takes nobody's code.
TEST_F(SaisieJour, EachLineFindsItsRecordInTheFileAsItIsAtTheStore)
{
    const auto fiche = [](const char* nom, double naissance, bool radie = false) {
        FicheAssiduite f;
        f.NomPrenom = QString::fromUtf8(nom);
        f.DateNaissance = naissance;
        f.NomCours = QStringLiteral("CE1");
        f.EtatRadie = radie ? -1 : 1;
        f.JoursClasse.fill(7);
        return f.write();
    };
    const QString chemin = Donnees + QStringLiteral("ELEVES2.PRS");
    // Two pupils of one name and birth date: the second is asked.
    root.writeFile(chemin, fiche("DUPONT Marie", 1) + fiche("MARTIN Léo", 2) + fiche("DURAND Léa", 3)
                               + fiche("DURAND Léa", 3) + fiche("ROUX Anna", 4) + fiche("PETIT Hugo", 5));
    const std::vector<LigneSaisie> lignes = LignesSaisie(3);
    ASSERT_EQ(lignes.size(), 6u);
    // MARTIN Léo, the second DURAND Léa and ROUX Anna absent.
    const std::vector<bool> selection = {false, true, false, true, true, false};
    QStringList reponses = {QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("2")};
    EnregistreJourService(3, 12, lignes, selection, [&](const QString&, const QString&, const QString&) {
        if (reponses.size() == 3) {
            // Meanwhile: PETIT Hugo gone, a new pupil first, MARTIN Léo struck off, the rest
            // in another order.
            root.writeFile(chemin, fiche("BLANC Eva", 6) + fiche("ROUX Anna", 4) + fiche("DURAND Léa", 3)
                                       + fiche("MARTIN Léo", 2, true) + fiche("DUPONT Marie", 1)
                                       + fiche("DURAND Léa", 3));
        }
        return reponses.takeFirst();
    });
    const QByteArray f = root.readFile(chemin);
    ASSERT_EQ(f.size(), 6 * FicheAssiduite::Length);
    const qint16 attendu[] = {7, 2, 4, 5, 4, 3};
    for (int i = 0; i < 6; ++i) {
        const FicheAssiduite lu = FicheAssiduite::read(f.mid(i * FicheAssiduite::Length, FicheAssiduite::Length));
        EXPECT_EQ(lu.JoursClasse[12], attendu[i]) << i;
        EXPECT_EQ(lu.JoursClasse[11], 7) << i;
    }
}

// The day box's texts, around today: the day typed with two digits of year or four, or the
// refusal's words.
TEST(DateTapee, TypedTextsGiveTheDayOrTheRefusalWord)
{
    const TestRoot root(QDate(2026, 12, 15));
    AnneeScolaire = 2027;
    const QDate t = plat::Clock::today();
    const auto court = [](const QDate& d) { return d.toString(QStringLiteral("dd/MM/yy")); };
    const auto long_ = [](const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); };
    const QDate rentree(2026, 8, 1);
    const QString future = QStringLiteral("pas encore arrivés");
    const QString horsAnnee = QStringLiteral("n'est pas dans l'année scolaire 2026 - 2027 (du 01/08/2026 au "
                                             "31/07/2027)");
    const struct {
        QString texte;
        QDate jour;       // the day stored; null: refused
        QString mot;      // a part of the refusal's words; "" for no date at all
    } cas[] = {
        {court(t), t, {}},
        {long_(t), t, {}},
        {court(t.addDays(-1)), t.addDays(-1), {}},
        {long_(t.addDays(-100)), t.addDays(-100), {}},
        {QStringLiteral("08/09/2026"), QDate(2026, 9, 8), {}},
        {long_(rentree), rentree, {}},
        {court(rentree), rentree, {}},
        {long_(t.addDays(1)), {}, future},
        {court(t.addDays(1)), {}, future},
        {long_(t.addYears(1)), {}, future},
        {long_(rentree.addDays(-1)), {}, horsAnnee},
        {QStringLiteral("08/09/20"), {}, QStringLiteral("Le 08/09/2020 ") + horsAnnee},
        {QStringLiteral("11/12/79"), {}, QStringLiteral("Le 11/12/1979 ") + horsAnnee},
        {QStringLiteral("11/12/1926"), {}, horsAnnee},
        {QStringLiteral("31/02/26"), {}, {}},
        {QStringLiteral("08/09/202"), {}, {}},
        {QStringLiteral("//"), {}, {}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.texte.toStdString());
        const DateTapee d = LitDateTapee(c.texte);
        if (c.jour.isValid()) {
            EXPECT_EQ(d.issue, DateTapee::Jour);
            EXPECT_EQ(d.jour, c.jour);
        } else if (c.mot.isEmpty()) {
            EXPECT_EQ(d.issue, DateTapee::NonReconnue);
        } else {
            EXPECT_NE(d.issue, DateTapee::Jour);
            EXPECT_TRUE(MotDateRefusee(d).contains(c.mot)) << MotDateRefusee(d).toStdString();
        }
    }
    // The year not changed yet: the first days of the next one are refused, the change named.
    AnneeScolaire = 2026;
    const DateTapee d = LitDateTapee(court(t));
    EXPECT_EQ(d.issue, DateTapee::HorsAnnee);
    EXPECT_TRUE(MotDateRefusee(d).contains(QStringLiteral("faites d'abord le changement d'année scolaire")));
    AnneeScolaire = 0;
}

// Every refusal of a day names a way to the day's year, from where the year stands: the change of
// year for a year behind by one, the undo of the change that closed the day's year, the parameters
// page's year otherwise (a year taken ahead at a first start, a year far from today's).
TEST(JourRefuse, TheWordsNameAWayToTheDaysYear)
{
    const QString change = QStringLiteral(" Si la nouvelle année scolaire a commencé, faites d'abord le changement "
                                          "d'année scolaire (onglet « Fichiers », « Chgt d'année scolaire »).");
    const QString restaure = QStringLiteral(" Le changement d'année scolaire vers 2027 - 2028 a été fait : pour "
                                            "saisir les jours de l'année 2026 - 2027, restaurez la sauvegarde faite "
                                            "par ce changement");
    const QString parametres = QStringLiteral("corrigez l'année scolaire dans les paramètres (onglet « Paramètres », "
                                              "« Protection et année en cours »).");
    const struct {
        QDate aujourdhui;
        int annee;
        const char* anscol; // the folder's ANSCOL.INI; nullptr: none
        QDate jour;
        QString voie; // the end of the words
    } cas[] = {
        // A change made on 20 June: the rest of June and July.
        {QDate(2027, 6, 22), 2028, "Annee=2028\r\nChangement=2028\r\n", QDate(2027, 6, 22), restaure},
        {QDate(2027, 7, 30), 2028, "Annee=2028\r\nChangement=2028\r\n", QDate(2027, 7, 2), restaure},
        // The same folder whose record cannot be read names the parameters.
        {QDate(2027, 6, 22), 2028, "Annee=deux mille\r\n", QDate(2027, 6, 22),
         QStringLiteral(" Pour saisir les jours de l'année scolaire 2026 - 2027, ") + parametres},
        // The coming year taken at a July first start.
        {QDate(2026, 7, 15), 2027, "Annee=2027\r\nChangement=0\r\n", QDate(2026, 7, 10),
         QStringLiteral(" Pour saisir les jours de l'année scolaire 2025 - 2026, ") + parametres},
        // The change not made yet.
        {QDate(2027, 9, 2), 2027, nullptr, QDate(2027, 9, 2), change},
        // Far behind and far ahead.
        {QDate(2027, 3, 15), 2000, nullptr, QDate(2027, 3, 15),
         QStringLiteral(" L'année scolaire de Perlinor est loin de ce jour : ") + parametres},
        {QDate(2027, 9, 15), 2026, nullptr, QDate(2027, 9, 15),
         QStringLiteral(" L'année scolaire de Perlinor est loin de ce jour : ") + parametres},
        {QDate(2027, 3, 15), 2099, nullptr, QDate(2027, 3, 15),
         QStringLiteral(" Pour saisir les jours de l'année scolaire 2026 - 2027, ") + parametres},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.jour.toString(Qt::ISODate).toStdString() + " " + std::to_string(c.annee));
        TestRoot root(c.aujourdhui);
        DossierDonnees = Donnees;
        QDir().mkpath(root.native(Donnees));
        if (c.anscol)
            root.writeFile(Donnees + QStringLiteral("ANSCOL.INI"), c.anscol);
        AnneeScolaire = c.annee;
        const DateTapee d = ControleJourSaisi(c.jour);
        ASSERT_EQ(d.issue, DateTapee::HorsAnnee);
        const QString mot = MotDateRefusee(d);
        EXPECT_TRUE(mot.startsWith(QStringLiteral("Le %1 n'est pas dans l'année scolaire %2 - %3 ")
                                       .arg(c.jour.toString(QStringLiteral("dd/MM/yyyy")))
                                       .arg(c.annee - 1)
                                       .arg(c.annee)))
            << mot.toStdString();
        EXPECT_TRUE(mot.contains(c.voie)) << mot.toStdString();
        // The same words at the door of the daily management and of each entry.
        ui::ScopedScriptedDialogs dialogues;
        dialogues->answer(ui::vbOK);
        EXPECT_FALSE(JourAdmis(c.jour));
        ASSERT_EQ(dialogues->transcript().size(), 1);
        EXPECT_EQ(dialogues->transcript()[0], QStringLiteral("MSGBOX Perlinor - Dates | ") + mot + QStringLiteral(" -> ok"));
    }
    AnneeScolaire = 0;
}

// The store of a new day asks the same check as every door: a day outside the school year or
// to come raises its words before any code is asked, and nothing is registered.
TEST_F(SaisieJour, ANewDayTheEntryRefusesIsNeitherAskedNorRegistered)
{
    BaseEssai(Donnees + QStringLiteral("dates.mdb"), db::schema::database(QStringLiteral("dates")));
    ecrit({{"DUPONT Marie", false, true, nullptr, -1}, {"MARTIN Léo", false, true, nullptr, -1}}, 3);
    LitNombreJours();
    AnneeScolaire = AnneeScolaireDuJour();
    const std::vector<LigneSaisie> lignes = LignesSaisie(3);
    const QByteArray avant = root.readFile(Donnees + QStringLiteral("ELEVES2.PRS"));
    const QDate fin(AnneeScolaire, 7, 31);
    for (const QDate& jour : {fin.addDays(1), fin.addYears(-1), plat::Clock::today().addDays(1)}) {
        SCOPED_TRACE(jour.toString(Qt::ISODate).toStdString());
        int demandes = 0;
        try {
            EnregistreNouveauJour(jour, lignes, std::vector<bool>(lignes.size(), true), [&](auto&&...) {
                ++demandes;
                return QStringLiteral("3");
            });
            ADD_FAILURE() << "registered";
        } catch (const plat::Error& e) {
            EXPECT_EQ(e.description(), MotDateRefusee(ControleJourSaisi(jour)));
        }
        EXPECT_EQ(demandes, 0);
        EXPECT_EQ(ChercheJour(jour), std::nullopt);
        EXPECT_EQ(root.readFile(Donnees + QStringLiteral("ELEVES2.PRS")), avant);
    }
    AnneeScolaire = 0;
}

TEST(CodeReponse, AnswersTable)
{
    const struct {
        const char* reponse;
        int service;
        int code;
    } cas[] = {
        {"1", 3, 1}, {"4", 3, 4}, {"4.6", 3, 0}, {"4.4", 3, 4}, {"5", 3, 0}, {"0", 3, 0}, {"", 3, 0},
        {"abc", 3, 0}, {" 2 ", 3, 2}, {"3 jours", 3, 3}, {"2.5", 3, 2}, {"1E400", 3, 0},
        {"2", 5, 2}, {"2.6", 5, 0}, {"3", 5, 0}, {"1.5", 6, 2}, {"0.9", 6, 0},
    };
    for (const auto& c : cas)
        EXPECT_EQ(CodeReponse(QString::fromUtf8(c.reponse), c.service), c.code) << c.reponse << " " << c.service;
}

} // namespace

namespace {

// The attendance file checked against the pupils before any day is entered: cut, emptied, of a
// length that is no whole number of records, or closed to this account, it is named, and neither
// the list nor a day's store uses it.
TEST_F(SaisieJour, AnAttendanceFileThatCannotHoldThePupilsIsNamed)
{
    const QString prs = Donnees + QStringLiteral("ELEVES2.PRS");
    {
        auto base = BaseEssai(Donnees + QStringLiteral("eleves2000.mdb"),
                                         db::schema::database(QStringLiteral("eleves2000")));
        for (int i = 0; i < 4; ++i)
            base->execute(QString::fromUtf8("INSERT INTO eleves (Nom, Prénom, Sélection) VALUES (?, 'Léa', ?)"),
                          {QStringLiteral("NOM%1").arg(i), i == 3 ? 11 : 1});
        base->close();
    }
    ecrit({{"NOM0 Léa", false, true, nullptr, -1}, {"NOM1 Léa", false, true, nullptr, -1},
           {"NOM2 Léa", false, true, nullptr, -1}, {"NOM3 Léa", false, true, nullptr, -1}},
          3);
    const QByteArray entier = root.readFile(prs);
    EXPECT_EQ(ListeSaisie(3).size(), 4);
    const struct {
        const char* quoi;
        QByteArray octets;
        const char* dit;
    } cas[] = {
        {"emptied", QByteArray(), "est endommagé : il est vide"},
        {"cut to half", entier.left(2 * FicheAssiduite::Length), "il ne contient que 2 enregistrements sur les 4"},
        {"cut inside a record", entier.left(3 * FicheAssiduite::Length + 100),
         "n'est pas un nombre entier d'enregistrements"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.quoi);
        root.writeFile(prs, c.octets);
        for (const auto& action : std::vector<std::function<void()>>{
                 [] { ListeSaisie(3); },
                 [] {
                     EnregistreJourService(3, 2, {}, [](const QString&, const QString&, const QString&) {
                         return QStringLiteral("1");
                     });
                 }}) {
            try {
                action();
                ADD_FAILURE() << "no error";
            } catch (const plat::Error& e) {
                EXPECT_TRUE(e.description().contains(QString::fromUtf8(c.dit))) << qPrintable(e.description());
                EXPECT_TRUE(e.description().contains(prs)) << qPrintable(e.description());
            }
        }
        EXPECT_EQ(root.readFile(prs), c.octets);
    }
    // Closed to this account: named with its owner.
    if (::geteuid() != 0)
        return;
    root.writeFile(prs, entier);
    const QByteArray natif = QFile::encodeName(root.native(prs));
    ASSERT_EQ(::chown(natif.constData(), comptesgroupe::A, comptesgroupe::A), 0);
    ASSERT_EQ(::chmod(natif.constData(), 0600), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(root.path()).constData(), 0755), 0);
    comptesgroupe::Compte b(comptesgroupe::B, 022);
    ASSERT_TRUE(b.actif());
    try {
        ListeSaisie(3);
        ADD_FAILURE() << "no error";
    } catch (const plat::Error& e) {
        EXPECT_TRUE(e.description().contains(prs + QStringLiteral(" n'est pas accessible à ce compte (propriétaire : ")))
            << qPrintable(e.description());
    }
}

} // namespace

namespace {

// A new day is registered only once its codes are written, in one act: a disk full at any point of
// the store leaves it unregistered (its number not counted) and says so; the day stored again then
// takes that number with its codes.
TEST_F(SaisieJour, ANewDayStandsOnlyWithItsCodes)
{
    BaseEssai(Donnees + QStringLiteral("dates.mdb"), db::schema::database(QStringLiteral("dates")));
    ecrit({{"DUPONT Marie", false, true, nullptr, -1}, {"MARTIN Léo", false, true, nullptr, -1}}, 3);
    LitNombreJours(); // the count made, holding 0
    const QDate jour(2026, 12, 11);
    const auto codes = [&](int numero) {
        const QByteArray f = root.readFile(Donnees + QStringLiteral("ELEVES2.PRS"));
        std::vector<int> c;
        for (int e = 0; e < 2; ++e)
            c.push_back(FicheAssiduite::read(f.mid(e * FicheAssiduite::Length, FicheAssiduite::Length))
                            .JoursClasse[size_t(numero)]);
        return c;
    };
    const auto enregistre = [&] {
        return EnregistreNouveauJour(jour, LignesSaisie(3), {true, false}, [](auto&&...) { return QStringLiteral("3"); });
    };
    const QMap<QString, QByteArray> depart = filesUnder(root.native(Donnees));
    // File-size limits: nothing, the count's record, the attendance file but no page of the register.
    for (const qint64 octets : {qint64(0), qint64(4), qint64(2 * FicheAssiduite::Length)}) {
        SCOPED_TRACE(octets);
        QDir(root.native(Donnees)).removeRecursively();
        QDir().mkpath(root.native(Donnees));
        for (auto f = depart.cbegin(); f != depart.cend(); ++f)
            root.writeFile(Donnees + f.key(), f.value());
        {
            DiskFull plein(FullDisk::FileSizeLimit, Donnees, octets);
            EXPECT_NE(errorOf([&] { enregistre(); }), 0);
        }
        EXPECT_EQ(ChercheJour(jour), std::nullopt);
        EXPECT_TRUE(JoursParDate().empty());
        EXPECT_EQ(root.readFile(Donnees + QStringLiteral("Nombre.jrs")), depart.value(QStringLiteral("Nombre.jrs")));
        const JourEnregistre r = enregistre();
        EXPECT_EQ(r.numero, 1);
        EXPECT_TRUE(r.refusees.empty());
        EXPECT_EQ(ChercheJour(jour), 1);
        EXPECT_EQ(codes(1), (std::vector<int>{3, 4}));
        EXPECT_EQ(root.readFile(Donnees + QStringLiteral("Nombre.jrs")).toHex(), QByteArray("0000803f"));
    }
}

} // namespace
