// What the user waits for in the pupils' form at 10 000 pupils, from ELEVES2000.MDB on disk
// through the form's own data control to the drawn grid or the written file: the list view
// ("Afficher en liste", ten columns of affiche.ini, the teachers' names among them, then the
// grid drawn), the sheets in RTF and in text and the printed list as the print frame launches
// them, and the text and dBASE III/IV exports as their menus run them. Each beside its plain
// work in the same run: one SQLite pass over the same rows and fields, then one write of the
// same bytes (the list view's plain work also fills and draws the same grid from its lines).
// Targets: the list view at most 100 ms and twice its plain work; every other job at most
// three times its plain work. Opening the module (the form loaded on its data control, as the
// start module's button does) at most twice the CPU of one plain read of every pupil.
#include "baseeleves.h"
#include "support/cheminessai.h"
#include "champseleves.h"
#include "passebrute.h"
#include "db/dbf.h"
#include "kernel/configuration.h"
#include "kernel/globals.h"
#include "platform/drivemap.h"
#include "platform/process.h"
#include "platform/recordfile.h"
#include "platform/textfile.h"
#include "pupils/record/cadreimpression.h"
#include "pupils/record/directio.h"
#include "pupils/selection/listeeleves.h"
#include "settings/ficheenseignant.h"
#include "settings/fichelibelle.h"
#include "settings/fieldchoice.h"
#include "ui/datacontrol.h"
#include "ui/dialogs.h"
#include "ui/forms.h"
#include <QAction>
#include <QApplication>
#include <QDate>
#include <QPixmap>
#include <QPushButton>

