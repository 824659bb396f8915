#pragma once
// A test writes files of its own, which no other program shares: a path outside every group.
#include "platform/writepath.h"

inline plat::UngroupedPath CheminEssai(const QString& winPath)
{
    return plat::UngroupedPath(plat::Ungrouped::UserNamed, winPath);
}
