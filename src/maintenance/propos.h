#pragma once
// What an operation finds to say while it holds its locks, kept in the order said and shown by
// its caller once every lock is let go: another program needing them never waits on a box.
#include "ui/dialogs.h"
#include <QString>
#include <functional>
#include <utility>
#include <vector>

class Propos {
public:
    // titre: the title of the warnings said through avertit.
    explicit Propos(QString titre = {}) : titre_(std::move(titre)) {}
    Propos(const Propos&) = delete;
    Propos& operator=(const Propos&) = delete;
    void boite(std::function<void()> b) { boites_.push_back(std::move(b)); }
    void dit(const QString& texte, int style, const QString& titre)
    {
        boite([texte, style, titre] { ui::MsgBox(texte, style, titre); });
    }
    void avertit(const QString& texte) { dit(texte, ui::vbExclamation, titre_); }
    // Each box shown once, in the order said.
    void montre()
    {
        for (const auto& b : std::exchange(boites_, {}))
            b();
    }

private:
    QString titre_;
    std::vector<std::function<void()>> boites_;
};
