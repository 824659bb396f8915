#pragma once
// Every several-line box of a window held to a length, found in it (so that a new one is
// covered), typed at by keyboard when full: keys, Enter and a paste refused or kept to what fits,
// said, and the box's old text never cut.
class QWidget;

namespace tablelongueurs {

// Runs the rows on each such box of fenetre (its tab page brought to the front); each box is given
// its text back afterwards. Gives how many boxes it found.
int verifie(QWidget* fenetre);

} // namespace tablelongueurs
