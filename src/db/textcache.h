#pragma once
// The texts of one column decoded once each when they come again and again (levels, teachers,
// towns, "n.c."), shared instead of decoded anew.
#include "db/storedrow.h"
#include <QString>
#include <vector>

namespace db::detail {

// A recordset holds one per text column, from its open to its end; nothing outside it ends
// one. A text is decoded into its slot the second time it is met, so that texts met once
// pass through without being kept. A slot is chosen by the text's first 24 bytes and its
// length; a longer text is never kept.
//
// Switch-off rule: once `Lookups` texts were looked up, a column where fewer than one in
// four was found stops looking (its room freed): every later text is decoded on its own.
// What a text decodes to never depends on the cache.
class TextCache {
public:
    static constexpr int Slots = 32;
    static constexpr int KeyMax = SpareBytes;
    static constexpr int Lookups = 256;

    // The n UTF-8 bytes at p as a text. The caller guarantees that KeyMax bytes can be read
    // from p, zeros or not past n (a stored row's arena ends with SpareBytes zeros).
    QString text(const char* p, int n);
    bool enabled() const { return enabled_; }

private:
    struct Slot {
        int size = -1;
        bool decoded = false;
        quint64 key[3] = {}; // the text's bytes, zeros after its end
        QString value;
    };
    std::vector<Slot> slots_ = std::vector<Slot>(Slots);
    int lookups_ = 0;
    int hits_ = 0;
    bool enabled_ = true;
};

} // namespace db::detail
