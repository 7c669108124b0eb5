// The help export of a project of 10,000 elements (a package of 100 classes of
// 99 attributes each): writing the pages and project files (chmcmd kept out
// of reach, so the export stops after writing) on the disk (argument 0) and in
// memory (1), then the whole export with the program's own chmcmd, its
// compile counted apart. Target: writing under 1 s.
//
// Then the whole export, pages and compile with the full-text index, of
// generated models of N classes (argument N) in packages of 100 whose class
// diagrams show them (ClassPackageBench.h), and of one Comment of N MB shown
// whole on its page, compiled by the program's own chmcmd (Lib/chmcmd beside
// this program). The counters split the time at the start of the compile
// (compile_share its part of the whole), give the cores the compile kept
// busy on average (its children's processor time over its wall time), and
// "searchable" is 1 when the help file has its index.
// Targets: N=4,000 classes at most five times N=1,000; N=10,000 under 3
// minutes on an eight-core machine, aim 1; a 10 MB page under 30 s and a
// 4 MB one at most five times a 1 MB one.
#include "ClassPackageBench.h"
#include "ClassPageBench.h"
#include "File/ExportCHM.h"
#include "MemDB/db.h"
#include "Platform/Wnd.h"
#include "Pub/GuidText.h"
#include "Pub/ModuleDir.h"
#include "Pub/TextHelpers.h"
#include "UML/Model/ShellHooks.h"
#include "UML/Model/Symbol.h"
#include "UML/Model/SymbolRegistry.h"
#include "UML/Symbols/SymbolClasses.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

const std::string kFolder = std::filesystem::temp_directory_path().string() + "/vexal-bench-help-export";
// A memory file system shows the export's own share of the time.
const std::string kMemoryFolder = "/dev/shm/vexal-bench-help-export";
int theRoot = 0;
CWnd* theView = nullptr;

// The program's own chmcmd, linked into the bench's program folder while it
// lives.
class OwnCompiler {
public:
    OwnCompiler() : link_(std::string(theModuleDir) + "Lib/chmcmd")
    {
        std::filesystem::create_directories(std::string(theModuleDir) + "Lib");
        std::filesystem::remove(link_);
        std::filesystem::create_symlink(QCoreApplication::applicationDirPath().toStdString() + "/Lib/chmcmd", link_);
    }
    ~OwnCompiler() { std::filesystem::remove(link_); }
    bool Present() const { return std::filesystem::exists(link_); }

private:
    std::string link_;
};

int Add(int owner, const char* key, const std::string& name)
{
    CSymbol* prototype = nullptr;
    FindMetaclass(key, prototype);
    char guid[GuidTextLength + 1];
    MakeGuidText(guid, sizeof guid, TRUE);
    return prototype->CreateElement(owner, name.c_str(), guid, nullptr);
}

void BuildModel()
{
    theRoot = Add(0, "Package", "Model");
    for (int c = 0; c < 100; ++c) {
        const int cls = Add(theRoot, "Class", "Class " + std::to_string(c));
        for (int a = 0; a < 99; ++a)
            Add(cls, "Attribute", "attribute" + std::to_string(a));
    }
}

// The generated model of classes classes (a multiple of 100), named Class0
// on; its root package.
int BuildGeneratedModel(int classes)
{
    MemDbClearModel();
    ResetModelCounters();
    const int root = Add(0, "Package", "Generated");
    BenchSurface surface(600, 600);
    PrepareSymbolDC(&surface.dc);
    for (int c = 0; c < classes; c += ClassPackageBench::kClassesPerPackage)
        ClassPackageBench::Build(root, ("Package" + std::to_string(c / 100)).c_str(), c, &surface.dc);
    return root;
}

// A package holding one Comment of megabytes MB of words; the package.
int BuildLongPage(int megabytes)
{
    MemDbClearModel();
    ResetModelCounters();
    const int root = Add(0, "Package", "Long");
    std::string text;
    for (unsigned word = 0; text.size() < megabytes * 1000000u; word = word * 1103515245u + 12345u)
        text += "w" + std::to_string(word % 20000) + ' ';
    Add(root, "Comment", text);
    return root;
}

