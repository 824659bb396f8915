#pragma once
// The exchange export: the pupils of the current selection copied, field by field, into a copy of
// an empty template placed in the drive and folder the user types, for another installation's
// import. It asks, tests and creates the place, copies the template under the hourglass beside the
// target under a name of its own, binds the second data control to the copy's table "Eleves",
// appends one record per pupil inside one transaction of the copy, leaves the selection on its
// first pupil, closes the copy and puts it in the target's place in one rename: an export that
// stops before leaves a file already at the target whole. It
// reports to the user itself and ends without a message when all went well. The current drive and
// folder are those of before the command at every end.
#include "exchange/export/jeuxchamps.h"
#include <QString>
#include <functional>
#include <memory>

namespace db {
class Recordset;
}
namespace plat {
class Error;
class WorkingCopy;
}
namespace ui {
class DataControl;
class DialogService;
} // namespace ui

class ExportFiches {
public:
    // selection: the recordset of the pupils' data control; cible: its second data control;
    // dossierProgramme: the folder of the templates, ending with "\".
    ExportFiches(db::Recordset& selection, ui::DataControl& cible, const QString& dossierProgramme,
                 ui::DialogService& dialogues);
    ~ExportFiches();

    void lance(const CommandeEchange& commande);

private:
    struct Fin {}; // the command ends here

    // One action of the road under the command's error handler: false when it failed with an error
    // after which the road goes on; 68 and 75 end the command; 76 creates the folder and runs the
    // action again.
    bool action(const std::function<void()>& f);
    void boite(const QString& texte, const QString& titre);
    void copieFiches(const CommandeEchange& commande, const QString& reponse);
    // The copy, whole, closed and put in the target's place.
    void place(const QString& cible);
    void fermeTransaction();
    void fermeCible();
    void revient();

    db::Recordset& selection_;
    ui::DataControl& cible_;
    const QString dossierProgramme_;
    ui::DialogService& dialogues_;
    QString lecteur_, dossier_;             // the answer's drive and folder parts, upper-cased
    QString lecteurRetenu_, dossierRetenu_; // where the program stood before the command
    std::unique_ptr<plat::WorkingCopy> copie_; // the template being filled, beside the target
    bool cibleOuverte_ = false;
    bool transaction_ = false;
};
