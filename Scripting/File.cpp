// File objects: the constructor, the properties and the methods that read
// and write an object's stream. A read or write on a closed object first
// opens its own path (for reading; or for writing, appending and creating)
// and goes on whatever that gave; an object without a path is refused.
#include "Scripting/File.h"

#include "Scripting/HostClass.h"
#include "Scripting/ScriptFile.h"
#include "Scripting/ScriptPaths.h"

#include <js/Array.h>
#include <js/Conversions.h>
#include <js/Date.h>
#include <js/Exception.h>
#include <js/Warnings.h>
#include <mozilla/Range.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Property ids start at kLength and follow the order of kProperties, so tinyId - kLength indexes
// the table: kType (12) minus kLength (2) is 10, the "type" entry. A new property must go at the
// same place in both.
enum FileProperty {
    kLength = 2, kParent, kPath, kName, kIsDirectory, kIsFile, kExists, kCanRead, kCanWrite, kIsOpen, kType,
    kMode, kCreationTime, kLastModified, kSize, kHasRandomAccess, kPosition, kCanAppend, kCanReplace,
    kHasAutoFlush
};

const HostProperty kProperties[] = {
    { "length", kLength }, { "parent", kParent }, { "path", kPath }, { "name", kName },
    { "isDirectory", kIsDirectory }, { "isFile", kIsFile }, { "exists", kExists }, { "canRead", kCanRead },
    { "canWrite", kCanWrite }, { "isOpen", kIsOpen }, { "type", kType }, { "mode", kMode },
    { "creationTime", kCreationTime }, { "lastModified", kLastModified }, { "size", kSize },
    { "hasRandomAccess", kHasRandomAccess }, { "position", kPosition }, { "canAppend", kCanAppend },
    { "canReplace", kCanReplace }, { "hasAutoFlush", kHasAutoFlush }, { nullptr, 0 },
};

extern const HostClassDef kFile;

// The folder that relative path arguments are resolved against. InitFileClass fills it from getcwd
// before any File object exists, and it stays empty if getcwd fails.
std::string theStartDir;

// Every File object carries a ScriptFile set by Construct or NewFileObject, and this fetches it.
ScriptFile* FileOf(JSObject* obj) { return static_cast<ScriptFile*>(HostPrivate(obj, kFile.clasp)); }

// Returns what ReportFileFailure gives, false for a numbered error, so callers can return it
// directly.
bool Fail(JSContext* cx, int number, std::string arg0 = {}, std::string arg1 = {})
{
    return ReportFileFailure(cx, FileResult::Error(number, std::move(arg0), std::move(arg1)));
}

// A report that does not end the script.
void Notice(JSContext* cx, const FileResult& result)
{
    if (!result.Ok())
        ReportFileFailure(cx, result);
}

// False both for an object without a path and for a path that stat cannot reach, so callers treat
// the two alike as "not known".
bool StatPath(const ScriptFile& f, struct stat& st)
{
    return !f.Path().empty() && stat(f.Path().c_str(), &st) == 0;
}

bool IsFolder(const ScriptFile& f)
{
    struct stat st;
    return StatPath(f, st) && S_ISDIR(st.st_mode);
}

// The value's text in UTF-16; false with its exception cleared.
bool ValueChars(JSContext* cx, JS::HandleValue v, std::u16string& chars)
{
    JS::RootedString str(cx, JS::ToString(cx, v));
    if (str) {
        // The buffer is sized first because JS_CopyStringChars fills exactly the range it is
        // given.
        chars.resize(JS_GetStringLength(str));
        if (JS_CopyStringChars(cx, mozilla::Range<char16_t>(chars.data(), chars.size()), str))
            return true;
    }
    // No exception is left pending, so a caller that returns this false ends the call without an
    // error object.
    JS_ClearPendingException(cx);
    return false;
}

