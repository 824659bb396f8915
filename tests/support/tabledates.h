#pragma once
// Every date picker of a window, found in it (so that a new one is covered), typed at as a
// Windows user types a date: two-digit years on each side of Windows' window, Alt+Down opening
// the calendar without changing the date, and a date that may be empty emptied by keyboard.
class QWidget;

namespace tabledates {

// Runs the table on each date picker of fenetre (shown, its tab page brought to the front); each
// picker is given its date back afterwards. Gives how many pickers it found.
int verifie(QWidget* fenetre);

} // namespace tabledates
