#pragma once
// Declares the tools form (outils) to the registry. Called once by the program.
void EnregistreFormulairesOutils();
