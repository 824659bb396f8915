#pragma once
// What the pupils' form does differently in each program: perlin2001's pupils' module on
// eleves2000.mdb, or enrolpad's pre-enrolment form on diruzo2000.mdb. One form, two profiles.
#include "settings/fieldchoice.h"
#include <QString>

struct ProfilEleves {
    QString base;               // the database of the data folder ("eleves2000.mdb")
    QString sourceParDefaut;    // Data1's record source at the load and after a rejected selection
    QString sourceInscrits;     // "Tous les inscrits" and F6: the pupils on the roll
    QString titre;              // the form's caption
    QString libelleInscription; // Label26, beside the enrolment date
    QString libelleResponsable; // Label14, beside the guardian
    QString titreListe;         // the first line of ~liste.txt
    QString optionTous;         // SSOption1's caption when it is not its own ("" keeps it)
    JeuDrapeaux jeuChamps = JeuDrapeaux::complet(); // the flags of affiche.ini and export.ini
    bool menuChamps = true;     // the menu "&Champs à sélectionner" opens the chooser
    bool radiation = true;      // Radier, Déradie2, the struck-off view, "(sauf radiés)"
    bool courriels = true;      // the e-mail boxes mail_enf and mail_resp with their labels
    bool ageNiveau = true;      // the label Label48 beside Vitesse
    bool presences = true;      // the forced update rebuilds the attendance file
    bool parentsEnCapitales = true; // validation trims the parents' names and puts them in capitals
    bool exportsClasse = true;  // the library and class-file exports (enrolpad has neither)
    bool echange2000 = true;    // the exchange export in the 2000 field set (enrolpad's item runs nothing)
    bool exportRogne = true;    // the text and mail-merge exports trim text values (enrolpad writes them as stored)
    // The print-mode command, the templates of impression.ini, the column list with its chooser
    // item and the blank form; without them the record and list panels print as shown.
    bool impressionsModeles = true;
    QString filtrePhoto = QStringLiteral("*.BMP;*.JPG"); // the photo dialog's filter and proposed name
    // perlin2001: a module of the start module, which has settled the folders: the load
    // reads the data folder again from DossierConfig and ends by unloading Depart and Paramt.
    // enrolpad: the program itself: the load reads both folders from C:\ktrep\perlin32.ini
    // and makes the database from the empty pupils' template when it is missing.
    bool moduleDuDepart = true;

    static ProfilEleves perlin2001();
    static ProfilEleves enrolpad();
};
