#pragma once
// A generated accounts folder for the benchmarks: 100 000 operations over 1 000 accounts,
// 1 000 classes and 1 000 chapters, every name 30 bytes, written straight from the layouts.
#include "platform/drivemap.h"
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace comptesgeneres {

constexpr int Operations = 100000;
constexpr int Noms = 1000;

inline QByteArray nom(const char* prefixe, int i)
{
    QByteArray b = prefixe + QByteArray::number(i);
    return b + QByteArray(30 - b.size(), ' ');
}

inline QByteArray monnaie(qint64 v)
{
    QByteArray b(8, '\0');
    qToLittleEndian<qint64>(v, b.data());
    return b;
}

inline void ecrit(const QString& chemin, const QByteArray& octets)
{
    QFile f(chemin);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(octets) != octets.size())
        throw std::runtime_error("cannot write the generated accounts");
}

// Writes finances.fin (operations records), comptes.fin, classes.fin and chapitres.fin into a
// native folder.
inline void genere(const QString& dossier, int operations = Operations)
{
    const char* prefixes[3] = {"Compte ", "Classe ", "Chapitre "};
    const char* fichiers[3] = {"comptes.fin", "classes.fin", "chapitres.fin"};
    for (int k = 0; k < 3; ++k) {
        QByteArray b;
        for (int i = 0; i < Noms; ++i)
            b += nom(prefixes[k], i) + monnaie(qint64(i) * 10000) + monnaie(qint64(i) * 10000) + monnaie(0);
        ecrit(dossier + QLatin1Char('/') + QLatin1String(fichiers[k]), b);
    }
    QByteArray ops;
    ops.reserve(qsizetype(operations) * 190);
    for (int i = 0; i < operations; ++i) {
        QByteArray date(8, '\0');
        qToLittleEndian<double>(45537 + i % 300, date.data());
        // names that scatter, about 1 in 50 matching no record
        const int c = (i * 7) % (Noms + 20), k = (i * 13) % Noms, p = (i * 31) % Noms;
        ops += nom(prefixes[1], k) + nom(prefixes[2], p) + nom(prefixes[0], c) + QByteArray(10, ' ')
            + QByteArray(20, ' ') + QByteArray("Operation ").leftJustified(50, ' ')
            + monnaie((i % 2 ? -1 : 1) * qint64(i % 9973) * 100) + date + QByteArray(i % 3 ? 2 : 0, '\xFF')
            + QByteArray(i % 3 ? 0 : 2, '\0') + QByteArray(2, '\0');
    }
    ecrit(dossier + QStringLiteral("/finances.fin"), ops);
}

// A root whose data folder C:\datas holds the generated files, made once per run.
struct Racine {
    QTemporaryDir dir;
    std::string natif; // the data folder, native
    explicit Racine(int operations = Operations)
    {
        QDir(dir.path()).mkpath(QStringLiteral("C/datas"));
        plat::DriveMap::instance().setRoot(dir.path());
        natif = (dir.path() + QStringLiteral("/C/datas")).toStdString();
        genere(QString::fromStdString(natif), operations);
    }
};

inline Racine& racine()
{
    static Racine r;
    return r;
}

// A whole file, read without Qt ("" when missing).
inline std::string litTout(const std::string& chemin)
{
    std::string s;
    if (FILE* f = std::fopen(chemin.c_str(), "rb")) {
        char tampon[1 << 16];
        size_t n;
        while ((n = std::fread(tampon, 1, sizeof tampon, f)) > 0)
            s.append(tampon, n);
        std::fclose(f);
    }
    return s;
}

} // namespace comptesgeneres
