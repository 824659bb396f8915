#pragma once
// Damaged copies of a file, the same for the same seed on every machine: bits
// flipped, runs of bytes overwritten, the file cut, aligned pages zeroed, sizes
// and offsets made huge or negative, chunks repeated or dropped. A mutant
// stacks one to three of these.
#include <QByteArray>
#include <QString>
#include <cstdint>

namespace fuzz {

// A small generator whose sequence depends on nothing but its seed (the
// standard distributions differ between libraries).
class Alea {
public:
    explicit Alea(std::uint64_t seed) : state_(seed) { }
    std::uint64_t next();
    // 0 to n - 1 (0 when n is 0).
    std::uint64_t below(std::uint64_t n) { return n == 0 ? 0 : next() % n; }

private:
    std::uint64_t state_;
};

// The seed of mutant `index` of a run seeded with `seed`.
std::uint64_t seedOf(std::uint64_t seed, std::uint64_t index);

// A mutant of `original`; `what` says which changes were made, for the report.
QByteArray mutate(const QByteArray& original, std::uint64_t seed, QString* what = nullptr);

} // namespace fuzz
