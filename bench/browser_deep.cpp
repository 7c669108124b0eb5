// The model browser on a chain of packages nested 10,000 and 100,000 deep,
// a class and a class diagram at its end, in the running main window:
// locating the class with every package closed (what a double-click on a
// symbol does), Search's Enter on the diagram, a rebuild of the open chain,
// a paint with the class in view, the class's whole path and its path
// shortened to a line, the read-only check F2 makes on its row, and F2 on
// the class's row with a short name and with a name of a megabyte, until
// the editor and the pane have painted, and a rename of the class's shown
// row with the chain open, the write and the delivery that shows it.
//   build/bin/bench_browser_deep
// Targets: a locate at 100,000 levels under 2 s, Search's Enter and F2 at
// 100,000 levels, with any name, under 1 s, Search's Enter at most 1.8
// rebuilds of the open chain, the rename of a shown row at most a tenth of
// one, a paint under 16 ms, the read-only check under 100 ms.
#include "App/MainFrm.h"
#include "App/ShellServices.h"
#include "App/VexalApp.h"
#include "BenchModel.h"
#include "MainWindowBench.h"
#include "File/ProjectStore.h"
#include "Platform/CommandIds.h"
#include "UML/Model/ElementPath.h"
#include "UML/Model/ReadOnlyReason.h"
#include "UML/Model/SymbolRows.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

CVexalApp theApp;

