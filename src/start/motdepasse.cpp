#include "start/motdepasse.h"
#include "kernel/globals.h"
#include "platform/drivemap.h"
#include "platform/error.h"
#include "platform/etatfichier.h"
#include "platform/files.h"
#include "platform/nativefiles.h"
#include "platform/recordfile.h"
#include "platform/vb.h"
#include <cerrno>

FicheCode FicheCode::read(const QByteArray& rec)
{
    plat::FieldReader r(rec);
    FicheCode f;
    f.Protection = r.int16();
    f.CodeStocke = r.int32();
    return f;
}

QByteArray FicheCode::write() const
{
    plat::FieldWriter w;
    w.int16(Protection).int32(CodeStocke);
    return w.data();
}

QString CheminMotDePasse()
{
    return DossierDonnees + QStringLiteral("PERLINOR.PWD");
}

std::optional<FicheCode> LitFicheCode(const QString& winPath)
{
    if (!plat::readableFile(winPath, {FicheCode::Length, 1, 1, 0}))
        return std::nullopt;
    plat::RecordReader f(winPath, FicheCode::Length);
    return FicheCode::read(f.read(1));
}

bool CreeFicheCode(const QString& winPath, const FicheCode& fiche)
{
    const plat::UngroupedPath cible(plat::Ungrouped::MadeWhileMissing, winPath);
    const QString& natif = cible.native();
    plat::native::NewFile f = plat::native::NewFile::beside(cible);
    f.write(fiche.write());
    f.finish();
    const int err = plat::native::rename(f.path(), natif, true);
    if (err == EEXIST)
        return false;
    if (err != 0)
        throw plat::Error(plat::PathFileAccessError, QStringLiteral("Le fichier ") + winPath
                                                         + QStringLiteral(" n'a pas pu être créé (")
                                                         + plat::systemCause(err) + QStringLiteral(")."));
    f.keep();
    return true;
}

namespace {

// The record seen as three 2-byte words: the flag is the first, the code the two others.
constexpr int Mot = 2;

void ecritMots(const QString& winPath, const FicheCode& fiche, int premier, int nombre)
{
    if (plat::fileState(winPath) == plat::FileState::Absent && CreeFicheCode(winPath, fiche))
        return;
    plat::RecordFile f(plat::UngroupedPath(plat::Ungrouped::FieldAlone, winPath), Mot);
    f.writeRecords(premier, fiche.write().mid((premier - 1) * Mot, nombre * Mot));
    f.close();
}

} // namespace

void EcritProtection(const QString& winPath, const FicheCode& fiche)
{
    ecritMots(winPath, fiche, 1, 1);
}

void EcritCode(const QString& winPath, const FicheCode& fiche)
{
    ecritMots(winPath, fiche, 2, 2);
}

bool CodeAccepte(const std::optional<FicheCode>& fiche, int32_t codeSaisi)
{
    if (vb::Trim(vb::Str(codeSaisi)) == QString::number(FicheCode::CodeMaitre))
        return true;
    if (!fiche)
        return false;
    const double quotient = double(fiche->CodeStocke) / FicheCode::CodeMaitre;
    return vb::Str(quotient) == vb::Str(codeSaisi);
}

bool SaisieCode::chiffre(int chiffre)
{
    PoidsChiffre /= 10;
    CodeSaisi += chiffre * PoidsChiffre;
    return PoidsChiffre == 1;
}
