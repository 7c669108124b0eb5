#include "Scripting/ScriptHost.h"

#include "App/ScriptSeam.h"
#include "App/ShellServices.h"
#include "File/KeepPainted.h"
#include "Platform/CheckedOpen.h"
#include "Platform/DialogHook.h"
#include "Platform/FileSystem.h"
#include "Platform/TextConv.h"
#include "Platform/Wnd.h"
#include "Scripting/HostClass.h"
#include "Scripting/HostClasses.h"

#include <js/CompilationAndEvaluation.h>
#include <js/CompileOptions.h>
#include <js/Conversions.h>
#include <js/ErrorReport.h>
#include <js/friend/ErrorMessages.h>
#include <js/Exception.h>
#include <js/Initialization.h>
#include <js/Interrupt.h>
#include <js/Realm.h>
#include <js/SourceText.h>
#include <js/Stack.h>
#include <js/Warnings.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

const JSClass kGlobalClass = { "Global", JSCLASS_GLOBAL_FLAGS, &JS::DefaultGlobalClassOps, nullptr, nullptr, nullptr };

// Deep recursion ends with the engine's "too much recursion" well before
// the main thread's stack runs out.
const size_t kNativeStackQuota = 2 * 1024 * 1024;

bool theEngineStarted = false;

// How often a running script lets the windows repaint.
const std::chrono::milliseconds kRepaintInterval(100);

} // namespace

// `depth` counts the runs under way (a script may start another through a
// command); the thread requests interrupts only while it is above 0. Only
// `quit` and `depth` are shared, under `lock`; `askAt`, `modalTime`,
// `ownWorkTime` and `asking` belong to the main thread. The run's own time
// reaches the host's patience at `askAt`, as far as the dialogs answered up
// to `modalTime` (AfxTimeInModals) and the program's own work up to
// `ownWorkTime` (PaintedWork::OwnWorkTime) tell.
struct ScriptWatchdog {
    std::mutex lock;
    std::condition_variable wake;
    bool quit = false;
    int depth = 0;
    std::thread thread;
    std::chrono::steady_clock::time_point askAt;
    std::chrono::steady_clock::duration modalTime{};
    std::chrono::steady_clock::duration ownWorkTime{};
    bool asking = false;
};

ScriptHost::ScriptHost() : watchdog(std::make_unique<ScriptWatchdog>()) {}

ScriptHost::~ScriptHost()
{
    {
        std::lock_guard<std::mutex> guard(watchdog->lock);
        watchdog->quit = true;
    }
    watchdog->wake.notify_all();
    if (watchdog->thread.joinable())
        watchdog->thread.join();
}

namespace {

void Watch(ScriptWatchdog& dog, JSContext* cx)
{
    std::unique_lock<std::mutex> guard(dog.lock);
    while (!dog.quit) {
        if (dog.depth == 0)
            dog.wake.wait(guard);
        else if (!dog.wake.wait_for(guard, kRepaintInterval, [&] { return dog.quit || dog.depth == 0; }))
            JS_RequestInterruptCallback(cx);
    }
}

void SetRunDepth(ScriptWatchdog& dog, int change)
{
    {
        std::lock_guard<std::mutex> guard(dog.lock);
        dog.depth += change;
    }
    dog.wake.notify_all();
}

// Dispatches the paints that are due; input and posted messages stay queued.
void LetWindowsRepaint()
{
    MSG msg;
    PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE);
}

void StartCount(ScriptWatchdog& dog, std::chrono::milliseconds patience)
{
    dog.askAt = std::chrono::steady_clock::now() + patience;
    dog.modalTime = AfxTimeInModals();
    dog.ownWorkTime = PaintedWork::OwnWorkTime();
}

