#pragma once
// The four accounts files of the data folder: finances.fin (operations) and comptes.fin,
// classes.fin, chapitres.fin (accounts, classes, chapters). Records are numbered from 1; the
// count is the length divided by the record length, 0 for a missing file. Failures raise
// plat::Error.
#include "accounts/fichesfinances.h"
#include <QByteArray>
#include <QString>
#include <functional>

enum class Fichier { Finances, Comptes, Classes, Chapitres };

class FichiersFinanciers {
public:
    // dossier: the data folder, ending with "\".
    explicit FichiersFinanciers(QString dossier);

    const QString& dossier() const { return dossier_; }
    static QString base(Fichier f);       // "finances", "comptes", ...: the name before ".fin"
    static int longueur(Fichier f);       // 190 or 54
    QString chemin(Fichier f) const;      // ...\finances.fin

    bool existe(Fichier f) const;
    int nombre(Fichier f) const;
    void cree(Fichier f) const;           // an empty file when missing; an existing one kept
    QByteArray lit(Fichier f, int n) const;
    void ecrit(Fichier f, int n, const QByteArray& rec) const;
    int ajoute(Fichier f, const QByteArray& rec) const; // the new record's number
    QByteArray contenu(Fichier f) const;  // every whole record ("" for a missing file)

    FicheOperation operation(int n) const { return FicheOperation::read(lit(Fichier::Finances, n)); }
    FicheCompte fiche(Fichier f, int n) const { return FicheCompte::read(lit(f, n)); }
    // The first record whose name equals nom on all 30 characters; 0 when none.
    int cherche(Fichier f, const QString& nom) const;

    // Drops the records for which jette(n) is true: the others, in order, replace the file in
    // one step.
    void compacte(Fichier f, const std::function<bool(int)>& jette) const;
    // Rewrites the file whole: a new file of its own name each time (another program may do the
    // same at once), checked on disk, then renamed over it.
    void remplace(Fichier f, const QByteArray& contenu) const;

private:
    QString dossier_;
};

// The record files of accounts, classes and chapters, in the order they are updated.
inline constexpr Fichier FichiersDeComptes[3] = {Fichier::Comptes, Fichier::Classes, Fichier::Chapitres};
