// Text as the user reads it back: a word that the shell takes back as it is,
// and what another program said, made safe to print.
#pragma once

#include <string>

// Returns the argument as the shell takes it back: as it is when it holds
// only letters, digits and a few marks, else in single quotes.
std::string ShellWord(const std::string& arg);

// Returns the text with each byte that a terminal could take for a command
// or that is not part of a UTF-8 character as '?': control bytes, C1
// controls, and broken UTF-8. For the words of a library or a scheduler, or
// a name from a file, that may hold a damaged file's bytes or a line break;
// a printer's name in another script stays as it is.
std::string Printable(std::string text);

// What the user can do with a file that the command cannot read but a PDF
// viewer opens.
inline constexpr char kSaveAgain[] =
    "open it in a PDF viewer, print or save it as a new PDF, and name that one";
