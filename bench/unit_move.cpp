// A drag in the model browser that changes which file names a unit, and the
// Save All after it, on the project of the project benchmarks (100,000
// elements and 20,000 symbols in ten units) with units in nested folders:
// Unit0 and Unit1 beside the model unit, Unit2 to Unit5 in a/, the others
// in a/b/, and Unit3 inside Unit1. Each drag is what a drop does: the row's
// owner changed through the model database, both units marked.
//   build/bin/bench_unit_move
// Targets: a drag of a unit under 1 ms; a drag and the Save All that writes
// the two units it changed under 0.3 s.
#include "BenchModel.h"
#include "StoreBench.h"
#include "File/ModifiedUnits.h"
#include "File/ProjectStore.h"
#include "MemDB/UndoLog.h"
#include "MemDB/db.h"
#include "MemDB/dbCursor.h"
#include "UML/Model/SymbolRows.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

struct Project {
    StoreBench::Setting setting{"<Package/><Class/><Attribute/><Classdiagram><Page/></Classdiagram><Page/>"};
    std::string dir;
    int units[BenchModel::kUnits] = {};
    bool ready = false;

    Project()
    {
        if (!setting.ready)
            return;
        dir = setting.home + "P/";
        for (const char* folder : {"", "a/", "a/b/"})
            std::filesystem::create_directories(dir + folder);
        if (!ProjectStore::New((dir + "Bench.fup").c_str()))
            return;
        BenchModel::Build(dir);
        for (int u = 0; u < BenchModel::kUnits; ++u) {
            units[u] = Named("Unit" + std::to_string(u));
            const char* folder = u < 2 ? "" : u < 6 ? "a/" : "a/b/";
            if (*folder)
                ProjectStore::SetUnitPath(units[u], (dir + folder + "unit" + std::to_string(u) + ".uml").c_str());
        }
        Drag(units[3], units[1]);
        FileFailures failures;
        ready = ProjectStore::Save(-1, &failures) == 1;
        UndoLog::Reset();
    }
    ~Project() { ProjectStore::Close(); }

    static int Named(const std::string& name)
    {
        dbTypedCursor<ModelT> c(&ModelT::TableInfo);
        return c.SelectByKey("Name", name.c_str()) > 0 ? c->ID : 0;
    }
    static void Drag(int element, int owner)
    {
        UndoLog::NewGroup();
        ModelT row;
        oid_t oid = 0;
        if (!FetchElementById(element, row, &oid))
            return;
        ModifiedUnits::Mark(row.FID, ModifiedUnits::UnitModified);
        row.FID = owner;
        MemDbUpdate(&ModelT::TableInfo, &row, oid);
        ModifiedUnits::Mark(owner, ModifiedUnits::UnitModified);
    }
};

Project& TheProject()
{
    static const std::unique_ptr<Project> project = std::make_unique<Project>();
    return *project;
}

// Unit1 (holding Unit3) from the model unit into Unit7 in a/b/ and back.
void BM_DragUnitAcrossFolders(benchmark::State& state)
{
    Project& p = TheProject();
    if (!p.ready) {
        state.SkipWithError("the project could not be made");
        return;
    }
    for (auto _ : state) {
        Project::Drag(p.units[1], p.units[7]);
        Project::Drag(p.units[1], theModelRootId);
    }
    state.SetItemsProcessed(2 * state.iterations());
}
BENCHMARK(BM_DragUnitAcrossFolders)->Unit(benchmark::kMicrosecond);

// Unit3 from Unit1 into Unit7, then Save All, which writes Unit1 and Unit7;
// the next round moves it back.
void BM_DragThenSaveAll(benchmark::State& state)
{
    Project& p = TheProject();
    if (!p.ready) {
        state.SkipWithError("the project could not be made");
        return;
    }
    bool there = false;
    for (auto _ : state) {
        Project::Drag(p.units[3], there ? p.units[1] : p.units[7]);
        there = !there;
        FileFailures failures;
        if (ProjectStore::Save(-1, &failures) != 1)
            state.SkipWithError("the save failed");
    }
}
BENCHMARK(BM_DragThenSaveAll)->Unit(benchmark::kMillisecond)->Iterations(10);

// Every unit marked and written.
void BM_SaveAllUnits(benchmark::State& state)
{
    Project& p = TheProject();
    if (!p.ready) {
        state.SkipWithError("the project could not be made");
        return;
    }
    for (auto _ : state) {
        for (const int unit : p.units)
            ModifiedUnits::Mark(unit, ModifiedUnits::UnitModified);
        ModifiedUnits::Mark(theModelRootId, ModifiedUnits::UnitModified);
        FileFailures failures;
        if (ProjectStore::Save(-1, &failures) != 1)
            state.SkipWithError("the save failed");
    }
}
BENCHMARK(BM_SaveAllUnits)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