bool AskToStop(ScriptHost& host)
{
    ScriptWatchdog& dog = *host.watchdog;
    // The script's own run time counts in total, whatever dialogs or work of
    // the program's own (an export, a save, a load) came between: the time
    // spent in them moves the question later by as much.
    const auto modalTime = AfxTimeInModals();
    const auto ownWorkTime = PaintedWork::OwnWorkTime();
    dog.askAt += (modalTime - dog.modalTime) + (ownWorkTime - dog.ownWorkTime);
    dog.modalTime = modalTime;
    dog.ownWorkTime = ownWorkTime;
    if (dog.asking || std::chrono::steady_clock::now() < dog.askAt)
        return false;
    dog.asking = true;
    const int answer = AfxMessageBox("The script has been running for a long time.\nStop the script?",
                                     MB_YESNO | MB_ICONQUESTION);
    dog.asking = false;
    StartCount(dog, host.patience);
    return answer == IDYES;
}

// The engine's interrupt, also taken for its own reasons: false ends the
// script, past every catch and finally, and the engine reports where.
bool OnInterrupt(JSContext* cx)
{
    auto* host = static_cast<ScriptHost*>(JS_GetContextPrivate(cx));
    if (!host || host->watchdog->depth == 0)
        return true;
    LetWindowsRepaint();
    // The window asked it to stop, on the way to closing.
    if (PaintedWork::StopRequested())
        return false;
    return !AskToStop(*host);
}

void WriteReport(const char* message, const JSErrorReport* report)
{
    OutputMessage(message ? message : "");
    OutputMessage(std::string(report->filename ? report->filename : "") + ",line " + std::to_string(report->lineno)
                  + ", errorNumber " + std::to_string(report->errorNumber));
}

// The engine says that an interrupt ended the script; only the user's Yes does.
void ReportWarning(JSContext*, JSErrorReport* report)
{
    WriteReport(report->errorNumber == JSMSG_TERMINATED ? "Script stopped by the user" : report->message().c_str(),
                report);
}

// The error a failed compile or run left pending. A native that failed
// after a warning left none: it was reported already.
void ReportPendingError(JSContext* cx)
{
    if (!JS_IsExceptionPending(cx))
        return;
    JS::ExceptionStack stack(cx);
    if (!JS::StealPendingExceptionStack(cx, &stack))
        return;
    JS::ErrorReportBuilder builder(cx);
    if (!builder.init(cx, stack, JS::ErrorReportBuilder::WithSideEffects)) {
        JS_ClearPendingException(cx);
        return;
    }
    WriteReport(builder.toStringResult().c_str(), builder.report());
}

// print(...): every argument as text, joined by a blank, as one line.
bool Print(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    std::string line;
    for (unsigned i = 0; i < args.length(); ++i) {
        std::string text;
        JS::RootedString str(cx, JS::ToString(cx, args[i]));
        if (!str)
            return false;
        JS::UniqueChars chars = JS_EncodeStringToUTF8(cx, str);
        if (!chars)
            return false;
        if (i > 0)
            line += ' ';
        line += chars.get();
    }
    OutputMessage(line);
    args.rval().setUndefined();
    return true;
}

const JSFunctionSpec kGlobalFunctions[] = {
    JS_FN("print", HostNative<Print>, 0, 0),
    JS_FS_END,
};

bool IsUtf8(const std::string& bytes)
{
    for (size_t i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        const int n = b < 0x80 ? 1 : MbCharLengthAt(bytes.data() + i, int(bytes.size() - i));
        if (b >= 0x80 && n < 2)
            return false;
        i += size_t(n);
    }
    return true;
}

// The bytes of the script at path, read as far as its size when it was
// opened. Only a regular file is opened, so a FIFO or a device chosen as a
// script never holds the program in the kernel.
bool ReadScriptFile(const char* path, std::string& bytes)
{
    const int fd = OpenRegularFile(path, O_RDONLY);
    struct stat status;
    if (fd < 0)
        return false;
    if (fstat(fd, &status) != 0) {
        close(fd);
        return false;
    }
    bytes.resize(size_t(status.st_size));
    bytes.resize(size_t(std::max<ssize_t>(ReadFully(fd, &bytes[0], bytes.size()), 0)));
    close(fd);
    return true;
}

