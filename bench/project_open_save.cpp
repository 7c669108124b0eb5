// Saving and opening a project of 100,000 elements and 20,000 symbols on 200
// diagram pages in ten unit files below the model unit, against a bare walk
// of the same files with the XML reader.
//   build/bin/bench_project_open_save
// Targets: open under 2 s, save under 1 s, open within 4 times the walk.
#include "BenchModel.h"
#include "StoreBench.h"
#include "File/ModifiedUnits.h"
#include "File/ProjectStore.h"
#include "MemDB/db.h"
#include "MemDB/dbCursor.h"
#include "MemDB/dbQueryText.h"
#include "Pub/XmlFile.h"
#include "UML/Model/Symbol.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Counts every symbol row, by selecting all rows whose ID is above 0 through a view-only cursor.
// It is called once after the build and once after the reopen, so the two counts can be compared.
int CountSymbols()
{
    dbQueryText all;
    all.Append(dbFragText, "ID>0");
    dbTypedCursor<SymbolT> c(&SymbolT::TableInfo);
    return c.Select(all, dbCursorViewOnly);
}

// Gives the seconds elapsed since the given steady_clock point, as a double, so that fractions of
// a second show in the printed times.
double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Gives the baseline for the open: each entry directly in dir is read with the XML reader, and
// every node and every attribute counts as one. Entries the reader cannot open are skipped, and
// subfolders are not entered.
long Walk(const std::string& dir)
{
    long nodes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        CXmlFile xml;
        if (!xml.Open(entry.path().string().c_str(), XML_READ))
            continue;
        while (xml.ReadNextNode()) {
            ++nodes;
            while (xml.ReadNextAttribute())
                ++nodes;
        }
    }
    return nodes;
}

} // namespace

int main()
{
    const StoreBench::Setting setting("<Package/><Class/><Attribute/><Classdiagram><Page/></Classdiagram><Page/>");
    if (!setting.ready)
        return 1;
    // Every file of the project goes into this one folder, so the walk below reads the same files
    // that the open reads.
    const std::string dir = setting.home + "P/";
    std::filesystem::create_directories(dir);

    if (!ProjectStore::New((dir + "Bench.fup").c_str()))
        return 1;
    BenchModel::Build(dir);
    // theNextElementId, taken after the build, is the element count that the reopen must give
    // back.
    const int elements = theNextElementId, symbols = CountSymbols();
    auto start = std::chrono::steady_clock::now();
    FileFailures failures;
    const int saved = ProjectStore::Save(-1, &failures);
    const double save = Seconds(start);
    // The project is closed before the open is timed, so the open starts from an empty store.
    ProjectStore::Close();

    start = std::chrono::steady_clock::now();
    const BOOL opened = ProjectStore::Open((dir + "Bench.fup").c_str());
    const double open = Seconds(start);
    const int loaded = theNextElementId, loadedSymbols = CountSymbols();
    ProjectStore::Close();

    start = std::chrono::steady_clock::now();
    const long nodes = Walk(dir);
    const double walk = Seconds(start);

    std::printf("elements %d and symbols %d saved (%s), %d and %d opened (%s)\n", elements, symbols,
                saved ? "ok" : "failed", loaded, loadedSymbols, opened ? "ok" : "failed");
    std::printf("save %.3f s, open %.3f s, walk %.3f s (%ld nodes), open / walk %.2f\n", save, open, walk, nodes,
                open / walk);
    // Exit status 0 needs a successful save and open and the same element and symbol counts on
    // both sides; the times are printed but never checked against the targets.
    return saved && opened && loaded == elements && loadedSymbols == symbols ? 0 : 1;
}
