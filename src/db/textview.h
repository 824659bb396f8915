#pragma once
// Views into a recordset's buffers, with the end of their life checked.
//
// A recordset hands out a text's UTF-8 bytes without copying them (Recordset::textUtf8): they
// stand in buffers its next move frees or fills again. Each recordset owns a ViewEpoch, which
// it ends whenever those buffers may change; a Utf8View carries the epoch it was made in. In
// debug and sanitizer builds (and wherever PERLINOR_CHECK_VIEWS is defined) every read of a
// view checks that its epoch still runs and stops the program when it does not, naming the
// fault; elsewhere the check is compiled away. A view is laid out the same in every build, so
// code built with the check links code built without it.
#include "platform/contract.h"
#include <QByteArrayView>
#include <QtGlobal>

#if defined(PERLINOR_CONTRACTS_CHECKED) || defined(PERLINOR_CHECK_VIEWS)
#define PERLINOR_VIEWS_CHECKED 1
#endif

namespace db {

class ViewEpoch;

// A text's UTF-8 bytes inside a recordset's buffers, good while the epoch it was made in runs
// (see Recordset::textUtf8 for how long that is). Copy what must last longer.
class Utf8View {
public:
    Utf8View() = default;

    QByteArrayView bytes() const
    {
        check();
        return bytes_;
    }
    const char* data() const { return bytes().data(); }
    qsizetype size() const { return bytes().size(); }
    bool isEmpty() const { return bytes().isEmpty(); }
    // Whether the epoch it was made in still runs (always true for an empty view).
    bool alive() const { return !epoch_ || *epoch_ == taken_; }
    // This view, its life checked now.
    const Utf8View& checked() const
    {
        check();
        return *this;
    }
    // A part of these bytes (`within` lies inside them, as a trimmed view does), good as long
    // as this view.
    Utf8View part(QByteArrayView within) const
    {
        const QByteArrayView all = bytes();
        Q_ASSERT(within.isEmpty() || (within.data() >= all.data() && within.data() + within.size() <= all.data() + all.size()));
        Utf8View v = *this;
        v.bytes_ = within.isEmpty() ? QByteArrayView() : within;
        return v;
    }

private:
    friend class ViewEpoch;
    Utf8View(QByteArrayView bytes, const quint64* epoch) : bytes_(bytes), epoch_(epoch), taken_(*epoch) {}
    void check() const
    {
#ifdef PERLINOR_VIEWS_CHECKED
        if (!alive())
            usedPastItsLife();
#endif
    }
    [[noreturn]] static void usedPastItsLife();

    QByteArrayView bytes_;
    const quint64* epoch_ = nullptr;
    quint64 taken_ = 0;
};

// The lifetime of the views one owner hands out: end() ends every view made so far. Its count
// lives in a slot that outlives the owner (slots are reused, their counts only ever grow), so a
// view checked after its owner is gone still finds its epoch ended.
class ViewEpoch {
public:
    ViewEpoch();
    ~ViewEpoch();
    ViewEpoch(const ViewEpoch&) = delete;
    ViewEpoch& operator=(const ViewEpoch&) = delete;

    void end() { ++*slot_; }
    Utf8View view(QByteArrayView bytes) const { return Utf8View(bytes, slot_); }

private:
    quint64* slot_;
};

} // namespace db
