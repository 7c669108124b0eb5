// A project of N classes through the main window: File/Open, then the first
// open and paint of every diagram page, then a second round over the pages.
// Each step ends with the idle work the main loop would do after it.
// N classes in packages of 100, each class with three typed attributes and
// three operations (the last with two parameters); each package has a class
// diagram whose A2 page shows its classes on a 10 x 10 grid with 50
// realization and 50 association lines; the packages go to nested unit files
// of 100 packages each below the model unit.
//   build/bin/bench_large_model [N=10000] [pages to open, default all] [folder]
// A folder given receives a copy of the generated project (Large.fup and its
// units), for opening in the program itself.
// Targets: N=10,000: open <= 1 s, open + first round <= 2.5 s;
// N=100,000: open <= 8 s, first open of any page <= 50 ms,
// open + first round <= 45 s, peak RSS <= 700 MB, open within 12 times
// the open at N=10,000.
//
// One package is made through the symbols' own creation path and saved by
// the store; the others are copies of its saved text with fresh identifiers.
#include "App/MainFrm.h"
#include "App/ShellServices.h"
#include "App/VexalApp.h"
#include "ClassPackageBench.h"
#include "ClassPageBench.h"
#include "ShellBench.h"
#include "File/ProjectStore.h"
#include "MemDB/UndoLog.h"
#include "MemDB/db.h"
#include "MemDB/dbCursor.h"
#include "Pub/GuidText.h"
#include "Pub/PageLimits.h"
#include "UML/Model/DrawResources.h"
#include "UML/Model/Symbol.h"
#include "UML/Model/SymbolRows.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

CVexalApp theApp;

namespace {

using ClassPackageBench::kClassesPerPackage;
using ClassPackageBench::NewGuid;
using ClassPackageBench::Prototype;
const int kPackagesPerUnit = 100;
const char kTemplateName[] = "Package00000";

// Wall-clock and processor seconds since it was made: on a busy machine the
// processor time is the steadier figure.
struct Stopwatch {
    std::chrono::steady_clock::time_point wall = std::chrono::steady_clock::now();
    double cpu = ProcessorSeconds();

    static double ProcessorSeconds()
    {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    double Wall() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count(); }
    double Cpu() const { return ProcessorSeconds() - cpu; }
};

double PeakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// The template package under unit, with its diagram, page and classes.
void BuildTemplate(int unit, CDC* dc) { ClassPackageBench::Build(unit, kTemplateName, 0, dc); }

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The saved unit file of the template: what comes before the package, the
// package's text and what follows it.
struct UnitText {
    std::string head, package, tail;
};

bool SplitUnit(const std::string& text, UnitText& unit)
{
    const size_t start = text.find("<Package Name=\"" + std::string(kTemplateName) + "\"");
    const size_t end = text.rfind("</Package>\r\n");
    if (start == std::string::npos || end == std::string::npos || end < start)
        return false;
    const size_t after = end + std::strlen("</Package>\r\n");
    unit.head = text.substr(0, start);
    unit.package = text.substr(start, after - start);
    unit.tail = text.substr(after);
    return true;
}

// The quoted values of the template that are its own identifiers.
std::vector<std::string> OwnIdentifiers(const std::string& package)
{
    std::vector<std::string> ids;
    for (const char* attribute : {" GUID=\"", " sid=\""}) {
        const size_t length = std::strlen(attribute);
        for (size_t at = package.find(attribute); at != std::string::npos; at = package.find(attribute, at + 1)) {
            const size_t value = at + length, close = package.find('"', value);
            if (close - value == size_t(GuidTextLength))
                ids.push_back(package.substr(value, close - value));
        }
    }
    return ids;
}

// The template with every own identifier replaced by a fresh one and the
// package renamed.
std::string Copy(const std::string& package, const std::vector<std::string>& own, const std::string& name)
{
    std::unordered_map<std::string, std::string> fresh;
    for (const std::string& id : own) {
        // The last character tells element identifiers ("3"-"6") from symbol ones.
        const bool element = id.back() >= '3';
        fresh[id] = NewGuid(element);
    }
    fresh[kTemplateName] = name;
    std::string out;
    out.reserve(package.size());
    size_t at = 0;
    while (at < package.size()) {
        const size_t open = package.find('"', at);
        if (open == std::string::npos)
            break;
        const size_t close = package.find('"', open + 1);
        out.append(package, at, open + 1 - at);
        const auto replaced = fresh.find(package.substr(open + 1, close - open - 1));
        if (replaced != fresh.end())
            out += replaced->second;
        else
            out.append(package, open + 1, close - open - 1);
        out += '"';
        at = close + 1;
    }
    out.append(package, at, std::string::npos);
    return out;
}

// Writes the project of classes classes under dir; false when the template
// could not be made.
bool Generate(CMainFrame* frame, const std::string& dir, int classes)
{
    const int packages = std::max(1, classes / kClassesPerPackage);
    const int units = (packages + kPackagesPerUnit - 1) / kPackagesPerUnit;
    frame->OpenProject(dir + "Large.fup", true);
    std::vector<int> unitIds;
    for (int u = 0; u < units; ++u) {
        const std::string name = "Unit" + std::to_string(u);
        const int unit =
            Prototype("Package")->CreateElement(theModelRootId, name.c_str(), NewGuid(true).c_str(), nullptr);
        ProjectStore::SetUnitPath(unit, (dir + name + ".uml").c_str());
        unitIds.push_back(unit);
    }
    {
        BenchSurface surface(600, 600);
        PrepareSymbolDC(&surface.dc);
        BuildTemplate(unitIds[0], &surface.dc);
    }
    FileFailures failures;
    if (!ProjectStore::Save(-1, &failures) || !frame->CloseProject())
        return false;
    UndoLog::Reset();

    UnitText unit;
    if (!SplitUnit(ReadFile(dir + "Unit0.uml"), unit))
        return false;
    const std::vector<std::string> own = OwnIdentifiers(unit.package);
    int made = 0;
    for (int u = 0; u < units; ++u) {
        std::string text = unit.head;
        for (int p = 0; p < kPackagesPerUnit && made < packages; ++p, ++made) {
            char name[32];
            std::snprintf(name, sizeof name, "Package%05d", made);
            text += made == 0 ? unit.package : Copy(unit.package, own, name);
        }
        text += unit.tail;
        std::ofstream(dir + "Unit" + std::to_string(u) + ".uml", std::ios::binary) << text;
    }
    return true;
}

// The pages of the open project, each with its diagram.
std::vector<std::pair<int, int>> Pages()
{
    std::vector<std::pair<int, int>> pages;
    dbTypedCursor<ModelT> c(&ModelT::TableInfo);
    if (c.SelectByKey("Type", "Page") > 0)
        do
            pages.emplace_back(c->FID, c->ID);
        while (c.Next());
    std::sort(pages.begin(), pages.end());
    return pages;
}

struct Round {
    double total = 0, cpu = 0, slowest = 0;
};

Round OpenPages(const std::vector<std::pair<int, int>>& pages, size_t count)
{
    Round round;
    const Stopwatch whole;
    for (size_t i = 0; i < count && i < pages.size(); ++i) {
        const Stopwatch page;
        OpenDiagram(pages[i].first, pages[i].second);
        Settle();
        RunIdle();
        round.slowest = std::max(round.slowest, page.Wall());
    }
    round.total = whole.Wall();
    round.cpu = whole.Cpu();
    return round;
}

void PrintTarget(const char* figure, double value, double target, const char* unit)
{
    std::printf("target: %-28s %9.3f %s, at most %g %s: %s\n", figure, value, unit, target, unit,
                value <= target ? "met" : "missed");
}

// The targets set for the two sizes, in wall time; the round ones only when
// every page was opened.
void PrintTargets(int classes, bool allPages, double open, const Round& first, double peak)
{
    if (classes == 10000) {
        PrintTarget("open", open, 1, "s");
        if (allPages)
            PrintTarget("open + first open and paint", open + first.total, 2.5, "s");
    } else if (classes == 100000) {
        PrintTarget("open", open, 8, "s");
        if (allPages) {
            PrintTarget("slowest first open of a page", 1000 * first.slowest, 50, "ms");
            PrintTarget("open + first open and paint", open + first.total, 45, "s");
            PrintTarget("peak RSS", peak, 700, "MB");
        }
        std::printf("target: open within 12 times the open at N=10,000, so that one should take at least %.3f s\n",
                    open / 12);
    }
}

} // namespace

