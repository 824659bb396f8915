/*
 * Serves the rows of a walk from batches fetched by one SELECT over a list of row ids. setQuery()
 * must come before take(), which looks the wanted id up in asked_ and, when it is absent, reads a
 * new batch in the walk's direction. A returned row points into rows_ and bytes_, so the next
 * batch or clear() ends it.
 */
#include "db/readahead.h"
#include "db/connection.h"
#include <algorithm>
#include <numeric>

namespace db::detail {

void ReadAhead::setQuery(const QString& head, int firstParam, std::vector<char> textual)
{
    // Max row ids; the places left over get Null.
    sql_ = head;
    // With firstParam 3 the list runs ?3,?4 and so on to ?66, then closes the parenthesis left
    // open by head.
    for (int k = 0; k < Max; ++k)
        sql_ += QStringLiteral("?%1%2").arg(firstParam + k).arg(k + 1 < Max ? QLatin1Char(',') : QLatin1Char(')'));
    firstParam_ = firstParam;
    textual_ = std::move(textual);
    fields_.resize(textual_.size());
    std::iota(fields_.begin(), fields_.end(), 0);
    slots_ = fields_;
    clear();
}

void ReadAhead::clear()
{
    stmt_.drop();
    asked_.clear();
    found_.clear();
    rows_.clear();
    bytes_.clear();
    fresh_.clear();
    size_ = 1;
}

ReadAhead::Answer ReadAhead::take(Connection& c, const std::vector<qint64>& ids, qsizetype i, int dir,
    const QVariantList& params, CurrentRow& current)
{
    const qint64 id = ids[size_t(i)];
    if (!fresh_.withinWindow(c)) {
        asked_.clear();
        size_ = 1;
    } else if (asked_.empty()) {
        // A steady walk gets NotRead for its first row, then batches of 2, 4, 8 and so on.
        size_ = std::min(size_ * 2, Max); // the walk used what was read
    }
    auto asked = std::find(asked_.begin(), asked_.end(), id);
    if (asked == asked_.end()) {
        asked_.clear();
        found_.clear();
        fresh_.stamp(c, false);
        if (size_ == 1)
            return {};
        const qsizetype n = qsizetype(ids.size());
        // Row i is always in the batch: going back from i = 10 with size_ 4, it covers 7 to 10.
        const qsizetype from = dir >= 0 ? i : std::max<qsizetype>(0, i - size_ + 1);
        const qsizetype to = dir >= 0 ? std::min(n, i + size_) : i + 1;
        current.keep(); // it may lie in the rows read over now
        sqlite3_stmt* st = stmt_.reused(c);
        if (!st)
            st = stmt_.prepare(c, sql_);
        ResetGuard guard{st};
        if (firstParam_ > 1)
            bindParams(st, params);
        for (int k = 0; k < Max; ++k) {
            if (from + k < to) {
                sqlite3_bind_int64(st, firstParam_ + k, ids[size_t(from + k)]);
                asked_.push_back(ids[size_t(from + k)]);
            } else {
                // A reused statement keeps its old bindings, so a short batch must overwrite them;
                // NULL in the IN list matches no row.
                sqlite3_bind_null(st, firstParam_ + k);
            }
        }
        const size_t nc = fields_.size();
        rows_.resize(asked_.size() * nc);
        bytes_.clear();
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            storeRow(st, rows_.data() + found_.size() * nc, bytes_, fields_, textual_);
            // Rows come in SQLite's order, not that of the ids asked, so each is later found by
            // its id.
            found_.push_back(sqlite3_column_int64(st, 0));
        }
        bytes_.appendZeros(SpareBytes);
        if (rc != SQLITE_DONE) {
            asked_.clear();
            found_.clear();
            stmt_.drop();
            size_ = 1;
            // A field that cannot be worked out for a row further on fails on that row only,
            // when it becomes current: this one alone, then.
            if ((rc & 0xff) == SQLITE_ERROR)
                return {};
            c.fail(rc);
        }
        asked = std::find(asked_.begin(), asked_.end(), id);
    }
    // An id is served once per batch; coming back to it reads the file again.
    asked_.erase(asked);
    const auto found = std::find(found_.begin(), found_.end(), id);
    if (found == found_.end())
        return {Found::Gone, nullptr}; // deleted meanwhile
    *found = -1; // taken
    return {Found::Row, rows_.data() + size_t(found - found_.begin()) * fields_.size()};
}

} // namespace db::detail
