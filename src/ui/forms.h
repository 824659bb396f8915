#pragma once
// The forms of the program by name: loaded on demand, shown, hidden and unloaded as the
// start-up chain and the module switching do. Closing the last visible window does not end
// the program: only plat::processes().end() does.
#include "ui/form.h"
#include <QString>
#include <QStringList>
#include <functional>

namespace ui {

class Forms {
public:
    using Factory = std::function<Form*()>;

    // Declares a form class under its name (see UI_REGISTER_FORM).
    static void registerForm(const QString& name, Factory factory);
    static bool isRegistered(const QString& name);

    // The form, created and its Form_Load run when it is not loaded yet. An unregistered
    // name shows "Ce module n'est pas encore disponible." and gives null.
    static Form* load(const QString& name);
    template <class T> static T* load(const QString& name) { return dynamic_cast<T*>(load(name)); }
    // Loads when needed, then shows; modal waits until the form is hidden or unloaded.
    static void show(const QString& name, bool modal = false);
    static void hide(const QString& name);
    // Runs Form_Unload (a cancel keeps it), hides the form and deletes it once none of its
    // handlers is running. A form that is not loaded: nothing happens.
    static void unload(const QString& name);

    static Form* get(const QString& name); // null when not loaded
    template <class T> static T* get(const QString& name) { return dynamic_cast<T*>(get(name)); }
    static bool isLoaded(const QString& name);
    static QStringList loaded(); // names of the loaded forms, in load order

    // Deletes every loaded form without running Form_Unload (end of a run, tests).
    static void clear();
};

} // namespace ui

// In a form's .cpp: UI_REGISTER_FORM(Depart, "Depart") registers the class under its name when
// that object file is linked. The linker drops an unreferenced object of a static library, so
// forms living in a library are better registered by a function the program calls.
#define UI_REGISTER_FORM(Class, Name)                                                    \
    namespace {                                                                          \
    const bool registered_##Class = [] {                                                 \
        ::ui::Forms::registerForm(QStringLiteral(Name), [] { return new Class(); });     \
        return true;                                                                     \
    }();                                                                                 \
    }
