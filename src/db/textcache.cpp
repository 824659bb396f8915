/*
 * Decodes one column's UTF-8 texts through a small direct-mapped table, where a newcomer evicts
 * whatever its slot held, and drops the table when too few lookups hit.
 */
#include "db/textcache.h"
#include "platform/encoding.h"
#include <QtEndian>
#include <algorithm>

namespace db::detail {

QString TextCache::text(const char* p, int n)
{
    if (!enabled_ || n > KeyMax)
        return plat::fromUtf8(QByteArrayView(p, n));
    quint64 key[3];
    for (int k = 0; k < 3; ++k) {
        const int left = n - 8 * k;
        // Ten bytes give a full mask, then 0xFFFF, then 0; the full case stands apart because a
        // shift by 64 is undefined.
        const quint64 mask = left >= 8 ? ~quint64(0) : left <= 0 ? 0 : (quint64(1) << (8 * left)) - 1;
        key[k] = qFromLittleEndian<quint64>(p + 8 * k) & mask;
    }
    const quint64 h = (key[0] * 0x9E3779B97F4A7C15ull) ^ (key[1] * 0xC2B2AE3D27D4EB4Full)
                      ^ (key[2] * 0x165667B19E3779F9ull) ^ quint64(n);
    Slot& slot = slots_[(h >> 40) % Slots];
    ++lookups_;
    if (slot.size == n && slot.key[0] == key[0] && slot.key[1] == key[1] && slot.key[2] == key[2]) {
        ++hits_;
        if (!slot.decoded) {
            slot.value = plat::fromUtf8(QByteArrayView(p, n));
            slot.decoded = true;
        }
        return slot.value;
    }
    // Tested on misses only, from the 256th lookup on: 63 hits in 256 switch off, 64 do not.
    if (lookups_ >= Lookups && hits_ * 4 < lookups_) {
        enabled_ = false;
        // This leaves slot dangling, so the final return decodes from p.
        slots_ = std::vector<Slot>();
    } else {
        slot.size = n;
        slot.decoded = false;
        std::copy(key, key + 3, slot.key);
        slot.value = QString();
    }
    return plat::fromUtf8(QByteArrayView(p, n));
}

} // namespace db::detail
