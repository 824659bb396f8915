#pragma once
// Declares the accounts form (Finans) to the registry. Called once by the program.
void EnregistreFormulairesFinances();
