#pragma once
// The check and upgrade of the data folder, run by every load of the start module and by
// ReverifConfiguration.
class Depart;

void VerifFichiers(Depart& depart);
