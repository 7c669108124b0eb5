// A property's accessors are natives with reserved slots (the engine's friend
// API) that carry its tiny id and class. Texts are UTF-8 on this side, UTF-16
// in the engine; a lone surrogate reaches the host as U+FFFD.
#include "Scripting/HostClass.h"

#include "MemDB/ModelSchema.h"
#include "Platform/TextConv.h"

#include <js/CharacterEncoding.h>
#include <js/Conversions.h>
#include <js/Exception.h>
#include <js/PropertyAndElement.h>
#include <js/String.h>
#include <js/Warnings.h>
#include <jsfriendapi.h>
#include <mozilla/Span.h>

#include <cmath>

namespace {

// The accessor functions of a tiny-id property carry the id and the class.
enum AccessorSlot { kTinyIdSlot, kDefSlot };

// Wires host classes into the script engine. InitHostClass registers the class, then puts a getter
// and a setter native on the prototype for each tiny-id property and read-only constants on the
// constructor. Each accessor function carries its tiny id and a pointer to the class definition in
// two reserved slots, which AccessorDef reads back, so one pair of natives serves every property
// of every class. The argument helpers turn script values into UTF-8 text or 32-bit integers and
// clear any exception a conversion leaves. ScriptWarn turns failures into warnings that end the
// script, and a file-wide counter lets RefuseWrite name the first kNamedRefusals refused writes
// and only count the rest until ResetRefusals.
const HostClassDef& AccessorDef(const JS::CallArgs& args, int& tinyId)
{
    JSObject* callee = &args.callee();
    tinyId = js::GetFunctionNativeReserved(callee, kTinyIdSlot).toInt32();
    return *static_cast<const HostClassDef*>(js::GetFunctionNativeReserved(callee, kDefSlot).toPrivate());
}

// HostThisPrivate checks that this is an object of the class that holds a private object before
// the get operation runs; on the prototype itself, or on an object of another class, it warns and
// the script ends. It answers non-null only for an object, so toObject below always finds one.
bool GetProperty(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    int tinyId;
    const HostClassDef& def = AccessorDef(args, tinyId);
    if (!HostThisPrivate(cx, args, def))
        return false;
    JS::RootedObject obj(cx, &args.thisv().toObject());
    return def.get(cx, obj, tinyId, args.rval());
}

// The answer is undefined. Without a set operation the assignment is dropped before this is even
// checked, so assigning to such a property succeeds on any receiver, strict code included.
bool SetProperty(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    int tinyId;
    const HostClassDef& def = AccessorDef(args, tinyId);
    args.rval().setUndefined();
    if (!def.set)
        return true;
    if (!HostThisPrivate(cx, args, def))
        return false;
    JS::RootedObject obj(cx, &args.thisv().toObject());
    return def.set(cx, obj, tinyId, args.get(0));
}

// The setter is declared with one formal argument and the getter with none, which is the length
// scripts see. The definition is stored as a private pointer, so def must outlive every accessor
// made from it.
JSObject* NewAccessor(JSContext* cx, JSNative native, const char* name, int tinyId, const HostClassDef& def)
{
    JSFunction* fun = js::NewFunctionWithReserved(cx, native, native == SetProperty ? 1 : 0, 0, name);
    if (!fun)
        return nullptr;
    JSObject* obj = JS_GetFunctionObject(fun);
    js::SetFunctionNativeReserved(obj, kTinyIdSlot, JS::Int32Value(tinyId));
    js::SetFunctionNativeReserved(obj, kDefSlot, JS::PrivateValue(const_cast<HostClassDef*>(&def)));
    return obj;
}

// A null table or a null name ends the loop, so a class without properties defines none. Both
// accessors are wrapped in HostNative, so a database exception or bad_alloc thrown by a get or set
// operation becomes a warning. On the first failure it returns false, leaving the earlier
// properties defined.
bool DefineProperties(JSContext* cx, JS::HandleObject proto, const HostClassDef& def)
{
    for (const HostProperty* p = def.properties; p && p->name; ++p) {
        JS::RootedObject getter(cx, NewAccessor(cx, HostNative<GetProperty>, p->name, p->tinyId, def));
        JS::RootedObject setter(cx, NewAccessor(cx, HostNative<SetProperty>, p->name, p->tinyId, def));
        if (!getter || !setter || !JS_DefineProperty(cx, proto, p->name, getter, setter, JSPROP_ENUMERATE))
            return false;
    }
    return true;
}

// Each value becomes a number property that scripts can neither assign nor delete; a null table
// defines nothing.
bool DefineConstants(JSContext* cx, JS::HandleObject constructor, const HostConstant* constants)
{
    for (const HostConstant* c = constants; c && c->name; ++c) {
        if (!JS_DefineProperty(cx, constructor, c->name, c->value,
                               JSPROP_ENUMERATE | JSPROP_READONLY | JSPROP_PERMANENT))
            return false;
    }
    return true;
}

// The text of the string in UTF-8, embedded NULs included; a lone
// surrogate becomes U+FFFD.
bool StringText(JSContext* cx, JSString* str, std::string& text)
{
    // Deflating needs the characters in one flat buffer, so a rope is flattened first, which can
    // fail when memory runs out.
    JSLinearString* linear = JS_EnsureLinearString(cx, str);
    if (!linear)
        return false;
    // The buffer is sized to the exact UTF-8 length first, so the deflate fills it completely and
    // embedded NULs stay as bytes of the text.
    text.resize(JS::GetDeflatedUTF8StringLength(linear));
    JS::DeflateStringToUTF8Buffer(linear, mozilla::Span<char>(text.data(), text.size()));
    return true;
}

} // namespace

