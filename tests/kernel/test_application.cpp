// An error no handler caught is said and given up, never the end of the program.
#include "kernel/application.h"
#include "platform/error.h"
#include "ui/dialogs.h"
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

TEST(DernierRecours, AnErrorNoHandlerCaughtIsSaidAndTheProgramGoesOn)
{
    // The return type is spelled out because a lambda that only throws would return void, which a
    // std::function<bool()> does not accept.
    const struct {
        const char* cas;
        std::function<bool()> f;
        const char* dit;
    } cas[] = {
        {"a platform error", [] () -> bool { throw plat::Error(70); }, "Erreur n° 70"},
        {"a standard error", [] () -> bool { throw std::length_error("trop long"); }, "trop long"},
        {"anything else", [] () -> bool { throw 3; }, "erreur inconnue"},
    };
    for (const auto& c : cas) {
        // New for each case, so the transcript holds that case's message alone; the answer is
        // queued first because the box opens inside the call.
        ui::ScopedScriptedDialogs d;
        d->answer(ui::vbOK);
        EXPECT_FALSE(DernierRecours(c.f)) << c.cas;
        ASSERT_EQ(d->transcript().size(), 1) << c.cas;
        EXPECT_TRUE(d->transcript().first().contains(QStringLiteral("Une erreur imprévue a arrêté l'opération en cours")))
            << c.cas;
        EXPECT_TRUE(d->transcript().first().contains(QString::fromUtf8(c.dit))) << c.cas;
    }
    ui::ScopedScriptedDialogs d;
    // Without an exception the function's own result comes back and no box opens.
    EXPECT_TRUE(DernierRecours([] { return true; }));
    EXPECT_TRUE(d->transcript().isEmpty());
}

} // namespace
