// The crash resolver: started by the crash handler of a process that is
// waiting for it, as
//   vexal-resolve <pid> <address>...
// with the faulting level's address first and return addresses after it
// (hexadecimal). It writes one line per address, its fields separated by
// tabs (short name, full name, symbol offset, source file, line, line
// offset; empty or 0 when unknown), then "end". Exit status 0 with the
// "end" line means the answer is whole.
#include "CrashReport/Resolver/StackResolver.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Tabs and line ends would break the line format.
std::string Field(std::string text)
{
    for (char& c : text)
        c = c == '\t' || c == '\n' || c == '\r' ? ' ' : c;
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    // Only local files are read: a crashed program must not wait on a
    // debug-info server.
    unsetenv("DEBUGINFOD_URLS");
    const StackResolver resolver(pid_t(std::strtol(argv[1], nullptr, 10)));
    if (!resolver.Ready())
        return 3;
    for (int i = 2; i < argc; ++i) {
        const ResolvedLevel r = resolver.Resolve(uintptr_t(std::strtoull(argv[i], nullptr, 16)), i > 2);
        std::printf("%s\t%s\t%ld\t%s\t%d\t%ld\n", Field(r.shortName).c_str(), Field(r.fullName).c_str(), r.declOffset,
                    Field(r.srcfile).c_str(), r.line, r.lineOffset);
    }
    std::puts("end");
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 4;
}
