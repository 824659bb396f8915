// The menu "E&xporter des données", the exchange exports of the current selection and its
// exports for other programs.
#include "exchange/export/exportfiches.h"
#include "exchange/external/exportsexternes.h"
#include "kernel/globals.h"
#include "pupils/record/directio.h"
#include "ui/datacontrol.h"
#include "ui/dialogs.h"
#include <QAction>
#include <QMenu>

// Fills the export menu and runs the exports of the current selection. construitExport creates the
// entries and connects the exchange formats, which share one handler that differs only by field
// set; connecteExport connects the exports for other programs, so it has to run after the entries
// exist. Each handler takes the selection from Data1 when clicked and does nothing if there is
// none. The exports themselves are done by ExportFiches and ExportsExternes.
void directio::construitExport()
{
    // Entries appear in the order of these calls, since addAction appends. The object name is set
    // apart from the caption, so the caption can change without affecting a lookup by name.
    const auto item = [this](const char* nom, const QString& texte) {
        QAction* a = exporter->addAction(texte);
        a->setObjectName(QString::fromUtf8(nom));
        return a;
    };
    Format1 = item("Format1", QStringLiteral("Format Perlinor©"));
    Format298 = item("Format298", QStringLiteral("Format Perlinor 2/98©"));
    Format2000 = item("Format2000", QStringLiteral("Format Perlinor 2000© et suivant"));
    exporter->addSeparator();
    Word = item("Word", QStringLiteral("Format Mailing Word© (.DOC)"));
    Ftexte = item("Ftexte", QStringLiteral("Format Texte Délimité par ; (.TXT)"));
    // These five entries are created only under this flag; connecteExport tests the same flag
    // before using their pointers, and the two tests must stay in step.
    if (profil_.exportsClasse) {
        exporter->addSeparator();
        bcdi = item("bcdi", QStringLiteral("Vers fichier compatible BCDI©"));
        bcdi2 = item("bcdi2", QStringLiteral("Vers fichier compatible BCDI2©"));
        bcdi3 = item("bcdi3", QStringLiteral("Vers fichier compatible BCDI3©"));
        exporter->addSeparator();
        Vcas = item("Vcas", QStringLiteral("Vers fichier CASIMIR©"));
        ExpJade = item("ExpJade", QStringLiteral("Vers fichier &J'ADE©"));
    }

    // Connect "Access", not exclusive, not read-only; named by the first export.
    Data2 = new ui::DataControl(this);
    Data2->setObjectName(QStringLiteral("Data2"));
    Data2->hide();

    handle(Format1, &QAction::triggered, [this] { ExportFiches_Click(JeuChamps::Ancien); });
    handle(Format298, &QAction::triggered, [this] { ExportFiches_Click(JeuChamps::Format298); });
    if (profil_.echange2000)
        handle(Format2000, &QAction::triggered, [this] { ExportFiches_Click(JeuChamps::Format2000); });
}

void directio::ExportFiches_Click(JeuChamps jeu)
{
    db::Recordset* selection = Data1->Recordset();
    if (!selection)
        return;
    // What is typed on the pupil shown goes out with him, written first; refused, nothing is
    // exported and a file already exported stays as it was.
    if (!Data1->passes(ui::vbDataActionMoveFirst,
                       QStringLiteral("Rien n'a été exporté : un fichier d'échange déjà sur le disque est resté tel "
                                      "qu'il était.")))
        return;
    // Named so that it lives until lance has returned; an unnamed temporary would be destroyed
    // before the export began.
    const ui::DataControl::Walk parcours(*Data1);
    ExportFiches(*selection, *Data2, DossierProgramme, ui::dialogs()).lance(commandeEchange(jeu));
}

void directio::connecteExport()
{
    handle(Ftexte, &QAction::triggered, [this] { Ftexte_Click(); });
    handle(Word, &QAction::triggered, [this] { Word_Click(); });
    if (profil_.exportsClasse) {
        handle(ExpJade, &QAction::triggered, [this] { ExpJade_Click(); });
        handle(Vcas, &QAction::triggered, [this] { Vcas_Click(); });
        handle(bcdi, &QAction::triggered, [this] { bcdi_Click(); });
        handle(bcdi2, &QAction::triggered, [this] { bcdi2_Click(); });
        handle(bcdi3, &QAction::triggered, [this] { bcdi3_Click(); });
    }
}

namespace {

// Shared by the text and mailing exports, the two that send the user to the field chooser.
const QString ChampsExportManquants =
    QStringLiteral("Il faut paramétrer les champs qui seront exportés. Faites-le maintenant");

} // namespace

// A false result from ExportTexte shows the message and opens the chooser in mode 2, the mode
// ficexport_Click uses. The export is not started again afterwards: the user has to click once
// more. Without a selection the && stops first, so the chooser is not opened either.
void directio::Ftexte_Click()
{
    db::Recordset* selection = Data1->Recordset();
    if (selection
        && !ExportsExternes(*selection, ui::dialogs(), Data1)
                .ExportTexte(NomFichierExport, TableExport, profil_.courriels, profil_.exportRogne))
        DemandeChoixChamps(2, ChampsExportManquants);
}

void directio::Word_Click()
{
    db::Recordset* selection = Data1->Recordset();
    if (selection
        && !ExportsExternes(*selection, ui::dialogs(), Data1)
                .ExportMailing(NomFichierExport, TableExport, profil_.courriels, profil_.exportRogne))
        DemandeChoixChamps(2, ChampsExportManquants);
}

void directio::ExpJade_Click()
{
    if (db::Recordset* selection = Data1->Recordset())
        ExportsExternes(*selection, ui::dialogs(), Data1).ExportJade();
}

// TableExport is passed here too, but the result is not tested, so this export never leads to the
// chooser.
void directio::Vcas_Click()
{
    if (db::Recordset* selection = Data1->Recordset())
        ExportsExternes(*selection, ui::dialogs(), Data1).ExportCasimir(TableExport);
}

void directio::bcdi_Click()
{
    if (db::Recordset* selection = Data1->Recordset())
        ExportsExternes(*selection, ui::dialogs(), Data1).ExportBcdi();
}

void directio::bcdi2_Click()
{
    if (db::Recordset* selection = Data1->Recordset())
        ExportsExternes(*selection, ui::dialogs(), Data1).ExportBcdi2(Data3, DossierProgramme);
}

void directio::bcdi3_Click()
{
    if (db::Recordset* selection = Data1->Recordset())
        ExportsExternes(*selection, ui::dialogs(), Data1).ExportBcdi3();
}
