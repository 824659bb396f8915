#include "settings/parascol.h"
#include "kernel/globals.h"
#include "platform/files.h"
#include "platform/recordfile.h"
#include "platform/vb.h"
#include "settings/fichelibelle.h"
#include "ui/dialogs.h"

QString FichierParascol()
{
    return DossierDonnees + QStringLiteral("parascol.ini");
}

bool CreeParascol(const QString& fichier)
{
    const bool existait = plat::fileExists(fichier);
    plat::RecordFile f(fichier, FicheLibelle::Length);
    if (existait)
        return false;
    for (int n : {1, 2, 3, 4, 5, 6, 7, 12, 13})
        f.write(n, FicheLibelle{}.write());
    return true;
}

LibellesEcole LitParascol()
{
    const QString fichier = FichierParascol();
    CreeParascol(fichier);
    plat::RecordFile f(fichier, FicheLibelle::Length);
    LibellesEcole l;
    for (int n = 1; n <= 13; ++n)
        l[size_t(n)] = FicheLibelle::read(f.read(n)).texte;
    f.close();
    return l;
}

std::array<QString, 4> LegendesDivers(const QString& fichier, bool blancsVides)
{
    CreeParascol(fichier);
    plat::RecordFile f(fichier, FicheLibelle::Length);
    std::array<QString, 4> legendes;
    for (int i = 0; i < 4; ++i) {
        legendes[size_t(i)] = FicheLibelle::read(f.read(8 + i)).texte;
        if (legendes[size_t(i)].isEmpty() || (blancsVides && vb::Trim(legendes[size_t(i)]).isEmpty()))
            legendes[size_t(i)] = QStringLiteral("Divers %1").arg(i + 1);
    }
    return legendes;
}

bool CodeRneValide(const QString& code)
{
    if (code.size() < 12)
        return false;
    for (int i : {0, 2, 3, 4, 6, 7, 8, 9}) {
        if (code.at(i) < QLatin1Char('0') || code.at(i) > QLatin1Char('9'))
            return false;
    }
    for (int i : {1, 5, 10}) {
        if (code.at(i) != QLatin1Char(' '))
            return false;
    }
    return code.at(11) >= QLatin1Char('A') && code.at(11) <= QLatin1Char('Z');
}

QString RedemandeCodeRne(QString code, const std::function<void(const QString&)>& recoit)
{
    while (!CodeRneValide(code)) {
        code = ui::InputBox(QStringLiteral("Votre code RNE est incorrect. Il est formé d'1 chiffre, 1 espace, 3 chiffres, "
                                           "1 espace, 4 chiffres, 1 espace, 1 lettre majuscule. Veuillez le saisir à "
                                           "nouveau."));
        recoit(code);
    }
    return code;
}

TitresDivers LitTitresDivers()
{
    const QString chemin = FichierParascol();
    CreeParascol(chemin);
    plat::RecordFile f(chemin, FicheLibelle::Length);
    TitresDivers t;
    for (int i = 0; i < 4; ++i) {
        t[size_t(i)] = FicheLibelle::read(f.read(8 + i)).texte;
        if (vb::Trim(t[size_t(i)]).isEmpty())
            t[size_t(i)] = QStringLiteral("Divers %1").arg(i + 1);
    }
    return t;
}