// Methods go on the prototype and static methods on the constructor. Properties and constants are
// added afterwards, so a failure there leaves the class registered but only partly defined.
bool InitHostClass(JSContext* cx, JS::HandleObject global, const HostClassDef& def,
                   JS::MutableHandleObject constructor)
{
    JS::RootedObject proto(cx, JS_InitClass(cx, global, nullptr, def.clasp, def.constructor, def.nargs, nullptr,
                                            def.methods, nullptr, def.staticMethods));
    if (!proto)
        return false;
    // constructor is set before the remaining steps, so the caller holds it even when defining
    // properties or constants then fails.
    constructor.set(JS_GetConstructor(cx, proto));
    return constructor && DefineProperties(cx, proto, def) && DefineConstants(cx, constructor, def.constants);
}

// With no exception pending, the false that follows stops the script in a way no catch can handle.
// The text is passed through "%s", so a percent sign in it is printed rather than read as a
// format.
bool ScriptWarn(JSContext* cx, const std::string& text)
{
    JS_ClearPendingException(cx);
    JS::WarnUTF8(cx, "%s", text.c_str());
    return false;
}

bool WarnHostFailure(JSContext* cx, const dbException& e)
{
    char text[512];
    theModelDb.FormatErrorMessage(text, sizeof text, e.GetErrCode(), e.GetMsg(), e.GetArg());
    return ScriptWarn(cx, text);
}

bool WarnOutOfMemory(JSContext* cx) { return ScriptWarn(cx, "Fail to alloc memory"); }

// The class is compared before slot 0 is read, so the slot of a foreign object is never touched. A
// null object, an object of another class, or one whose slot is still empty (between NewHostObject
// and SetHostPrivate) all give null.
void* HostPrivate(JSObject* obj, const JSClass* clasp)
{
    return obj && JS::GetClass(obj) == clasp ? JS::GetMaybePtrFromReservedSlot<void>(obj, 0) : nullptr;
}

// A primitive or undefined this gives null as well. The warning is issued here, so callers only
// pass the false on.
void* HostThisPrivate(JSContext* cx, const JS::CallArgs& args, const HostClassDef& def)
{
    void* priv = args.thisv().isObject() ? HostPrivate(&args.thisv().toObject(), def.clasp) : nullptr;
    if (!priv)
        ScriptWarn(cx, std::string(def.label) + " has not been initialized");
    return priv;
}

// Called without new, the prototype is read from the callee's prototype property; if a script has
// replaced it with a non-object, the new object gets a null prototype and none of the class's
// methods.
JSObject* NewHostObject(JSContext* cx, const JS::CallArgs& args, const JSClass* clasp)
{
    if (args.isConstructing())
        return JS_NewObjectForConstructor(cx, clasp, args);
    JS::RootedObject callee(cx, &args.callee());
    JS::RootedValue prototype(cx);
    if (!JS_GetProperty(cx, callee, "prototype", &prototype))
        return nullptr;
    JS::RootedObject proto(cx, prototype.isObject() ? &prototype.toObject() : nullptr);
    return JS_NewObjectWithGivenProto(cx, clasp, proto);
}

