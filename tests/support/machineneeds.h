#pragma once
// What a test needs of the machine and may not find there: other user accounts (root), strace,
// an X server (Xvfb, xdotool), a small file system of its own. Where it is missing the test
// skips, saying what is missing after a fixed prefix; where the machine must have everything
// (CI exports PERLINOR_REQUIRE_MACHINE=1) it fails instead, so that a CI moved to a machine
// without one of them cannot lose those tests quietly.
#include <QtGlobal>
#include <gtest/gtest.h>

namespace machineneeds {

inline constexpr char Prefix[] = "missing on this machine: ";

inline ::testing::TestPartResult::Type outcome()
{
    return qEnvironmentVariableIntValue("PERLINOR_REQUIRE_MACHINE") == 1
        ? ::testing::TestPartResult::kFatalFailure
        : ::testing::TestPartResult::kSkip;
}

} // namespace machineneeds

// Ends the test: skipped, or failed where the machine must have everything. Streams as
// GTEST_SKIP() does.
#define SKIP_WITHOUT(what) \
    return GTEST_MESSAGE_("", ::machineneeds::outcome()) << ::machineneeds::Prefix << what
