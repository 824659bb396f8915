#pragma once
// The configuration file C:\KTREP\PERLIN32.INI: 128-byte records, one text each.
// 1 data folder, 2 program folder, 3 CD-ROM letter, 4 school year, 5 "OUI".
#include <QByteArray>
#include <QString>

namespace plat {
class Error;
}

struct FicheConfig {                  // PERLIN32.INI
    static constexpr int Length = 128;
    QString texte;                    // trimmed when read
    static FicheConfig read(const QByteArray& rec);
    QByteArray write() const;
};

// Whether the configuration file can be read: false when it is absent (the only state in which
// it may be made again); raises plat::Error when something else holds its name or it is closed
// to this account, and ConfigurationIncomplete when it is empty or cut.
bool ConfigurationLisible(const QString& cheminConfig);
// "Le fichier de configuration … est introuvable ou incomplet." (53), for a configuration without
// its two folders.
plat::Error ConfigurationIncomplete(const QString& cheminConfig);

// DossierConfig & "\PERLIN32.INI".
QString CheminConfig();
// Writes record n of PERLIN32.INI (raises plat::Error).
void EcritEnregistrementConfig(int n, const QString& texte);

// The school year a run computes from today's date: the calendar year, plus one from
// August on.
int AnneeScolaireDuJour();

// A school year accepted from record 4 (1950 to 2099).
bool AnneeScolaireValide(double annee);

// The school year of record 4 of a configuration file, which is not written; a missing file
// or record, or a year that is blank or not valid, gives AnneeScolaireDuJour(). A file that
// cannot be read raises plat::Error.
int AnneeScolaireConfig(const QString& cheminConfig);

// The caption of AnScolAf: " 2025 -  2026".
QString TexteAnneeScolaire(int annee);

// A folder as the globals hold it: trimmed, with a final "\".
QString DossierAvecSeparateur(const QString& dossier);
