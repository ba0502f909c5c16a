/*
** The conventions of a Unix command: "orvanel --help" and "orvanel --version" print on
** standard output and end with exit code 0. Only a whole first parameter counts; any
** other parameter is read as the option scan reads it.
*/
#pragma once

// Prints the usage or the version when the first parameter asks for one; gives true
// then, and the program ends with the exit code given in code (0, or 1 when the text
// could not be written).
bool PrintUsageOrVersion(int argc, char** argv, int& code);
