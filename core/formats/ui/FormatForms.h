#pragma once
// Points the show routines that the loader and the readers call at the forms of this library. A
// program with widgets calls it once at start; without it (tests, batch runs) the readers keep
// their questions through the user-interaction layer or their stored options. A form opens only on
// the program's main thread: readers on worker threads keep the path without forms.
void InstallFormatForms();
// Empties every hook again (the end of the program, or of a test).
void RemoveFormatForms();
