#pragma once
// The first-run configuration: asks the program folder, the data folder and the CD-ROM
// letter, writes records 1 to 5 of PERLIN32.INI and sets the folder globals.

// false when the user gave up and the program was ended.
bool ConfigInitiale();
