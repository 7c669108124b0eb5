// The main of a benchmark program whose benchmarks run in the real main
// window: the window started on an offscreen platform with a fresh home
// folder, sized 1280 by 1024, then every registered benchmark.
#pragma once

#include "App/MainFrm.h"
#include "ShellBench.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <filesystem>

// Runs the registered benchmarks with the profile in home (from
// ShellBenchHome), closes the window and removes home; 1 when the window
// does not start.
inline int RunMainWindowBenchmarks(int argc, char** argv, const std::filesystem::path& home)
{
    QApplication app(argc, argv);
    AfxSetProfileFolder((home / "profile").string().c_str());
    if (!AfxGetApp()->InitInstance())
        return 1;
    Settle();
    CMainFrame* frame = GetMainFrame();
    frame->MoveWindow(0, 0, 1280, 1024);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    frame->CloseProject();
    frame->DestroyWindow();
    std::filesystem::remove_all(home);
    return 0;
}
