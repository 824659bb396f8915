/*
 * Gives the program's shared variables their storage and start values: the configuration folder is
 * set here, while the others start empty or zero and hold nothing useful until other code fills
 * them.
 */
#include "kernel/globals.h"

QString DossierConfig = QStringLiteral("C:\\KTREP");
QString DossierDonnees;
QString DossierProgramme;
QString LecteurCDROM;

int AnneeScolaire = 0;

qint16 CodeModule = 0;
int RubriqueAide = 0;

std::array<QString, 7> DrapeauxEtat;

QString& EtatApplication()
{
    return DrapeauxEtat[6];
}

qint16 ModeAffichage = 0;
qint16 ModeOuvertureChamps = 0;
qint16 ModeSauvegardeChamps = 0;
qint16 SelectionManuelle = 0;

QString ClauseSelection;
QString ClausePrecedente;

std::array<qint16, 49> ChampsChoisis{};

QString CodeRne;
QString MailEcole;
std::array<QString, 10> ChampsSaisis;

float NombreJours = 0.0f;
float NombreJoursLu = 0.0f;