void BM_WriteHelpProject(benchmark::State& state)
{
    const char* path = std::getenv("PATH");
    const std::string saved = path ? path : "";
    setenv("PATH", "/nonexistent", 1);
    // Each run writes a folder of its own: files made where many were just
    // deleted cost the file system far more than fresh ones.
    const std::string& folder = state.range(0) ? kMemoryFolder : kFolder;
    int run = 0;
    for (auto _ : state)
        ExportChm(theRoot, (folder + "/out" + std::to_string(run++)).c_str());
    setenv("PATH", saved.c_str(), 1);
}
BENCHMARK(BM_WriteHelpProject)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

using Clock = std::chrono::steady_clock;
Clock::time_point theCompileStart;
double theCompileStartChildSeconds = 0;

// Processor seconds of the children waited for (chmcmd).
double ChildSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Whole exports of root into folder with the program's own chmcmd, each
// timed, with its time split at the start of the compile.
void TimeExports(benchmark::State& state, int root, const std::string& folder)
{
    const OwnCompiler own;
    if (!own.Present())
        state.SkipWithError("the build made no chmcmd of its own");
    static bool searchLeftOut;
    searchLeftOut = false;
    theShellHooks.OutputMessage = [](const char* text) {
        if (std::string(text) == "Start compiling CHM") {
            theCompileStart = Clock::now();
            theCompileStartChildSeconds = ChildSeconds();
        }
        if (std::string(text).rfind("Full-text search was left out", 0) == 0)
            searchLeftOut = true;
    };
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        if (!ExportChm(root, (folder + "/out").c_str()))
            state.SkipWithError("the export failed");
        const Clock::time_point end = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        const double whole = std::chrono::duration<double>(end - start).count();
        const double compile = std::chrono::duration<double>(end - theCompileStart).count();
        state.counters["write_s"] = whole - compile;
        state.counters["compile_s"] = compile;
        state.counters["compile_share"] = compile / whole;
        state.counters["compile_cores"] = (ChildSeconds() - theCompileStartChildSeconds) / compile;
        state.counters["searchable"] = searchLeftOut ? 0 : 1;
    }
    theShellHooks.OutputMessage = [](const char*) {};
    std::filesystem::remove_all(folder);
}

// A failed export leaves nothing, so the compile is timed inside a whole one.
void BM_CompileHelpProject(benchmark::State& state) { TimeExports(state, theRoot, kFolder + "/compiled"); }
BENCHMARK(BM_CompileHelpProject)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ExportGeneratedModel(benchmark::State& state)
{
    const int root = BuildGeneratedModel(static_cast<int>(state.range(0)));
    TimeExports(state, root, kFolder + "/generated" + std::to_string(state.range(0)));
}
BENCHMARK(BM_ExportGeneratedModel)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

void BM_ExportLongPage(benchmark::State& state)
{
    const int root = BuildLongPage(static_cast<int>(state.range(0)));
    TimeExports(state, root, kFolder + "/long" + std::to_string(state.range(0)));
}
BENCHMARK(BM_ExportLongPage)->Arg(1)->Arg(4)->Arg(10)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    std::filesystem::remove_all(kFolder);
    std::filesystem::remove_all(kMemoryFolder);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MakeGuidText(theDbName, DbNameSize, FALSE);
    if (!MemDbOpen())
        return 1;
    const std::string program = kFolder + "-program/";
    std::filesystem::create_directories(program + "cfg");
    std::filesystem::copy_file(VEXAL_SOURCE_DIR "/cfg/meta.xml", program + "cfg/meta.xml",
                               std::filesystem::copy_options::overwrite_existing);
    SafeStrCopy(theModuleDir, program.c_str(), ModuleDirSize);
    RegisterUmlSymbolClasses();
    LoadMetaModel();
    // The diagrams' pictures are drawn through the main view.
    CWnd view;
    view.CreateEx(0, nullptr, "view", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr);
    theView = &view;
    theShellHooks.GetMainView = [] { return theView; };
    BuildModel();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    theView = nullptr;
    view.DestroyWindow();
    MemDbClose();
    std::filesystem::remove_all(kFolder);
    std::filesystem::remove_all(kMemoryFolder);
    std::filesystem::remove_all(program);
    return 0;
}
