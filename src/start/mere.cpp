#include "start/mere.h"
#include "kernel/globals.h"
#include "ui/forms.h"

MERE::MERE() : ui::Form(QStringLiteral("MERE"))
{
    setWindowTitle(QStringLiteral("Perlinor "));
}

void MERE::Form_Load()
{
    // The help viewer stays loaded, hidden, for the whole run once it exists.
    if (ui::Forms::isRegistered(QStringLiteral("Aid"))) {
        if (ui::Form* aid = ui::Forms::load(QStringLiteral("Aid")))
            aid->hide();
    }
    ui::Forms::show(QStringLiteral("APROPOSDE"));
    hide();
    CodeModule = 0;
}
