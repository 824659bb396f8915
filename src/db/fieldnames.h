#pragma once
// A recordset's fields found by name.
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace db::detail {

// The names of a recordset's fields, set once at its open. A name is matched as spelt first,
// then without regard to case (accented letters included); of two fields spelt alike, the
// first. Code reads the fields of row after row in one order, so the field asked after field
// k last time is tried first next time; only a field that is the first of its spelling is
// tried so, so that the answer is the one the lookup would give.
class FieldNames {
public:
    void add(const QString& name);
    const QStringList& names() const { return names_; }
    int index(const QString& name) const; // -1 when no field has it

private:
    QStringList names_;
    QHash<QString, int> byName_;  // folded names
    QHash<QString, int> byExact_; // names as spelt in the file, tried first
    std::vector<char> firstOfSpelling_;
    mutable std::vector<int> nextAsked_{-1}; // slot n: the first field asked
    mutable int lastAsked_ = -1;
};

} // namespace db::detail
