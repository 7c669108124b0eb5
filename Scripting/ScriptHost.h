// The script host: one engine context and one global object that live from
// the main window's creation to shut-down. Every script file runs in that
// global, synchronously, so top-level functions and variables of one run are
// still there in the next. Errors and warnings of the engine and of the host
// classes go to the Messages pane as two lines: the message, then
// "<file>,line <n>, errorNumber <n>".
//
// A run is watched from a second thread: every kRepaintInterval it asks the
// engine for an interrupt, in which the windows repaint what is due (user
// input waits in the queue until the run ends). Once a run has gone on for
// `patience`, the interrupt asks the user whether to stop it; Yes ends it as
// a script error, leaving the model as the script left it; No asks again
// after another `patience`. The count is the run's own time in total: the
// time spent in dialogs and message boxes that the script opened, and in
// the program's own work it started (an export, a save, a load), is left
// out, before and after each of them.
// A run is stoppable work (File/KeepPainted.h): when the main window asks it
// to stop on the way to closing, the next interrupt ends it the same way.
// Work of a native that stops at chances of its own (the help export) asks
// the same question there, once the run's own time reaches the patience
// (time in that work does not count), and its Yes ends that work, then the
// script.
//
// Adding a host class: write Scripting/<Class>.cpp with its JSClass, its
// tables and natives on the helpers of Scripting/HostClass.h, and a function
// `bool Init<Class>Class(JSContext*, JS::HandleObject global)` that calls
// InitHostClass; declare that function in Scripting/<Class>.h and add it,
// one line, to the list in InitHostClasses (Scripting/HostClasses.cpp),
// whose order is the order of registration.
#pragma once

#include <chrono>
#include <memory>

struct JSContext;
class JSObject;
namespace JS {
template <typename T>
class PersistentRooted;
}

struct ScriptWatchdog;

class ScriptHost {
public:
    ScriptHost();
    ~ScriptHost();

    JSContext* context = nullptr;
    std::unique_ptr<JS::PersistentRooted<JSObject*>> global;
    std::chrono::milliseconds patience{ 5000 };
    std::unique_ptr<ScriptWatchdog> watchdog;
};

// The engine's process-wide start (once; later calls only answer) and end.
// The program and every test program that runs scripts call both.
bool ScriptEngineStart();
void ScriptEngineStop();

// Null when the engine, the context, the global object, its standard
// classes or print could not be made.
ScriptHost* ScriptHostInit();
// Compiles and runs the file in the host's global object; true when it ran
// to its end. A file that is not UTF-8 is read a byte per character.
bool ScriptHostRunFile(ScriptHost* host, const char* path);
void ScriptHostDestroy(ScriptHost* host);

// Fills the shell's script seam with the functions above.
void InstallScriptHost();
