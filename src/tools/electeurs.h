#pragma once
// The electors list apart from its window: the heading and the two bodies (by class, or in
// the order of the pupils' surnames), simple or for signature, with the chosen address lines.
// Its lines go to the report's list and file as the statistics' do; some go to the file only.
#include "tools/certificats.h"
#include "tools/statistiques.h"

struct OptionsElecteurs {
    bool parClasse = false;   // else in the order of the surnames
    bool emargement = false;  // separator lines for the signatures
    bool adresse = false;     // "N° + Nom de rue"
    bool lieux = false;       // "Lieu dit"
    bool ville = false;       // "Code Postal + Ville"
};

// The query of the pupils listed: on the roll, elector, by teacher then surname, or by surname.
QString RequeteElecteurs(bool parClasse);

// Records 1 to 6 of parascol.ini trimmed (the empty ones left out), the e-mail (record 12, on
// the file only), then the date line between two blank lines.
LignesStat EnteteListeElecteurs(const QStringList& parascol, const QDate& aujourdhui);

// The fathers' and mothers' names, else the guardian's civility and name.
QString LigneElecteur(const EleveOutil& eleve);

// The body from the rows of RequeteElecteurs(options.parClasse), in their order.
LignesStat CorpsElecteurs(const std::vector<EleveOutil>& eleves, const OptionsElecteurs& options);

// The warning shown before the body, its lines joined by line feeds.
QString AvertissementElecteurs();
