#pragma once
// The rules of the record panel's family, nationality and level boxes, as plain
// functions over texts: the civility's agreement ending, the nationality of a
// group item, the guardian's telephone clean-up, the code of a
// socio-professional line and the levels a teacher offers.
#include <QString>
#include <QStringList>
#include <optional>

// The 12 entries of the nationality list, the 32 socio-professional lines of
// the code lists, and the guardian's civilities as the civility list receives
// them, each in its order.
const QStringList& ItemsNationalite();
const QStringList& ItemsCodesProfession();
const QStringList& CivilitesResponsable();

// The agreement ending the civility gives: "e" for "Mme" and "Mlle", "" for
// "M.", "M" and "", "s" for "M.Mme" and "MMme" (trimmed, letter case counting);
// nothing for any other civility, whose ending stays as it is.
std::optional<QString> TerminaisonCivilite(const QString& civilite);

// A group entry of the nationality list: the prefix stored before the
// nationality typed, and the question that asks for it.
struct GroupeNationalite {
    QString prefixe;
    QString question;
};
// The group of an entry (trimmed), or nothing for a nationality stored as it
// stands.
std::optional<GroupeNationalite> GroupeDeNationalite(const QString& entree);
// The nationality stored for an answer to a group's question: "Française" for
// an empty answer or for "Française" itself (compared exactly), otherwise the
// prefix and the answer as typed; cut to 30 characters.
QString NationaliteDeGroupe(const QString& prefixe, const QString& reponse);

// The guardian's telephone as its box keeps it: up to 25 characters as typed;
// longer, without its blanks, "-", "." and "/", of which the last 25
// characters.
QString NettoieTelephone(const QString& telephone);

// The code a socio-professional line gives: its first two characters, "99" when
// they are blank.
QString CodeDeLigne(const QString& ligne);

// The levels a teacher's flag string offers, in the chooser's order
// ("Perf./CLIS", flag 11, before "Adapt.", flag 10; "CLIN" flag 25): those
// whose position holds "1".
QStringList NiveauxProposes(const QString& drapeaux);
