#pragma once
// Declares the frame's forms (MERE, APROPOSDE, Depart) to the registry and points the help
// command at RubriqueAide. Called once by the program before MERE is loaded.
void EnregistreFormulairesCadre();
