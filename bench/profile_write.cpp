// A write out of the profile: the lock taken, the file read, the changed
// setting merged and the file written whole, on a profile of few or many
// settings.
#include "Platform/WinApp.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

void BM_ProfileWriteOut(benchmark::State& state)
{
    const std::string folder = "/tmp/vexal-bench-profile-" + std::to_string(getpid());
    std::filesystem::remove_all(folder);
    AfxSetProfileFolder(folder.c_str());
    {
        CWinApp app("Vexal");
        app.SetRegistryKey("VexalUML");
        {
            CProfileWriteBatch batch;
            for (int i = 0; i < state.range(0); ++i)
                app.WriteProfileString("Settings", ("Key" + std::to_string(i)).c_str(), "a value of some length");
        }
        int zoom = 0;
        for (auto _ : state)
            app.WriteProfileInt("View", "Zoom", ++zoom);
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ProfileWriteOut)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
