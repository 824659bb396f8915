#pragma once
// The first-run configuration: asks the program folder, the data folder and the CD-ROM
// letter, writes records 1 to 5 of PERLIN32.INI and sets the folder globals.

// false when the user gave up and the program was ended.
bool ConfigInitiale();

// impression.ini of the data folder, created with 20 empty 52-byte records when missing.
void CreeImpressionIni();
