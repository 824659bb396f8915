#pragma once
// The records of the accounts files: FicheOperation in finances.fin, FicheCompte in
// comptes.fin, classes.fin and chapitres.fin. Names are kept with their trailing blanks:
// an operation finds its account, class and chapter by all 30 characters.
#include "platform/vb.h"
#include <QByteArray>
#include <QDate>
#include <QString>

struct FicheOperation {
    static constexpr int Length = 190;
    static constexpr int LongueurNom = 30;
    static constexpr int LongueurReference = 10;
    static constexpr int LongueurBut = 20;
    static constexpr int LongueurLibelle = 50;

    QString classe;        // 30
    QString chapitre;      // 30
    QString compte;        // 30
    QString reference;     // 10, free text
    QString but;           // 20: origin or destination of the funds
    QString libelle;       // 50
    vb::Currency montant;  // euros, negative for a debit
    double date = 0;       // days since 30/12/1899; the entry writes whole days
    qint16 pointee = 0;    // -1 taken into account by the bank, 0 not
    qint16 reserve = 0;    // always written 0

    QDate jour() const;    // the date's day (invalid for 0)
    void setJour(const QDate& d);

    static FicheOperation read(const QByteArray& rec);
    QByteArray write() const;
};

// An account, a class or a chapter.
struct FicheCompte {
    static constexpr int Length = 54;

    QString nom;           // 30
    vb::Currency depart;   // starting sum of an account, allotted sum of a class or chapter
    vb::Currency solde;    // depart + bilan
    vb::Currency bilan;    // the sum of the operations charged to it

    static FicheCompte read(const QByteArray& rec);
    QByteArray write() const;
};

// A name as the records carry it: cut or padded with blanks to 30 characters.
QString NomSur30(const QString& nom);
