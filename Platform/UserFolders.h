// The user's folders the program keeps its own files in, found from the
// environment by the base-directory rules: a variable counts only when it
// holds an absolute path, and without it the folder lies under an absolute
// HOME. Where neither is there, there is no such folder and "" is given.
#pragma once

#include <string>

// $XDG_CONFIG_HOME, else $HOME/.config; no '/' at the end.
std::string AfxUserConfigFolder();
// $XDG_STATE_HOME, else $HOME/.local/state; no '/' at the end.
std::string AfxUserStateFolder();
// Where the program's records (log.txt, crash records) go, ending in '/':
// the program folder while it can be written, else VexalUML/ in the user's
// state folder, made when missing (the program folder again when there is
// no state folder, or it cannot be made).
std::string AfxRecordFolder(const std::string& programFolder);
