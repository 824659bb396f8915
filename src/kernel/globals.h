#pragma once
// The application-wide variables shared by the forms and modules. Plain globals, one list:
// add new ones at the end of their group.
#include <QString>
#include <QtGlobal>
#include <array>

// Folders: the data and program folders end with "\"; the configuration folder does not.
extern QString DossierConfig;    // fixed "C:\KTREP"
extern QString DossierDonnees;
extern QString DossierProgramme;
extern QString LecteurCDROM;     // one letter, "Z" = none

// The school year, named by its second calendar year (2004 - 2005 is 2005).
extern int AnneeScolaire;

// Module code: 0 at start, -1 first load of the start module, 1 back from a module,
// 2 start module active, 3..10 module values; the current service while attendance is open.
extern qint16 CodeModule;
extern int RubriqueAide;         // help page of the current form, 0 = none

// Elements 1-5: daily-management flags of the five services ("O" / "N");
// element 6: the application state; element 0 unused.
extern std::array<QString, 7> DrapeauxEtat;
QString& EtatApplication();

extern qint16 ModeAffichage;        // 0 not chosen, 1 record form, 2 list
extern qint16 ModeOuvertureChamps;  // field-choice file the chooser loads: 1, 2, 3
extern qint16 ModeSauvegardeChamps; // field-choice file the chooser saves: 0 none, 1, 2, 3
// The pupils' print scope: 0 the whole current selection, 1 the pupils ticked in the print frame.
extern qint16 SelectionManuelle;

// Current pupil selection (Jet SQL conditions) and the previous one, for one undo.
extern QString ClauseSelection;
extern QString ClausePrecedente;

// The loaded field flags (index 0 to 48).
extern std::array<qint16, 49> ChampsChoisis;

extern QString CodeRne;   // the school's national code, record 13 of parascol.ini
extern QString MailEcole; // the school's e-mail, record 12 of parascol.ini, trimmed
// The answers typed for a template's codes |900 to |909 (entry d for |90d), emptied at the
// start of every merge.
extern std::array<QString, 10> ChampsSaisis;

// Day count of the attendance register (single precision, holds a whole number).
extern float NombreJours;
extern float NombreJoursLu;
