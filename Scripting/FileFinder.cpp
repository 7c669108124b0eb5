/*
 * Wraps a platform file search as a script class. findFile starts a search on a pattern, findNext
 * steps it, and the other methods read the entry that findNext left current. The state that each
 * object carries between calls lives in FinderState, so findNext must follow a successful findFile
 * before isDirectory, isDots or the name getters answer anything but false or null. The class
 * finalizer frees that state.
 */
#include "Scripting/FileFinder.h"

#include "Platform/FileFind.h"
#include "Scripting/HostClass.h"

#include <js/Exception.h>

namespace {

// A match is current once findNext has run after a findFile that found one.
struct FinderState {
    CFileFind find;
    // True after findFile succeeded. findNext never clears it.
    bool searching = false;
    // findNext copies this from searching whatever FindNextFile returns. The accessors therefore
    // keep reading find after findNext has returned false.
    bool hasMatch = false;
};

extern const HostClassDef kFileFinder;

bool Construct(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    JS::RootedObject obj(cx, NewHostObject(cx, args, kFileFinder.clasp));
    if (!obj)
        return false;
    // The allocation does not throw, so running out of memory becomes a warning rather than an
    // exception.
    auto* state = new (std::nothrow) FinderState;
    if (!state)
        return ScriptWarn(cx, "Fail to alloc memory fro JSFileFinder");
    SetHostPrivate(obj, state);
    args.rval().setObject(*obj);
    return true;
}

bool FindFile(JSContext* cx, const JS::CallArgs& args, FinderState& state)
{
    if (args.length() < 1)
        return ScriptWarn(cx, "Project file name should be prompted");
    std::string pattern;
    if (!ArgText(cx, args, 0, pattern))
        return ScriptWarn(cx, "Invalid project name");
    // A new search drops any earlier match, so the accessors answer false or null until findNext
    // runs.
    state.hasMatch = false;
    // A pattern with an embedded zero is refused without searching, since find receives a C
    // string.
    state.searching = pattern.find('\0') == std::string::npos && state.find.FindFile(pattern.c_str());
    args.rval().setBoolean(state.searching);
    return true;
}

bool FindNext(JSContext*, const JS::CallArgs& args, FinderState& state)
{
    state.hasMatch = state.searching;
    args.rval().setBoolean(state.searching && state.find.FindNextFile());
    return true;
}

bool IsDirectory(JSContext*, const JS::CallArgs& args, FinderState& state)
{
    args.rval().setBoolean(state.hasMatch && state.find.IsDirectory());
    return true;
}

bool IsDots(JSContext*, const JS::CallArgs& args, FinderState& state)
{
    args.rval().setBoolean(state.hasMatch && state.find.IsDots());
    return true;
}

bool NameOf(JSContext* cx, const JS::CallArgs& args, FinderState& state, bool fullPath)
{
    // Null answers both when there is no match and when the name cannot become a JS string. In the
    // second case the exception is cleared.
    args.rval().setNull();
    if (!state.hasMatch)
        return true;
    const CString name = fullPath ? state.find.GetFilePath() : state.find.GetFileName();
    if (!SetText(cx, args.rval(), name.GetString())) {
        JS_ClearPendingException(cx);
        args.rval().setNull();
    }
    return true;
}

bool GetFullName(JSContext* cx, const JS::CallArgs& args, FinderState& state) { return NameOf(cx, args, state, true); }
bool GetFileName(JSContext* cx, const JS::CallArgs& args, FinderState& state) { return NameOf(cx, args, state, false); }

const JSClassOps kFileFinderOps = {
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, FinalizeHostPrivate<FinderState>, nullptr, nullptr, nullptr,
};

const JSClass kFileFinderClass = {
    "fileFinder", JSCLASS_HAS_RESERVED_SLOTS(1) | JSCLASS_FOREGROUND_FINALIZE, &kFileFinderOps, nullptr, nullptr,
    nullptr,
};

const JSFunctionSpec kMethods[] = {
    JS_FN("findFile", (HostMethod<FinderState, kFileFinder, FindFile>), 1, 0),
    JS_FN("findNext", (HostMethod<FinderState, kFileFinder, FindNext>), 0, 0),
    JS_FN("isDirectory", (HostMethod<FinderState, kFileFinder, IsDirectory>), 0, 0),
    JS_FN("isDots", (HostMethod<FinderState, kFileFinder, IsDots>), 0, 0),
    JS_FN("getFullName", (HostMethod<FinderState, kFileFinder, GetFullName>), 0, 0),
    JS_FN("getFileName", (HostMethod<FinderState, kFileFinder, GetFileName>), 0, 0),
    JS_FS_END,
};

// Registered as JSFileFinder, with a constructor of arity 0 and no properties.
const HostClassDef kFileFinder = {
    &kFileFinderClass, "JSFileFinder", HostNative<Construct>, 0, nullptr, nullptr, nullptr,
    kMethods, nullptr, nullptr,
};

} // namespace

bool InitFileFinderClass(JSContext* cx, JS::HandleObject global)
{
    JS::RootedObject constructor(cx);
    return InitHostClass(cx, global, kFileFinder, &constructor);
}