bool SetChars(JSContext* cx, JS::MutableHandleValue vp, const std::u16string& chars)
{
    JSString* str = JS_NewUCStringCopyN(cx, chars.data(), chars.size());
    if (!str)
        return false;
    vp.setString(str);
    return true;
}

// The argument as shown in a message; "undefined" when absent.
std::string ArgShown(JSContext* cx, const JS::CallArgs& args, unsigned i)
{
    std::string text;
    return ArgText(cx, args, i, text) ? text : "undefined";
}

// A path argument: text without NUL, made canonical.
bool ArgPath(JSContext* cx, const JS::CallArgs& args, unsigned i, std::string& path)
{
    std::string text;
    // The NUL check comes before canonicalizing because c_str would cut such a path short at the
    // zero in calls like stat.
    if (!ArgText(cx, args, i, text) || text.find('\0') != std::string::npos)
        return false;
    path = CanonicalPath(text, theStartDir);
    return true;
}

// Opens a closed object on its own path before an operation.
bool OpenForOperation(JSContext* cx, ScriptFile& f, bool writing, const char* op)
{
    // An open object is used in whatever mode it was opened with. ForReading and ForWriting then
    // check CanRead or CanWrite.
    if (f.IsOpen())
        return true;
    if (f.Path().empty())
        return Fail(cx, FileErrMustBeOpen, op);
    ScriptWarn(cx, "File " + f.Path() + " is closed, will open it for " + (writing ? "writing" : "reading") +
                       ", proceeding");
    FileMode mode;
    mode.bits = writing ? FileModeWrite | FileModeAppend | FileModeCreate : FileModeRead;
    // A failed open is only reported as a notice, and true is still returned. The CanRead or
    // CanWrite check that follows is what refuses the operation.
    Notice(cx, f.Open(mode));
    return true;
}

bool ForReading(JSContext* cx, ScriptFile& f, const char* op)
{
    if (!OpenForOperation(cx, f, false, op))
        return false;
    return f.CanRead() || Fail(cx, FileErrNotReadable, f.Path());
}

bool ForWriting(JSContext* cx, ScriptFile& f, const char* op)
{
    if (!OpenForOperation(cx, f, true, op))
        return false;
    return f.CanWrite() || Fail(cx, FileErrNotWritable, f.Path());
}

bool OneArgument(JSContext* cx, const JS::CallArgs& args, const char* op)
{
    // The message carries the operation and the count given, e.g. "2" for read(1, 2).
    return args.length() == 1 || Fail(cx, FileErrArgumentCount, op, std::to_string(args.length()));
}

bool DateOf(JSContext* cx, time_t t, JS::MutableHandleValue vp)
{
    // time_t seconds become milliseconds, so 60 becomes 60000. TimeClip turns a value outside the
    // Date range into NaN, an invalid date.
    JSObject* date = JS::NewDateObject(cx, JS::TimeClip(double(t) * 1000.0));
    if (!date)
        return false;
    vp.setObject(*date);
    return true;
}

const char* ModeName(unsigned mode)
{
    // The bits are tested in this order, so the first one that is set names the mode. A mode with
    // none of the four gives an empty string.
    if (mode & FileModeReadWrite)
        return "readWrite";
    if (mode & FileModeRead)
        return "read";
    if (mode & FileModeWrite)
        return "write";
    if (mode & FileModeAppend)
        return "append";
    return "";
}

bool GetPosition(JSContext* cx, const ScriptFile& f, JS::MutableHandleValue vp)
{
    if (!f.HasRandomAccess()) {
        ScriptWarn(cx, "File " + f.Path() + " doesn't support random access, can't report the position, proceeding");
        vp.setUndefined();
        return true;
    }
    struct stat st;
    // Only a plain file that stat reaches reports a position. Folders, missing paths and pathless
    // objects get a warning instead.
    if (!StatPath(f, st) || !S_ISREG(st.st_mode))
        return ScriptWarn(cx, "File " + f.Path() + " is closed or not a plain file, can't report position, proceeding");
    const long long position = f.Position();
    // A negative position from ScriptFile is taken as failure and raised as a numbered error.
    if (position < 0)
        return Fail(cx, FileErrReportPosition, f.Path());
    vp.setNumber(double(position));
    return true;
}

