/*
 * Finds the names in the data folder held by something other than a file, and remembers them.
 * cherche must run first: occupe answers from its finds alone, and pris also looks for a file
 * there now.
 */
#include "start/nomsoccupes.h"
#include "platform/drivemap.h"
#include "platform/files.h"
#include "start/verifdonnees.h"

using verif::donnees;

QStringList NomsOccupes::cherche(const QStringList& noms)
{
    QStringList trouves;
    for (const QString& nom : noms) {
        QString cible;
        QString quoi;
        switch (plat::entryAt(donnees(nom), &cible)) {
        case plat::Entry::None:
        case plat::Entry::File:
            continue;
        case plat::Entry::Folder:
            quoi = QStringLiteral("un dossier");
            break;
        case plat::Entry::DanglingLink: {
            // Said as the program's other paths are, when it leads inside the drives.
            const QString windows = plat::DriveMap::instance().toWindows(cible);
            quoi = QStringLiteral("un lien vers ") + (windows.isEmpty() ? cible : windows)
                + QStringLiteral(", qui n'existe pas");
            break;
        }
        case plat::Entry::Other:
            quoi = QStringLiteral("ni un fichier ni un dossier");
            break;
        }
        trouves << donnees(nom) + QStringLiteral(" : ") + quoi;
        noms_ << nom;
    }
    // Finds add up over several calls, while the caller gets back only those of this one.
    lignes_ << trouves;
    return trouves;
}

bool NomsOccupes::occupe(const QString& nom) const
{
    return noms_.contains(nom, Qt::CaseInsensitive);
}

bool NomsOccupes::pris(const QString& nom) const
{
    // A name freed since cherche still counts as taken, because noms_ is never emptied.
    return verif::present(nom) || occupe(nom);
}
