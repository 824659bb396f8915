#pragma once
// The readers of files that come from outside the program, each driven as the
// program drives it on one input: the file's bytes laid where the program finds
// them, then read through the program's own code. A reader ends normally on
// what it can read, or raises plat::Error with one of its numbers; anything
// else (a crash, a sanitizer's report, another exception, a wrong number, too
// long a time) is a fault the replay reports.
#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <vector>

namespace fuzz {

struct Target {
    QString name;
    // Once per run, in the fresh root: what every input needs beside it.
    std::function<void()> prepare;
    // One input; corpusName is the name of the corpus file it comes from (the
    // data folder's target takes the file's name from it, up to its first "@").
    std::function<void(const QByteArray& input, const QString& corpusName)> read;
    QList<int> errors; // the numbers the reader may raise
    int seconds = 10; // the longest one input may take
    // The corpus files replayed as they are but never mutated, when it is set: a mutant of a
    // file that already reads until the reader's bound only waits as long again.
    std::function<bool(const QString& corpusName)> keptAsIs = nullptr;
};

const std::vector<Target>& targets();

// The folders of the root every target works in.
inline const QString DataFolder = QStringLiteral("C:\\datas\\");
inline const QString ProgramFolder = QStringLiteral("C:\\Perlinor\\");

} // namespace fuzz
