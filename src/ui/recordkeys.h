#pragma once
#include <QKeySequence>
#include <QList>

namespace ui {

// The record keys every card answers (Ctrl+PgUp, Ctrl+PgDn, Ctrl+Home, Ctrl+End), each with whether
// a box that edits text keeps it for itself.
struct RecordKeyOfCards {
    QKeySequence key;
    bool boxesUseIt;
};
QList<RecordKeyOfCards> recordKeys();

} // namespace ui