int main(int argc, char** argv)
{
    const int classes = argc > 1 ? std::atoi(argv[1]) : 10000;
    const std::filesystem::path home = ShellBenchHome("large");
    QApplication app(argc, argv);
    AfxSetProfileFolder((home / "profile").string().c_str());
    if (!theApp.InitInstance())
        return 1;
    Settle();
    CMainFrame* frame = GetMainFrame();
    const std::string dir = (home / "P").string() + "/";

    const Stopwatch generating;
    if (!Generate(frame, dir, classes)) {
        std::printf("the template project could not be made\n");
        return 1;
    }
    const double generate = generating.Wall();
    const double generated = PeakMegabytes();
    if (argc > 3) {
        std::error_code failed;
        std::filesystem::create_directories(argv[3], failed);
        std::filesystem::copy(dir, argv[3], std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
                              failed);
        if (failed) {
            std::printf("the project could not be copied to %s: %s\n", argv[3], failed.message().c_str());
            return 1;
        }
    }

    const Stopwatch opening;
    frame->OpenProject(dir + "Large.fup", false);
    Settle();
    RunIdle();
    const double open = opening.Wall(), openCpu = opening.Cpu();
    const int elements = theNextElementId;
    const std::vector<std::pair<int, int>> pages = Pages();
    const size_t count = argc > 2 ? std::min<size_t>(std::atoi(argv[2]), pages.size()) : pages.size();
    const double opened = PeakMegabytes();

    const Round first = OpenPages(pages, count);
    const double firstPeak = PeakMegabytes();
    const Round second = OpenPages(pages, count);

    std::printf("%d classes, %d elements, %zu pages (%zu opened); generated in %.1f s (peak RSS %.0f MB)\n", classes,
                elements, pages.size(), count, generate, generated);
    const double pageCount = static_cast<double>(std::max<size_t>(count, 1));
    std::printf("open the project            %8.3f s (processor %.3f s)   peak RSS %.0f MB\n", open, openCpu, opened);
    std::printf("first open and paint        %8.3f s (processor %.3f s; %.1f ms a page, slowest %.1f ms)   "
                "peak RSS %.0f MB\n",
                first.total, first.cpu, 1000 * first.total / pageCount, 1000 * first.slowest, firstPeak);
    std::printf("open + first open and paint %8.3f s (processor %.3f s)\n", open + first.total, openCpu + first.cpu);
    std::printf("second open and paint       %8.3f s (processor %.3f s; %.1f ms a page, slowest %.1f ms)   "
                "peak RSS %.0f MB\n",
                second.total, second.cpu, 1000 * second.total / pageCount, 1000 * second.slowest, PeakMegabytes());
    PrintTargets(classes, count == pages.size(), open, first, PeakMegabytes());
    frame->CloseProject();
    frame->DestroyWindow();
    std::filesystem::remove_all(home);
    return pages.empty() ? 1 : 0;
}