bool GetFileProperty(JSContext* cx, JS::HandleObject obj, int tinyId, JS::MutableHandleValue vp)
{
    ScriptFile& f = *FileOf(obj);
    struct stat st;
    // One stat serves every case below. known is false both for a missing path and for an object
    // with no path.
    const bool known = StatPath(f, st);
    // This first switch only gates access: the listed properties need an open object. The second
    // switch computes the value.
    switch (tinyId) {
    case kType:
        // On a folder, type is undefined even when the object is closed. Only other paths fall
        // through to the open test.
        if (known && S_ISDIR(st.st_mode)) {
            vp.setUndefined();
            return true;
        }
        [[fallthrough]];
    case kHasRandomAccess:
    case kPosition:
    case kCanAppend:
    case kCanReplace:
    case kHasAutoFlush:
        if (!f.IsOpen())
            return Fail(cx, FileErrMustBeOpen, kProperties[tinyId - kLength].name);
        break;
    default:
        break;
    }
    switch (tinyId) {
    case kLength:
        // Folders and unreachable paths read as length 0. size, by contrast, raises FileErrStatus
        // when stat fails and reports a folder's st_size.
        vp.setNumber(known && !S_ISDIR(st.st_mode) ? double(st.st_size) : 0.0);
        return true;
    case kParent: {
        const std::string folder = PathFolder(f.Path());
        // Null for an object without a path and when PathFolder returns the path unchanged, so
        // walking parent upward stops instead of repeating one folder.
        if (f.Path().empty() || folder == f.Path()) {
            vp.setNull();
            return true;
        }
        // The parent is a fresh File object built through NewFileObject, so it already has its
        // path.
        JSObject* parent = NewFileObject(cx, folder);
        if (!parent)
            return false;
        vp.setObject(*parent);
        return true;
    }
    case kPath:
        return SetText(cx, vp, f.Path());
    case kName:
        return SetText(cx, vp, PathLastComponent(f.Path()));
    case kIsDirectory:
        vp.setBoolean(known && S_ISDIR(st.st_mode));
        return true;
    case kIsFile:
        // True for anything stat reaches that is not a folder, not only for plain files.
        vp.setBoolean(known && !S_ISDIR(st.st_mode));
        return true;
    case kExists:
        vp.setBoolean(known);
        return true;
    case kCanRead:
        vp.setBoolean(f.CanRead());
        return true;
    case kCanWrite:
        vp.setBoolean(f.CanWrite());
        return true;
    case kIsOpen:
        vp.setBoolean(f.IsOpen());
        return true;
    case kType:
        return SetText(cx, vp, f.Type() == FileType::Utf8 ? "binary" : f.Type() == FileType::Unicode ? "unicode" : "text");
    case kMode:
        return SetText(cx, vp, ModeName(f.Mode()));
    case kCreationTime:
    case kLastModified:
        // Both dates need stat to succeed. creationTime takes st_ctime and lastModified takes
        // st_mtime.
        if (!known)
            return Fail(cx, FileErrStatus, f.Path());
        return DateOf(cx, tinyId == kCreationTime ? st.st_ctime : st.st_mtime, vp);
    case kSize:
        if (!known)
            return Fail(cx, FileErrStatus, f.Path());
        vp.setNumber(double(st.st_size));
        return true;
    case kHasRandomAccess:
        vp.setBoolean(f.HasRandomAccess());
        return true;
    case kPosition:
        return GetPosition(cx, f, vp);
    case kCanAppend:
        vp.setBoolean(f.Mode() & FileModeAppend);
        return true;
    case kCanReplace:
        vp.setBoolean(f.Mode() & FileModeReplace);
        return true;
    case kHasAutoFlush:
        vp.setBoolean(f.HasAutoFlush());
        return true;
    default:
        return true;
    }
}

