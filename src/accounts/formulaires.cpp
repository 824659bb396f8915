/*
 * Hands the registry a factory; each call to it allocates a new Finans.
 */
#include "accounts/formulaires.h"
#include "accounts/finans.h"
#include "ui/forms.h"

void EnregistreFormulairesFinances()
{
    ui::Forms::registerForm(QStringLiteral("Finans"), [] { return new Finans(); });
}
