#pragma once
// The exports of the current selection for other programs, written into the data folder: the
// ";"-separated text file (.TXT), the mail-merge source (.DOC), and the CE2 class files of the
// evaluation programs J'ADE and CASIMIR. Each command asks, walks the selection from its first
// pupil, builds the whole file, writes it through a temporary file and a rename, leaves the
// selection on its first pupil and says what it did. A file that could not be written is
// reported as such, and an earlier file of that name stays as it was.
#include "exchange/external/bcdi.h"
#include "exchange/external/lignesexport.h"
#include <QString>
#include <QStringList>
#include <functional>

namespace db {
class Recordset;
}
namespace ui {
class DataControl;
class DialogService;
}

// An export's file name: 8 characters, without extension.
constexpr int LongueurNomExport = 8;
// The first 8 characters of a name, blanks at the end dropped.
QString CoupeNomExport(const QString& reponse);
// False for a name holding one of \ / : * ? " < > |.
bool NomFichierValide(const QString& nom);

// The school's UAI from record 13 of parascol.ini: its characters 3 to 5, 7 to 10 and 12 once
// trimmed (a missing file or record gives what is there: nothing).
QString LitUai();
// The CASIMIR file's base: characters 3 to 5 and 7 to 10 of the school code, then "0".
QString BaseCasimir(const QString& codeRne);
// The CASIMIR class number: trimmed, a "0" before a single character.
QString NumeroClasseCasimir(const QString& reponse);

// The class files' lines of the current pupil (Null fields give empty values).
QString LigneJade(const db::Recordset& rs, const QString& uai);
QString LigneCasimir(const db::Recordset& rs, const QString& uai);

class ExportsExternes {
public:
    // `affichage`, when given, is the data control whose recordset the selection is: its
    // widgets show no pupil of the walk but the first one it ends on.
    ExportsExternes(db::Recordset& selection, ui::DialogService& dialogues, ui::DataControl* affichage = nullptr);

    // DemandeNomExport: the name typed, cut to 8 characters and right-trimmed.
    QString DemandeNomExport();
    // The text and mail-merge exports. nomFichierExport and tableExport are the form's;
    // courriels false leaves out the e-mail columns.
    // rogne false writes the text values as stored.
    // False when the export choice holds no field: nothing is then asked nor written, and the
    // caller has the fields chosen.
    bool ExportTexte(QString& nomFichierExport, TableChamps& tableExport, bool courriels, bool rogne = true);
    bool ExportMailing(QString& nomFichierExport, TableChamps& tableExport, bool courriels, bool rogne = true);
    // The class files.
    void ExportJade();
    void ExportCasimir(TableChamps& tableExport);
    // The library program's borrower files WBCDI.DBF, WBCDI2.DBF (from the program folder's
    // empty table; data3 takes the folder and the table's name) and WBCDI3.XML.
    void ExportBcdi();
    void ExportBcdi2(LiaisonDbf& data3, const QString& dossierProgramme);
    void ExportBcdi3();

private:
    bool exporteTexte(QString& nomFichierExport, TableChamps& tableExport, bool courriels, bool rogne, bool mailing);
    // The walk from the first pupil (nothing for an empty selection): each pupil, or one line
    // per pupil.
    void chaqueEleve(const std::function<void()>& eleve);
    QStringList parcours(const std::function<QString()>& ligne);
    // Runs the writing, the selection then back on its first pupil, and shows the closing
    // message, or the failure.
    void ecrit(const QString& nomAffiche, const QString& titre, const std::function<void()>& ecriture);
    void ecritLignes(const QString& nomFichier, const QString& nomAffiche, const QString& titre,
                     const std::function<QStringList()>& lignes);
    bool refuse(const QString& nom, const QString& titre);

    db::Recordset& selection_;
    ui::DialogService& dialogues_;
    ui::DataControl* affichage_;
};
