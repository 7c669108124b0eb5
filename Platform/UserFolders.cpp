/*
 * Works out the user's configuration and state folders from the XDG variables, falling back to
 * HOME, and picks where records are written. That is the program folder while it is writable;
 * otherwise a VexalUML folder under the state folder, made with mode 0700 along with any missing
 * parents.
 */
#include "Platform/UserFolders.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Absolute(const char* variable)
{
    const char* value = std::getenv(variable);
    // Values that are unset, empty or relative all give "".
    return value && value[0] == '/' ? std::string(value) : std::string();
}

std::string UserFolder(const char* variable, const char* underHome)
{
    const std::string own = Absolute(variable);
    if (!own.empty())
        return own;
    const std::string home = Absolute("HOME");
    // Without a HOME, this gives "" rather than a bare suffix such as "/.config", which would name
    // a folder at the root.
    return home.empty() ? home : home + underHome;
}

// Makes the folder and every missing one above it, private to the user as
// the base-directory rules ask.
bool MakeFolders(const std::string& folder)
{
    // The search starts at 1 so the leading '/' yields no mkdir of "". For
    // /home/u/.local/state/VexalUML it makes /home, /home/u, /home/u/.local and so on, accepting
    // EEXIST, and then the whole path.
    for (size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1))
        if (mkdir(folder.substr(0, slash).c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    return mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

} // namespace

std::string AfxUserConfigFolder() { return UserFolder("XDG_CONFIG_HOME", "/.config"); }

std::string AfxUserStateFolder() { return UserFolder("XDG_STATE_HOME", "/.local/state"); }

std::string AfxRecordFolder(const std::string& programFolder)
{
    const std::string program =
        programFolder.empty() || programFolder.back() == '/' ? programFolder : programFolder + '/';
    // access checks write permission for the running user. An empty program folder is returned as
    // it is.
    if (program.empty() || access(program.c_str(), W_OK) == 0)
        return program;
    const std::string state = AfxUserStateFolder();
    if (state.empty() || !MakeFolders(state + "/VexalUML"))
        return program;
    return state + "/VexalUML/";
}
