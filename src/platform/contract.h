#pragma once
// A contract (a state's invariant, a move a table allows) checked where the tests run: in debug
// and sanitizer builds, which stop the program naming the broken contract. The sanitizer build
// defines NDEBUG, so Q_ASSERT alone would be compiled away there. Elsewhere the check is
// compiled away and its condition never evaluated.
#include <QtGlobal>

#if !defined(NDEBUG) || defined(__SANITIZE_ADDRESS__)
#define PERLINOR_CONTRACTS_CHECKED 1
#define PERLINOR_CONTRACT(cond, ...)                                                                                    \
    do {                                                                                                               \
        if (!(cond))                                                                                                   \
            qFatal(__VA_ARGS__);                                                                                       \
    } while (0)
#else
#define PERLINOR_CONTRACT(cond, ...)                                                                                   \
    do {                                                                                                               \
    } while (0)
#endif
