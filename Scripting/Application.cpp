// Opening, making, closing and saving a project go through the main window and
// warn (ending the script) when there is none; the refreshes then do nothing.
// messageBox is static: it may be called on the constructor or on an object.
#include "Scripting/Application.h"

#include "App/MainFrm.h"
#include "App/ShellServices.h"
#include "File/ExportCHM.h"
#include "File/ProjectStore.h"
#include "Platform/WinApp.h"
#include "Pub/Paths.h"
#include "Scripting/HostClass.h"

namespace {

// Marks an object made by the constructor; it holds nothing.
struct ApplicationState {};

// Each value is a tinyId that kProperties gives a script name and GetApplicationProperty switches
// on; they start at 1.
enum ApplicationProperty { kProjectOpened = 1, kCheckedModel, kModelId, kLibraryId, kPredefinedId };

// Declared ahead because Construct, MessageBoxNative and the HostMethod entries of kMethods refer
// to it before its definition at the end of the namespace.
extern const HostClassDef kApplication;

// Reads the live program state at every access and keeps nothing in the object, so
// ApplicationState can stay empty; an unknown tinyId leaves vp as it was and still succeeds.
bool GetApplicationProperty(JSContext*, JS::HandleObject, int tinyId, JS::MutableHandleValue vp)
{
    switch (tinyId) {
    case kProjectOpened:
        vp.setBoolean(!ProjectStore::IsClosed());
        break;
    case kCheckedModel:
        vp.setInt32(GetCheckedModel());
        break;
    case kModelId:
        vp.setInt32(theModelRootId);
        break;
    case kLibraryId:
        vp.setInt32(theLibraryRootId);
        break;
    case kPredefinedId:
        vp.setInt32(thePredefinedRootId);
        break;
    default:
        break;
    }
    return true;
}

// Gives each new object an ApplicationState as its private; MessageBoxNative accepts an object
// only when that private is present, and FinalizeHostPrivate frees it with the object.
bool Construct(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    JS::RootedObject obj(cx, NewHostObject(cx, args, kApplication.clasp));
    if (!obj)
        return false;
    auto* state = new (std::nothrow) ApplicationState;
    if (!state)
        return ScriptWarn(cx, "Fail to alloc memory fro JSApplication");
    SetHostPrivate(obj, state);
    args.rval().setObject(*obj);
    return true;
}

// The main window; null after a warning.
CMainFrame* MainFrame(JSContext* cx)
{
    // Callers return false when this is null, after the warning already given here.
    CMainFrame* frame = GetMainFrame();
    if (!frame)
        ScriptWarn(cx, "The main window is not open");
    return frame;
}

// Exports the element whose ID, a positive integer, is the first argument; the folder defaults to
// tmp under the project folder, so outputCHM(5) writes there and outputCHM(5, dir) writes to dir.
// The result is ExportChm's own flag.
bool OutputChm(JSContext* cx, const JS::CallArgs& args, ApplicationState&)
{
    int32_t id;
    if (!ArgInt(cx, args, 0, id))
        return ScriptWarn(cx, "Model ID should be prompted");
    if (id <= 0)
        return ScriptWarn(cx, "Invalid Model ID prompted");
    std::string folder = PathJoin(theProjectDir, "tmp").GetString();
    std::string given;
    // Any second argument that reads as text replaces the default folder; one that does not is
    // ignored rather than refused.
    if (ArgText(cx, args, 1, given))
        folder = given;
    args.rval().setBoolean(ExportChm(id, folder.c_str()));
    return true;
}

// Bound through HostNative rather than HostMethod, so it needs no ApplicationState and ignores its
// arguments.
bool RefreshModelTreeNative(JSContext*, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    RefreshModelTreeNow();
    args.rval().setUndefined();
    return true;
}

bool RefreshDiagramNative(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    int32_t id;
    // A missing or non-integer argument is passed on as -1.
    if (!ArgInt(cx, args, 0, id))
        id = -1;
    RefreshDiagram(id);
    args.rval().setUndefined();
    return true;
}

bool CloseDiagramNative(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // False is set first so the warning below leaves false as the result.
    args.rval().setBoolean(false);
    // With no argument the diagram ID stays 0; an argument that is given but is not an integer is
    // refused.
    int32_t id = 0;
    if (args.length() > 0 && !ArgInt(cx, args, 0, id))
        return ScriptWarn(cx, "It is a invalid diagram ID");
    CloseDiagram(id);
    // True whenever CloseDiagram was reached, whatever it did.
    args.rval().setBoolean(true);
    return true;
}

// Shared by openProject and newProject, which differ only in create; the name is checked before
// the main window, so a missing name warns even with no window.
bool OpenOrCreate(JSContext* cx, const JS::CallArgs& args, bool create)
{
    if (args.length() < 1)
        return ScriptWarn(cx, "Project file name should be prompted");
    std::string path;
    if (!ArgText(cx, args, 0, path))
        return ScriptWarn(cx, "Invalid project name");
    CMainFrame* frame = MainFrame(cx);
    if (!frame)
        return false;
    args.rval().setBoolean(frame->OpenProject(path, create));
    return true;
}

bool OpenProjectNative(JSContext* cx, const JS::CallArgs& args, ApplicationState&)
{
    return OpenOrCreate(cx, args, false);
}

bool NewProjectNative(JSContext* cx, const JS::CallArgs& args, ApplicationState&)
{
    return OpenOrCreate(cx, args, true);
}

bool CloseProjectNative(JSContext* cx, const JS::CallArgs& args, ApplicationState&)
{
    CMainFrame* frame = MainFrame(cx);
    if (!frame)
        return false;
    args.rval().setBoolean(frame->CloseProject());
    return true;
}

bool SaveProjectNative(JSContext* cx, const JS::CallArgs& args, ApplicationState&)
{
    CMainFrame* frame = MainFrame(cx);
    if (!frame)
        return false;
    args.rval().setBoolean(frame->SaveAll());
    return true;
}

// A static method: called on the constructor, or on an object of the class.
bool MessageBoxNative(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // Zero is set first, so every early return below hands the script 0.
    args.rval().setInt32(0);
    JSObject* self = args.thisv().isObject() ? &args.thisv().toObject() : nullptr;
    // This must be the constructor function itself (a static call) or an object carrying the
    // private that Construct attached.
    if (!self || !(JS_IsNativeFunction(self, kApplication.constructor) || HostPrivate(self, kApplication.clasp)))
        return ScriptWarn(cx, std::string(kApplication.label) + " has not been initialized");
    CMainFrame* frame = MainFrame(cx);
    if (!frame)
        return false;
    if (args.length() < 1)
        return ScriptWarn(cx, "Message text should be prompted");
    std::string text;
    if (!ArgText(cx, args, 0, text))
        return ScriptWarn(cx, "Invalid message text");
    std::string caption;
    // A missing or empty caption falls back to the application title resource.
    if (!ArgText(cx, args, 1, caption) || caption.empty()) {
        CString title;
        title.LoadString(AFX_IDS_APP_TITLE);
        caption = title.GetString();
    }
    // Type 0 is MB_OK in kConstants; flags combine, so MB_YESNO | MB_ICONQUESTION gives 4 + 32 =
    // 36, and the result is the button's ID, such as IDYES (6).
    int32_t type = 0;
    if (!ArgInt(cx, args, 2, type))
        type = 0;
    args.rval().setInt32(frame->MessageBox(text.c_str(), caption.c_str(), UINT(type)));
    return true;
}

// Only the finalizer is set; it frees the ApplicationState of an object made by Construct.
const JSClassOps kApplicationOps = {
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, FinalizeHostPrivate<ApplicationState>,
    nullptr, nullptr, nullptr,
};

const JSClass kApplicationClass = {
    "Application", JSCLASS_HAS_RESERVED_SLOTS(1) | JSCLASS_FOREGROUND_FINALIZE, &kApplicationOps, nullptr, nullptr,
    nullptr,
};

const HostProperty kProperties[] = {
    { "projectOpened", kProjectOpened },
    { "checkedModel", kCheckedModel },
    { "modelId", kModelId },
    { "libraryId", kLibraryId },
    { "predefinedId", kPredefinedId },
    { nullptr, 0 },
};

// The number after each function is its declared argument count; HostMethod entries work on the
// object's ApplicationState, HostNative entries need none.
const JSFunctionSpec kMethods[] = {
    JS_FN("outputCHM", (HostMethod<ApplicationState, kApplication, OutputChm>), 1, 0),
    JS_FN("refreshModelTree", HostNative<RefreshModelTreeNative>, 0, 0),
    JS_FN("refreshDiagram", HostNative<RefreshDiagramNative>, 0, 0),
    JS_FN("closeDiagram", HostNative<CloseDiagramNative>, 0, 0),
    JS_FN("openProject", (HostMethod<ApplicationState, kApplication, OpenProjectNative>), 1, 0),
    JS_FN("newProject", (HostMethod<ApplicationState, kApplication, NewProjectNative>), 1, 0),
    JS_FN("closeProject", (HostMethod<ApplicationState, kApplication, CloseProjectNative>), 0, 0),
    JS_FN("saveProject", (HostMethod<ApplicationState, kApplication, SaveProjectNative>), 0, 0),
    JS_FS_END,
};

const JSFunctionSpec kStaticMethods[] = {
    JS_FN("messageBox", HostNative<MessageBoxNative>, 3, 0),
    JS_FS_END,
};

// The values are those of the Windows MessageBox flags and return codes, passed to and returned
// from frame->MessageBox unchanged.
const HostConstant kConstants[] = {
    { "MB_ABORTRETRYIGNORE", 2 }, { "MB_OK", 0 }, { "MB_OKCANCEL", 1 }, { "MB_RETRYCANCEL", 5 },
    { "MB_YESNO", 4 }, { "MB_YESNOCANCEL", 3 }, { "MB_ICONEXCLAMATION", 48 }, { "MB_ICONINFORMATION", 64 },
    { "MB_ICONQUESTION", 32 }, { "MB_ICONSTOP", 16 }, { "IDABORT", 3 }, { "IDCANCEL", 2 },
    { "IDIGNORE", 5 }, { "IDNO", 7 }, { "IDOK", 1 }, { "IDRETRY", 4 },
    { "IDYES", 6 }, { nullptr, 0 },
};

// The label JSApplication is also the name the messageBox warning gives.
const HostClassDef kApplication = {
    &kApplicationClass, "JSApplication", HostNative<Construct>, 0, kProperties, GetApplicationProperty, nullptr,
    kMethods, kStaticMethods, kConstants,
};

} // namespace

bool InitApplicationClass(JSContext* cx, JS::HandleObject global)
{
    JS::RootedObject constructor(cx);
    return InitHostClass(cx, global, kApplication, &constructor);
}
