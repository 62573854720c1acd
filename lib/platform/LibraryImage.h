#pragma once
// A plug-in library is mapped by the system loader, which trusts the file: a library cut short or
// overwritten maps pages past its end, and touching them kills the program (SIGBUS) before any
// error could be reported. The file is therefore looked at first, without mapping it.
#include <QString>

namespace libraryimage
{

// True when the file is a shared library of this machine whose headers, program headers, segments
// and section table all lie inside the file. Otherwise false with the reason in a few words
// ("the section table lies past the end of the file"). Where the system's libraries are no ELF
// files the answer is always true.
bool looksWhole(const QString &path, QString &reason);

} // namespace libraryimage
