// A Cut's first paste, the move: the stereotype St, applied with a tag value
// to 10,000 classes, cut and pasted into another package. Either every
// class still carries nothing when the paste comes and gets St back, or
// every one was given St2 meanwhile and the paste names them all in the
// Messages line it writes. Each paste is undone, then the cut, before the
// next one; only the paste is timed.
//   build/bin/bench_cut_paste
#include "StoreBench.h"
#include "App/ElementClipboard.h"
#include "File/ProjectStore.h"
#include "MemDB/UndoLog.h"
#include "MemDB/db.h"
#include "MemDB/dbCursor.h"
#include "UML/Model/ElementWrite.h"
#include "UML/Model/SymbolRows.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

const int kCarriers = 10000;

struct Project {
    StoreBench::Setting setting{"<Package><Package/><Class/><Stereotype/></Package><Class/>"
                                "<Stereotype><Attribute/></Stereotype><Attribute/>"};
    std::vector<int> carriers;
    int stereotype = 0, target = 0;
    bool ready = false;

    Project()
    {
        if (!setting.ready)
            return;
        std::string elements = "<Package Name=\"Src\" GUID=\"GP0\">\r\n"
                               "<Stereotype Name=\"St\" GUID=\"GS1\" Use=\"Class\">\r\n"
                               "<Attribute Name=\"tag\" GUID=\"GT1\"/>\r\n</Stereotype>\r\n</Package>\r\n"
                               "<Stereotype Name=\"St2\" GUID=\"GS2\" Use=\"Class\"/>\r\n"
                               "<Package Name=\"Dest\" GUID=\"GP1\"/>\r\n";
        for (int i = 0; i < kCarriers; ++i)
            elements += "<Class Name=\"C" + std::to_string(i) + "\" GUID=\"GC" + std::to_string(i) +
                        "\" Stereotype=\"GS1\">\r\n<Stereo SSGUID=\"GT1\" Value=\"v\"/>\r\n</Class>\r\n";
        const std::string dir = setting.home + "P/";
        std::filesystem::create_directories(dir);
        StoreBench::Write(dir + "Bench.fup", std::string(StoreBench::kHeader) +
                                                 "<Settings/>\r\n<Project tool=\"Vexal 1.10.00\">\r\n"
                                                 "<Model file=\"Bench.uml\"/>\r\n</Project>\r\n");
        StoreBench::Write(dir + "Bench.uml", std::string(StoreBench::kHeader) +
                                                 "<uml version=\"UML2.0\" tool=\"Vexal 1.10.00\">\r\n" + elements +
                                                 "</uml>\r\n");
        if (!ProjectStore::Open((dir + "Bench.fup").c_str()))
            return;
        stereotype = Named("St");
        target = Named("Dest");
        for (int i = 0; i < kCarriers; ++i)
            carriers.push_back(Named("C" + std::to_string(i)));
        UndoLog::Reset();
        ready = stereotype && target && carriers.back();
    }
    ~Project() { ProjectStore::Close(); }

    static int Named(const std::string& name)
    {
        dbTypedCursor<ModelT> c(&ModelT::TableInfo);
        return c.SelectByKey("Name", name.c_str()) > 0 ? c->ID : 0;
    }

    // What the browser's Cut does; the block it put on the clipboard.
    std::vector<char> Cut() const
    {
        const std::vector<char> block = MakeElementBlock({stereotype}, "cut");
        NoteCutBlock(block, {stereotype});
        UndoLog::Recorder recorder;
        UndoLog::NewGroup();
        DeleteElementTree(stereotype, false);
        NoteCutTaken(recorder.Changes());
        return block;
    }

    // Every carrier given St2 as the property pane gives it, in one step.
    void GiveAnotherStereotype() const
    {
        UndoLog::NewGroup();
        for (int id : carriers)
            WriteElementRows(id, [id] {
                ModelT row;
                oid_t oid = 0;
                if (!FetchElementById(id, row, &oid))
                    return false;
                row.Stereotype = "GS2";
                return MemDbUpdate(&ModelT::TableInfo, &row, oid) != 0;
            });
    }
};

void BM_MovePasteOfAStereotype(benchmark::State& state)
{
    static Project project;
    if (!project.ready) {
        state.SkipWithError("the project did not open");
        return;
    }
    const bool givenAnother = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::vector<char> block = project.Cut();
        if (givenAnother)
            project.GiveAnotherStereotype();
        state.ResumeTiming();
        benchmark::DoNotOptimize(PasteElementBlock(block.data(), block.size(), project.target));
        state.PauseTiming();
        UndoLog::Undo();
        if (givenAnother)
            UndoLog::Undo();
        UndoLog::Undo();
        state.ResumeTiming();
    }
    state.SetLabel(givenAnother ? "every carrier given St2" : "every carrier gets St back");
}
BENCHMARK(BM_MovePasteOfAStereotype)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
