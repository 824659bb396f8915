/*
 * Writes the order forms of a list of articles into one document, plain text or RTF, with one form
 * for each run of articles of the same supplier. EcritBonsDeCommande walks the list once, works
 * out the amounts and totals, and drives a Redacteur that knows only the layout. Its calls come in
 * a fixed order: entete, the lines, cloture, then saut if another form follows, and fin once at
 * the end. VAT rates come through one Taux, shared by all the forms of the document.
 */
#include "supplies/boncommande.h"
#include "kernel/document.h"
#include "platform/error.h"
#include "supplies/tva.h"
#include <memory>

namespace {

const QString NonCommunique = QStringLiteral("n.c.");

// Tells whether an address field is to be printed. Only an empty text or exactly "n.c." is left
// out; a single blank would still be printed.
bool donne(const QString& v)
{
    return !v.isEmpty() && v != NonCommunique;
}

// The amounts of one line: excluding VAT, and including it when the code has a rate.
struct Montants {
    MontantExact ht;
    // Empty for a line without a usable rate, which is not the same as an amount of zero: the walk
    // then adds nothing to the total with VAT.
    std::optional<MontantExact> ttc;
};

// The rates, read from the file at the first line that needs one, then kept for the document.
class Taux {
public:
    // Keeps a reference, so the FichierTVA must outlive this object.
    explicit Taux(const FichierTVA& fichier) : fichier_(fichier) {}
    std::optional<float> de(int code)
    {
        // An order whose articles carry no VAT code never reads the file. Once read, the rates
        // stay the same up to the last form, even if the file changes meanwhile.
        if (!lus_)
            lus_ = fichier_.tousLesTaux();
        // Codes start at 1 and the array at 0. The code must lie between 1 and NombreTaux, which
        // montants checks before calling.
        const std::optional<float> r = (*lus_)[size_t(code - 1)];
        // A file of fewer rates (an earlier version's three): an article of a rate it lacks would
        // count in the total without VAT alone, and the total with VAT fall below it. The order
        // waits for the rate, typed in its menu.
        if (!r && fichier_.existe())
            throw plat::Error::aboutFile(
                plat::PathFileAccessError,
                QStringLiteral("Le fichier %1 ne contient pas le taux n° %2 de TVA, celui d'un article commandé : "
                               "aucun bon de commande n'a été écrit. Entrez ce taux par le menu « T.V.A. » "
                               "(« Taux %2 »), puis passez la commande de nouveau.")
                    .arg(fichier_.chemin())
                    .arg(code));
        // Still empty when the rate is missing and there is no file: that case is not an error,
        // and the line keeps its amount without VAT only.
        return r;
    }

private:
    const FichierTVA& fichier_;
    std::optional<std::array<std::optional<float>, FichierTVA::NombreTaux>> lus_;
};

// The unit price is made exact before it is multiplied, so the count applies to an exact amount:
// 2.50 ordered 4 times gives 10.
Montants montants(const ArticleCommande& a, Taux& taux)
{
    Montants m;
    m.ht = MontantExact::de(a.prixHt) * a.nbCommande;
    // Codes 1 to 5 have a rate; with 0 or any other code the rates are not consulted and ttc stays
    // empty.
    if (a.codeTva > 0 && a.codeTva < 6)
        if (const std::optional<float> r = taux.de(a.codeTva))
            m.ttc = AvecTVA(m.ht, *r);
    return m;
}

QString argent(const MontantExact& m)
{
    return FormatMontant(m);
}

// What differs between the two documents; the walk is the same.
class Redacteur {
public:
    // The walk destroys its writer through this base type, so the destructor has to be virtual for
    // the document inside to be released.
    virtual ~Redacteur() = default;
    virtual DocumentTexte& document() = 0;
    virtual void entete(const EnteteEcole& ecole, const QDate& jour, const std::optional<AdresseFournisseur>& a) = 0;
    virtual void ligne(const ArticleCommande& a, const MontantExact& ht) = 0;
    virtual void cloture(const MontantExact& ht, const MontantExact& ttc) = 0;
    virtual void saut() = 0;
    virtual void fin() = 0;
};

// Blank heading lines are dropped and the others trimmed, so unused lines leave no gap at the top
// of a form.
QStringList lignesEcole(const EnteteEcole& ecole)
{
    QStringList l;
    for (const QString& s : ecole.lignes)
        if (!vb::Trim(s).isEmpty())
            l << vb::Trim(s);
    return l;
}

class RedacteurTexte : public Redacteur {
public:
    explicit RedacteurTexte(const QString& chemin)
        : doc_(chemin)
    {
    }
    DocumentTexte& document() override { return doc_; }
    void entete(const EnteteEcole& ecole, const QDate& jour, const std::optional<AdresseFournisseur>& a) override
    {
        for (const QString& l : lignesEcole(ecole))
            doc_.ligne(l);
        doc_.ligne();
        doc_.ligne(QStringLiteral("Commande en date du ") + vb::shortDate(jour));
        doc_.ligne();
        // Without an address the whole block goes, its two closing blank lines included, and the
        // column titles follow the date.
        if (a) {
            doc_.ligne(a->nom);
            if (donne(a->adresse1))
                doc_.ligne(a->adresse1);
            if (donne(a->adresse2))
                doc_.ligne(a->adresse2);
            // The postal code opens the line the town ends.
            if (donne(a->codeP))
                doc_.texte(a->codeP);
            if (donne(a->ville))
                doc_.ligne(QStringLiteral(" ") + a->ville);
            doc_.ligne();
            doc_.ligne();
        }
        doc_.ligne(QStringLiteral("Référence\tNombre\tDésignation\tPrix Unit. ht\tTotal HT"));
    }
    void ligne(const ArticleCommande& a, const MontantExact& ht) override
    {
        const QChar tab = QLatin1Char('\t');
        // A missing reference becomes one blank, so the row keeps its five tab-separated columns.
        doc_.ligne(a.refF.value_or(QStringLiteral(" ")) + tab + QString::number(a.nbCommande) + tab + a.fourniture + tab
                   + argent(MontantExact::de(a.prixHt)) + tab + argent(ht));
    }
    void cloture(const MontantExact& ht, const MontantExact& ttc) override
    {
        doc_.ligne(QStringLiteral(" "));
        doc_.ligne(QStringLiteral(" "));
        doc_.ligne(QStringLiteral("Total HT: ") + argent(ht));
        doc_.ligne(QStringLiteral(" "));
        doc_.ligne(QStringLiteral("Total TTC: ") + argent(ttc));
        doc_.ligne(QStringLiteral(" "));
        doc_.ligne(QStringLiteral("Signature :\t\tCachet de l'école :"));
    }
    void saut() override
    {
        doc_.ligne();
        // The form feed starts a new page for the next supplier's form.
        doc_.ligne(QStringLiteral("\f"));
    }
    void fin() override { doc_.termine(); }

private:
    DocumentTexte doc_;
};

class RedacteurRtf : public Redacteur {
public:
    // The last argument ends the document: its brace closes the group that an RTF file opens at
    // its start.
    explicit RedacteurRtf(const QString& chemin)
        : doc_(chemin, EnteteRtfCommande(), QStringLiteral("\\par }"))
    {
    }
    DocumentTexte& document() override { return doc_; }
    void entete(const EnteteEcole& ecole, const QDate& jour, const std::optional<AdresseFournisseur>& a) override
    {
        // Free text passes through valeur because backslashes and braces are commands in RTF.
        const auto v = [](const QString& s) { return DocumentRtf::valeur(s); };
        for (const QString& l : lignesEcole(ecole))
            doc_.ligne(v(l) + QStringLiteral("\\par "));
        // The mail appears in the RTF form only, and an empty one still takes a paragraph.
        doc_.ligne(v(vb::Trim(ecole.mail)) + QStringLiteral("\\par "));
        doc_.ligne(
            QStringLiteral("\\plain\\f6\\fs20\\par \\pard\\qc\\tx1278\\tx2414\\tx5112\\tx6958\\plain\\f5\\fs24\\b\\i"
                           "\\ul Commande en date du ")
            + vb::shortDate(jour));
        // \pard clears the centring set for the date, and the tab stops with it, so the four stops
        // are given again. The titles and article rows below depend on them for their columns.
        doc_.ligne(QStringLiteral("\\plain\\f6\\fs20\\par \\pard\\tx1278\\tx2414\\tx5112\\tx6958\\plain\\f6\\fs20"
                                  "\\par \\plain\\f6\\fs20\\i"));
        if (a) {
            doc_.ligne(v(a->nom) + QStringLiteral("\\par "));
            if (donne(a->adresse1))
                doc_.ligne(v(a->adresse1) + QStringLiteral("\\par "));
            if (donne(a->adresse2))
                doc_.ligne(v(a->adresse2) + QStringLiteral("\\par "));
            // A line end in the file means nothing in RTF. Without \par here, the town written
            // next stays in the same paragraph as the postal code.
            if (donne(a->codeP))
                doc_.ligne(v(a->codeP));
            if (donne(a->ville))
                doc_.ligne(QStringLiteral(" ") + v(a->ville) + QStringLiteral("\\par "));
            doc_.ligne(QStringLiteral("\\par \\par "));
        }
        // These titles are already RTF, with \'e9 standing for é, so they must not go through
        // valeur.
        doc_.ligne(QStringLiteral("\\par \\plain\\f5\\fs20\\b\\ul R\\'e9f\\'e9rence\\tab Nombre\\tab D\\'e9signation"
                                  "\\tab Prix Unit. ht\\tab Prix Total ht\\tab \\par \\plain\\f5\\fs20 "));
    }
    void ligne(const ArticleCommande& a, const MontantExact& ht) override
    {
        const QString tab = QStringLiteral("\\tab ");
        // Four tabs for the four stops set in entete; adding a column needs a stop there, in
        // EnteteRtfCommande and in the date paragraph.
        doc_.ligne(DocumentRtf::valeur(a.refF.value_or(QString())) + tab
                   + DocumentRtf::valeur(QString::number(a.nbCommande)) + tab + DocumentRtf::valeur(a.fourniture) + tab
                   + DocumentRtf::valeur(argent(MontantExact::de(a.prixHt))) + tab + argent(ht)
                   + QStringLiteral("\\par "));
    }
    void cloture(const MontantExact& ht, const MontantExact& ttc) override
    {
        doc_.ligne(QStringLiteral("\\par \\plain\\f6\\fs20 "));
        doc_.ligne(QStringLiteral("\\par "));
        doc_.ligne(QStringLiteral("\\par \\plain\\f4\\fs20 Total HT: ") + argent(ht) + QStringLiteral("\\tab "));
        doc_.ligne(QStringLiteral("\\par "));
        doc_.ligne(QStringLiteral("\\par Total TTC: ") + argent(ttc) + QStringLiteral("\\tab "));
        doc_.ligne(QStringLiteral("\\par "));
        doc_.ligne(QStringLiteral("\\par \\tab \\plain\\f4\\fs20\\b\\i\\ul Signature :"));
        doc_.ligne(
            QStringLiteral("\\plain\\f4\\fs20 \\tab \\tab  \\plain\\f4\\fs20\\b\\i\\ul Cachet de l'\\'e9cole :"));
        doc_.ligne(QStringLiteral("\\plain\\f4\\fs20 "));
    }
    void saut() override { doc_.saut(); }
    void fin() override { doc_.termine(); }

private:
    DocumentRtf doc_;
};

} // namespace

