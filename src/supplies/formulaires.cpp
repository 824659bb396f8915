/*
 * Ties the names inventai and Fournit to factories that each return a new form.
 */
#include "supplies/formulaires.h"
#include "supplies/fournit.h"
#include "supplies/inventai.h"
#include "ui/forms.h"

void EnregistreFormulairesFournitures()
{
    ui::Forms::registerForm(QStringLiteral("inventai"), [] { return new inventai(); });
    ui::Forms::registerForm(QStringLiteral("Fournit"), [] { return new Fournit(); });
}
