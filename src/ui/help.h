#pragma once
// What every form shares: the controls' one-sentence help texts (Tag) and the hover help,
// the help command (F1, menu "&Aide") and the length rule of the text boxes.
#include <QString>
#include <functional>

class QWidget;

namespace ui {

// A control's Tag (the dynamic property "Tag").
void setTag(QWidget* control, const QString& tag);
QString tag(const QWidget* control);

// Hover help: a control with an empty Tag leaves the panel as it is; otherwise the panel
// shows the Tag while the pointer is more than 100 twips inside all four edges (strict) and
// is cleared elsewhere. The panel's caption is set at every call.
void AfficheAideNote(QWidget* control, int xTwips, int yTwips, QWidget* helpPanel);
// Gives the focus to the control when flag is 0; nothing else (errors are passed over).
void AfficheBulle(QWidget* control, const QString& sentence, int xTwips, int yTwips, int& flag);
// Key handlers that leave a key to the platform.
inline void IgnoreTouche(int /*keyCode*/) {}

// The help command: shows the help viewer on the current page when it is greater than 0.
// The page comes from pageSource (the frame's RubriqueAide), the viewer is set when it exists.
void setHelpPageSource(std::function<int()> pageSource);
void setHelpViewer(std::function<void(int page)> viewer);
void helpCommand();

// The length rule: when the box's text holds more than n characters, the message box
// "Les n premiers caractères seront conservés" (exclamation, OK) titled
// "Champ n'acceptant que n caractères", then the text cut to its first n characters.
// Works on QLineEdit, QPlainTextEdit and QTextEdit; in the last two a line break counts as
// the CR LF its field stores. Returns true when the text was cut.
bool applyLengthRule(QWidget* box, int n);
// Runs applyLengthRule(box, n) each time the box loses the focus.
void limitLengthOnFocusOut(QWidget* box, int n);
// Says the box is held to n characters by the length rule, run by its form as it is left: a
// bound box then takes more than n while it is typed in, and the rule warns before it cuts.
void setLengthRule(QWidget* box, int n);
// The n the length rule holds the box to, or -1 when it has none.
int lengthRuleOf(const QWidget* box);
// Says the box's own rule, run by its form as it is left, brings its text within its field:
// a bound box then takes more than its field while it is typed in, so that the rule sees it all.
void setFieldRule(QWidget* box);
bool hasFieldRule(const QWidget* box);
// Runs handler each time the control loses the focus to another control of the program (the
// LostFocus event), by the same rule as the length rule.
void onLostFocus(QWidget* control, std::function<void()> handler);

} // namespace ui
