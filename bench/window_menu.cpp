// The Window menu of the running main window, opened (its items measured)
// and closed, and its items measured and drawn as the popup's paint does,
// with the diagram it names at the end of a chain of packages 1 (a short
// path) and 100,000 deep, or named by a megabyte; the main window's title
// set to the whole path of that diagram.
//   build/bin/bench_window_menu
// Targets: the menu opens in under 100 ms at any depth and any name
// length, and with a short path no slower than a menu of short items; the
// title is set in under 100 ms.
#include "App/MainFrm.h"
#include "App/ShellServices.h"
#include "App/VexalApp.h"
#include "BenchModel.h"
#include "Controls/ExtMenu.h"
#include "MainWindowBench.h"
#include "Platform/DialogHook.h"
#include "Platform/Menu.h"
#include "UML/Model/ElementPath.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

CVexalApp theApp;

namespace {

std::filesystem::path theHome;
const int kWindowPopup = 4;

// A fresh project whose diagram lies below depth packages, each named
// name; the diagram open in the view, so that the Window menu names it.
int OpenDeepDiagram(int depth, const std::string& name)
{
    static int made = 0;
    CMainFrame* frame = GetMainFrame();
    frame->CloseProject();
    frame->OpenProject((theHome / "P" / ("Deep" + std::to_string(++made) + ".fup")).string(), true);
    int owner = theModelRootId;
    for (int level = 1; level < depth; ++level)
        owner = BenchModel::Insert(owner, "Package", "L" + std::to_string(level));
    const int diagram = BenchModel::Insert(owner, "Classdiagram", name);
    BenchModel::Insert(diagram, "Page", "P1");
    OpenDiagram(diagram, 0);
    Settle();
    return diagram;
}

// Opens the popup and closes it with Escape once it has shown.
void OpenAndClose(CMenu* popup)
{
    CMainFrame* frame = GetMainFrame();
    ::PostMessage(frame->GetSafeHwnd(), WM_KEYDOWN, VK_ESCAPE, 0);
    popup->TrackPopupMenu(TPM_RETURNCMD, 100, 100, frame);
}

void OpenTheMenu(benchmark::State& state, int position, int depth, const std::string& name)
{
    OpenDeepDiagram(depth, name);
    // A hook that answers nothing lets the real popup run without a display.
    const DialogHook old = AfxSetDialogHook([](DialogRequest&, INT_PTR*) { return false; });
    CMenu* popup = GetMainFrame()->GetMenu()->GetSubMenu(position);
    for (auto _ : state)
        OpenAndClose(popup);
    AfxSetDialogHook(old);
}

// What the popup's paint adds: each item of the menu measured and drawn on
// a bitmap as wide as the widest.
void DrawTheItems(benchmark::State& state, int depth, const std::string& name)
{
    OpenDeepDiagram(depth, name);
    auto* popup = DYNAMIC_DOWNCAST(CExtMenu, GetMainFrame()->GetMenu()->GetSubMenu(kWindowPopup));
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.CreateBitmap(1600, 24, 1, 32, nullptr);
    CBitmap* old = dc.SelectObject(&bitmap);
    for (auto _ : state) {
        for (int i = 0; i < popup->GetRecordCount(); ++i) {
            const auto data = reinterpret_cast<ULONG_PTR>(popup->GetRecord(i));
            MEASUREITEMSTRUCT m = { ODT_MENU, 0, 0, 0, 0, data };
            popup->MeasureItem(&m);
            DRAWITEMSTRUCT d = { ODT_MENU, 0, 0, ODA_DRAWENTIRE, 0, reinterpret_cast<HWND>(popup->m_hMenu),
                                 dc.GetSafeHdc(), CRect(0, 0, int(m.itemWidth), int(m.itemHeight)), data };
            popup->DrawItem(&d);
        }
    }
    dc.SelectObject(old);
}

void BM_DrawTheWindowMenuItems(benchmark::State& state)
{
    DrawTheItems(state, int(state.range(0)), "DeepDiagram");
}
BENCHMARK(BM_DrawTheWindowMenuItems)->Arg(1)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_OpenTheWindowMenu(benchmark::State& state)
{
    OpenTheMenu(state, kWindowPopup, int(state.range(0)), "DeepDiagram");
}
BENCHMARK(BM_OpenTheWindowMenu)->Arg(1)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_OpenTheWindowMenuOfAMegabyteName(benchmark::State& state)
{
    OpenTheMenu(state, kWindowPopup, 1, std::string(1 << 20, 'n'));
}
BENCHMARK(BM_OpenTheWindowMenuOfAMegabyteName)->Unit(benchmark::kMillisecond);

// The File menu beside a short Window menu: what a menu of short items costs.
void BM_OpenTheFileMenu(benchmark::State& state) { OpenTheMenu(state, 0, 1, "DeepDiagram"); }
BENCHMARK(BM_OpenTheFileMenu)->Unit(benchmark::kMillisecond);

void BM_SetTheTitleToTheWholePath(benchmark::State& state)
{
    const int diagram = OpenDeepDiagram(int(state.range(0)), "DeepDiagram");
    std::string path;
    GetElementPath(path, diagram);
    CMainFrame* frame = GetMainFrame();
    for (auto _ : state) {
        frame->SetWindowText(path.c_str());
        Settle();
        frame->SetWindowText("Vexal");
        Settle();
    }
    state.counters["bytes"] = double(path.size());
}
BENCHMARK(BM_SetTheTitleToTheWholePath)->Arg(1)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    theHome = ShellBenchHome("window-menu");
    return RunMainWindowBenchmarks(argc, argv, theHome);
}
