// The list view of the current selection.
#include "pupils/record/directio.h"
#include "ui/controls.h"
#include <QTableWidget>

// For now the grid shows its heading row only: the rows of the selection, their columns and
// ~liste.txt come with the selections and the list view.
void directio::AfficheListe()
{
    ListeDesEleves2->hide();
    ListeDesEleves->setRowCount(1);
    ListeDesEleves->setColumnCount(2);
    ListeDesEleves->setColumnCount(37);
    ChargeChampsAffiches();
    if (ChampChoisi == 0)
        return;
    struct Colonne {
        int index;
        const char* titre;
    };
    // The list's column order, by the chooser's index.
    static const Colonne colonnes[] = {
        {27, "N° Ordre"}, {1, "Nom"}, {2, "Prénom"}, {3, "Sexe"}, {36, "Term."}, {47, "E-mail élève"},
        {4, "Date Naiss"}, {5, "Lieu"}, {6, "Dépt"}, {7, "Nationalité"}, {8, "Niv."}, {9, "Enseig."},
        {10, "Classe"}, {45, "Age/Niv"}, {11, "Cantine"}, {13, "Gard. Matin"}, {14, "Gard. Soir"},
        {42, "Etude du soir"}, {12, "Ramassage"}, {19, "Assur."}, {20, "Contrat"}, {15, "Responsable"},
        {37, "Ter.R."}, {48, "E-mail Responsable"}, {21, "Electeur"}, {16, "Adresse"}, {28, "Lieu dit"},
        {22, "Ville"}, {17, "Téléphone"}, {18, "Urgence"}, {23, "Médecin"}, {24, "Retard Scolaire"},
        {43, "Nom Père"}, {44, "Nom Mère"}, {38, "Profession père"}, {40, "Code père"}, {29, "Travail père"},
        {39, "Profession mère"}, {41, "Code mère"}, {30, "Travail mère"}, {31, "Nourrice"},
        {32, "Accompagnateur"}, {26, "Divers 1"}, {33, "Divers 2"}, {34, "Divers 3"}, {35, "Divers 4"},
    };
    int c = 0;
    for (const Colonne& col : colonnes) {
        if (ChampsAffiches[size_t(col.index)] != 1)
            continue;
        if (c > 30)
            break;
        ListeDesEleves->setItem(0, c++, new QTableWidgetItem(QString::fromUtf8(col.titre)));
    }
    ListeDesEleves2->show();
}
