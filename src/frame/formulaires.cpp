/*
 * Gives the form registry a factory for each form name, then wires the help command to Aid; the
 * full frame gets the viewer through EnregistreAide as well.
 */
#include "frame/formulaires.h"
#include "frame/aid.h"
#include "frame/apropos.h"
#include "frame/depart.h"
#include "frame/globals.h"
#include "frame/mere.h"
#include "ui/forms.h"
#include "ui/help.h"

void EnregistreFormulairesCadre()
{
    ui::Forms::registerForm(QStringLiteral("MERE"), [] { return new MERE(); });
    ui::Forms::registerForm(QStringLiteral("APROPOSDE"), [] { return new APROPOSDE(); });
    ui::Forms::registerForm(QStringLiteral("Depart"), [] { return new Depart(); });
    EnregistreAide();
}

void EnregistreAide()
{
    ui::Forms::registerForm(QStringLiteral("Aid"), [] { return new Aid(); });
    ui::setHelpPageSource([] { return RubriqueAide; });
    // The number passed in is unused, since the page comes from RubriqueAide.
    ui::setHelpViewer([](int) {
        if (Aid* aid = ui::Forms::load<Aid>(QStringLiteral("Aid")))
            aid->ouvre();
    });
}
