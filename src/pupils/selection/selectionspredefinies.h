#pragma once
// The ready-made criteria of the selection and sort panel, as the conditions that go into
// ClauseSelection: the eighteen options, the teachers and levels offered by the pick list and
// the year of birth asked in an input box.
#include <QString>
#include <QStringList>
#include <optional>

// The options of the tab "Sélections prédéfinies": numbers 1 to 19, without 14.
inline constexpr int OptionsSelection[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 17, 18, 19};
bool EstOptionSelection(int n);
QString LegendeOption(int n);
// The criterion of an option whose text is fixed (1 and 6 to 19); empty for the others.
QString CritereOption(int n);

// What the pick list sechx offers.
enum class ContenuChoix { Rien, Enseignants, Niveaux };
// The criterion of a pick: " ENSEIGNANT = " or " CLASSE = ", the value between double quotes
// with every double quote of it doubled (the translator reads "" as one), then
// " AND Sélection <>2 ".
QString CritereChoix(ContenuChoix contenu, const QString& valeur);

// The teachers of listens2.ini (Windows path) who have a class, "Sans classe" included: the
// trimmed name, a blank, the trimmed first name, in file order; a blank class leaves the
// teacher out. A missing file is created empty. Raises plat::Error.
QStringList EnseignantsAChoisir(const QString& cheminListe);
// The twelve levels, from "TPS" to "CLIN".
QStringList NiveauxAChoisir();

// The answer to the year of birth's input box.
enum class ReponseAnnee { Acceptee, Redemandee, Abandon };
// An empty answer abandons; a number (read as Val reads it) from 1901 to 9998 is taken, in
// `annee`; anything else is asked again.
ReponseAnnee LitReponseAnnee(const QString& reponse, int& annee);
// " YEAR(NAISSANCE)=YEAR(DATEVALUE(#01/01/ 1998#)) and Sélection<>2": the year with the blank
// kept for its sign.
QString CritereAnnee(int annee);