bool SetFileProperty(JSContext* cx, JS::HandleObject obj, int tinyId, JS::HandleValue v)
{
    ScriptFile& f = *FileOf(obj);
    // Only hasAutoFlush and position can be set. Any other id returns true and leaves the
    // ScriptFile unchanged.
    if (tinyId == kHasAutoFlush) {
        f.SetAutoFlush(JS::ToBoolean(v));
        return true;
    }
    if (tinyId != kPosition)
        return true;
    if (!f.HasRandomAccess())
        return ScriptWarn(cx, "File " + f.Path() + " doesn't support random access, can't report the position, proceeding");
    struct stat st;
    if (!f.IsOpen() || !StatPath(f, st) || !S_ISREG(st.st_mode))
        return ScriptWarn(cx, "File " + f.Path() + " is closed or not a file, can't set position, proceeding");
    double offset;
    // The value must already be a number and whole. 3.5 becomes int64 3, which differs, so it is
    // refused, while 7.0 passes. A string such as "7" is refused without conversion.
    if (!v.isNumber() || !JS::ToNumber(cx, v, &offset) || offset != double(int64_t(offset))) {
        JS_ClearPendingException(cx);
        // The refused value is turned into text only for the message. If that conversion fails,
        // the text stays empty.
        JS::RootedString shown(cx, JS::ToString(cx, v));
        std::string text;
        if (shown) {
            JS::UniqueChars chars = JS_EncodeStringToUTF8(cx, shown);
            text = chars ? chars.get() : "";
        }
        return Fail(cx, FileErrNotNumber, "position", text);
    }
    return f.SetPosition((long long)offset) || Fail(cx, FileErrSetPosition, f.Path());
}

bool Construct(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // The new ScriptFile has no path, so reads and writes are refused until open gives it one.
    JS::RootedObject obj(cx, NewHostObject(cx, args, kFile.clasp));
    if (!obj)
        return false;
    // The object owns the ScriptFile, and FinalizeHostPrivate<ScriptFile> in kFileOps deletes it.
    SetHostPrivate(obj, new ScriptFile);
    args.rval().setObject(*obj);
    return true;
}

bool Open(JSContext* cx, const JS::CallArgs& args, ScriptFile& f)
{
    // An open object is closed first. A failed close stops the call before the path changes.
    if (f.IsOpen()) {
        ScriptWarn(cx, "File " + f.Path() + " is already open, we will close it and reopen, proceeding");
        const FileResult closed = f.Close();
        if (!closed.Ok())
            return ReportFileFailure(cx, closed);
    }
    std::string path;
    if (!ArgPath(cx, args, 0, path))
        return Fail(cx, FileErrPathNotText, ArgShown(cx, args, 0));
    // The path is stored before the mode is read, so a mode argument that is not text leaves the
    // object closed on the new path.
    f.SetPath(path);
    std::string mode;
    if (!ArgText(cx, args, 1, mode))
        return Fail(cx, FileErrOpenPathNotText, path);
    const FileResult opened = f.Open(ScriptFile::ParseMode(mode));
    if (!opened.Ok())
        return ReportFileFailure(cx, opened);
    args.rval().setBoolean(true);
    return true;
}

bool Close(JSContext* cx, const JS::CallArgs& args, ScriptFile& f)
{
    if (!f.IsOpen())
        return ScriptWarn(cx, "File " + f.Path() + " is not open, can't close it, proceeding");
    const FileResult closed = f.Close();
    if (!closed.Ok())
        return ReportFileFailure(cx, closed);
    args.rval().setBoolean(true);
    return true;
}

bool CopyTo(JSContext* cx, const JS::CallArgs& args, ScriptFile& f)
{
    // A closed source is opened for reading first. The destination is resolved like any other path
    // argument.
    if (!OneArgument(cx, args, "copyTo") || !ForReading(cx, f, "copyTo"))
        return false;
    std::string dest;
    if (!ArgPath(cx, args, 0, dest))
        return Fail(cx, FileErrPathNotText, ArgShown(cx, args, 0));
    const FileResult copied = f.CopyTo(dest);
    if (!copied.Ok())
        return ReportFileFailure(cx, copied);
    args.rval().setBoolean(true);
    return true;
}

