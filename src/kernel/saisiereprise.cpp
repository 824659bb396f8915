#include "kernel/saisiereprise.h"

namespace {

// Per change, the answers of its last try refused; one run of the program keeps them.
QHash<QString, QHash<QString, QString>>& reprises()
{
    static QHash<QString, QHash<QString, QString>> r;
    return r;
}

QString boite(const QString& question, const QString& titre)
{
    return question + u'\n' + titre;
}

} // namespace

SaisieReprise::SaisieReprise(QString quoi) : quoi_(std::move(quoi)), precedentes_(reprises().take(quoi_)) {}

SaisieReprise::~SaisieReprise()
{
    if (refusee_)
        reprises().insert(quoi_, reponses_);
}

QString SaisieReprise::inputBox(const QString& prompt, const QString& title, const QString& def,
                                const ui::InputRule& rule)
{
    const QString cle = boite(prompt, title);
    const QString r = ui::InputBox(prompt, title, precedentes_.value(cle, def), rule);
    reponses_.insert(cle, r);
    return r;
}

QString SaisieReprise::fileOpen(ui::FileDialogRequest req)
{
    const QString cle = boite(QString(), req.title);
    const QString fichier = precedentes_.value(cle);
    if (!fichier.isEmpty()) {
        // A Windows path: its folder shown, its name proposed.
        const int n = fichier.lastIndexOf(u'\\');
        if (n >= 0)
            req.initDir = fichier.left(n + 1);
        req.fileName = fichier.mid(n + 1);
    }
    const QString r = ui::FileOpenDialog(req);
    reponses_.insert(cle, r);
    return r;
}

void SaisieReprise::retient(const QString& prompt, const QString& title, const QString& answer)
{
    reponses_.insert(boite(prompt, title), answer);
}

void SaisieReprise::note(const plat::Error& e)
{
    if (e.number() == plat::GroupRefused)
        refusee_ = true;
}
