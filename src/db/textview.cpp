#include "db/textview.h"
#include <deque>
#include <mutex>
#include <vector>

namespace db {

namespace {

// The slots, never freed: a view may be checked after its owner and every static is gone.
struct EpochSlots {
    std::mutex lock;
    std::deque<quint64> all; // a deque: a slot never moves
    std::vector<quint64*> free;
};

EpochSlots& epochSlots()
{
    static EpochSlots* const s = new EpochSlots;
    return *s;
}

} // namespace

void Utf8View::usedPastItsLife()
{
    qFatal("db::Utf8View: UTF-8 bytes of a recordset read after its next move, edit, value read or close");
}

ViewEpoch::ViewEpoch()
{
    EpochSlots& s = epochSlots();
    const std::lock_guard guard(s.lock);
    if (s.free.empty()) {
        slot_ = &s.all.emplace_back(0);
    } else {
        slot_ = s.free.back();
        s.free.pop_back();
    }
}

ViewEpoch::~ViewEpoch()
{
    end();
    EpochSlots& s = epochSlots();
    const std::lock_guard guard(s.lock);
    s.free.push_back(slot_);
}

} // namespace db