bool RenameTo(JSContext* cx, const JS::CallArgs& args, ScriptFile& f)
{
    if (!OneArgument(cx, args, "renameTo"))
        return false;
    // renameTo refuses an open object, unlike copyTo, which opens its source.
    if (f.IsOpen())
        return Fail(cx, FileErrMustBeClosed, "renameTo");
    std::string dest;
    if (!ArgPath(cx, args, 0, dest))
        return Fail(cx, FileErrPathNotText, ArgShown(cx, args, 0));
    const FileResult renamed = f.RenameTo(dest);
    if (!renamed.Ok())
        return ReportFileFailure(cx, renamed);
    args.rval().setBoolean(true);
    return true;
}

// flush runs no checks and always returns undefined.
bool Flush(JSContext*, const JS::CallArgs& args, ScriptFile& f)
{
    args.rval().setUndefined();
    f.Flush();
    return true;
}

bool Seek(JSContext* cx, const JS::CallArgs& args, ScriptFile& f)
{
    // The script always gets 0 back. Success or failure shows only in whether an error is raised.
    args.rval().setInt32(0);
    // The checks run in this order: argument count, readability (opening a closed object), a whole
    // 32-bit count, random access, then a folder test that only warns.
    if (!OneArgument(cx, args, "seek") || !ForReading(cx, f, "seek"))
        return false;
    int32_t count;
    if (!ArgWholeInt(cx, args, 0, count))
        return Fail(cx, FileErrNotNumber, "seek", ArgShown(cx, args, 0));
    if (!f.HasRandomAccess())
        return Fail(cx, FileErrNoRandomAccess, f.Path());
    if (IsFolder(f))
        return ScriptWarn(cx, "Seek on directories is not supported, proceeding");
    return f.Seek(count) || Fail(cx, FileErrOperation, "seek", f.Path());
}

bool Read(JSContext* cx, const JS::CallArgs& args, ScriptFile& f)
{
    args.rval().setNull();
    if (!OneArgument(cx, args, "read") || !ForReading(cx, f, "read"))
        return false;
    int32_t count;
    if (!ArgWholeInt(cx, args, 0, count))
        return Fail(cx, FileErrNotNumber, "read", ArgShown(cx, args, 0));
    std::u16string text;
    return f.Read(count, text) && SetChars(cx, args.rval(), text);
}

bool ReadLn(JSContext* cx, const JS::CallArgs& args, ScriptFile& f)
{
    args.rval().setNull();
    if (!ForReading(cx, f, "readln"))
        return false;
    std::u16string line;
    // A false from ReadLine is not an error: readln then returns null, and the call succeeds.
    return !f.ReadLine(line) || SetChars(cx, args.rval(), line);
}

bool ReadAll(JSContext* cx, const JS::CallArgs& args, ScriptFile& f)
{
    if (!ForReading(cx, f, "readAll"))
        return false;
    JS::RootedObject lines(cx, JS::NewArrayObject(cx, 0));
    if (!lines)
        return false;
    std::u16string line;
    JS::RootedValue value(cx);
    // Lines go to 0, 1, 2 and on until ReadLine returns false. If no line is read, the result is
    // an empty array.
    for (uint32_t i = 0; f.ReadLine(line); ++i) {
        if (!SetChars(cx, &value, line) || !JS_SetElement(cx, lines, i, value))
            return false;
    }
    args.rval().setObject(*lines);
    return true;
}

