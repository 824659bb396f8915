/*
 * Reads and writes the text records of the configuration file and works out the school year from
 * them. FicheConfig turns one record into text and back. ConfigurationLisible sorts the states of
 * the file before AnneeScolaireConfig opens it, so a missing file leads to the year of today's
 * date, while a damaged or closed one raises an error. Writing goes one record at a time and does
 * not pass through that test.
 */
#include "kernel/configuration.h"
#include "kernel/globals.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/etatfichier.h"
#include "platform/files.h"
#include "platform/recordfile.h"
#include "platform/vb.h"

FicheConfig FicheConfig::read(const QByteArray& rec)
{
    plat::FieldReader r(rec);
    return {vb::Trim(r.text(Length, false))};
}

QByteArray FicheConfig::write() const
{
    plat::FieldWriter w;
    w.text(texte, Length);
    return w.data();
}

void EcritEnregistrementConfig(int n, const QString& texte)
{
    plat::RecordFile f(plat::UngroupedPath(plat::Ungrouped::ProgramFolder, CheminConfig()), FicheConfig::Length);
    f.write(n, FicheConfig{texte}.write());
    f.close();
}

namespace {

// Whole records of one text each; the program writes five.
constexpr plat::FileBound BorneConfig{FicheConfig::Length, 0, 0, 0};
constexpr int EnregistrementsMax = 5;

} // namespace

plat::Error ConfigurationIncomplete(const QString& cheminConfig)
{
    return plat::Error(plat::FileNotFound,
                       QStringLiteral("Le fichier de configuration %1 est introuvable ou incomplet.").arg(cheminConfig));
}

bool ConfigurationLisible(const QString& cheminConfig)
{
    std::unique_ptr<plat::Error> cause;
    switch (plat::fileState(cheminConfig, BorneConfig, &cause)) {
    case plat::FileState::Absent:
        return false;
    case plat::FileState::Readable:
        // Whole division: five records of 128 bytes make 640 bytes, while 768 bytes give 6 records
        // and raise the error.
        if (const qint64 n = plat::fileLen(cheminConfig) / FicheConfig::Length; n > EnregistrementsMax)
            throw plat::damagedFile(cheminConfig, QStringLiteral("il contient %1 enregistrements, plus que les %2 que "
                                                                 "Perlinor y écrit")
                                                      .arg(n)
                                                      .arg(EnregistrementsMax));
        return true;
    case plat::FileState::Damaged:
        throw ConfigurationIncomplete(cheminConfig);
    default:
        throw *cause;
    }
}

QString CheminConfig()
{
    return DossierConfig + QStringLiteral("\\PERLIN32.INI");
}

int AnneeScolaireDuJour()
{
    const QDate d = plat::Clock::today();
    // August 2025 gives 2026, July 2025 still gives 2025.
    return d.month() > 7 ? d.year() + 1 : d.year();
}

bool AnneeScolaireValide(double annee)
{
    return annee >= 1950 && annee <= 2099;
}

QString TexteAnneeScolaire(int annee)
{
    // Str keeps a blank for the sign before each year, hence the two blanks after the dash.
    return vb::Str(annee - 1) + QStringLiteral(" - ") + vb::Str(annee);
}

QString DossierAvecSeparateur(const QString& dossier)
{
    const QString d = vb::Trim(dossier);
    // An empty or blank folder comes back as "\" alone, not as an empty text.
    return d.endsWith(QLatin1Char('\\')) ? d : d + QLatin1Char('\\');
}

int AnneeScolaireConfig(const QString& cheminConfig)
{
    // Read only: a program that does not own the configuration never writes its year.
    if (ConfigurationLisible(cheminConfig)) {
        plat::RecordReader f(plat::toRead(cheminConfig), FicheConfig::Length);
        if (f.count() >= 4) {
            const double annee = vb::Val(FicheConfig::read(f.read(4)).texte);
            // The range is tested on the Double before CInt, so an absurd number in the record
            // falls back on today's year instead of overflowing the conversion.
            if (AnneeScolaireValide(annee))
                return vb::CInt(annee);
        }
    }
    return AnneeScolaireDuJour();
}
