#pragma once
// When rows read earlier still stand for what the file holds.
#include <QtGlobal>

namespace db::detail {

struct Connection;

// A stamp taken *before* the read it vouches for, so that a commit by another program between
// the stamp and the read only makes the rows look older than they are, never fresher.
// - For `Window` ms after the stamp, while nothing was written through this process, the rows
//   stand: another program's change is seen within that time at most, as with Jet's page cache.
// - Later they stand while SQLite's data version, which any other connection's commit moves,
//   is the stamp's; each such check opens another window.
// A stamp taken without the version serves the window only. Whoever holds the rows holds
// their stamp and clears it with them.
class Freshness {
public:
    static constexpr qint64 Window = 2000;
    // The clock, in milliseconds from any origin; tests set their own (null: the steady clock).
    using Clock = qint64 (*)();
    static void setClock(Clock clock);
    static qint64 now();

    // Taken before the rows are read; `withVersion` false for rows that serve the moment only.
    void stamp(Connection& c, bool withVersion = true);
    void clear() { at_ = -1; }
    bool stamped() const { return at_ >= 0; }
    // Inside the window and nothing written through this process.
    bool withinWindow(const Connection& c) const;
    // The rule above; a check of the data version past the window opens the next one.
    bool holds(Connection& c);
    // Nothing written through this process and no commit by another since the stamp, however
    // recent: a new read would give the same rows.
    bool unchanged(Connection& c) const;

private:
    quint64 writes_ = 0;
    qint64 version_ = -1;
    qint64 at_ = -1;
};

} // namespace db::detail
