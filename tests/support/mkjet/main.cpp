// mkjet DESCRIPTION.json OUT.mdb: writes the Jet database a JSON description describes (test fixtures).
#include "jetwriter.h"

#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>

#include <cstdio>

// Exits with 2 for a wrong command line and 1 for anything that fails afterwards, so a caller can
// tell the two apart; messages go to stderr with the path concerned.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: mkjet DESCRIPTION.json OUT.mdb\n");
        return 2;
    }
    const QString specPath = QString::fromLocal8Bit(argv[1]);
    const QString outPath = QString::fromLocal8Bit(argv[2]);
    QFile in(specPath);
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "mkjet: %s : %s\n", qPrintable(specPath), qPrintable(in.errorString()));
        return 1;
    }
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(in.readAll(), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject()) {
        std::fprintf(stderr, "mkjet: %s : JSON illisible à l'octet %d : %s\n", qPrintable(specPath),
                     err.offset, qPrintable(err.errorString()));
        return 1;
    }
    try {
        // The whole database is built in memory before the output is opened, so a refused
        // description leaves no file behind.
        const QByteArray bytes = mkjet::build(doc.object());
        QSaveFile out(outPath);
        // QSaveFile writes to a temporary file and puts it in place at commit(), so a failed or
        // short write leaves an earlier OUT.mdb as it was.
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
            std::fprintf(stderr, "mkjet: %s : %s\n", qPrintable(outPath), qPrintable(out.errorString()));
            return 1;
        }
    } catch (const mkjet::DescriptionError& e) {
        std::fprintf(stderr, "mkjet: %s : %s\n", qPrintable(specPath), e.what());
        return 1;
    }
    return 0;
}
