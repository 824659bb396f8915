#pragma once
// The events of a control that Qt gives in another shape: GotFocus, KeyDown and
// KeyPress with the key codes and characters the forms test, and the Click of a
// list, which comes once per user action. Each handler runs as a handler of the
// control's form (an Unload there waits for its end). LostFocus is in help.h,
// beside the length rule.
#include <functional>

class QAbstractItemView;
class QWidget;

namespace ui {

// Key codes of KeyDown.
constexpr int vbKeyBack = 8;
constexpr int vbKeyTab = 9;
constexpr int vbKeyReturn = 13;
constexpr int vbKeyEscape = 27;
constexpr int vbKeyF1 = 112;
constexpr int vbKeyF2 = 113;
// Shift states of KeyDown, added together.
constexpr int vbShiftMask = 1;
constexpr int vbCtrlMask = 2;
constexpr int vbAltMask = 4;

// Runs handler each time the control receives the focus from another control of
// the program (not when its window merely comes back to the front, as after a
// message box).
void onGotFocus(QWidget* control, std::function<void()> handler);

// KeyDown: handler(keyCode, shift) for each key pressed in the control: the
// function keys 112 (F1) to 123 (F12), letters as their capital's code, digits,
// 13 Enter, 9 Tab, 27 Escape, 8 Backspace, 37 to 40 the arrows, 46 Delete;
// shift adds 1 Shift, 2 Ctrl, 4 Alt. A handler that sets keyCode to 0 keeps the
// key from the control. Other keys (0) are not reported.
void onKeyDown(QWidget* control, std::function<void(int& keyCode, int shift)> handler);
// The KeyDown code of a Qt key (0 when it has none).
int keyDownCode(int qtKey);

// KeyPress: handler(keyAscii) for each key that types a character: 13 Enter, 10
// Ctrl+Enter, 9 Tab, 27 Escape, 8 Backspace, or the character typed. A handler
// that sets keyAscii to 0 keeps the key from the control. The KeyDown handlers
// of the control run first.
void onKeyPress(QWidget* control, std::function<void(int& keyAscii)> handler);

// The Click of a list, which chooses as a drop-down list does: a click on an
// entry (once, not again for the highlight the press moved), or Enter on the
// highlighted entry when no KeyPress handler kept the key. The arrows and the
// letters move the highlight without choosing, and a highlight the program
// moves is no Click either. Escape, unless a handler keeps it, leaves the list
// as Tab does: nothing is chosen.
void onListClick(QAbstractItemView* list, std::function<void()> handler);

} // namespace ui
