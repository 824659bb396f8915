#pragma once
// enrolpad, the pre-enrolment program: the pupils' form under the pre-enrolment profile on
// diruzo2000.mdb, with the help viewer, its own about box and the field chooser of 47 flags.
// No start-up chain: no about box at the start, no start module, no access code.

// Declares the program's forms to the registry.
void EnregistreFormulairesPreinscriptions();
// The start: the pupils' form loaded. Its load reads the configuration file; it ends the
// program when it fails, and leaving the form ends it too.
void DemarrePreinscriptions();
