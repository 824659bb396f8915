// The outside documents' list Document.ini beside another program: a removal from a list shown
// before the other's changes takes the document shown, a removal and the other's addition both
// stay, and a list held past the wait is not written, the user told why.
#include "kernel/globals.h"
#include "kernel/messages.h"
#include "platform/drivemap.h"
#include "platform/steplock.h"
#include "support/interruption.h"
#include "support/testroot.h"
#include "tools/fichedocument.h"
#include "tools/formulaires.h"
#include "tools/outils.h"
#include "ui/dialogs.h"
#include "ui/forms.h"
#include "ui/uitest.h"
#include "ui/waitwindow.h"
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <QWidget>
#include <iostream>
#include <string>
#include <gtest/gtest.h>

namespace {

const QString Dossier = QStringLiteral("C:\\Perlinor\\datas\\");

FicheDocument fiche(const char* nom)
{
    const QString n = QString::fromLatin1(nom);
    return {n, QStringLiteral("C:\\Docs\\") + n + QStringLiteral(".odt"), QStringLiteral("C:\\Outils\\ed")};
}

QByteArray liste(std::initializer_list<const char*> noms)
{
    QByteArray b;
    for (const char* n : noms)
        b += fiche(n).write();
    return b;
}

// The other program: with PERLINOR_RETIRE, removes that document from the list as it reads it
// now; with PERLINOR_TIENT, takes the list's lock, says "tenu" and waits for a line, then appends
// the document PERLINOR_AJOUTE (if any) under that lock and lets go.
ENTREE_ENFANT(AutreListe)
{
    plat::DriveMap::instance().setRoot(qEnvironmentVariable(interruption::Racine));
    DossierDonnees = Dossier;
    const QString fichier = FichierDocuments();
    if (qEnvironmentVariableIsSet("PERLINOR_RETIRE")) {
        const QList<QByteArray> affiches = EnregistrementsDocuments(fichier);
        const QByteArray cherche = fiche(qgetenv("PERLINOR_RETIRE").constData()).write();
        ASSERT_TRUE(SupprimeDocuments(VerrouDocuments(Dossier), affiches, {int(affiches.indexOf(cherche))}));
        return;
    }
    const VerrouDocuments verrou(Dossier);
    interruption::dit("tenu");
    std::string ligne;
    std::getline(std::cin, ligne);
    if (qEnvironmentVariableIsSet("PERLINOR_AJOUTE"))
        AjouteDocument(verrou, fiche(qgetenv("PERLINOR_AJOUTE").constData()));
}

class DocumentsPartages : public ::testing::Test {
protected:
    void SetUp() override { DossierDonnees = Dossier; }
    void TearDown() override
    {
        plat::StepLock::setWaitHook(nullptr);
        plat::StepLock::setWaiter({});
        plat::StepLock::setLongestWait(0);
        DossierDonnees.clear();
    }
    void lance(QProcess& p, const QString& variable, const QString& valeur)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(interruption::Racine), root_.path());
        if (!variable.isEmpty())
            env.insert(variable, valeur);
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath(), {QStringLiteral("--enfant=AutreListe")});
    }
    QByteArray contenu() const { return root_.readFile(FichierDocuments()); }
    TestRoot root_;
};

// The other program that holds the list: told to go on by the first look of this one at the held
// lock, so that the two certainly met there.
QProcess* tenant = nullptr;
void relache(const QString&)
{
    tenant->write("\n");
    tenant->waitForBytesWritten(10000);
}

} // namespace

// A shows DOC1, DOC2, DOC3; B removes DOC1; A removes its second line, DOC2: DOC2 goes, not DOC3
// that came to its row; A's first line, gone, removes nothing.
TEST_F(DocumentsPartages, ARemovalFromAStaleListTakesTheDocumentShown)
{
    root_.writeFile(FichierDocuments(), liste({"DOC1", "DOC2", "DOC3"}));
    const QList<QByteArray> affiches = EnregistrementsDocuments(FichierDocuments());
    QProcess b;
    lance(b, QStringLiteral("PERLINOR_RETIRE"), QStringLiteral("DOC1"));
    ASSERT_TRUE(b.waitForFinished(60000));
    ASSERT_EQ(b.exitCode(), 0);
    ASSERT_EQ(contenu(), liste({"DOC2", "DOC3"}));

    EXPECT_TRUE(SupprimeDocuments(VerrouDocuments(Dossier), affiches, {1}));
    EXPECT_EQ(contenu(), liste({"DOC3"}));
    EXPECT_FALSE(SupprimeDocuments(VerrouDocuments(Dossier), affiches, {0}));
    EXPECT_EQ(contenu(), liste({"DOC3"}));
}

// B holds the list while it adds DOC3; A removes DOC1 meanwhile: A waits for B, then removes DOC1
// from the list as B left it, DOC3 kept.
TEST_F(DocumentsPartages, ARemovalBesideAnAdditionKeepsTheAddition)
{
    root_.writeFile(FichierDocuments(), liste({"DOC1", "DOC2"}));
    const QList<QByteArray> affiches = EnregistrementsDocuments(FichierDocuments());
    QProcess b;
    lance(b, QStringLiteral("PERLINOR_AJOUTE"), QStringLiteral("DOC3"));
    ASSERT_EQ(interruption::ditPar(b), "tenu");
    tenant = &b;
    plat::StepLock::setWaitHook(relache);
    const auto issue = plat::writeUnder<GroupeDocuments>(Dossier, [&](const VerrouDocuments& verrou) {
        return SupprimeDocuments(verrou, affiches, {0});
    });
    ASSERT_TRUE(b.waitForFinished(60000));
    EXPECT_EQ(b.exitCode(), 0);
    ASSERT_FALSE(issue.error) << issue.error->description().toStdString();
    EXPECT_TRUE(*issue.result);
    EXPECT_EQ(contenu(), liste({"DOC2", "DOC3"}));
}

