// Most methods are one call on the object's JSParser; isSameStr and
// generateGUID are static. insertItem makes an element through its metaclass
// prototype, with a fresh GUID for an empty one and refusing one in use, and
// only under an owner a script may give it (RefusesElementRow); its name,
// GUID and used element pass the checks of those columns (ScriptColumns.h),
// a refusal answering 0.
#include "Scripting/Parser.h"

#include "MemDB/ModelSchema.h"
#include "Pub/GuidText.h"
#include "Scripting/HostClass.h"
#include "Scripting/JSParser.h"
#include "UML/Model/ScriptColumns.h"
#include "UML/Model/Symbol.h"
#include "UML/Model/SymbolFields.h"
#include "UML/Model/SymbolRegistry.h"
#include "UML/Model/SymbolRows.h"

#include <js/Conversions.h>
#include <js/Exception.h>

#include <string>

namespace {

// Exposes a JSParser to scripts as the class Parser. The constructor gives each object its own
// reader, and every prototype method reaches it through HostMethod, which warns and stops the
// script when this is not a constructed Parser. The methods convert their arguments with the
// HostClass helpers and call the reader. Bad arguments and out-of-ring indices become warnings
// that end the script, while a refused insertItem only warns and answers 0. The definition is
// declared ahead because the method table names it as a template argument.
extern const HostClassDef kParser;

// The object is made first and its reader stored in slot 0; FinalizeHostPrivate deletes the reader
// when the object is collected. With nothrow, a failed allocation gives this class's own warning
// instead of the general one from HostNative.
bool Construct(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    JS::RootedObject obj(cx, NewHostObject(cx, args, kParser.clasp));
    if (!obj)
        return false;
    auto* parser = new (std::nothrow) JSParser;
    if (!parser)
        return ScriptWarn(cx, "Fail to alloc memory fro JSParser");
    SetHostPrivate(obj, parser);
    args.rval().setObject(*obj);
    return true;
}

// The index argument, or the warning.
bool ArgIndex(JSContext* cx, const JS::CallArgs& args, int32_t& index, const char* warning)
{
    // A missing, NaN, infinite or out-of-int32 value warns; 3.6 gives 4.
    return ArgWholeInt(cx, args, 0, index) || ScriptWarn(cx, warning);
}

// The slot of the last token written, or the one set by rollbackWord.
bool GetCurrentIndex(JSContext*, const JS::CallArgs& args, JSParser& p)
{
    args.rval().setInt32(p.CurrentIndex());
    return true;
}

// The argument need not be a ring index. Any int32 is stepped in int64, so the step cannot
// overflow, and the number answer may lie outside the ring: 5 gives 6 and 4, 1000 gives 1001 and
// 999, and only 679 and 0 wrap.
bool Neighbour(JSContext* cx, const JS::CallArgs& args, bool next)
{
    int32_t index;
    if (!ArgIndex(cx, args, index, "Invalid current index"))
        return false;
    args.rval().setNumber(double(next ? JSParser::NextIndex(index) : JSParser::ForeIndex(index)));
    return true;
}

bool GetNextIndex(JSContext* cx, const JS::CallArgs& args, JSParser&) { return Neighbour(cx, args, true); }
bool GetForeIndex(JSContext* cx, const JS::CallArgs& args, JSParser&) { return Neighbour(cx, args, false); }

// An index that does not convert and one outside 0..679 both warn with the same text and end the
// script.
bool RollbackWord(JSContext* cx, const JS::CallArgs& args, JSParser& p)
{
    args.rval().setUndefined();
    int32_t index;
    if (!ArgIndex(cx, args, index, "Invalid current index"))
        return false;
    return p.Rollback(index) || ScriptWarn(cx, "Invalid current index");
}

// The reservation holds until the next readWord.
bool ReserveWord(JSContext* cx, const JS::CallArgs& args, JSParser& p)
{
    args.rval().setUndefined();
    int32_t index;
    if (!ArgIndex(cx, args, index, "Invalid index"))
        return false;
    return p.Reserve(index) || ScriptWarn(cx, "Invalid index");
}

// The text may be empty for a slot never written, or come from an earlier file, since opening a
// file keeps the ring.
bool GetWord(JSContext* cx, const JS::CallArgs& args, JSParser& p)
{
    int32_t index;
    if (!ArgIndex(cx, args, index, "Invalid index"))
        return false;
    const char* word = p.Word(index);
    if (!word)
        return ScriptWarn(cx, "Invalid index");
    return SetText(cx, args.rval(), word);
}

// null marks the end of the file or no open file. The token is converted from UTF-8, so a lone
// byte token of 0x80 or above reads as U+FFFD.
bool ReadWord(JSContext* cx, const JS::CallArgs& args, JSParser& p)
{
    args.rval().setNull();
    const char* word = p.ReadWord();
    if (word && !SetText(cx, args.rval(), word))
        return ScriptWarn(cx, "Fatal error happened when calling JS_NewString in readWord");
    return true;
}

// A missing argument and one that does not convert to text warn with different texts; either one
// ends the script.
bool ArgFileName(JSContext* cx, const JS::CallArgs& args, std::string& name)
{
    if (args.length() < 1)
        return ScriptWarn(cx, "File name should be prompted");
    return ArgText(cx, args, 0, name) || ScriptWarn(cx, "Invalid file name");
}

bool IsValidFile(JSContext* cx, const JS::CallArgs& args, JSParser& p)
{
    std::string name;
    if (!ArgFileName(cx, args, name))
        return false;
    args.rval().setBoolean(p.IsValidFile(name));
    return true;
}

// c_str would cut a name at a NUL, so such a name answers false and leaves the open file
// untouched. Otherwise the old file is closed whether or not the new one opens.
bool OpenFile(JSContext* cx, const JS::CallArgs& args, JSParser& p)
{
    std::string name;
    if (!ArgFileName(cx, args, name))
        return false;
    args.rval().setBoolean(name.find('\0') == std::string::npos && p.OpenFile(name.c_str()));
    return true;
}

bool CloseFile(JSContext*, const JS::CallArgs& args, JSParser& p)
{
    args.rval().setBoolean(p.CloseFile());
    return true;
}

// The GUID of a new element: a fresh one for an empty text; one that another
// element carries is refused.
bool ElementGuid(const std::string& given, std::string& guid)
{
    // A given GUID is taken as it is, and its form is left to the column checks in InsertItem. It
    // is refused only when FetchElementByGuid finds an element carrying it.
    if (!given.empty()) {
        ModelT other;
        guid = given;
        return !FetchElementByGuid(given.c_str(), other);
    }
    // A failed generation refuses the element as an invalid guid.
    char fresh[GuidTextLength + 1];
    if (!MakeGuidText(fresh, sizeof fresh, TRUE))
        return false;
    guid = fresh;
    return true;
}

// Every refusal answers 0. Bad arguments end the script, while a write refused by the column
// checks or by CreateElement goes through RefuseWrite and lets the script go on.
bool InsertItem(JSContext* cx, const JS::CallArgs& args, JSParser&)
{
    args.rval().setInt32(0);
    if (args.length() < 4)
        return ScriptWarn(cx, "Meta name, father ID, name and guid must be prompted");
    std::string meta, name, given, guid, used;
    CSymbol* prototype = nullptr;
    if (!ArgText(cx, args, 0, meta) || !FindMetaclass(meta.c_str(), prototype) || !prototype)
        return ScriptWarn(cx, "Invalid meta name");
    int32_t owner;
    ModelT row;
    // The row is fetched only to prove the owner exists. It is then cleared, so RefusesElementRow
    // sees just the owner and the metaclass name, and a refusal there warns with the same text as
    // a missing owner.
    if (!ArgWholeInt(cx, args, 1, owner) || owner < 0 || !FetchElementById(owner, row))
        return ScriptWarn(cx, "Invalid father ID");
    row = ModelT();
    row.FID = owner;
    row.Type = prototype->GetMetaName();
    if (RefusesElementRow(nullptr, row))
        return ScriptWarn(cx, "Invalid father ID");
    // A text the engine would store otherwise than given (a NUL, a lone
    // surrogate) is refused as its column's value.
    bool exactName = true, exactGuid = true, exactUse = true;
    if (!ArgExactText(cx, args, 2, name, exactName))
        return ScriptWarn(cx, "Invalid name");
    if (!ArgExactText(cx, args, 3, given, exactGuid) || !ElementGuid(given, guid))
        return ScriptWarn(cx, "Invalid guid");
    // The fifth argument is optional. When it is absent, used stays empty and no Use column is
    // checked.
    if (args.length() > 4 && !ArgExactText(cx, args, 4, used, exactUse))
        return ScriptWarn(cx, "Invalid used guid");
    // Checked as the same columns written through Database are.
    const std::string ownerText = std::to_string(owner);
    // The owner is checked as text like any column written through Database, owner 12 as "12".
    ColumnValueList pairs{"FID", ownerText.c_str(), "Name", name.c_str(), "GUID", guid.c_str()};
    if (!used.empty())
        pairs.insert(pairs.end(), {"Use", used.c_str()});
    // The first inexact text in argument order is reported, Name before GUID before Use. The
    // column checks run only when all three are exact.
    const char* inexact = !exactName ? "Name" : !exactGuid ? "GUID" : !exactUse ? "Use" : nullptr;
    const ScriptRefusal refusal =
        inexact ? ScriptRefusal{inexact, kRefusedValue} : ScriptMayWriteElement(*prototype, 0, pairs);
    // CreateElement is reached only without a refusal, and a 0 from it is handled as a refusal,
    // with kRefusedValue as the reason.
    const int id = refusal ? 0 : prototype->CreateElement(owner, name.c_str(), guid.c_str(), used.c_str());
    // The message reads "insertItem refused: a new <meta>, <column>: <reason>", without the column
    // part when none is named.
    if (!id)
        return RefuseWrite(cx, std::string("insertItem refused: a new ") + prototype->GetMetaName() +
                                   (refusal.column.empty() ? "" : ", " + refusal.column) + ": " +
                                   (refusal ? refusal.reason : kRefusedValue));
    args.rval().setInt32(id);
    return true;
}

// Replaces the whole types text as given; nothing is split or checked.
bool SetFileType(JSContext* cx, const JS::CallArgs& args, JSParser& p)
{
    args.rval().setUndefined();
    std::string types;
    if (!ArgText(cx, args, 0, types))
        return ScriptWarn(cx, "fileType must be prompted");
    p.SetFileTypes(types);
    return true;
}

// The answer stays false, as CallHostMethod set it before the body ran.
bool SetAdditionalChars(JSContext* cx, const JS::CallArgs& args, JSParser& p)
{
    std::string chars;
    if (!ArgText(cx, args, 0, chars))
        return ScriptWarn(cx, "additionalChars must be prompted");
    p.SetAdditionalChars(chars);
    return true;
}

// Each argument that converts is appended and one that does not is skipped silently, so a repeated
// operator is listed twice.
bool AddOperator(JSContext* cx, const JS::CallArgs& args, JSParser& p)
{
    args.rval().setUndefined();
    std::string op;
    for (unsigned i = 0; i < args.length(); ++i)
        if (ArgText(cx, args, i, op))
            p.AddOperator(op);
    return true;
}

// Shares the argument handling of isOperator and isWord through a pointer to the const test.
bool Classify(JSContext* cx, const JS::CallArgs& args, const JSParser& p,
              bool (JSParser::*test)(const std::string&) const)
{
    std::string word;
    if (!ArgText(cx, args, 0, word))
        return ScriptWarn(cx, "Word must be prompted");
    args.rval().setBoolean((p.*test)(word));
    return true;
}

bool IsOperator(JSContext* cx, const JS::CallArgs& args, JSParser& p)
{
    return Classify(cx, args, p, &JSParser::IsOperator);
}

bool IsWord(JSContext* cx, const JS::CallArgs& args, JSParser& p)
{
    return Classify(cx, args, p, &JSParser::IsWord);
}

// Case is matched unless a third argument is given and falsy; an explicit undefined counts as
// false. So isSameStr("a", "A") is false and isSameStr("a", "A", false) is true.
bool IsSameStr(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    args.rval().setBoolean(false);
    std::string a, b;
    if (!ArgText(cx, args, 0, a) || !ArgText(cx, args, 1, b))
        return ScriptWarn(cx, "Word must be prompted");
    const bool matchCase = args.length() < 3 || JS::ToBoolean(args[2]);
    args.rval().setBoolean(JSParser::IsSameStr(a, b, matchCase));
    return true;
}

// Makes a fresh GUID text through MakeGuidText, the same call insertItem uses for an empty guid.
bool GenerateGuid(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    char guid[GuidTextLength + 1];
    if (!MakeGuidText(guid, sizeof guid, TRUE))
        return ScriptWarn(cx, "Fail to generate GUID");
    if (!SetText(cx, args.rval(), guid))
        return ScriptWarn(cx, "Fatal error happened when calling JS_NewString in generateGUID");
    return true;
}

// Only the finalizer is set, so the reader, and through its destructor any open file, goes away
// with the object.
const JSClassOps kParserOps = {
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, FinalizeHostPrivate<JSParser>, nullptr, nullptr, nullptr,
};

// One reserved slot holds the reader; foreground finalization runs the finalizer on the main
// thread.
const JSClass kParserClass = {
    "Parser", JSCLASS_HAS_RESERVED_SLOTS(1) | JSCLASS_FOREGROUND_FINALIZE, &kParserOps, nullptr, nullptr, nullptr,
};

// HostMethod sets false as the answer before each body runs. The numbers are the lengths scripts
// see, not limits on the arguments.
const JSFunctionSpec kMethods[] = {
    JS_FN("getCurrentIndex", (HostMethod<JSParser, kParser, GetCurrentIndex>), 0, 0),
    JS_FN("getNextIndex", (HostMethod<JSParser, kParser, GetNextIndex>), 1, 0),
    JS_FN("getForeIndex", (HostMethod<JSParser, kParser, GetForeIndex>), 1, 0),
    JS_FN("rollbackWord", (HostMethod<JSParser, kParser, RollbackWord>), 1, 0),
    JS_FN("reserveWord", (HostMethod<JSParser, kParser, ReserveWord>), 1, 0),
    JS_FN("getWord", (HostMethod<JSParser, kParser, GetWord>), 1, 0),
    JS_FN("readWord", (HostMethod<JSParser, kParser, ReadWord>), 1, 0),
    JS_FN("isValidFile", (HostMethod<JSParser, kParser, IsValidFile>), 1, 0),
    JS_FN("openFile", (HostMethod<JSParser, kParser, OpenFile>), 1, 0),
    JS_FN("closeFile", (HostMethod<JSParser, kParser, CloseFile>), 0, 0),
    JS_FN("insertItem", (HostMethod<JSParser, kParser, InsertItem>), 5, 0),
    JS_FN("setFileType", (HostMethod<JSParser, kParser, SetFileType>), 1, 0),
    JS_FN("setAdditionalChars", (HostMethod<JSParser, kParser, SetAdditionalChars>), 1, 0),
    JS_FN("addOperator", (HostMethod<JSParser, kParser, AddOperator>), 1, 0),
    JS_FN("isOperator", (HostMethod<JSParser, kParser, IsOperator>), 1, 0),
    JS_FN("isWord", (HostMethod<JSParser, kParser, IsWord>), 1, 0),
    JS_FS_END,
};

// These go on the constructor, as Parser.isSameStr and Parser.generateGUID, and are wrapped only
// in HostNative since they need no object.
const JSFunctionSpec kStaticMethods[] = {
    JS_FN("isSameStr", HostNative<IsSameStr>, 3, 0),
    JS_FN("generateGUID", HostNative<GenerateGuid>, 0, 0),
    JS_FS_END,
};

// The class has no properties, get or set operation, or constants. The label JSParser names it in
// the "has not been initialized" warning, though scripts know it as Parser.
const HostClassDef kParser = {
    &kParserClass, "JSParser", HostNative<Construct>, 0, nullptr, nullptr, nullptr, kMethods, kStaticMethods, nullptr,
};

} // namespace

// Defines Parser on the global object; the constructor handle is dropped once the class is
// registered.
bool InitParserClass(JSContext* cx, JS::HandleObject global)
{
    JS::RootedObject constructor(cx);
    return InitHostClass(cx, global, kParser, &constructor);
}