namespace {

constexpr int Pupils = 10000;
const QString Donnees = QStringLiteral("C:\\Perlinor\\datas\\");
const QString Selection
    = QStringLiteral("select * from eleves where (eleves.Sélection<>2) order by eleves.Nom, eleves.Prénom");

// The teachers of listens2.ini: the pupils are shared among them.
constexpr int Enseignants = 12;
FicheEnseignant enseignant(int n)
{
    return {QStringLiteral("Prénom%1").arg(n), QStringLiteral("NOM%1").arg(n), QStringLiteral("Classe %1").arg(n),
            QStringLiteral("0000111110000000000000000")};
}

// PERLINOR_BENCH_STRESS: texts of any letter (outside the BMP too), a leading U+FEFF, blanks,
// empty, Null, the field's whole width, control characters and separators; dates at their
// ends; so that outputs compared before and after a change meet every edge.
const bool Stress = qEnvironmentVariableIsSet("PERLINOR_BENCH_STRESS");

// Its text k, at most `size` letters (0: any length), never cutting a pair of surrogates.
QString stressText(int k, int size)
{
    QString t;
    switch (k % 8) {
    case 0: t = QStringLiteral("\uFEFFdébut"); break;
    case 1: t = QStringLiteral("  blancs autour  "); break;
    case 2: break;
    case 3: t = QStringLiteral("   "); break;
    case 4: t = QStringLiteral("; \"guillemets\" 'apostrophe'\t\r\nfin\x01"); break;
    default: {
        // Code points spread over every plane but surrogates.
        for (int j = 0; j < 12; ++j) {
            char32_t c = char32_t((quint64(k) * 7919u + quint64(j) * 104729u) % 0x10FFFFu) + 1;
            if (c >= 0xD800 && c <= 0xDFFF)
                c += 0x800;
            t += QString::fromUcs4(&c, 1);
        }
        t += QStringLiteral("Éœß€");
    }
    }
    if (size > 0 && t.size() > size) {
        t.truncate(size);
        if (t.back().isHighSurrogate())
            t.chop(1);
    }
    return t;
}

QVariant stressSample(const db::schema::Field& f, int i)
{
    using FT = db::schema::FieldType;
    const QString n = f.name;
    if (n == QStringLiteral("Nom")) {
        static const QString heads[] = {QString(), QStringLiteral(" "), QStringLiteral("\uFEFF"), QStringLiteral("É")};
        return heads[i % 4] + QStringLiteral("NOM%1").arg(i, 5, 10, QLatin1Char('0')) + (i % 3 ? QString() : QStringLiteral("ß"));
    }
    if (n == QStringLiteral("Prénom"))
        return stressText(i, f.size - 1) + QString::number(i % 7);
    if (n == QStringLiteral("Sélection"))
        return 0;
    if (n == QStringLiteral("photo"))
        return QVariant();
    if (i % 9 == 4)
        return QVariant();
    switch (f.type) {
    case FT::Text: return stressText(i + f.size, f.size);
    case FT::Memo: return stressText(i, 0) + QStringLiteral("\r\n") + stressText(i + 5, 0);
    case FT::DateTime:
        return i % 3 == 0 ? QVariant(QDate(1900, 1, 1).addDays(i % 40000)) : QVariant(QDate(2016, 1, 1).addDays(i % 3000));
    case FT::YesNo: return i % 2 != 0;
    case FT::Double: return i % 5 == 0 ? -0.0 : 1.0 / (i + 1);
    default: return i % 3 == 0 ? 0 : i % 100;
    }
}

QVariant sample(const db::schema::Field& f, int i)
{
    using FT = db::schema::FieldType;
    if (Stress)
        return stressSample(f, i);
    const QString n = f.name;
    if (n == QStringLiteral("Nom"))
        return QStringLiteral("NOM%1").arg(i, 5, 10, QLatin1Char('0'));
    if (n == QStringLiteral("Sélection"))
        return 0;
    if (n == QStringLiteral("département"))
        return 79;
    if (n == QStringLiteral("Enseignant")) {
        const FicheEnseignant e = enseignant(i % Enseignants);
        return e.nom + QLatin1Char(' ') + e.prenom;
    }
    if (n == QStringLiteral("cours"))
        return enseignant(i % Enseignants).classe;
    if (n.startsWith(QStringLiteral("date0")) || n == QStringLiteral("photo"))
        return QVariant();
    switch (f.type) {
    case FT::Text:
        return QStringLiteral("%1 é {%2}").arg(f.name).arg(i).left(f.size);
    case FT::Memo:
        return QStringLiteral("PS\r\nMS");
    case FT::DateTime:
        return QDate(2016, 1, 1).addDays(i % 3000);
    case FT::YesNo:
        return i % 2 != 0;
    case FT::Double:
        return 1.5;
    default:
        return i % 100;
    }
}

// The list view's ten columns and the fields they read.
const int ColonnesListe[] = {champ::Nom,  champ::Prenom, champ::Sexe,   champ::Naissance, champ::Niveau,
                             champ::Enseignant, champ::Cours, champ::Cantine, champ::Ville, champ::Telephone};
const QStringList ChampsListeVue = {QStringLiteral("Nom"),       QStringLiteral("Prénom"),      QStringLiteral("Sexe"),
                                    QStringLiteral("Naissance"), QStringLiteral("Classe"),      QStringLiteral("Enseignant"),
                                    QStringLiteral("cours"),     QStringLiteral("Cantine"),     QStringLiteral("Code_Postal"),
                                    QStringLiteral("Ville"),     QStringLiteral("Téléphone")};

plat::RecordingProcessService* processus = nullptr;
ui::ScriptedDialogs* boites = nullptr;

// The data folder of C:\KTREP\PERLIN32.INI with its settings, and the form loaded on it.
directio& formulaire()
{
    static const bool pret = [] {
        baseEleves(Pupils, sample, Donnees + QStringLiteral("eleves2000.mdb")).close();
        plat::DriveMap::instance().mkPath(CheminEssai(QStringLiteral("C:\\KTREP")));
        plat::RecordFile(CheminEssai(QStringLiteral("C:\\KTREP\\PERLIN32.INI")), FicheConfig::Length)
            .write(1, FicheConfig{QStringLiteral("C:\\Perlinor\\datas")}.write());
        DossierConfig = QStringLiteral("C:\\KTREP");
        DossierDonnees = Donnees;
        DossierProgramme = QStringLiteral("C:\\Perlinor\\");
        AnneeScolaire = 2027;
        auto recording = std::make_unique<plat::RecordingProcessService>();
        processus = recording.get();
        plat::setProcessService(std::move(recording));
        boites = &ui::installScriptedDialogs();
        {
            plat::RecordFile l(CheminEssai(Donnees + QStringLiteral("listens2.ini")), FicheEnseignant::Length);
            for (int n = 0; n < Enseignants; ++n)
                l.write(n + 1, enseignant(n).write());
            plat::RecordFile p(CheminEssai(Donnees + QStringLiteral("parascol.ini")), FicheLibelle::Length);
            for (int n = 1; n <= 13; ++n)
                p.write(n, FicheLibelle{QStringLiteral("Libellé n° %1 de l'école").arg(n)}.write());
        }
        TableChamps affiche;
        for (int c : ColonnesListe)
            affiche[c] = 1;
        affiche[champ::Compte] = affiche.compte();
        EcritTableChamps(VerrouChamps(DossierDonnees), "affiche.ini", affiche);
        TableChamps tous;
        for (int i = 1; i < TableChamps::Nombre; ++i)
            tous[i] = i == champ::Compte || i == 46 ? 0 : 1;
        EcritTableChamps(VerrouChamps(DossierDonnees), "impress1.ini", tous);
        tous[champ::Compte] = tous.compte();
        EcritTableChamps(VerrouChamps(DossierDonnees), "export.ini", tous);
        plat::writeFileAtomically(CheminEssai(DossierProgramme + QStringLiteral("WBCDI2.D~F")), modeleBcdi2());
        EnregistreFormulaireEleves();
        return true;
    }();
    Q_UNUSED(pret);
    return *ui::Forms::load<directio>(QStringLiteral("directio"));
}

QByteArray fichier(const QString& nom)
{
    return plat::readAll(plat::toRead(Donnees + nom));
}

QPixmap grilleDessinee(GrilleEleves& grille)
{
    grille.scrollToBottom();
    return grille.grab(); // drawn as the screen shows it
}

void ListView(benchmark::State& state)
{
    directio& f = formulaire();
    for (auto _ : state) {
        f.Command1->click();
        QPixmap image = grilleDessinee(*f.ListeDesEleves);
        benchmark::DoNotOptimize(image);
    }
    if (f.ListeDesEleves->rowCount() != Pupils + 1)
        state.SkipWithError("wrong row count");
    // The widths found by laying out each sample whole, as before.
    const auto largeurs = [&f](const MesureTexte& mesure) {
        ListeEleves liste;
        const ui::DataControl::Walk parcours(*f.Data1);
        ConstruitListe(*f.Data1->Recordset(), ChampsChoisis, LitTitresDivers(), mesure, liste);
        return liste.largeurs;
    };
    if (largeurs(MesureurListe()) != largeurs(MesureListe))
        state.SkipWithError("widths differ from the whole layout");
    state.SetItemsProcessed(state.iterations() * Pupils);
}

// The plain list view: the same fields through SQLite, ~liste.txt's bytes written, the same
// lines put in the same grid and drawn.
void PlainForListView(benchmark::State& state)
{
    directio& f = formulaire();
    f.Command1->click();
    const QByteArray octets = fichier(QStringLiteral("~liste.txt"));
    ListeEleves liste;
    for (int c = 0; c < f.ListeDesEleves->columnCount(); ++c) {
        liste.titres << f.ListeDesEleves->text(0, c);
        liste.largeurs.push_back(1500);
    }
    for (int r = 1; r < f.ListeDesEleves->rowCount(); ++r) {
        QString ligne;
        for (int c = 0; c < f.ListeDesEleves->columnCount(); ++c)
            ligne += f.ListeDesEleves->text(r, c) + QLatin1Char('\t');
        liste.lignes << ligne;
    }
    GrilleEleves grille;
    grille.resize(f.ListeDesEleves->size());
    grille.show();
    db::Database& d = *f.Data1->Database();
    const QByteArray sql = selectionBrute(d, Selection, ChampsListeVue);
    for (auto _ : state) {
        if (!passeBrute(d, sql, int(ChampsListeVue.size()), Pupils, Donnees + QStringLiteral("brut.txt"), octets))
            state.SkipWithError("plain pass failed");
        RemplitGrille(grille, liste);
        QPixmap image = grilleDessinee(grille);
        benchmark::DoNotOptimize(image);
    }
    state.SetItemsProcessed(state.iterations() * Pupils);
}

// "Lancer l'Impression" of the print frame on the whole selection; the kind of sheets is the
// answer to its question.
void imprime(directio& f, int modeImpression, int reponse)
{
    f.CadreImpression->impform_Click();
    f.ModeImpression = modeImpression;
    if (modeImpression == 1)
        boites->answer(reponse);
    f.CadreImpression->LanceImpression();
    processus->clear();
}

void fiches(benchmark::State& state, int reponse)
{
    directio& f = formulaire();
    for (auto _ : state)
        imprime(f, 1, reponse);
    if (!boites->errors().isEmpty())
        state.SkipWithError("unexpected box");
    boites->clear();
    state.SetItemsProcessed(state.iterations() * Pupils);
}

void SheetsRtf(benchmark::State& state)
{
    fiches(state, ui::vbYes);
}

void SheetsText(benchmark::State& state)
{
    fiches(state, ui::vbNo);
}

void PrintedList(benchmark::State& state)
{
    directio& f = formulaire();
    for (auto _ : state)
        imprime(f, 2, 0);
    if (!boites->errors().isEmpty())
        state.SkipWithError("unexpected box");
    boites->clear();
    state.SetItemsProcessed(state.iterations() * Pupils);
}

QByteArray document(int modeImpression, int reponse, const QString& nom)
{
    directio& f = formulaire();
    imprime(f, modeImpression, reponse);
    boites->clear();
    return fichier(nom);
}

void PlainForSheetsRtf(benchmark::State& state)
{
    boucleBrute(state, *formulaire().Data1->Database(), Selection, ChampsFiche,
                Pupils, Donnees + QStringLiteral("brut.txt"), document(1, ui::vbYes, QStringLiteral("~liste.rtf")));
}

void PlainForSheetsText(benchmark::State& state)
{
    boucleBrute(state, *formulaire().Data1->Database(), Selection, ChampsFiche,
                Pupils, Donnees + QStringLiteral("brut.txt"), document(1, ui::vbNo, QStringLiteral("~liste.txt")));
}

void PlainForPrintedList(benchmark::State& state)
{
    boucleBrute(state, *formulaire().Data1->Database(), Selection, ChampsListe,
                Pupils, Donnees + QStringLiteral("brut.txt"), document(2, 0, QStringLiteral("~liste.txt")));
}

// An export menu: its boxes answered, the file written, "a été créé" said.
void exporte(QAction* menu, bool nom)
{
    if (nom)
        boites->input(QStringLiteral("liste"));
    boites->answer(ui::vbOK);
    menu->trigger();
}

void exportation(benchmark::State& state, QAction* menu, bool nom)
{
    for (auto _ : state)
        exporte(menu, nom);
    if (!boites->errors().isEmpty() || !boites->transcript().last().contains(QStringLiteral("a été créé")))
        state.SkipWithError("export failed");
    boites->clear();
    state.SetItemsProcessed(state.iterations() * Pupils);
}

QByteArray exporte(QAction* menu, bool nom, const QString& fichierExporte)
{
    exporte(menu, nom);
    boites->clear();
    return fichier(fichierExporte);
}

void TextExport(benchmark::State& state)
{
    exportation(state, formulaire().Ftexte, true);
}

void PlainForTextExport(benchmark::State& state)
{
    directio& f = formulaire();
    boucleBrute(state, *f.Data1->Database(), Selection, ChampsExport(), Pupils, Donnees + QStringLiteral("brut.txt"),
                exporte(f.Ftexte, true, QStringLiteral("liste.TXT")));
}

void DbaseIiiExport(benchmark::State& state)
{
    exportation(state, formulaire().bcdi, false);
}

void PlainForDbaseIiiExport(benchmark::State& state)
{
    directio& f = formulaire();
    boucleBrute(state, *f.Data1->Database(), Selection, ChampsBcdi, Pupils, Donnees + QStringLiteral("brut.txt"),
                exporte(f.bcdi, false, QStringLiteral("WBCDI.DBF")));
}

void DbaseIvExport(benchmark::State& state)
{
    exportation(state, formulaire().bcdi2, false);
}

void PlainForDbaseIvExport(benchmark::State& state)
{
    directio& f = formulaire();
    boucleBrute(state, *f.Data1->Database(), Selection, ChampsBcdi2, Pupils, Donnees + QStringLiteral("brut.txt"),
                exporte(f.bcdi2, false, QStringLiteral("WBCDI2.DBF")));
}

// The start module's button: the form loaded (its data control's Refresh and the two of
// CompteTotalFiches), shown, then unloaded outside the timing.
void OpenModule(benchmark::State& state)
{
    formulaire();
    for (auto _ : state) {
        state.PauseTiming();
        ui::Forms::unload(QStringLiteral("directio"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
        directio* f = ui::Forms::load<directio>(QStringLiteral("directio"));
        benchmark::DoNotOptimize(f);
    }
    if (formulaire().Data1->Recordset()->RecordCount() != Pupils)
        state.SkipWithError("wrong row count");
    state.SetItemsProcessed(state.iterations() * Pupils);
}

// One plain read of every field of every pupil, in the form's order and as it is stored.
void plainRead(benchmark::State& state, const QByteArray& sql)
{
    db::Database& d = *formulaire().Data1->Database();
    const int champs = int(formulaire().Data1->Recordset()->fieldNames().size());
    for (auto _ : state) {
        if (!passeBrute(d, sql, champs, Pupils, Donnees + QStringLiteral("brut.txt"), QByteArray()))
            state.SkipWithError("plain pass failed");
    }
    state.SetItemsProcessed(state.iterations() * Pupils);
}

void PlainForOpenModule(benchmark::State& state)
{
    plainRead(state, formulaire().Data1->Database()->translate(Selection).toUtf8());
}

void PlainReadOfTheTable(benchmark::State& state)
{
    plainRead(state, QByteArrayLiteral("select * from eleves"));
}

} // namespace

BENCHMARK(PlainForOpenModule)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(PlainReadOfTheTable)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(OpenModule)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(PlainForListView)->Unit(benchmark::kMillisecond);
BENCHMARK(ListView)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainForSheetsRtf)->Unit(benchmark::kMillisecond);
BENCHMARK(SheetsRtf)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainForSheetsText)->Unit(benchmark::kMillisecond);
BENCHMARK(SheetsText)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainForPrintedList)->Unit(benchmark::kMillisecond);
BENCHMARK(PrintedList)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainForTextExport)->Unit(benchmark::kMillisecond);
BENCHMARK(TextExport)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainForDbaseIiiExport)->Unit(benchmark::kMillisecond);
BENCHMARK(DbaseIiiExport)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainForDbaseIvExport)->Unit(benchmark::kMillisecond);
BENCHMARK(DbaseIvExport)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ui::Forms::clear();
    return 0;
}
