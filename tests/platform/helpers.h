#pragma once
// What the platform tests share: the error an action raises, and texts written in UTF-8.
#include "support/errorof.h"
#include <QString>

inline QString W(const char* s)
{
    return QString::fromUtf8(s);
}
