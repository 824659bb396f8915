#pragma once
// The password file PERLINOR.PWD of the data folder: one 6-byte record, the protection flag
// and the access code multiplied by the master code.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

struct FicheCode {                    // PERLINOR.PWD
    static constexpr int Length = 6;
    static constexpr int32_t CodeMaitre = 9137;  // multiplier, and always accepted
    static constexpr int32_t CodeDefaut = 7359;
    int16_t Protection = 0;           // 1 (any non-zero at start-up): ask the code
    int32_t CodeStocke = CodeDefaut * CodeMaitre;
    static FicheCode read(const QByteArray& rec);
    QByteArray write() const;
};

// DossierDonnees & "PERLINOR.PWD".
QString CheminMotDePasse();

// Record 1 of the file, or nothing when the file is missing. Raises plat::Error when it cannot
// be read or trusted: something else at its name, closed to this account, or not exactly one
// record (empty, cut, grown).
std::optional<FicheCode> LitFicheCode(const QString& winPath);
// A missing file made with the record given (by default protection off and the default code),
// without replacing: a file another program made meanwhile is kept (false). Raises plat::Error.
bool CreeFicheCode(const QString& winPath, const FicheCode& fiche = {});
// The flag, or the code, of the record given, written with the record whole under the file's
// lock: the other field stays as the file holds it then, whatever another program has made of
// it since this one read it. A missing file is made whole from the record given; one that holds
// no whole record (emptied, cut) is rewritten whole, a new code with the protection on (the
// start asked the code over it). Raise plat::Error.
void EcritProtection(const QString& winPath, const FicheCode& fiche);
void EcritCode(const QString& winPath, const FicheCode& fiche);

// The hidden mark .perlinor-sanscode of the data folder: the password file was last read whole
// at a start with the protection off, and no protection was written on since. Over a password
// file that cannot be read, it alone lets the hub open without the code (the school never asked
// for one); without it (a protection on, or nothing known), the file stays closed behind the
// keypad. Hidden, as the locks are: no backup or restore takes it.
bool ProtectionJamaisActivee();
// After a whole reading at start-up, under the file's lock: the mark made (protection off) or
// removed (on). A failure is not said: it only keeps a damaged file closed.
void NoteProtectionLue(const FicheCode& fiche);

// Whether a code typed at start-up opens the hub: the stored code divided by the master
// code, written as a number, matches the typed one; or the master code itself. Without a
// readable record only the master code is accepted.
bool CodeAccepte(const std::optional<FicheCode>& fiche, int32_t codeSaisi);

// The keypad entry: four presses, each weighing a tenth of the one before.
struct SaisieCode {
    int32_t CodeSaisi = 0;
    int32_t PoidsChiffre = 10000;
    void arme() { CodeSaisi = 0; PoidsChiffre = 10000; }
    // A digit key; true when it was the fourth (the code is then to be checked).
    bool chiffre(int chiffre);
    // One mark per digit taken, so that the user sees each press counted, never the digit.
    QString marques() const;
};
