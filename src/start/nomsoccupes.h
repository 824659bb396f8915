#pragma once
// The data files' names that something of no use to the program holds in the data folder: a
// folder, a link to nothing, a pipe or a device. Nothing converts, migrates or recreates there
// (a pipe would even hold the reading of its first bytes); each is named once in the check's
// closing message.
#include <QString>
#include <QStringList>

class NomsOccupes {
public:
    // Looks at each of these names in the data folder (DossierDonnees as it is now); a visible
    // file or nothing there is no taken name. The lines of the names found taken, for the
    // check's closing message.
    QStringList cherche(const QStringList& noms);
    // The name was found taken.
    bool occupe(const QString& nom) const;
    // A file of that name in the data folder as it is now, or the name found taken: nothing is
    // to be made there.
    bool pris(const QString& nom) const;
    // "C:\Perlinor\datas\DATES.MDB : un dossier", one a name found taken, in the order looked at.
    const QStringList& lignes() const { return lignes_; }

private:
    QStringList lignes_;
    QStringList noms_;
};
