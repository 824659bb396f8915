/*
 * Fills a grid and a text file in one pass over a data control's records. construit drives the
 * sequence and hands its operations to etape, which catches plat::Error, has erreur show it and
 * tells whether the build may go on. They share arretee_: a file-not-found error raises it, and
 * later steps are then skipped. The caller's function turns each record into a LigneListe, whose
 * grid half is inserted at once and whose file half is written directly or held in lignesFichier_
 * when columns are set. Widths and columns must be set before construit.
 */
#include "supplies/listearticles.h"
#include "db/recordset.h"
#include "kernel/document.h"
#include "kernel/globals.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/rundocuments.h"
#include "platform/vb.h"
#include "ui/datacontrol.h"
#include "ui/dialogs.h"
#include "ui/form.h"
#include "ui/twips.h"
#include <QTableWidget>

namespace fournitures {

const QString RetourneAWrite = QStringLiteral("Retournez à Write (Alt+Echap plusieurs fois)\net fermez-le "
                                              "(Alt+F4) pour\npour pouvoir continuer...");

ListeArticles::ListeArticles(QTableWidget* grille, QString texteErreur53)
    : grille_(grille), texteErreur53_(std::move(texteErreur53))
{
}

ListeArticles::~ListeArticles() = default;

QString ListeArticles::Prefixe(const plat::Error& e)
{
    return QStringLiteral("Erreur n°") + vb::Str(e.number()) + QStringLiteral(" (") + e.description()
        + QStringLiteral(") ");
}

void ListeArticles::erreur(const plat::Error& e)
{
    if (e.number() == plat::FileNotFound) {
        arretee_ = true;
        ui::MsgBox(Prefixe(e) + texteErreur53_, ui::vbOKOnly);
    } else {
        ui::MsgBox(Prefixe(e), ui::vbExclamation, QStringLiteral("Perlinor"));
    }
}

// True also comes back when pas failed with an error other than 53, so the result does not prove
// that the step succeeded. A caller that needs to know sets a flag inside the step, as construit
// does with bouge.
bool ListeArticles::etape(const std::function<void()>& pas)
{
    if (arretee_)
        return false;
    try {
        pas();
    } catch (const plat::Error& e) {
        erreur(e);
    }
    return !arretee_;
}

void ListeArticles::videGrille(QTableWidget& grille, int colonnes, const std::vector<int>& largeurs)
{
    grille.clearContents();
    // The row kept here is pushed down by each insertion and stays the last one.
    grille.setRowCount(1);
    grille.setColumnCount(colonnes);
    for (int c = 0; c < colonnes && c < int(largeurs.size()); ++c) {
        if (largeurs[size_t(c)] >= 0)
            grille.setColumnWidth(c, ui::twipsToPixels(largeurs[size_t(c)]));
    }
    grille.setRowHeight(0, ui::twipsToPixels(1));
}

void ListeArticles::insereLigne(QTableWidget& grille, int position, const QString& cellules)
{
    grille.insertRow(position);
    const QStringList textes = cellules.split(QLatin1Char('\t'));
    // Cells beyond the grid's columns are dropped. The grid takes ownership of each item.
    for (int c = 0; c < textes.size() && c < grille.columnCount(); ++c)
        grille.setItem(position, c, new QTableWidgetItem(textes[c]));
}

bool ListeArticles::construit(ui::DataControl& donnees, const Ligne& ligne)
{
    arretee_ = false;
    fichier_.reset();
    lignesFichier_.clear();
    ui::Hourglass sablier;
    const QString chemin = FichierDocument(QStringLiteral("~liste.txt"));
    etape([&] {
        if (plat::fileExists(chemin))
            plat::kill(plat::runDocumentFile(chemin));
    });
    // Whatever the deletion left is kept in front of the new lines.
    etape([&] { fichier_ = std::make_unique<DocumentTexte>(chemin, DocumentTexte::Ouverture::Ajoute); });
    etape([&] {
        videGrille(*grille_, 4, largeurs_);
        insereLigne(*grille_, 0, QString(13, u' '));
    });
    // Position 0 holds the row of blanks.
    int suivante = 1;
    etape([&] {
        donnees.Refresh();
        if (db::Recordset* rs = donnees.Recordset())
            rs->MoveFirst();
    });
    // After a stop the null pointer skips the walk and leads straight to the closing of the file.
    db::Recordset* rs = arretee_ ? nullptr : donnees.Recordset();
    while (rs && !arretee_ && !rs->isEOF()) {
        std::optional<LigneListe> l;
        etape([&] { l = ligne(*rs); });
        if (l) {
            etape([&] { insereLigne(*grille_, suivante++, l->grille); });
            etape([&] {
                if (!fichier_)
                    return;
                if (colonnesFichier_.isEmpty())
                    fichier_->ligne(l->fichier);
                else
                    lignesFichier_ << l->fichier;
            });
        }
        bool bouge = false;
        etape([&] {
            rs->MoveNext();
            bouge = true;
        });
        if (!bouge) // a walk that cannot go on ends here rather than forever
            break;
    }
    // The file is closed on every way out, even after error 53, so that it can be
    // printed.
    const bool arretAvant = arretee_;
    // Lowered for the closing step, which etape would otherwise skip. The earlier stop is put back
    // afterwards, so the result still reports it.
    arretee_ = false;
    etape([&] {
        if (!fichier_)
            return;
        if (!lignesFichier_.isEmpty()) {
            QList<QStringList> cellules;
            for (const QString& l : lignesFichier_)
                cellules << l.split(QLatin1Char('\t'));
            // One record may take several lines in the file once its cells are laid in columns.
            for (const QStringList& rangee : TexteEnColonnes(cellules, colonnesFichier_))
                for (const QString& l : rangee)
                    fichier_->ligne(l);
        }
        fichier_->termine();
    });
    lignesFichier_.clear();
    fichier_.reset();
    arretee_ = arretee_ || arretAvant;
    return !arretee_;
}

} // namespace fournitures
