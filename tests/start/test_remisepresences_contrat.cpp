// The attendance reset's contract: a move of its journal that its table forbids stops the
// program, naming it, before anything is written.
#include "start/bilanverification.h"
#include "start/remisepresences.h"
#include "support/machineneeds.h"
#include <gtest/gtest.h>

using Etape = RemisePresences::Etape;

// The test's way to the reset's private move.
struct EssaiContratRemise {
    static void passe(Etape de, Etape vers)
    {
        BilanVerification bilan;
        RemisePresences remise(bilan);
        remise.etape_ = de;
        remise.passe(vers);
    }
};

namespace {

TEST(RemisePresencesContrat, AMoveTheTableForbidsStopsTheProgramNamingIt)
{
    SKIP_WITHOUT_CONTRACTS();
    const struct {
        Etape de;
        Etape vers;
    } interdits[] = {
        {Etape::Aucune, Etape::DatesVidees}, {Etape::Aucune, Etape::Aucune},
        {Etape::AFaire, Etape::Aucune},      {Etape::AFaire, Etape::DatesVidees},
        {Etape::JoursGardes, Etape::AFaire}, {Etape::DatesVidees, Etape::JoursGardes},
        {Etape::Illisible, Etape::Aucune},   {Etape::Illisible, Etape::JoursGardes},
    };
    for (const auto& m : interdits) {
        const std::string dit = "RemisePresences: the move from " + std::to_string(int(m.de)) + " to "
            + std::to_string(int(m.vers)) + " is none of the journal's";
        SCOPED_TRACE(dit);
        EXPECT_DEATH(EssaiContratRemise::passe(m.de, m.vers), dit);
    }
}

} // namespace
