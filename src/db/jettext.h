#pragma once
// Jet's text semantics: the comparison of texts (case-insensitive, accent-sensitive, accented
// letters sorted next to their base letter: ICU's French collation at secondary strength)
// and the LIKE operator's patterns (* ? # [...] [!...]).
#include <QString>
#include <QStringView>
#include <vector>

namespace db::detail {

int jetCompare(QStringView a, QStringView b);
int jetCompareUtf8(const char* a, int na, const char* b, int nb);
// Identifiers and field names: compared after this fold (handles accented letters).
QString foldName(const QString& name);

class LikePattern {
public:
    // False (with the pattern left empty) when a "[" is never closed.
    bool compile(const QString& pattern);
    bool matches(QStringView text) const;

private:
    struct Item {
        enum Type { Literal, AnyChar, Digit, AnyRun, Set } type = Literal;
        char16_t ch = 0;          // Literal, folded
        bool negated = false;     // Set
        std::vector<char16_t> chars;                  // Set: single characters, folded
        std::vector<std::pair<char16_t, char16_t>> ranges; // Set: ranges, folded
    };
    bool itemMatches(const Item& it, char16_t c) const;
    std::vector<Item> items_;
};

} // namespace db::detail
