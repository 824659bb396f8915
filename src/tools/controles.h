#pragma once
// A control of the tools module's panels: its caption, its name and its place in twips.
#include "ui/twips.h"
#include <QString>

template <class T>
T* controle(QWidget* parent, const QString& nom, const QString& texte, int x, int y, int w, int h)
{
    auto* c = new T(texte, parent);
    c->setObjectName(nom);
    ui::place(c, x, y, w, h);
    return c;
}
