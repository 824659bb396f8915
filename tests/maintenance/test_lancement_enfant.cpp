// The kill tests' children as the harness starts them: the one named runs, in a process of its
// own, and the parent sees its end; a failure in it, or a name no child has (a child left in an
// older form), is a failure of the parent's test, never a silent pass.
#include "support/interruption.h"
#include "support/testroot.h"
#include <QFile>
#include <gtest/gtest.h>

namespace {

ENTREE_ENFANT(Temoin)
{
    QFile f(qEnvironmentVariable(interruption::Racine) + QStringLiteral("/temoin"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

ENTREE_ENFANT(EchecVoulu)
{
    ADD_FAILURE() << "a failure the parent must see";
}

TEST(LancementEnfant, TheChildNamedRunsAndItsFailureOrAnUnknownNameFailsTheParent)
{
    const struct {
        const char* enfant;
        interruption::Fin fin;
        bool temoin;
    } cas[] = {
        {"Temoin", interruption::Fin::Fini, true},
        {"EchecVoulu", interruption::Fin::Echoue, false},
        {"Enfant.DISABLED_Temoin", interruption::Fin::Echoue, false},
        {"", interruption::Fin::Echoue, false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.enfant);
        TestRoot root;
        EXPECT_EQ(interruption::lance(QString::fromLatin1(c.enfant), root.path(), 0), c.fin);
        EXPECT_EQ(QFile::exists(root.path() + QStringLiteral("/temoin")), c.temoin);
    }
}

} // namespace
