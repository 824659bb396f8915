#pragma once
// The controls of the supplies and inventory forms made in one line each: name,
// caption and place in twips.
#include <QString>
#include <initializer_list>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
namespace ui {
class Form;
class Panel;
} // namespace ui

namespace fournitures {

// A 3-D panel; its caption, when there is one, at its top left.
ui::Panel* panneau(QWidget* parent, const QString& nom, const QString& legende, int x, int y, int l, int h);
// A label, its caption word-wrapped.
QLabel* etiquette(QWidget* parent, const QString& nom, const QString& texte, int x, int y, int l, int h);
// A text box, its text centred or not.
QLineEdit* boite(QWidget* parent, const QString& nom, int x, int y, int l, int h, bool centree = false);
QPushButton* bouton(QWidget* parent, const QString& nom, const QString& texte, int x, int y, int l, int h);
// The controls' help text, shown in the form's help panel when the pointer
// moves over them.
void aide(ui::Form* form, std::initializer_list<QWidget*> controles, const QString& texte);

} // namespace fournitures
