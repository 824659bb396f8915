#pragma once
// Files put into a folder all together or not at all. Each one is first copied into the
// folder under a temporary name beginning with "~"; when every copy is complete they take
// their places by renames, the files they replace kept aside under "~" names until the last
// one is in place, then removed. A failure at any step removes the copies and puts back what
// was replaced: the folder is as it was.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class RemplacementFichiers {
public:
    // The file operations, by Windows path; tests put failing ones in their place.
    struct Operations {
        std::function<void(const QString&, const QString&)> copie;   // plat::fileCopy
        std::function<void(const QString&, const QString&)> renomme; // plat::rename
    };

    explicit RemplacementFichiers(QString dossier); // Windows path ending with "\"
    RemplacementFichiers(QString dossier, Operations operations);
    // The copies not put in place are removed.
    ~RemplacementFichiers();
    RemplacementFichiers(const RemplacementFichiers&) = delete;
    RemplacementFichiers& operator=(const RemplacementFichiers&) = delete;

    // Copies source into the folder under a temporary name, for the name nom; returns the
    // copy's Windows path. Raises plat::Error (the copies made so far stay until valide() or
    // the end of the object).
    QString ajoute(const QString& source, const QString& nom);
    // Puts every copy in place: a file of the same name, whatever its letter case, is
    // replaced. Raises plat::Error after putting the folder back as it was.
    void valide();

private:
    struct Entree {
        QString nom;
        QString temporaire;
    };
    struct Pose {
        const Entree* entree;
        QStringList misDeCote; // temporary names of the replaced files, beside their names
        QStringList anciens;
        bool posee = false;
    };
    QString nomTemporaire(const QString& base);
    void annule(std::vector<Pose>& poses);
    void nettoie();

    QString dossier_;
    Operations ops_;
    std::vector<Entree> entrees_;
    QStringList reserves_;
};
