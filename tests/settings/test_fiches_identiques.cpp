// Records with no identity of their own beside their number, acted on by one program while
// another changes the list: the record shown is found at its number, or as the one record equal
// to it when it had no twin, or among twins that all stand as they stood; where a twin gone or
// come leaves it unknown the act is refused and said, never applied to the twin. Every list file
// of every list group, each act of the other program, the first act and its retry.
#include "kernel/globals.h"
#include "platform/drivemap.h"
#include "platform/error.h"
#include "platform/etatfichier.h"
#include "settings/listesfichiers.h"
#include "support/interruption.h"
#include "support/testroot.h"
#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>
#include <iostream>
#include <tuple>
#include <utility>

namespace {

const QString Donnees = QStringLiteral("C:\\Perlinor\\datas\\");
constexpr int Longueur = 20; // the search alone reads no field: any length serves

// Each file's own record length, as its reader takes it.
int longueurDe(const QString& fichier)
{
    const int l = plat::mostOf(fichier).recordLength;
    return l > 0 ? l : Longueur;
}

using Groupes = std::tuple<GroupeClasses, GroupeEnseignants, GroupeLogiciels, GroupeBases>;

// Every file the list groups declare.
QStringList fichiersDesGroupes()
{
    QStringList noms;
    std::apply([&](auto... g) { ((noms += [](auto groupe) {
                                      QStringList l;
                                      for (const char* f : decltype(groupe)::files)
                                          l << QString::fromLatin1(f);
                                      return l;
                                  }(g)), ...); },
               Groupes{});
    return noms;
}

// Removes record numero as shown (vu), under its group's lock; "1" removed, "0" gone, else the
// refusal's words.
template <class Groupe, std::size_t... I>
bool retireDans(const QString& fichier, LigneMontree ligne, const QByteArray& vu, QByteArray& dit,
                std::index_sequence<I...>)
{
    const auto retire = [&](const char* nom, FichierDe<Groupe> f) {
        if (fichier != QLatin1String(nom))
            return false;
        try {
            const plat::GroupLock<Groupe> verrou(Donnees);
            dit = RetireChoisis(verrou, f, int(vu.size()),
                                {{Liste::Classes, ligne, [vu](const QByteArray& rec) { return rec == vu; },
                                  QString::fromLatin1(vu.trimmed())}})
                    ? "1"
                    : "0";
        } catch (const plat::Error& e) {
            dit = e.description().toUtf8();
        }
        return true;
    };
    return (retire(Groupe::files[I], Groupe::files[I]) || ...);
}

template <class Groupe>
bool retireDans(const QString& fichier, LigneMontree ligne, const QByteArray& vu, QByteArray& dit)
{
    return retireDans<Groupe>(fichier, ligne, vu, dit, std::make_index_sequence<std::size(Groupe::files)>{});
}

QByteArray fiche(char c, int longueur = Longueur)
{
    return QByteArray(1, c) + QByteArray(longueur - 1, ' ');
}

QByteArray liste(const char* fiches, int longueur = Longueur)
{
    QByteArray l;
    for (const char* c = fiches; *c; ++c)
        l += fiche(*c, longueur);
    return l;
}

} // namespace

// Program A: reads PERLINOR_FICHIER, shows record PERLINOR_NUMERO, says "lu" and waits for a
// line when PERLINOR_ATTEND is set, then removes it as shown and says what came of it.
ENTREE_ENFANT(RetireFicheAffichee)
{
    const QString racine = qEnvironmentVariable(interruption::Racine);
    if (racine.isEmpty())
        return;
    plat::DriveMap::instance().setRoot(racine);
    DossierDonnees = Donnees;
    const QString fichier = qEnvironmentVariable("PERLINOR_FICHIER");
    const int numero = qEnvironmentVariableIntValue("PERLINOR_NUMERO");
    QFile f(plat::DriveMap::instance().resolve(Donnees + fichier));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray tout = f.readAll();
    f.close();
    const int longueur = longueurDe(fichier);
    QList<QByteArray> affiches;
    for (qsizetype k = 0; k + longueur <= tout.size(); k += longueur)
        affiches << tout.mid(k, longueur);
    const QByteArray vu = affiches[numero - 1];
    const LigneMontree ligne = LigneSurListe(affiches, numero - 1);
    if (qEnvironmentVariableIsSet("PERLINOR_ATTEND")) {
        interruption::dit("lu");
        std::string ligne;
        std::getline(std::cin, ligne);
    }
    QByteArray dit;
    const bool trouve = std::apply(
        [&](auto... g) { return (retireDans<decltype(g)>(fichier, ligne, vu, dit) || ...); }, Groupes{});
    ASSERT_TRUE(trouve);
    interruption::dit(dit);
}

