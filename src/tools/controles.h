#pragma once
// A control of the tools module's panels: its caption, its name and its place in twips.
#include "ui/twips.h"
#include <QLabel>
#include <QPushButton>
#include <QString>

template <class T>
T* controle(QWidget* parent, const QString& nom, const QString& texte, int x, int y, int w, int h)
{
    auto* c = new T(texte, parent);
    c->setObjectName(nom);
    ui::place(c, x, y, w, h);
    return c;
}

inline QPushButton* bouton(QWidget* parent, const QString& nom, const QString& texte, int x, int y, int w, int h)
{
    return controle<QPushButton>(parent, nom, texte, x, y, w, h);
}

inline QLabel* etiquette(QWidget* parent, const QString& nom, const QString& texte, int x, int y, int w, int h)
{
    return controle<QLabel>(parent, nom, texte, x, y, w, h);
}
