#include "accounts/parametrage.h"
#include "accounts/sortes.h"

QStringList NomsDesFiches(const FichiersFinanciers& fichiers, Fichier f)
{
    const QByteArray tout = fichiers.contenu(f);
    QStringList noms;
    for (int i = 0; i + FicheCompte::Length <= tout.size(); i += FicheCompte::Length)
        noms << FicheCompte::read(tout.mid(i, FicheCompte::Length)).nom;
    return noms;
}

int NomDejaPris(const FichiersFinanciers& fichiers, Fichier f, const QString& nom)
{
    const QString voulu = vb::UCase(vb::Trim(nom));
    const QStringList noms = NomsDesFiches(fichiers, f);
    for (int i = 0; i < noms.size(); ++i)
        if (vb::UCase(vb::Trim(noms[i])) == voulu)
            return i + 1;
    return 0;
}

int AjouteFiche(const FichiersFinanciers& fichiers, Fichier f, const QString& nom, vb::Currency depart)
{
    FicheCompte c;
    c.nom = NomSur30(nom);
    c.depart = depart;
    c.solde = depart;
    return fichiers.ajoute(f, c.write());
}

void ModifieFiche(const FichiersFinanciers& fichiers, Fichier f, int n, const QString& nom,
                  std::optional<vb::Currency> depart)
{
    FicheCompte c = fichiers.fiche(f, n);
    c.nom = NomSur30(nom);
    if (depart)
        c.depart = *depart;
    fichiers.ecrit(f, n, c.write());
}

int OperationsDe(const FichiersFinanciers& fichiers, Fichier f, const QString& nom)
{
    const QString voulu = NomSur30(nom);
    const QByteArray tout = fichiers.contenu(Fichier::Finances);
    int nombre = 0;
    for (int i = 0; i + FicheOperation::Length <= tout.size(); i += FicheOperation::Length)
        if (NomSur30(NomDansOperation(FicheOperation::read(tout.mid(i, FicheOperation::Length)), f)) == voulu)
            ++nombre;
    return nombre;
}

void SupprimeFiche(const FichiersFinanciers& fichiers, Fichier f, int n)
{
    const QByteArray tout = fichiers.contenu(f);
    const int l = FicheCompte::Length;
    if (n < 2 || n * l > tout.size())
        return;
    QByteArray garde = tout.left((n - 1) * l) + tout.mid(n * l);
    if (SorteDe(f).reportSurPremier) {
        const FicheCompte jete = FicheCompte::read(tout.mid((n - 1) * l, l));
        FicheCompte premier = FicheCompte::read(garde.left(l));
        premier.solde += jete.solde;
        premier.bilan += jete.bilan;
        garde.replace(0, l, premier.write());
    }
    fichiers.remplace(f, garde);
}