bool WriteValues(JSContext* cx, ScriptFile& f, const JS::HandleValueArray& values, bool lineEnd)
{
    std::u16string text;
    // Values are written one at a time in argument order. A failure stops the loop and leaves the
    // earlier values written.
    for (size_t i = 0; i < values.length(); ++i) {
        if (!ValueChars(cx, values[i], text))
            return false;
        const FileResult written = f.Write(text);
        if (!written.Ok())
            return ReportFileFailure(cx, written);
    }
    // The line end comes after all values: writeln("a", "b") writes "ab" and one line end, and
    // writeln() writes only a line end.
    const FileResult ended = lineEnd ? f.WriteLineEnd() : FileResult::Success();
    return ended.Ok() || ReportFileFailure(cx, ended);
}

bool WriteNative(JSContext* cx, const JS::CallArgs& args, ScriptFile& f, bool lineEnd, const char* op)
{
    if (!ForWriting(cx, f, op) || !WriteValues(cx, f, args, lineEnd))
        return false;
    args.rval().setBoolean(true);
    return true;
}

bool Write(JSContext* cx, const JS::CallArgs& args, ScriptFile& f)
{
    return WriteNative(cx, args, f, false, "write");
}

bool WriteLn(JSContext* cx, const JS::CallArgs& args, ScriptFile& f)
{
    return WriteNative(cx, args, f, true, "writeln");
}

bool WriteAll(JSContext* cx, const JS::CallArgs& args, ScriptFile& f)
{
    if (!OneArgument(cx, args, "writeAll") || !ForWriting(cx, f, "writeAll"))
        return false;
    bool isArray = false;
    // Both a failed array check and a non-array argument give FileErrWriteAllNoArray.
    if (!JS::IsArrayObject(cx, args[0], &isArray) || !isArray)
        return Fail(cx, FileErrWriteAllNoArray);
    JS::RootedObject array(cx, &args[0].toObject());
    uint32_t length = 0;
    if (!JS::GetArrayLength(cx, array, &length))
        return false;
    JS::RootedValue element(cx);
    for (uint32_t i = 0; i < length; ++i) {
        // Each element is written as a one-value list with its own line end, so ["a", 1] writes
        // "a", a line end, "1", a line end.
        if (!JS_GetElement(cx, array, i, &element) || !WriteValues(cx, f, JS::HandleValueArray(element), true))
            return false;
    }
    args.rval().setBoolean(true);
    return true;
}

bool ToStringNative(JSContext* cx, const JS::CallArgs& args, ScriptFile& f)
{
    return SetText(cx, args.rval(), f.Path());
}

bool ToUrl(JSContext* cx, const JS::CallArgs& args, ScriptFile& f)
{
    return SetText(cx, args.rval(), FileUrl(f.Path()));
}

// The seventh hook is finalize, which frees the ScriptFile when the object is collected.
const JSClassOps kFileOps = {
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, FinalizeHostPrivate<ScriptFile>, nullptr, nullptr, nullptr,
};

const JSClass kFileClass = {
    "File", JSCLASS_HAS_RESERVED_SLOTS(1) | JSCLASS_FOREGROUND_FINALIZE, &kFileOps, nullptr, nullptr, nullptr,
};

const JSFunctionSpec kMethods[] = {
    JS_FN("open", (HostMethod<ScriptFile, kFile, Open>), 2, 0),
    JS_FN("close", (HostMethod<ScriptFile, kFile, Close>), 0, 0),
    JS_FN("copyTo", (HostMethod<ScriptFile, kFile, CopyTo>), 0, 0),
    JS_FN("renameTo", (HostMethod<ScriptFile, kFile, RenameTo>), 1, 0),
    JS_FN("flush", (HostMethod<ScriptFile, kFile, Flush>), 0, 0),
    JS_FN("seek", (HostMethod<ScriptFile, kFile, Seek>), 1, 0),
    JS_FN("read", (HostMethod<ScriptFile, kFile, Read>), 0, 0),
    JS_FN("readln", (HostMethod<ScriptFile, kFile, ReadLn>), 0, 0),
    JS_FN("readAll", (HostMethod<ScriptFile, kFile, ReadAll>), 1, 0),
    JS_FN("write", (HostMethod<ScriptFile, kFile, Write>), 1, 0),
    JS_FN("writeln", (HostMethod<ScriptFile, kFile, WriteLn>), 1, 0),
    JS_FN("writeAll", (HostMethod<ScriptFile, kFile, WriteAll>), 0, 0),
    JS_FN("toString", (HostMethod<ScriptFile, kFile, ToStringNative>), 0, 0),
    JS_FN("toURL", (HostMethod<ScriptFile, kFile, ToUrl>), 0, 0),
    JS_FS_END,
};

