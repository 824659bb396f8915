// The menu "E&xporter des données" and the exchange exports of the current selection.
#include "pupils/record/directio.h"
#include "exchange/export/exportfiches.h"
#include "frame/globals.h"
#include "ui/datacontrol.h"
#include "ui/dialogs.h"
#include <QAction>
#include <QMenu>

void directio::construitExport()
{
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
    exporter->addSeparator();
    bcdi = item("bcdi", QStringLiteral("Vers fichier compatible BCDI©"));
    bcdi2 = item("bcdi2", QStringLiteral("Vers fichier compatible BCDI2©"));
    bcdi3 = item("bcdi3", QStringLiteral("Vers fichier compatible BCDI3©"));
    exporter->addSeparator();
    Vcas = item("Vcas", QStringLiteral("Vers fichier CASIMIR©"));
    ExpJade = item("ExpJade", QStringLiteral("Vers fichier &J'ADE©"));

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
    ExportFiches(*selection, *Data2, DossierProgramme, ui::dialogs()).lance(commandeEchange(jeu));
}
