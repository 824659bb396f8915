/*
 * Screens out Null first, so that only real values get trimmed.
 */
#include "tools/valeurs.h"
#include "platform/vb.h"

bool EstNul(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

QString TexteDe(const QVariant& v)
{
    return EstNul(v) ? QString() : vb::Trim(v.toString());
}
