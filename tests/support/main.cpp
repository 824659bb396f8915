// The main of every test program: GoogleTest's, or one child entry point of a kill test when the
// command line names it (support/interruption.h).
#include "support/interruption.h"
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (!interruption::choisitEnfant(argc, argv))
        return 2;
    return RUN_ALL_TESTS();
}
