#pragma once
// Declares the frame's forms (MERE, APROPOSDE, Depart, the help viewer Aid) to the registry
// and points the help command at the viewer on RubriqueAide. Called once by the program before
// MERE is loaded.
void EnregistreFormulairesCadre();
