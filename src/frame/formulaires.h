#pragma once
// Declares the frame's forms (MERE, APROPOSDE, Depart, the help viewer Aid) to the registry
// and points the help command at the viewer on RubriqueAide. Called once by the program before
// MERE is loaded.
void EnregistreFormulairesCadre();
// The help viewer Aid alone, for a program without the start-up chain (enrolpad).
void EnregistreAide();