// A shows a record; B (this test) changes the list; A removes "this record". Then A, shown the
// list as it now is, tries again.
TEST(FichesIdentiques, ARecordIsActedOnOnlyWhereItsIdentityHolds)
{
    const struct {
        const char* nom;
        const char* avant;
        int numeroA;         // the record A shows
        const char* apresB;  // the list as B leaves it
        const char* ditA;    // "1" removed, "0" gone, "R" refused and said
        const char* apresA;  // the list after A's first act
        int numeroRetry;     // the record A shows when it tries again (0: no retry)
        const char* apresRetry;
    } cas[] = {
        {"B changes the record shown", "axb", 2, "ayb", "0", "ayb", 2, "ab"},
        {"B deletes one of two twins", "xxb", 2, "xb", "R", "xb", 1, "b"},
        {"B deletes the twin shown, the other slides to its number", "xxb", 1, "xb", "R", "xb", 1, "b"},
        {"B deletes a record before two twins", "axxb", 3, "xxb", "1", "xb", 0, ""},
        {"B deletes a record before it", "axb", 2, "xb", "1", "b", 0, ""},
        {"B adds an equal twin before it", "ax", 2, "xax", "R", "xax", 3, "xa"},
        {"B adds an equal twin after it", "ax", 2, "axx", "R", "axx", 2, "ax"},
        {"B puts an equal twin at its number", "ax", 2, "xx", "R", "xx", 2, "x"},
    };
    const QString programme = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    const QStringList fichiers = fichiersDesGroupes();
    ASSERT_GE(fichiers.size(), 8);
    for (const QString& fichier : fichiers) {
        for (const auto& c : cas) {
            SCOPED_TRACE(fichier.toStdString() + ": " + c.nom);
            TestRoot root;
            QDir().mkpath(root.native(Donnees));
            const int longueur = longueurDe(fichier);
            root.writeFile(Donnees + fichier, liste(c.avant, longueur));
            const auto lance = [&](QProcess& p, int numero, bool attend) {
                QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
                env.insert(QString::fromLatin1(interruption::Racine), root.path());
                env.insert(QStringLiteral("PERLINOR_FICHIER"), fichier);
                env.insert(QStringLiteral("PERLINOR_NUMERO"), QString::number(numero));
                if (attend)
                    env.insert(QStringLiteral("PERLINOR_ATTEND"), QStringLiteral("1"));
                p.setProcessEnvironment(env);
                p.start(programme, {QStringLiteral("--enfant=RetireFicheAffichee")});
            };
            QProcess a;
            lance(a, c.numeroA, true);
            ASSERT_EQ(interruption::ditPar(a), "lu");
            root.writeFile(Donnees + fichier, liste(c.apresB, longueur));
            a.write("\n");
            const QByteArray dit = interruption::ditPar(a);
            ASSERT_TRUE(a.waitForFinished(60000));
            if (*c.ditA == 'R')
                EXPECT_TRUE(dit.contains("plusieurs fiches identiques à « x »")) << dit.toStdString();
            else
                EXPECT_EQ(dit, c.ditA);
            EXPECT_EQ(root.readFile(Donnees + fichier), liste(c.apresA, longueur));
            if (c.numeroRetry == 0)
                continue;
            QProcess retry;
            lance(retry, c.numeroRetry, false);
            EXPECT_EQ(interruption::ditPar(retry), "1");
            ASSERT_TRUE(retry.waitForFinished(60000));
            EXPECT_EQ(root.readFile(Donnees + fichier), liste(c.apresRetry, longueur));
        }
    }
}

// The search alone, several records chosen at once: twins chosen together are each taken as the
// one of them they were; a moved one with its twin still standing is refused.
TEST(FichesIdentiques, SeveralChosenAtOnce)
{
    auto choix = [](int n, char c, int egaux, int rang = 1) {
        return Choisi{Liste::Classes, {n, egaux, rang}, [c](const QByteArray& rec) { return rec == fiche(c); },
                      QString(QChar(c))};
    };
    EXPECT_EQ(RetrouveChoisis(liste("xxa"), Longueur, {choix(1, 'x', 2, 1), choix(2, 'x', 2, 2)}), (QList<int>{1, 2}));
    EXPECT_EQ(RetrouveChoisis(liste("axxb"), Longueur, {choix(2, 'x', 2, 2), choix(1, 'x', 2, 1)}), (QList<int>{3, 2}));
    EXPECT_EQ(RetrouveChoisis(liste("axb"), Longueur, {choix(1, 'a', 1), choix(3, 'x', 1)}), (QList<int>{1, 2}));
    EXPECT_EQ(RetrouveChoisis(liste("ab"), Longueur, {choix(1, 'a', 1), choix(2, 'x', 1)}), QList<int>());
    EXPECT_THROW(RetrouveChoisis(liste("xax"), Longueur, {choix(2, 'x', 1)}), plat::Error);
    EXPECT_THROW(RetrouveChoisis(liste("xa"), Longueur, {choix(1, 'x', 2, 1)}), plat::Error);
}
