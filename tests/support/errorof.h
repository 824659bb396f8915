#pragma once
// The number of the error an action raises, for tests that expect one.
#include "platform/error.h"
#include <functional>

// The number of the plat::Error f raises; 0 when it raises none.
inline int errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const plat::Error& e) {
        return e.number();
    }
    return 0;
}

// The description of the plat::Error f raises; empty when it raises none.
inline QString descriptionOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const plat::Error& e) {
        return e.description();
    }
    return {};
}

// The description of the lock checks' refusal f raises (no plat::Error: the two above let it
// through); empty when it raises none.
inline QString refusalOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const plat::LockRefusal& e) {
        return e.description();
    }
    return {};
}