// B holds the list past A's wait: A's addition and removal write nothing, the wait window was
// painted meanwhile, and the box said after the wait names the list and says nothing was written.
TEST_F(DocumentsPartages, AListHeldPastTheWaitIsNotWrittenAndTheUserIsTold)
{
    ensureApp();
    ui::waitForStepsInWindow();
    plat::StepLock::setLongestWait(400);
    root_.writeFile(FichierDocuments(), liste({"DOC1", "DOC2"}));
    const QList<QByteArray> affiches = EnregistrementsDocuments(FichierDocuments());
    QProcess b;
    lance(b, {}, {});
    ASSERT_EQ(interruption::ditPar(b), "tenu");

    ui::ScopedScriptedDialogs boites;
    const std::function<bool(const VerrouDocuments&)> ecritures[] = {
        [](const VerrouDocuments& v) {
            AjouteDocument(v, fiche("DOC3"));
            return true;
        },
        [&](const VerrouDocuments& v) { return SupprimeDocuments(v, affiches, {0}); },
    };
    for (const auto& ecrit : ecritures) {
        bool fenetre = false;
        QTimer::singleShot(250, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                fenetre = fenetre || (w->objectName() == QStringLiteral("AttenteVerrou") && w->isVisible());
        });
        boites->answer(ui::vbOK);
        EXPECT_FALSE(DitEcriture(plat::writeUnder<GroupeDocuments>(Dossier, ecrit)));
        EXPECT_TRUE(fenetre);
    }
    EXPECT_EQ(contenu(), liste({"DOC1", "DOC2"}));
    ASSERT_EQ(boites->transcript().size(), 2);
    for (const QString& l : boites->transcript()) {
        EXPECT_TRUE(l.contains(QStringLiteral("Un autre programme de l'école"))) << l.toStdString();
        EXPECT_TRUE(l.contains(QStringLiteral("tient la liste des documents"))) << l.toStdString();
        EXPECT_TRUE(l.contains(QStringLiteral("rien n'a été écrit"))) << l.toStdString();
    }
    b.write("\n");
    ASSERT_TRUE(b.waitForFinished(60000));
    // Let go, the next write goes through.
    boites->clear();
    EXPECT_TRUE(DitEcriture(plat::writeUnder<GroupeDocuments>(
        Dossier, [&](const VerrouDocuments& v) { return SupprimeDocuments(v, affiches, {0}); })));
    EXPECT_EQ(contenu(), liste({"DOC2"}));
}

// B holds the list past A's wait as A adds a document: what A typed and chose is offered again at
// the next "Ajouter un Doc." (the name as the box's default, each file proposed by its dialog),
// and, once written, forgotten.
TEST_F(DocumentsPartages, WhatARefusedAdditionTypedIsOfferedAgain)
{
    ensureApp();
    plat::StepLock::setLongestWait(50);
    root_.writeFile(FichierDocuments(), liste({"DOC1"}));
    ui::ScopedScriptedDialogs boites;
    EnregistreFormulairesOutils();
    auto* f = ui::Forms::load<outils>(QStringLiteral("outils"));
    ASSERT_TRUE(f);
    f->ChargeDocuments();
    QProcess b;
    lance(b, {}, {});
    ASSERT_EQ(interruption::ditPar(b), "tenu");

    QList<ui::FileDialogRequest> proposes;
    boites->setLineSink([&](const QString& l) {
        if (l.startsWith(QStringLiteral("FILEDIALOG")))
            proposes << boites->lastFileRequest();
    });
    const FicheDocument nouveau = fiche("DOC2");
    const auto ajoute = [&] {
        boites->input(nouveau.Nom);
        boites->file(nouveau.Document);
        boites->file(nouveau.Logiciel);
        f->Ajoutdoc_Click();
    };
    boites->answer(ui::vbOK);
    ajoute();
    ASSERT_TRUE(boites->transcript().last().contains(QStringLiteral("rien n'a été écrit")))
        << boites->transcript().join(u'\n').toStdString();
    EXPECT_EQ(contenu(), liste({"DOC1"}));
    b.write("\n");
    ASSERT_TRUE(b.waitForFinished(60000));

    // Offered again, then written.
    boites->clear();
    proposes.clear();
    ajoute();
    EXPECT_EQ(contenu(), liste({"DOC1", "DOC2"}));
    ASSERT_FALSE(boites->transcript().isEmpty());
    EXPECT_TRUE(boites->transcript()[0].endsWith(QStringLiteral("| DOC2 -> DOC2"))) << boites->transcript()[0].toStdString();
    ASSERT_EQ(proposes.size(), 2);
    EXPECT_EQ(proposes[0].initDir + proposes[0].fileName, nouveau.Document);
    EXPECT_EQ(proposes[1].initDir + proposes[1].fileName, nouveau.Logiciel);

    // Written: the next addition starts afresh.
    boites->clear();
    boites->input(QString());
    f->Ajoutdoc_Click();
    ASSERT_EQ(boites->transcript().size(), 1);
    EXPECT_TRUE(boites->transcript()[0].endsWith(QStringLiteral("|  -> "))) << boites->transcript()[0].toStdString();
    EXPECT_TRUE(boites->errors().isEmpty()) << boites->errors().join(u'\n').toStdString();
    EXPECT_TRUE(boites->unused().isEmpty()) << boites->unused().join(u'\n').toStdString();
    ui::Forms::clear();
}
