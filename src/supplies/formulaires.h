#pragma once
// Declares the supplies and inventory forms (Fournit, inventai) to the registry. Called once
// by the program.
void EnregistreFormulairesFournitures();