// The exactness flag is dropped, so a lone surrogate or an embedded NUL still yields text.
bool ArgText(JSContext* cx, const JS::CallArgs& args, unsigned i, std::string& text)
{
    bool exact = true;
    return ArgExactText(cx, args, i, text, exact);
}

namespace {

bool HoldsLoneSurrogate(JSContext* cx, JSString* str)
{
    if (JS::StringHasLatin1Chars(str))
        return false;
    JS::AutoCheckCannotGC nogc;
    size_t length = 0;
    const char16_t* chars = JS_GetTwoByteStringCharsAndLength(cx, nogc, str, &length);
    for (size_t k = 0; chars && k < length; ++k) {
        const bool high = chars[k] >= 0xD800 && chars[k] <= 0xDBFF;
        if (high && k + 1 < length && chars[k + 1] >= 0xDC00 && chars[k + 1] <= 0xDFFF)
            ++k;
        else if (chars[k] >= 0xD800 && chars[k] <= 0xDFFF)
            return true;
    }
    return false;
}

// Refused writes since the last ResetRefusals, shared by every RefuseWrite call.
int theRefusals = 0;

} // namespace

// On failure, exact is left as the caller set it.
bool ArgExactText(JSContext* cx, const JS::CallArgs& args, unsigned i, std::string& text, bool& exact)
{
    if (i >= args.length())
        return false;
    JS::RootedString str(cx, JS::ToString(cx, args[i]));
    if (!str || !StringText(cx, str, text)) {
        JS_ClearPendingException(cx);
        return false;
    }
    // A NUL byte can only come from a U+0000 in the string, and StringText has already turned any
    // lone surrogate into U+FFFD, so either one means the text differs from the argument.
    exact = text.find('\0') == std::string::npos && !HoldsLoneSurrogate(cx, str);
    return true;
}

// Answers true in every case so the script goes on. The counter keeps rising past kNamedRefusals:
// with 20 named, refusals 21 to 25 warn nothing and RefusalsUnnamed gives 5.
bool RefuseWrite(JSContext* cx, const std::string& text)
{
    if (++theRefusals <= kNamedRefusals)
        ScriptWarn(cx, text);
    return true;
}

void ResetRefusals() { theRefusals = 0; }

int RefusalsUnnamed() { return theRefusals > kNamedRefusals ? theRefusals - kNamedRefusals : 0; }

// ToInt32 wraps modulo 2^32, so 4294967297 gives 1 and 2.9 gives 2.
bool ArgInt(JSContext* cx, const JS::CallArgs& args, unsigned i, int32_t& value)
{
    if (i >= args.length())
        return false;
    if (!JS::ToInt32(cx, args[i], &value)) {
        JS_ClearPendingException(cx);
        return false;
    }
    return true;
}

// Rounds half up: 2.5 gives 3, -2.5 gives -2 and 2.4 gives 2. The infinities stay infinite after
// floor and fail the range test. The range is checked on the rounded value, so 2147483647.4 gives
// 2147483647 while 2147483647.5 is refused.
bool ArgWholeInt(JSContext* cx, const JS::CallArgs& args, unsigned i, int32_t& value)
{
    if (i >= args.length())
        return false;
    double d;
    if (!JS::ToNumber(cx, args[i], &d)) {
        JS_ClearPendingException(cx);
        return false;
    }
    const double whole = std::floor(d + 0.5);
    if (std::isnan(whole) || whole < INT32_MIN || whole > INT32_MAX)
        return false;
    value = int32_t(whole);
    return true;
}

// The length is passed, so text need not end in a NUL. The engine copies the UTF-16 characters, so
// text need not outlive the call.
JSString* NewScriptString(JSContext* cx, std::string_view text)
{
    const std::u16string chars = Utf8ToUtf16(text.data(), int(text.size()));
    return JS_NewUCStringCopyN(cx, chars.data(), chars.size());
}

// When creation fails, vp keeps its previous value and false is returned.
bool SetText(JSContext* cx, JS::MutableHandleValue vp, std::string_view text)
{
    JSString* str = NewScriptString(cx, text);
    if (!str)
        return false;
    vp.setString(str);
    return true;
}
