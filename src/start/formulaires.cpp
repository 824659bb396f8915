/*
 * Hands the registry one factory per form name; MERE's load later asks for APROPOSDE by that same
 * string, so the two must match.
 */
#include "start/formulaires.h"
#include "kernel/aid.h"
#include "kernel/apropos.h"
#include "kernel/globals.h"
#include "start/depart.h"
#include "start/mere.h"
#include "ui/forms.h"

void EnregistreFormulairesCadre()
{
    ui::Forms::registerForm(QStringLiteral("MERE"), [] { return new MERE(); });
    ui::Forms::registerForm(QStringLiteral("APROPOSDE"), [] { return new APROPOSDE(); });
    ui::Forms::registerForm(QStringLiteral("Depart"), [] { return new Depart(); });
    EnregistreAide();
}
