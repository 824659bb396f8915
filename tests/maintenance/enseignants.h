#pragma once
// A teacher record of listens2.ini for the tests: its flags "1" at the positions given.
#include "settings/ficheenseignant.h"
#include <QList>
#include <QString>

inline FicheEnseignant enseignant(const char* nom, const char* prenom, const char* classe, QList<int> drapeaux)
{
    FicheEnseignant f;
    f.nom = QString::fromUtf8(nom);
    f.prenom = QString::fromUtf8(prenom);
    f.classe = QString::fromUtf8(classe);
    f.drapeaux = QString(30, QLatin1Char('0'));
    for (int k : drapeaux)
        f.drapeaux[k - 1] = QLatin1Char('1');
    return f;
}
