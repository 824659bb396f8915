#pragma once
// The sort keys of the selection and sort panel and the ORDER BY list they make.
#include <QString>
#include <QStringList>
#include <array>

// The eleven keys, as each sort combo offers them.
QStringList ClesTri();
// The text of a key (blanks around it trimmed) as the first key or as a following one; a null
// QString when the text is none of the keys.
QString TexteCleTri(const QString& cle, bool premiere);

// A sort combo at the launch: its text and whether it is enabled.
struct ComboTri {
    QString texte;
    bool actif = true;
};
// ListeTri, built afresh: the first-key text of Tri1's key, then the following-key text of each
// enabled following combo that holds a key, in order. Empty when Tri1 holds no key: there is
// no sort.
QString ConstruitListeTri(const std::array<ComboTri, 4>& tris);
