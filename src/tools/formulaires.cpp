/*
 * Registers under "outils" a factory that makes a new form.
 */
#include "tools/formulaires.h"
#include "tools/outils.h"
#include "ui/forms.h"

void EnregistreFormulairesOutils()
{
    ui::Forms::registerForm(QStringLiteral("outils"), [] { return new outils(); });
}
