#include "start/motdepasse.h"
#include "kernel/globals.h"
#include "platform/drivemap.h"
#include "platform/error.h"
#include "platform/etatfichier.h"
#include "platform/files.h"
#include "platform/nativefiles.h"
#include "platform/recordfile.h"
#include "platform/steplock.h"
#include "platform/textfile.h"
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
    plat::RecordReader f(plat::toRead(winPath), FicheCode::Length);
    return FicheCode::read(f.read(1));
}

bool CreeFicheCode(const QString& winPath, const FicheCode& fiche)
{
    const plat::NewOnlyPath cible(winPath);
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

// The password file, written by one program at a time from its reading to its write.
struct GroupeMotDePasse {
    static constexpr char step[] = "motdepasse";
    static constexpr char what[] = "le code d'accès";
    static constexpr const char* files[] = {"PERLINOR.PWD", ".perlinor-sanscode"};
};
using VerrouMotDePasse = plat::GroupLock<GroupeMotDePasse>;

enum class Champ { Protection, Code };

const QString SansCode = QStringLiteral(".perlinor-sanscode");

// The mark that no protection was on here, removed before one is written on.
void retireSansCode(const VerrouMotDePasse& verrou)
{
    const plat::WritePath marque = verrou.file(".perlinor-sanscode");
    if (plat::fileState(marque) != plat::FileState::Absent)
        plat::kill(marque);
}

// The whole record, under the file's lock: the field changed from the record given, the other
// as the file holds it now (another program may have changed it since this one read it). A file
// that holds no whole record (emptied, cut, grown) has no other field to keep: the start asked
// the code over it as for a protected school, so a new code keeps the protection on, and a flag
// takes the code given. Nothing is written through what is no file or a file closed to this
// account.
void ecritFiche(const QString& winPath, const FicheCode& fiche, Champ champ)
{
    const VerrouMotDePasse verrou(winPath.left(winPath.lastIndexOf(u'\\') + 1));
    const plat::WritePath chemin = verrou.file("PERLINOR.PWD");
    FicheCode ecrite = fiche;
    std::unique_ptr<plat::Error> pourquoi;
    switch (plat::fileState(chemin, {FicheCode::Length, 1, 1, 0}, &pourquoi)) {
    case plat::FileState::Absent:
        break;
    case plat::FileState::Readable: {
        const FicheCode lue = FicheCode::read(plat::RecordReader(plat::toRead(chemin), FicheCode::Length).read(1));
        if (champ == Champ::Code)
            ecrite.Protection = lue.Protection;
        else
            ecrite.CodeStocke = lue.CodeStocke;
        break;
    }
    case plat::FileState::Damaged:
        if (champ == Champ::Code)
            ecrite.Protection = 1;
        break;
    default:
        throw *pourquoi;
    }
    // Protected from now on: a damaged file no longer opens the hub without the code.
    if (ecrite.Protection != 0)
        retireSansCode(verrou);
    plat::writeFileAtomically(chemin, ecrite.write());
}

} // namespace

void EcritProtection(const QString& winPath, const FicheCode& fiche)
{
    ecritFiche(winPath, fiche, Champ::Protection);
}

void EcritCode(const QString& winPath, const FicheCode& fiche)
{
    ecritFiche(winPath, fiche, Champ::Code);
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

QString SaisieCode::marques() const
{
    QString m;
    for (int32_t poids = 10000; poids > PoidsChiffre && poids > 1; poids /= 10)
        m += m.isEmpty() ? QStringLiteral("*") : QStringLiteral(" *");
    return m;
}

bool ProtectionJamaisActivee()
{
    return plat::examine(DossierDonnees + SansCode) == plat::Finding::Whole;
}

void NoteProtectionLue(const FicheCode& fiche)
{
    try {
        const VerrouMotDePasse verrou(DossierDonnees);
        if (fiche.Protection != 0)
            retireSansCode(verrou);
        else if (plat::fileState(verrou.file(".perlinor-sanscode")) == plat::FileState::Absent)
            plat::createFile(verrou.file(".perlinor-sanscode"), QByteArray());
    } catch (const plat::Error&) {
        // Said by no one: the file reads whole today; the mark only opens a damaged one.
    }
}
