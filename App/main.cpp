// The program's entry. The crash reporter starts before any other static
// object; a call for the fatal-error box is served first; without the
// program folder or a display the toolkit can use the run ends with a
// one-line reason, as it does when the toolkit fails to start or the
// display goes away later; the end
// signals and the script host are installed before the application runs
// and the script engine stopped after.
#include "App/VexalApp.h"
#include "CrashReport/CrashReporter.h"
#include "File/KeepPainted.h"
#include "Platform/Display.h"
#include "Platform/EndSignals.h"
#include "Scripting/ScriptHost.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// Before anything else, and in this file so that the linker keeps it.
static CrashReporterStartup theCrashReporterStartup __attribute__((init_priority(101)));

CVexalApp theApp;

namespace {

bool Set(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

} // namespace

int main(int argc, char** argv)
{
    if (CrashReporter::IsFatalBoxCall(argc, argv))
        CrashReporter::ShowFatalBox(argv[2]);

    // Every file the program reads is found from its folder.
    if (const int error = theApp.ModuleDirError()) {
        std::fprintf(stderr, "vexal: cannot find the program's folder: %s\n", std::strerror(error));
        return 1;
    }
    // The toolkit would abort without a display; say why in one line instead.
    if (!Set("DISPLAY") && !Set("WAYLAND_DISPLAY") && !Set("QT_QPA_PLATFORM")) {
        std::fputs("vexal: no display (set DISPLAY, or QT_QPA_PLATFORM=offscreen to run without one)\n", stderr);
        return 1;
    }
    if (const std::string problem = AfxToolkitStartProblem(); !problem.empty()) {
        std::fprintf(stderr, "vexal: %s\n", problem.c_str());
        return 1;
    }
    AfxEndOnDisplayLoss();
    // Asked to end, the program ends as File > Exit does, once the work
    // under way is done; a script stops at its next chance.
    AfxInstallEndSignals([] { PaintedWork::RequestStop(); });
    InstallScriptHost();
    const int code = AfxWinMain(argc, argv);
    ScriptEngineStop();
    return theApp.Started() ? code : 1;
}