namespace {

std::filesystem::path theHome;

CModelBrowser& Browser() { return GetMainFrame()->GetModelBrowser(); }

struct Chain {
    std::vector<int> packages;
    int deepest = 0;
    int diagram = 0;
    size_t nameLength = 0;
};

// The open project holds the chain under "Model", every package closed; the
// innermost holds the class (named by name characters, or "Deepest") and
// the diagram "DeepDiagram", whose page shows the class. A project is made
// anew when the depth or the name changes (a benchmark runs its function
// more than once).
Chain MakeChain(int depth, size_t nameLength = 0)
{
    static Chain chain;
    static int made = 0;
    if (int(chain.packages.size()) == depth && chain.nameLength == nameLength)
        return chain;
    CMainFrame* frame = GetMainFrame();
    frame->CloseProject();
    frame->OpenProject((theHome / "P" / ("Deep" + std::to_string(++made) + ".fup")).string(), true);
    chain = Chain{};
    int owner = theModelRootId;
    for (int level = 0; level < depth; ++level)
        chain.packages.push_back(owner = BenchModel::Insert(owner, "Package", "L" + std::to_string(level)));
    chain.nameLength = nameLength;
    chain.deepest = BenchModel::Insert(owner, "Class", nameLength ? std::string(nameLength, 'n') : "Deepest");
    chain.diagram = BenchModel::Insert(owner, "Classdiagram", "DeepDiagram");
    BenchModel::InsertSymbol(BenchModel::Insert(chain.diagram, "Page", "P1"), 0, "Class", 2000, 2000, "Deepest");
    Settle();
    return chain;
}

void Close(const Chain& chain)
{
    for (int id : chain.packages) {
        ModelT row;
        oid_t oid = 0;
        if (FetchElementById(id, row, &oid)) {
            row.ItemState = static_cast<int16_t>(row.ItemState & ~ITEM_EXPANDED);
            theModelDb.UpdateRecord(oid, &ModelT::TableInfo, &row);
        }
    }
}

void BM_LocateTheDeepest(benchmark::State& state)
{
    const Chain chain = MakeChain(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        Close(chain);
        Browser().Refresh(true);
        state.ResumeTiming();
        GetMainFrame()->LocateElement(chain.deepest);
        Browser().UpdateWindow();
    }
    state.counters["rows"] = double(Browser().GetRows().size());
}
BENCHMARK(BM_LocateTheDeepest)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Search's Enter on the diagram's hit, every package closed: the diagram
// opens and its row is shown selected in the pane; the main loop's idle
// work after it (the engine's commit of the opened rows) counts.
void BM_SearchEnterOnTheDeepestDiagram(benchmark::State& state)
{
    const Chain chain = MakeChain(int(state.range(0)));
    CSearchDlg& search = GetMainFrame()->GetSearchDialog();
    MSG enter{search.GetSafeHwnd(), WM_KEYDOWN, VK_RETURN, 0, 0, {}};
    for (auto _ : state) {
        state.PauseTiming();
        for (int diagram : std::vector<int>(GetMainFrame()->GetOpenDiagramList()))
            CloseDiagram(diagram);
        Close(chain);
        Browser().Refresh(true);
        GetMainFrame()->SendMessage(WM_COMMAND, ID_EDIT_SEARCH);
        search.GetSearchText().SetWindowText("DeepDiagram");
        search.RunSearch(false);
        Settle();
        state.ResumeTiming();
        search.PreTranslateMessage(&enter);
        Settle();
        RunIdle();
    }
    state.counters["selected"] = Browser().GetCheckedModel() == chain.diagram;
}
BENCHMARK(BM_SearchEnterOnTheDeepestDiagram)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// F2 on the class's selected row, the chain open, until the editor and the
// pane have painted and the main loop's idle work is done; Escape closes the
// editor between the keys.
void BM_F2OnTheDeepest(benchmark::State& state)
{
    const Chain chain = MakeChain(100000, size_t(state.range(0)));
    GetMainFrame()->LocateElement(chain.deepest);
    Settle();
    MSG f2{Browser().GetSafeHwnd(), WM_KEYDOWN, VK_F2, 0, 0, {}};
    for (auto _ : state) {
        Browser().SetFocus();
        Browser().PreTranslateMessage(&f2);
        Settle();
        RunIdle();
        state.PauseTiming();
        const bool editing = Browser().GetState() == CModelBrowser::Renaming;
        MSG escape{Browser().GetEditor().GetSafeHwnd(), WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
        Browser().PreTranslateMessage(&escape);
        Settle();
        if (!editing) {
            state.SkipWithError("F2 opened no editor");
            break;
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_F2OnTheDeepest)->Arg(0)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

void BM_RebuildTheOpenChain(benchmark::State& state)
{
    const Chain chain = MakeChain(int(state.range(0)));
    GetMainFrame()->LocateElement(chain.deepest);
    for (auto _ : state)
        Browser().Refresh(true);
}
BENCHMARK(BM_RebuildTheOpenChain)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The name alternates between two of one length, so the row keeps its height.
// No diagram is open and the Search dialog is closed, so the delivery's cost
// is the browser's: the Window menu would otherwise walk the diagram's path
// of 100,000 owners at each delivery, and the dialog search again.
void BM_RenameAShownRow(benchmark::State& state)
{
    const Chain chain = MakeChain(int(state.range(0)));
    GetMainFrame()->GetSearchDialog().Show(false);
    CloseDiagram(0);
    GetMainFrame()->LocateElement(chain.deepest);
    Settle();
    RunIdle();
    // Kept across the runs of the function, so that each write changes the name.
    static int turn = 0;
    for (; state.KeepRunning(); ++turn) {
        ModelT row;
        oid_t oid = 0;
        FetchElementById(chain.deepest, row, &oid);
        const std::string name = "Deepest" + std::to_string(turn % 2);
        row.Name = name.c_str();
        MemDbUpdate(&ModelT::TableInfo, &row, oid);
        DeliverModelChanges();
    }
    state.counters["rows"] = double(Browser().GetRows().size());
}
BENCHMARK(BM_RenameAShownRow)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_PaintTheDeepest(benchmark::State& state)
{
    const Chain chain = MakeChain(int(state.range(0)));
    GetMainFrame()->LocateElement(chain.deepest);
    for (auto _ : state) {
        Browser().Invalidate(FALSE);
        Browser().UpdateWindow();
    }
}
BENCHMARK(BM_PaintTheDeepest)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_PathOfTheDeepest(benchmark::State& state)
{
    const Chain chain = MakeChain(int(state.range(0)));
    for (auto _ : state) {
        std::string path;
        GetElementPath(path, chain.deepest);
        benchmark::DoNotOptimize(path);
    }
}
BENCHMARK(BM_PathOfTheDeepest)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The path as the Window menu and the Search dialog's status line show it.
void BM_ShortPathOfTheDeepest(benchmark::State& state)
{
    const Chain chain = MakeChain(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(GetShortElementPath(chain.deepest, 60));
}
BENCHMARK(BM_ShortPathOfTheDeepest)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// What F2 and every other gesture on a row ask first: whether the element
// or an owner is read-only.
void BM_ReadOnlyReasonOfTheDeepest(benchmark::State& state)
{
    const Chain chain = MakeChain(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadOnlyReason(chain.deepest));
}
BENCHMARK(BM_ReadOnlyReasonOfTheDeepest)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    theHome = ShellBenchHome("browser-deep");
    return RunMainWindowBenchmarks(argc, argv, theHome);
}
