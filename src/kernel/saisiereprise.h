#pragma once
// What was typed into the boxes of a change whose write another program's lock refused, offered
// again when the user tries again: each box of the next try shows the answer it had instead of
// its default, so that a refusal costs no typing.
#include "platform/error.h"
#include "platform/steplock.h"
#include "ui/dialogs.h"
#include <QHash>
#include <QString>

// One try of a change: its boxes asked through it, and its write's outcome told to it. Each box's
// last answer (a box known by its question and title) is kept for the next try of the same
// change (`quoi`: the change and what it acts on as shown, "renommer la classe|CE1 ") only when
// a group lock refused the write; whatever else ends the try (written, cancelled, another
// error) forgets them.
class SaisieReprise {
public:
    explicit SaisieReprise(QString quoi);
    ~SaisieReprise();
    SaisieReprise(const SaisieReprise&) = delete;
    SaisieReprise& operator=(const SaisieReprise&) = delete;

    // ui::InputBox, its default the answer the refused try gave this box.
    QString inputBox(const QString& prompt, const QString& title = {}, const QString& def = {},
                     const ui::InputRule& rule = {});
    // ui::FileOpenDialog, proposing the file the refused try chose here.
    QString fileOpen(ui::FileDialogRequest req);
    // The answer a box stands for once the form has put it right (asked again, read), kept in
    // place of the one typed.
    void retient(const QString& prompt, const QString& title, const QString& answer);

    // The write's outcome, given back: a group lock's refusal keeps this try's answers.
    template <class R>
    const plat::Outcome<R>& issue(const plat::Outcome<R>& outcome)
    {
        if (outcome.error)
            note(*outcome.error);
        return outcome;
    }
    // Runs a write that raises its errors, noting a refusal, which goes on its way.
    template <class Write>
    decltype(auto) sous(Write&& write)
    {
        try {
            return write();
        } catch (const plat::Error& e) {
            note(e);
            throw;
        }
    }
    void note(const plat::Error& e);

private:
    using Reponses = QHash<QString, QString>; // by box

    QString quoi_;
    Reponses precedentes_; // the refused try's answers
    Reponses reponses_;    // this try's
    bool refusee_ = false;
};
