/*
 * Words refusals on the base text ui::gateText gives, to which CaseFautive's result can be
 * appended even when empty, and builds the deletion question.
 */
#include "supplies/refus.h"
#include "kernel/messages.h"
#include "platform/error.h"
#include "db/recordset.h"
#include "ui/datacontrol.h"
#include "ui/dialogs.h"

namespace fournitures {

QString TexteRefus(const plat::Error& e)
{
    // A row refused carries its words already (ui::refusal), with what the data control did.
    return ui::gateText(e);
}

QString CaseFautive(const plat::Error& e, const ui::DataControl& donnees)
{
    // A refusal of the row itself blames no single box, so the refused box is named only when
    // rowRefusal finds none.
    if (db::rowRefusal(e) != db::RowRefusal::None || donnees.refusedBox().isEmpty())
        return {};
    return QStringLiteral("\n\nCase « %1 » : corrigez-la, puis validez à nouveau.").arg(donnees.refusedBox());
}

QString TexteRefusSuppression(const plat::Error& e)
{
    if (db::rowRefusal(e) == db::RowRefusal::Changed)
        return TexteRefus(e) + QStringLiteral(" La fiche est maintenant affichée telle qu'elle est.");
    return TexteRefus(e);
}

QString QuestionSuppression(const QString& nom, const QString& precision)
{
    const QString question = QStringLiteral("Voulez-vous vraiment supprimer cette fiche ?");
    if (nom.isEmpty() && precision.isEmpty())
        return question;
    QString fiche = nom;
    // A code without a name drops the space before the bracket: "Colle" and "12" give "Colle
    // (12)", "12" alone gives "(12)".
    if (!precision.isEmpty())
        fiche += (nom.isEmpty() ? QStringLiteral("(") : QStringLiteral(" (")) + precision + QLatin1Char(')');
    return question + QStringLiteral("\n\n") + fiche;
}

} // namespace fournitures