// Built at the first call and then shared. The \f4, \f5 and \f6 codes of RedacteurRtf point into
// this font table, so renumbering a font here changes the look of the forms. \plain resets the
// character format, which is why the font and size are repeated after it.
const QStringList& EnteteRtfCommande()
{
    // Arial and Courier New change places in the order form's font table.
    static const QStringList entete =
        DocumentRtf::Entete(QStringLiteral("{\\f3\\fnil Times New Roman;}{\\f4\\fswiss\\fprq2 Arial;}"),
                            QStringLiteral("{\\f5\\froman\\fprq2 Times New Roman;}{\\f6\\fnil Courier New;}}"))
        << QStringLiteral("\\deflang1036\\pard\\tx1278\\tx2414\\tx5112\\tx6958\\plain\\f4\\fs20\\i");
    return entete;
}

// Articles must come grouped by supplier: the order A, B, A gives three forms, two of them for A.
// adresse is called once per form that has a supplier name, and may return nothing.
void EcritBonsDeCommande(FormatBon format, const QString& document, const QList<ArticleCommande>& articles,
                         const std::function<std::optional<AdresseFournisseur>(const QString&)>& adresse,
                         const EnteteEcole& ecole, const QDate& jour, const FichierTVA& tva)
{
    std::unique_ptr<Redacteur> r;
    if (format == FormatBon::Texte)
        r = std::make_unique<RedacteurTexte>(document);
    else
        r = std::make_unique<RedacteurRtf>(document);
    bool ouvert = false;
    bool premier = true;
    QString precedent;
    MontantExact totalHt, totalTtc;
    Taux taux(tva);
    for (const ArticleCommande& a : articles) {
        // Skipped before the supplier is compared, so an article not ordered neither opens a form
        // nor splits one: A, B with a count of 0, then A stays a single form.
        if (a.nbCommande <= 0)
            continue;
        // ouvert is tested apart from the name because the first supplier may be empty, and so
        // equal to the initial precedent; its form must open all the same.
        if (ouvert && a.fournisseur != precedent)
            ouvert = false;
        precedent = a.fournisseur;
        if (!ouvert) {
            if (!premier) {
                // The totals still belong to the previous supplier here. They are printed before
                // being set back to zero below.
                r->cloture(totalHt, totalTtc);
                r->saut();
            }
            premier = false;
            // An article without a supplier name has no address to look up.
            r->entete(ecole, jour, a.fournisseur.isEmpty() ? std::nullopt : adresse(a.fournisseur));
            totalHt = totalTtc = MontantExact();
            ouvert = true;
        }
        // Worked out before the line is written, so a missing rate throws with nothing of this
        // article in the document.
        const Montants m = montants(a, taux);
        r->ligne(a, m.ht);
        totalHt = totalHt + m.ht;
        if (m.ttc)
            totalTtc = totalTtc + *m.ttc;
    }
    // The loop closes a form only when another one opens, so the last is closed here. If no
    // article had a positive count, no form was begun and the document is ended without one.
    if (!premier)
        r->cloture(totalHt, totalTtc);
    r->fin();
}
