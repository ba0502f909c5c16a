/*
** The content builder: compiles ORVANEL.DAT and Mottos.Dat from the text collections
** installed on this machine.
*/
#pragma once

// orvanel-dat build [OPTIONS]: gives the exit code.
int RunContentBuild(int argc, char** argv);
