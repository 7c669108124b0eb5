// The program folder: where cfg/ and Img/ live, and log.txt and log_bak.txt
// while it can be written.
#pragma once

// Room for any folder the system can name (4,095 bytes and the terminator):
// the program folder is never cut.
const int ModuleDirSize = 4096;

// The program folder with its trailing "/"; empty until set.
extern char theModuleDir[ModuleDirSize];

// Sets theModuleDir to the folder of the running executable; FALSE (and
// theModuleDir empty) when it cannot be found or does not fit.
int InitModuleDir();
