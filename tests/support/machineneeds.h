#pragma once
// What a test needs of the machine and may not find there: other user accounts (root), strace,
// an X server (Xvfb, xdotool), a small file system of its own. Where it is missing the test
// skips, saying what is missing after a fixed prefix; where the machine must have everything
// (CI exports PERLINOR_REQUIRE_MACHINE=1) it fails instead, so that a CI moved to a machine
// without one of them cannot lose those tests quietly.
// The same for what a test needs of the build: the contracts checked (platform/contract.h), which
// a release build compiles away; the sanitized build, which must check them, exports
// PERLINOR_REQUIRE_CONTRACTS=1 (scripts/sanitizer-env.sh).
#include "platform/contract.h"
#include <QtGlobal>
#include <gtest/gtest.h>

namespace machineneeds {

inline constexpr char Prefix[] = "missing on this machine: ";

inline ::testing::TestPartResult::Type outcome(const char* required = "PERLINOR_REQUIRE_MACHINE")
{
    return qEnvironmentVariableIntValue(required) == 1 ? ::testing::TestPartResult::kFatalFailure
                                                       : ::testing::TestPartResult::kSkip;
}

#ifdef PERLINOR_CONTRACTS_CHECKED
inline constexpr bool ContractsChecked = true;
#else
inline constexpr bool ContractsChecked = false;
#endif

} // namespace machineneeds

// Ends the test: skipped, or failed where the machine must have everything. Streams as
// GTEST_SKIP() does.
#define SKIP_WITHOUT(what) \
    return GTEST_MESSAGE_("", ::machineneeds::outcome()) << ::machineneeds::Prefix << what

// Ends a test of the contracts where this build compiles them away: skipped, saying so, or failed
// where they must be checked.
#define SKIP_WITHOUT_CONTRACTS()                                                                   \
    if (!::machineneeds::ContractsChecked)                                                         \
    return GTEST_MESSAGE_("", ::machineneeds::outcome("PERLINOR_REQUIRE_CONTRACTS"))              \
        << "contracts compiled away in this build (debug and sanitizer builds check them)"
