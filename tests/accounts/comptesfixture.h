/*
 * Builds accounts files byte by byte and gives the tests a fixture to write and read them under a
 * test root. texte and monnaie make fixed-width fields, compte and operation join them into
 * records, and ecrit joins records into a file. A test then checks the raw bytes through lit or a
 * decoded record through fiche.
 */
#pragma once
// A data folder holding accounts files written from their layout, with scripted boxes.
#include "accounts/fichiersfinanciers.h"
#include "support/errorof.h"
#include "support/testroot.h"
#include "ui/dialogs.h"
#include <QDir>
#include <QtEndian>
#include <gtest/gtest.h>

inline QString u(const char* s)
{
    return QString::fromUtf8(s);
}

inline const QString Donnees = QStringLiteral("C:\\Perlinor\\datas\\");

// Money in ten-thousandths, from euros and cents.
constexpr vb::Currency E(int64_t euros, int64_t centimes = 0)
{
    // The cents follow the sign of the euros: E(-3, 50) is -35000, or -3.50. With zero euros the
    // cents carry their own sign: E(0, -50) is -5000.
    return vb::Currency(euros * 10000 + (euros < 0 ? -centimes : centimes) * 100);
}

inline QByteArray texte(const char* s, int len)
{
    // Cut or padded with spaces to exactly len bytes, since a field of another length would shift
    // all those after it.
    QByteArray b = QByteArray(s).left(len);
    return b + QByteArray(len - b.size(), ' ');
}

inline QByteArray monnaie(vb::Currency c)
{
    QByteArray b(8, '\0');
    qToLittleEndian<qint64>(c.value, b.data());
    return b;
}

// A record of comptes.fin, classes.fin or chapitres.fin, from its layout.
inline QByteArray compte(const char* nom, vb::Currency depart, vb::Currency solde, vb::Currency bilan)
{
    // 54 bytes: a name of 30 and three amounts of 8.
    return texte(nom, 30) + monnaie(depart) + monnaie(solde) + monnaie(bilan);
}

// An operation of finances.fin, from its layout; day in days since 30/12/1899.
inline QByteArray operation(const char* compteNom, const char* classe, const char* chapitre, vb::Currency m,
                            bool pointee = false, double jour = 45537, const char* libelle = "")
{
    QByteArray d(8, '\0');
    qToLittleEndian<double>(jour, d.data());
    // 190 bytes. The file's order is class, chapter, account, unlike the parameters, which start
    // with the account. A pointed operation has both flag bytes at 0xFF. The default day is the
    // one root_ is given.
    return texte(classe, 30) + texte(chapitre, 30) + texte(compteNom, 30) + texte("", 10) + texte("", 20)
        + texte(libelle, 50) + monnaie(m) + d + (pointee ? QByteArray("\xFF\xFF", 2) : QByteArray(2, '\0'))
        + QByteArray(2, '\0');
}

class Comptes : public ::testing::Test {
protected:
    void SetUp() override { QDir().mkpath(root_.native(Donnees)); }
    void ecrit(Fichier f, const QList<QByteArray>& recs) const
    {
        QByteArray b;
        for (const QByteArray& r : recs)
            b += r;
        root_.writeFile(fichiers_.chemin(f), b);
    }
    QByteArray lit(Fichier f) const { return root_.readFile(fichiers_.chemin(f)); }
    QByteArray lit(const QString& nom) const { return root_.readFile(Donnees + nom); }
    bool existe(const QString& nom) const { return QFileInfo::exists(root_.native(Donnees + nom)); }
    // Records count from 1: after base(), fiche(Fichier::Comptes, 2) is Caisse.
    FicheCompte fiche(Fichier f, int n) const { return fichiers_.fiche(f, n); }
    // Three accounts, two classes, two chapters, as most cases start.
    void base() const
    {
        ecrit(Fichier::Comptes, {compte("Banque", E(100), E(100), E(0)), compte("Caisse", E(20), E(20), E(0))});
        ecrit(Fichier::Classes, {compte("Sans classe", E(0), E(0), E(0)), compte("CP", E(300), E(300), E(0))});
        ecrit(Fichier::Chapitres, {compte("Sans chapitre", E(0), E(0), E(0)), compte("Kermesse", E(0), E(0), E(0))});
    }

    // Declared before fichiers_, so it is built first and destroyed after it.
    TestRoot root_{QDate(2024, 9, 2)};
    FichiersFinanciers fichiers_{Donnees};
    ui::ScopedScriptedDialogs boites_;
};
