#pragma once
// What the data check does first, before anything reads the data folder, after the program
// was killed (a power cut, a crash): a restore that was interrupted finished or undone, the
// hidden copies of interrupted writes removed, and a change of school year left unfinished
// offered to be undone from the backup it made first. Each is told in one message.

// true when the school year was put back (the caller shows the year again).
bool RepriseApresInterruption();
