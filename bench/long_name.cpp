// A class whose name is 100,000 characters long, in the real main window:
// the name committed in the property pane (with the pane's repaint), the
// class selected again, the model browser showing it and its class symbol
// painted. Each step is timed once per round; the median of the rounds is
// printed.
//   build/bin/bench_long_name [length]
// Target: each step under 50 ms at the default length of 100,000. Measured
// while fitting a text dropped a character at a time: 0.73 s to commit and
// 0.49 s to select again at 2,000 characters, 11.0 s and 7.2 s at 10,000;
// after: 9 ms and 9 ms at 100,000.
#include "App/MainFrm.h"
#include "App/PropertyPane.h"
#include "App/ShellServices.h"
#include "App/VexalApp.h"
#include "App/VexalView.h"
#include "Controls/OptionTreeEditItem.h"
#include "MemDB/ModelSchema.h"
#include "MemDB/dbCursor.h"
#include "Platform/WinApp.h"
#include "ShellBench.h"
#include "UML/Model/PropertyRows.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

CVexalApp theApp;

namespace {

const int kRounds = 7;

// A project with the class L shown on the page of diagram D, and a class O
// to select in between.
std::string WriteProject(const std::filesystem::path& dir)
{
    const std::string header = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
    std::ofstream(dir / "Bench.fup") << header
                                     << "<Settings/>\r\n<Project tool=\"Vexal 1.10.00\">\r\n<Model "
                                        "file=\"Bench.uml\"/>\r\n</Project>\r\n";
    std::ofstream(dir / "Bench.uml") << header << "<uml version=\"UML2.0\" tool=\"Vexal 1.10.00\">\r\n"
                                     << "<Class Name=\"L\" GUID=\"E1\"/>\r\n<Class Name=\"O\" GUID=\"E2\"/>\r\n"
                                     << "<Classdiagram Name=\"D\" GUID=\"D1\">\r\n<Page Name=\"P\" GUID=\"P1\">\r\n"
                                     << "<Class sid=\"S1\" mid=\"E1\" area=\"7D0,7D0,2710,1770\" text=\"L\"/>\r\n"
                                     << "</Page>\r\n</Classdiagram>\r\n</uml>\r\n";
    return (dir / "Bench.fup").string();
}

int ElementId(const char* name)
{
    dbTypedCursor<ModelT> c(&ModelT::TableInfo);
    return c.SelectByKey("Name", name) > 0 ? c->ID : 0;
}

COptionTreeEditItem* NameRow(CPropertyPane& pane)
{
    COptionTreeItem* base = pane.GetRootItem()->GetFirstChild();
    for (COptionTreeItem* row = base ? base->GetFirstChild() : nullptr; row; row = row->GetNextSibling()) {
        if (row->GetKey() && std::string(row->GetKey()) == "Name")
            return dynamic_cast<COptionTreeEditItem*>(row);
    }
    return nullptr;
}

double Millis(const std::function<void()>& step)
{
    const auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Paints the window and every window inside it now.
void PaintNow(CWnd& window) { window.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN); }

double Median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    const size_t length = argc > 1 && std::atoi(argv[1]) > 1 ? size_t(std::atoi(argv[1])) : 100000;
    const std::filesystem::path home = ShellBenchHome("long-name");
    QApplication app(argc, argv);
    AfxSetProfileFolder((home / "profile").string().c_str());
    if (!theApp.InitInstance())
        return 1;
    CMainFrame* frame = GetMainFrame();
    frame->OpenProject(WriteProject(home / "P"), false);
    const int longOne = ElementId("L"), other = ElementId("O"), diagram = ElementId("D");
    if (longOne <= 0 || other <= 0 || !OpenDiagram(diagram, 0))
        return 1;
    Settle();
    // The base category, which holds the name, shows its rows.
    thePropertyExpandBits = PROPERTY_BASE;
    CPropertyPane& pane = frame->GetPropertyPane();
    CModelBrowser& browser = frame->GetModelBrowser();
    CVexalView* view = GetMainView();

    std::vector<double> commit, select, tree, symbol;
    for (int round = 0; round < kRounds; ++round) {
        const std::string name = std::string(length - 1, 'N') + char('a' + round);
        PropertyPaneShow(longOne, true);
        Settle();
        COptionTreeEditItem* row = NameRow(pane);
        if (!row)
            return 1;
        row->BeginEdit();
        row->SetWindowText(name.c_str());
        commit.push_back(Millis([&] {
            row->CommitChanges(TRUE);
            PaintNow(pane);
        }));
        PropertyPaneShow(other, true);
        PaintNow(pane);
        select.push_back(Millis([&] {
            PropertyPaneShow(longOne, true);
            PaintNow(pane);
        }));
        tree.push_back(Millis([&] {
            frame->LocateElement(longOne);
            PaintNow(browser);
        }));
        symbol.push_back(Millis([&] { PaintNow(*view); }));
        Settle();
    }
    const bool named = ElementId(std::string(length - 1, 'N').append(1, char('a' + kRounds - 1)).c_str()) == longOne;
    std::printf("%zu-character name (target 50 ms each, median of %d):\n", length, kRounds);
    std::printf("  committed in the property pane: %.2f ms\n", Median(commit));
    std::printf("  selected again:                 %.2f ms\n", Median(select));
    std::printf("  shown in the model browser:     %.2f ms\n", Median(tree));
    std::printf("  class symbol painted:           %.2f ms\n", Median(symbol));
    frame->DestroyWindow();
    std::filesystem::remove_all(home);
    return named ? 0 : 1;
}
