#pragma once
// Each file of the data folder the bounds table knows, with the reading its module does (its
// opening or the action that reads it), on the file's Windows path in the data folder D.
#include <QString>
#include <functional>
#include <vector>

namespace lecteursfichiers {

extern const QString D;

struct Lecteur {
    const char* nom;
    int longueur;                            // its reader's record length; 0 for a file of bytes
    std::function<void(const QString&)> lit; // the module's reading, on the file's Windows path
};

const std::vector<Lecteur>& lecteurs();
// The entry of that name (matched without case), or null.
const Lecteur* lecteur(const QString& nom);

} // namespace lecteursfichiers