// Ties together the class, a constructor of arity 1, the property table with its getter and
// setter, the instance methods and the constructor's statics.
const HostClassDef kFile = {
    &kFileClass, "File", HostNative<Construct>, 1, kProperties, GetFileProperty, SetFileProperty,
    kMethods, kFileStaticMethods, nullptr,
};

} // namespace

// Gives other code, such as the currentDir static, read access to theStartDir.
const std::string& FileStartDir() { return theStartDir; }

namespace {

// A numbered error is a warning whose report carries the table's number: the
// host's reporter is wrapped for the one warning.
unsigned theErrorNumber;
JS::WarningReporter theHostReporter;

// Stamps the saved number on the report, then passes the report on to the host's reporter if one
// was set.
void ReportNumbered(JSContext* cx, JSErrorReport* report)
{
    report->errorNumber = theErrorNumber;
    if (theHostReporter)
        theHostReporter(cx, report);
}

} // namespace

bool ReportFileFailure(JSContext* cx, const FileResult& failure)
{
    // A result with no error number is only a warning.
    if (!failure.error)
        return ScriptWarn(cx, failure.warning);
    JS_ClearPendingException(cx);
    theErrorNumber = unsigned(failure.error);
    // The swap wraps exactly one WarnUTF8, so only this warning carries the number. The host's
    // reporter is put back right after.
    theHostReporter = JS::SetWarningReporter(cx, ReportNumbered);
    // The text goes in as a "%s" argument so that percent signs in paths are not read as format
    // directives.
    JS::WarnUTF8(cx, "%s", failure.Text().c_str());
    JS::SetWarningReporter(cx, theHostReporter);
    return false;
}

JSObject* NewFileObject(JSContext* cx, const std::string& path)
{
    // The prototype is looked up on the global File constructor at call time. The object thus gets
    // the File methods without running Construct.
    JS::RootedObject global(cx, JS::CurrentGlobalOrNull(cx));
    JS::RootedValue constructor(cx);
    JS::RootedObject obj(cx);
    if (global && JS_GetProperty(cx, global, "File", &constructor) && constructor.isObject()) {
        JS::RootedValue prototype(cx);
        JS::RootedObject ctor(cx, &constructor.toObject());
        if (JS_GetProperty(cx, ctor, "prototype", &prototype) && prototype.isObject()) {
            JS::RootedObject proto(cx, &prototype.toObject());
            obj = JS_NewObjectWithGivenProto(cx, kFile.clasp, proto);
        }
    }
    // Reached when there is no global, when File is not an object, or when its prototype is not an
    // object.
    if (!obj) {
        Fail(cx, FileErrCreate, "js_NewFileObject");
        return nullptr;
    }
    // Unlike with Construct, the ScriptFile gets its path at once, so it can be read or written
    // without calling open.
    auto* f = new ScriptFile;
    f->SetPath(path);
    SetHostPrivate(obj, f);
    return obj;
}

bool InitFileClass(JSContext* cx, JS::HandleObject global)
{
    char cwd[4096];
    // theStartDir is set before the class and its statics exist, because currentDir is built from
    // it.
    theStartDir = getcwd(cwd, sizeof cwd) ? cwd : "";
    JS::RootedObject constructor(cx);
    if (!InitHostClass(cx, global, kFile, &constructor))
        return Fail(cx, FileErrClassInit);
    return DefineFileStatics(cx, constructor);
}
