/*
 * Maps field names to indexes through an exact hash, then a folded one, with a guess tried before
 * both.
 */
#include "db/fieldnames.h"
#include "db/jettext.h"

namespace db::detail {

void FieldNames::add(const QString& name)
{
    const int i = int(names_.size());
    names_ << name;
    firstOfSpelling_.push_back(!byExact_.contains(name));
    if (firstOfSpelling_.back())
        byExact_.insert(name, i);
    const QString f = foldName(name);
    if (!byName_.contains(f))
        byName_.insert(f, i);
    // One slot per field plus one for the first question; adding a name makes the guesses start
    // over.
    nextAsked_.assign(names_.size() + 1, -1);
    lastAsked_ = -1;
}

int FieldNames::index(const QString& name) const
{
    const size_t n = size_t(names_.size());
    // After field 2 then field 0 are asked, slot 2 predicts 0.
    int& predicted = nextAsked_[lastAsked_ < 0 ? n : size_t(lastAsked_)];
    if (predicted >= 0 && firstOfSpelling_[size_t(predicted)] && names_[predicted] == name)
        return lastAsked_ = predicted;
    const auto exact = byExact_.constFind(name);
    const int i = exact != byExact_.cend() ? *exact : byName_.value(foldName(name), -1);
    if (i >= 0 && firstOfSpelling_[size_t(i)]) {
        predicted = i;
        lastAsked_ = i;
    }
    return i;
}

} // namespace db::detail