// A file that is not UTF-8 is read a byte per character.
JSScript* CompileFile(JSContext* cx, const JS::CompileOptions& options, const char* path)
{
    std::string bytes;
    if (!ReadScriptFile(path, bytes)) {
        JS_ReportErrorNumberUTF8(cx, js::GetErrorMessage, nullptr, JSMSG_CANT_OPEN, path, std::strerror(errno));
        return nullptr;
    }
    if (IsUtf8(bytes)) {
        JS::SourceText<mozilla::Utf8Unit> source;
        if (!source.init(cx, bytes.data(), bytes.size(), JS::SourceOwnership::Borrowed))
            return nullptr;
        return JS::Compile(cx, options, source);
    }
    std::u16string latin1(bytes.size(), u'\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        latin1[i] = char16_t(static_cast<unsigned char>(bytes[i]));
    JS::SourceText<char16_t> source;
    if (!source.init(cx, latin1.data(), latin1.size(), JS::SourceOwnership::Borrowed))
        return nullptr;
    return JS::Compile(cx, options, source);
}

bool MakeGlobal(ScriptHost& host)
{
    JSContext* cx = host.context;
    JS::RealmOptions options;
    JS::RootedObject global(cx, JS_NewGlobalObject(cx, &kGlobalClass, nullptr, JS::FireOnNewGlobalHook, options));
    if (!global)
        return false;
    JSAutoRealm realm(cx, global);
    if (!JS::InitRealmStandardClasses(cx) || !JS_DefineFunctions(cx, global, kGlobalFunctions))
        return false;
    InitHostClasses(cx, global);
    host.global = std::make_unique<JS::PersistentRooted<JSObject*>>(cx, global);
    return true;
}

} // namespace

bool ScriptEngineStart()
{
    if (!theEngineStarted)
        theEngineStarted = JS_Init();
    return theEngineStarted;
}

void ScriptEngineStop()
{
    if (theEngineStarted)
        JS_ShutDown();
    theEngineStarted = false;
}

ScriptHost* ScriptHostInit()
{
    if (!ScriptEngineStart())
        return nullptr;
    auto host = std::make_unique<ScriptHost>();
    host->context = JS_NewContext(JS::DefaultHeapMaxBytes);
    if (!host->context)
        return nullptr;
    JS_SetNativeStackQuota(host->context, kNativeStackQuota);
    JS::SetWarningReporter(host->context, ReportWarning);
    JS_SetContextPrivate(host->context, host.get());
    JS_AddInterruptCallback(host->context, OnInterrupt);
    host->watchdog->thread = std::thread(Watch, std::ref(*host->watchdog), host->context);
    if (!JS::InitSelfHostedCode(host->context) || !MakeGlobal(*host)) {
        ScriptHostDestroy(host.release());
        return nullptr;
    }
    return host.release();
}

bool ScriptHostRunFile(ScriptHost* host, const char* path)
{
    if (!host || !host->context || !host->global)
        return false;
    JSContext* cx = host->context;
    JSAutoRealm realm(cx, *host->global);
    JS::CompileOptions options(cx);
    options.setFileAndLine(path, 1);
    JS::RootedScript script(cx, CompileFile(cx, options, path));
    JS::RootedValue result(cx);
    ScriptWatchdog& dog = *host->watchdog;
    const bool outermost = dog.depth == 0;
    if (outermost) {
        StartCount(dog, host->patience);
        ResetRefusals();
    }
    const PaintedWork work(PaintedWork::Stoppable, [host] { return AskToStop(*host); });
    SetRunDepth(dog, 1);
    const bool ran = script && JS_ExecuteScript(cx, script, &result);
    SetRunDepth(dog, -1);
    if (!ran)
        ReportPendingError(cx);
    if (outermost && RefusalsUnnamed() > 0)
        OutputMessage(std::to_string(RefusalsUnnamed()) + " more refused writes of this run are not named");
    return ran;
}

void ScriptHostDestroy(ScriptHost* host)
{
    if (!host)
        return;
    host->global.reset();
    JSContext* cx = host->context;
    delete host;
    if (cx)
        JS_DestroyContext(cx);
}

void InstallScriptHost() { theScriptSeam = { ScriptHostInit, ScriptHostRunFile, ScriptHostDestroy }; }
