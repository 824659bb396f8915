/*
 * Builds the plain controls of the forms. The four makers each create one control under the given
 * parent, name it, place it with ui::place and return the pointer. For the Qt widgets the parent
 * is the owner, so callers keep the pointer and don't delete it.
 */
#include "supplies/controles.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/help.h"
#include "ui/twips.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace fournitures {

ui::Panel* panneau(QWidget* parent, const QString& nom, const QString& legende, int x, int y, int l, int h)
{
    auto* p = new ui::Panel(parent, nom);
    p->setCaption(legende);
    // Only a default: a caller wanting another alignment sets it on the returned panel.
    p->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ui::place(p, x, y, l, h);
    return p;
}

QLabel* etiquette(QWidget* parent, const QString& nom, const QString& texte, int x, int y, int l, int h)
{
    auto* e = new QLabel(texte, parent);
    e->setObjectName(nom);
    e->setWordWrap(true); // a caption too long for one line goes on to the next, where there is room
    ui::place(e, x, y, l, h);
    return e;
}

QLineEdit* boite(QWidget* parent, const QString& nom, int x, int y, int l, int h, bool centree)
{
    auto* b = new QLineEdit(parent);
    b->setObjectName(nom);
    if (centree)
        b->setAlignment(Qt::AlignCenter);
    ui::place(b, x, y, l, h);
    return b;
}

QPushButton* bouton(QWidget* parent, const QString& nom, const QString& texte, int x, int y, int l, int h)
{
    auto* b = new QPushButton(texte, parent);
    b->setObjectName(nom);
    ui::place(b, x, y, l, h);
    return b;
}

void aide(ui::Form* form, std::initializer_list<QWidget*> controles, const QString& texte)
{
    for (QWidget* c : controles) {
        // The text goes onto the control itself before hoverHelp, which receives only the control.
        ui::setTag(c, texte);
        form->hoverHelp(c);
    }
}

} // namespace fournitures
