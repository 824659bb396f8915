#pragma once
// The rules of the notepad and of the phone book, apart from their panels.
#include <QDate>
#include <QString>
#include <QVariantList>
#include <optional>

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
