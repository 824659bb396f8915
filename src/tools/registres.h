#pragma once
// The rules of the notepad and of the phone book, apart from their panels.
#include "settings/listesfichiers.h"
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVariantList>
#include <optional>

namespace db {
class Recordset;
}

// The queries of the notepad (BLOCNOTES of BLOCAGEN.MDB), in date order.
QString SourceBlocNotes();
// The date box of a new note as it is stored: empty (or blank) gives today, a text that reads
// as a date its short form ("1/2/05" gives "01/02/2005"); anything else has no value.
std::optional<QString> DateDeNote(const QString& saisie, const QDate& aujourdhui);
// "N.C." for an empty message.
QString MessageDeNote(const QString& saisie);
// The message of a date that does not read as one.
QString TexteDateInvalide();

// The phone book (Agenda of BLOCAGEN.MDB).
QString SourceAgenda(); // every entry by name
struct EntreeAgenda {
    QString nom, telephone, adresse;
};
// A new entry as it is stored: "N.C." for an empty box, then the name cut to 40 characters,
// the number to 20, both in capitals; the address in capitals, whole.
EntreeAgenda NouvelleEntree(const EntreeAgenda& saisie);
// The search by name: the typed text anywhere in the name, bound as a value so that a quote
// is only a character; the Jet wildcards typed keep their meaning.
QString SourceRechercheAgenda();
QVariantList ParametresRechercheAgenda(const QString& saisie);

// An entry of the phone book as its grid knows it: its name, number and address as read from
// the current row.
QByteArray EntreeLue(const db::Recordset& rs);
// The entry of the grid's line `ligne` (from 0 among the lines that carry one), the grid filled
// with the entries `affichees` (EntreeLue, in its order).
Choisi EntreeAffichee(const QList<QByteArray>& affichees, qsizetype ligne);
// Where the entry chosen stands in the record source as it now is (from 0, the rows walked
// from the first): -1 when it is gone; raises RefusFichesIdentiques when a twin could be taken
// for it. The walk leaves the row reached current.
int RetrouveEntree(db::Recordset& rs, const Choisi& choisi);
