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
// last answer (a box known by its question and title) is kept for the next try of the same change
// on the same record (`changement`: the change, "renommer la classe"; `fiche`: what it acts on as
// shown, the class, the pupil, the rate, the account; empty for a change of no record) only when
// a group lock refused the write; whatever else ends the try (written, cancelled, another error)
// forgets them. An answer is offered again only while the box would propose what it proposed
// then: once the stored value has changed meanwhile, the box proposes it.
class SaisieReprise {
public:
    SaisieReprise(const QString& changement, const QString& fiche);
    ~SaisieReprise();
    SaisieReprise(const SaisieReprise&) = delete;
    SaisieReprise& operator=(const SaisieReprise&) = delete;

    // ui::InputBox, its default (the stored value, or what the box proposes) replaced by the answer
    // the refused try gave this box when that try proposed the same.
    QString inputBox(const QString& prompt, const QString& title = {}, const QString& def = {},
                     const ui::InputRule& rule = {});
    // ui::FileOpenDialog, proposing the file the refused try chose here when it proposed the same.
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
    // The key of a change on a record, as kept.
    static QString cle(const QString& changement, const QString& fiche);

    struct Reponse {
        QString proposee; // what the box proposed
        QString donnee;   // what the user answered
    };
    using Reponses = QHash<QString, Reponse>; // by box

    QString quoi_;
    Reponses precedentes_; // the refused try's answers
    Reponses reponses_;    // this try's
    bool refusee_ = false;
};
