/*
 * Carries the answers of a refused try over to the next one through a table that lasts as long as
 * the process. The constructor takes the earlier answers out, the boxes record new ones as they
 * are asked, and the destructor stores those if note saw plat::GroupRefused. One try must
 * therefore be destroyed before the next on the same key is built.
 */
#include "kernel/saisiereprise.h"

namespace {

// Per change and record, the answers of its last try refused; one run of the program keeps them.
template <class Reponses> QHash<QString, Reponses>& reprises()
{
    static QHash<QString, Reponses> r;
    return r;
}

QString boite(const QString& question, const QString& titre)
{
    return question + u'\n' + titre;
}

} // namespace

QString SaisieReprise::cle(const QString& changement, const QString& fiche)
{
    // The control character keeps the two parts apart: "ab" with "c" and "a" with "bc" give
    // different keys.
    return changement + u'\x1f' + fiche;
}

SaisieReprise::SaisieReprise(const QString& changement, const QString& fiche)
    : quoi_(cle(changement, fiche)), precedentes_(reprises<Reponses>().take(quoi_))
{
}

SaisieReprise::~SaisieReprise()
{
    if (refusee_)
        reprises<Reponses>().insert(quoi_, reponses_);
}

QString SaisieReprise::inputBox(const QString& prompt, const QString& title, const QString& def,
                                const ui::InputRule& rule)
{
    const QString b = boite(prompt, title);
    const auto avant = precedentes_.constFind(b);
    const bool reprise = avant != precedentes_.cend() && avant->proposee == def;
    const QString r = ui::InputBox(prompt, title, reprise ? avant->donnee : def, rule);
    // The default is stored, not the answer shown in its place, so a third try still compares like
    // with like.
    reponses_.insert(b, {def, r});
    return r;
}

QString SaisieReprise::fileOpen(ui::FileDialogRequest req)
{
    const QString b = boite(QString(), req.title);
    const QString proposee = req.initDir + u'\n' + req.fileName;
    const auto avant = precedentes_.constFind(b);
    const QString fichier = avant != precedentes_.cend() && avant->proposee == proposee ? avant->donnee : QString();
    if (!fichier.isEmpty()) {
        // A Windows path: its folder shown, its name proposed.
        const int n = fichier.lastIndexOf(u'\\');
        // Without a backslash n is -1: the folder stays as asked and mid(0) proposes the whole
        // text.
        if (n >= 0)
            req.initDir = fichier.left(n + 1);
        req.fileName = fichier.mid(n + 1);
    }
    const QString r = ui::FileOpenDialog(req);
    reponses_.insert(b, {proposee, r});
    return r;
}

void SaisieReprise::retient(const QString& prompt, const QString& title, const QString& answer)
{
    const QString b = boite(prompt, title);
    // The recorded proposal is left as it was, so this belongs after the inputBox call with the
    // same question and title.
    reponses_[b].donnee = answer;
}

void SaisieReprise::note(const plat::Error& e)
{
    if (e.number() == plat::GroupRefused)
        refusee_ = true;
}
