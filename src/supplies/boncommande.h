#pragma once
// The purchase orders: one order per supplier of the articles to order, written as a text
// document (~Liste.txt) or an RTF document (~Liste.rtf) by the one document writer.
#include "platform/vb.h"
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class FichierTVA;

// An article to order as the walk reads it: a field with no value reads as 0 or "".
struct ArticleCommande {
    QString fournisseur;
    long long nbCommande = 0;
    std::optional<QString> refF; // nothing when the field has no value
    QString fourniture;
    vb::Currency prixHt;
    int codeTva = 0;
};

// A supplier's address lines; "n.c." or empty for what was not given.
struct AdresseFournisseur {
    QString nom, adresse1, adresse2, codeP, ville;
};

struct EnteteEcole {
    QStringList lignes; // records 1 to 6 of parascol.ini, as stored
    QString mail; // record 12
};

enum class FormatBon { Texte, Rtf };

// Writes the orders of the articles (already in the order of their supplier names; those whose
// quantity is not above 0 are passed over) into document, a new file. adresse gives the first
// supplier of that exact name, or nothing. Each order's totals add its lines unrounded; a
// line counts in the total including VAT only when its code has a rate. Raises plat::Error,
// the document then left as it was.
void EcritBonsDeCommande(FormatBon format, const QString& document, const QList<ArticleCommande>& articles,
                         const std::function<std::optional<AdresseFournisseur>(const QString&)>& adresse,
                         const EnteteEcole& ecole, const QDate& jour, const FichierTVA& tva);

// The document's head of the RTF orders (its own font table: f4 Arial, f6 Courier New).
const QStringList& EnteteRtfCommande();
