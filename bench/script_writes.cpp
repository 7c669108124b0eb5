// Script writes in the main window: a Tools script renaming classes through
// Database.updateModel, on projects of 1,000, 10,000 and 100,000 elements
// (packages of 99 classes); on the largest, one run renaming each of its
// 99,000 classes once, with the resident memory it adds and the Undo that
// takes it back; then 20,000 renames on a 10,000-class project and the
// process's resident memory over 200,000 more.
//   build/bin/bench_script_writes [writes for the memory run, 200000 by default]
// Targets: an accepted rename at most 20 us on every model, not growing with
// it; 20,000 renames under 1 s; memory flat over the 200,000 writes.
#include "App/MainFrm.h"
#include "App/UndoReplay.h"
#include "App/VexalApp.h"
#include "File/ProjectStore.h"
#include "MemDB/db.h"
#include "Platform/CommonDialogs.h"
#include "Platform/DialogHook.h"
#include "Scripting/ScriptHost.h"
#include "UML/Model/Symbol.h"
#include "UML/Model/SymbolRegistry.h"
#include "ShellBench.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

CVexalApp theApp;

namespace {

const int kPerPackage = 99;

// The script Tools/Run Javascript runs.
std::string theScript;

// Answers the file chooser with the script, and every question (the
// five-second "Stop the script?", saving at close) with No.
void AnswerDialogs()
{
    AfxSetDialogHook([](DialogRequest& request, INT_PTR* answer) {
        if (request.kind == DialogKind::MessageBox) {
            *answer = IDNO;
            return true;
        }
        if (request.kind != DialogKind::FileOpen)
            return false;
        auto* ofn = static_cast<OPENFILENAME*>(request.data);
        std::snprintf(ofn->lpstrFile, ofn->nMaxFile, "%s", theScript.c_str());
        *answer = IDOK;
        return true;
    });
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

long ResidentKb()
{
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// A fresh project of about `elements` elements, made as a script's
// insertItem makes them in the folder; the IDs of
// its classes.
std::vector<int> OpenModel(CMainFrame* frame, const std::filesystem::path& folder, int elements)
{
    std::filesystem::create_directories(folder);
    frame->OpenProject((folder / "Bench.fup").string(), true);
    CSymbol* packages = nullptr;
    CSymbol* classKind = nullptr;
    FindMetaclass("Package", packages);
    FindMetaclass("Class", classKind);
    std::vector<int> classes;
    for (int made = 0; made < elements;) {
        const int package = packages->CreateElement(theModelRootId, ("P" + std::to_string(made)).c_str(), "", "");
        ++made;
        for (int c = 0; c < kPerPackage && made < elements; ++c, ++made)
            classes.push_back(classKind->CreateElement(package, ("C" + std::to_string(made)).c_str(), "", ""));
    }
    theModelDb.Commit();
    return classes;
}

// Runs a script renaming the classes round after round, `writes` renames in
// all, through Tools/Run Javascript; its seconds, or -1 when a write was
// refused.
double RenameRun(CMainFrame* frame, const std::vector<int>& classes, int writes)
{
    std::string ids;
    for (int id : classes)
        ids += (ids.empty() ? "" : ",") + std::to_string(id);
    std::ofstream(theScript) << "var d = new Database(), ids = JSON.parse('[" << ids << "]'), taken = 0;\n"
                        << "for (var i = 0; i < " << writes << "; ++i) {\n"
                        << "    d.setColumn('Name', 'R' + i);\n"
                        << "    if (d.updateModel('Class', ids[i % ids.length])) ++taken;\n"
                        << "}\n"
                        << "print(taken);\n";
    const auto start = std::chrono::steady_clock::now();
    frame->SendMessage(WM_COMMAND, 32795);
    const double seconds = Seconds(start);
    CMsgListBox& list = frame->GetMessageList();
    CString text;
    if (list.GetCount() > 0)
        list.GetText(list.GetCount() - 1, text);
    if (std::string(text.GetString()) == std::to_string(writes))
        return seconds;
    std::fprintf(stderr, "the script printed \"%s\"\n", text.GetString());
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    const int memoryWrites = argc > 1 ? std::atoi(argv[1]) : 200000;
    const std::filesystem::path home = ShellBenchHome("script-writes");
    QApplication app(argc, argv);
    AfxSetProfileFolder((home / "profile").string().c_str());
    InstallScriptHost();
    if (!theApp.InitInstance())
        return 1;
    CMainFrame* frame = GetMainFrame();
    theScript = (home / "rename.js").string();
    AnswerDialogs();
    bool ok = true;
    const int kWrites = 3000;
    for (int elements : {1000, 10000, 100000}) {
        const std::vector<int> classes = OpenModel(frame, home / ("M" + std::to_string(elements)), elements);
        double best = 1e9;
        for (int round = 0; round < 3; ++round) {
            const double seconds = RenameRun(frame, classes, kWrites);
            ok = ok && seconds >= 0;
            best = std::min(best, seconds);
        }
        std::printf("%7d elements: %d renames %.3f s, %.1f us a write (target 20 us)\n", elements, kWrites, best,
                    best / kWrites * 1e6);
        if (elements == 100000) {
            const long before = ResidentKb();
            const double all = RenameRun(frame, classes, int(classes.size()));
            ok = ok && all >= 0;
            const long after = ResidentKb();
            const auto start = std::chrono::steady_clock::now();
            ReplayUndoLog(false);
            std::printf("%7d elements: one run renaming its %zu classes %.3f s, %+ld kB resident; Undo %.3f s\n",
                        elements, classes.size(), all, after - before, Seconds(start));
        }
        std::fflush(stdout);
        frame->CloseProject();
    }
    const std::vector<int> classes = OpenModel(frame, home / "Classes", 10000 + 10000 / kPerPackage + 1);
    const double seconds = RenameRun(frame, classes, 20000);
    ok = ok && seconds >= 0;
    std::printf("%zu classes: 20000 renames %.3f s (target 1 s)\n", classes.size(), seconds);
    std::fflush(stdout);
    const long before = ResidentKb();
    ok = ok && RenameRun(frame, classes, memoryWrites) >= 0;
    const long after = ResidentKb();
    std::printf("resident memory over %d more renames: %ld kB before, %ld kB after (%+ld kB)\n", memoryWrites,
                before, after, after - before);
    frame->CloseProject();
    frame->DestroyWindow();
    AfxSetDialogHook({});
    ScriptEngineStop();
    std::filesystem::remove_all(home);
    return ok ? 0 : 1;
}
