// A refused write answers false or 0 and names, in the Messages pane with
// the script's file and line, the call, the row, the column and the reason
// (RefuseWrite: the first of a run only). A value holding a control
// character, a NUL or a lone surrogate is refused where it is set; a symbol
// box off its page (bounded by the largest page when the page is missing)
// where it is written. Every write goes through the list of what a script
// may write (ScriptColumns.h) before the rows' own checks, and an element's
// write is then the pane's own (ElementWrite.h), links and all, logged as the
// pane's is: the shell makes each script run one undo step of its own.
// getColumn reads a text whole, however long.
#include "Scripting/Database.h"

#include "App/ShellServices.h"
#include "File/ProjectStore.h"
#include "MemDB/ModelSchema.h"
#include "MemDB/dbCursor.h"
#include "MemDB/dbFieldInfo.h"
#include "MemDB/dbQueryText.h"
#include "MemDB/dbTableInfo.h"
#include "Platform/CString.h"
#include "Pub/PageLimits.h"
#include "Pub/XmlChars.h"
#include "Scripting/HostClass.h"
#include "UML/Model/ElementWrite.h"
#include "UML/Model/FieldText.h"
#include "UML/Model/ScriptColumns.h"
#include "UML/Model/StereotypeValues.h"
#include "UML/Model/Symbol.h"
#include "UML/Model/SymbolRegistry.h"
#include "UML/Model/SymbolRows.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// The state of one JSDatabase object: the last query's record IDs, a position in them, the table
// they came from, and the column settings queued by setColumn for the next insert or update.
struct DatabaseState {
    // True after queryModel, false after querySymbol or reset; getColumn reads the element table
    // when true and the symbol table otherwise.
    bool isQueryInModel = false;
    // An index into ids; every method keeps it in [0, ids.size() - 1], and at 0 when ids is empty.
    int curPosition = 0;
    std::vector<uint32_t> ids;          // record identifiers, in the query's order
    // setColumn appends here; insert and update clear it once they get past their argument checks,
    // refused or not, and reset leaves it.
    std::vector<std::string> columns;   // queued settings: name, value, name, value ...
};

enum DatabaseProperty { kNumber = 1, kCurPosition, kIsQueryInModel };

extern const HostClassDef kDatabase;
extern const HostConstant kConstants[];

int Number(const DatabaseState& db) { return int(db.ids.size()); }

// A value the model does not take: a warning, and the script goes on with
// the method's false or 0 already set.
bool Refuse(JSContext* cx, const std::string& text) { return RefuseWrite(cx, text); }

// A null text quotes as an empty string, giving just the two quote marks.
std::string Quoted(const char* text) { return std::string("\"") + (text ? text : "") + "\""; }

// The row a refused call names: an element by metaclass, name and ID, a
// symbol by kind and symbol id; a new row by its metaclass.
std::string ElementNamed(const CSymbol& prototype, int id)
{
    ModelT row;
    if (!id || !FetchElementById(id, row))
        return std::string("a new ") + prototype.GetMetaName();
    return std::string(row.Type ? row.Type : "") + " " + Quoted(row.Name) + " (ID " + std::to_string(id) + ")";
}

// Named as ElementNamed does, from Type, quoted SGUID and ID, with a new row given as its
// metaclass followed by "symbol".
std::string SymbolNamed(const CSymbol& prototype, int id)
{
    SymbolT row;
    if (!id || !FetchSymbolById(id, row))
        return std::string("a new ") + prototype.GetMetaName() + " symbol";
    return std::string(row.Type ? row.Type : "") + " symbol " + Quoted(row.SGUID) + " (ID " + std::to_string(id) + ")";
}

// The columns a call set, for a refusal that no single one of them caused.
std::string ColumnsOf(const ColumnValueList& pairs)
{
    std::string names;
    // Only whole pairs are read and only their names kept: {Name, A, Note, B, Extra} gives "Name,
    // Note"; a null name counts as empty.
    for (size_t i = 0; i + 1 < pairs.size(); i += 2)
        names += std::string(names.empty() ? "" : ", ") + (pairs[i] ? pairs[i] : "");
    return names;
}

// Names the refusal of a call on the row; a refusal by the rows' own checks
// (none from the list) names the columns set.
bool RefuseCall(JSContext* cx, const char* call, const std::string& row, const ScriptRefusal& refusal,
                const ColumnValueList& pairs)
{
    // A refusal from the list carries its own reason and column; without one the rows' own checks
    // failed, so the generic kRefusedValue and every column set are named, e.g. updateModel
    // refused: <row>, Name, Note: <reason>.
    const char* reason = refusal ? refusal.reason : kRefusedValue;
    std::string columns = refusal ? refusal.column : ColumnsOf(pairs);
    // An empty column list drops the comma, leaving <call> refused: <row>: <reason>.
    return Refuse(cx, std::string(call) + " refused: " + row + (columns.empty() ? "" : ", " + columns) + ": " + reason);
}

bool GetDatabaseProperty(JSContext*, JS::HandleObject obj, int tinyId, JS::MutableHandleValue vp)
{
    const auto& db = *static_cast<DatabaseState*>(HostPrivate(obj, kDatabase.clasp));
    switch (tinyId) {
    case kNumber:
        vp.setInt32(Number(db));
        break;
    case kCurPosition:
        vp.setInt32(db.curPosition);
        break;
    case kIsQueryInModel:
        vp.setBoolean(db.isQueryInModel);
        break;
    default:
        break;
    }
    return true;
}

// Each object gets its own DatabaseState, freed by FinalizeHostPrivate with the object, so two
// JSDatabase objects keep separate selections and queued columns.
bool Construct(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    JS::RootedObject obj(cx, NewHostObject(cx, args, kDatabase.clasp));
    if (!obj)
        return false;
    auto* state = new (std::nothrow) DatabaseState;
    if (!state)
        return ScriptWarn(cx, "Fail to alloc memory fro JSDatabase");
    SetHostPrivate(obj, state);
    args.rval().setObject(*obj);
    return true;
}

// Runs the condition as a view-only query over Row's table and copies the selected record IDs in
// the cursor's order; Select's count sizes the vector, and ToArray is skipped when nothing
// matched.
template <class Row>
std::vector<uint32_t> SelectIds(const std::string& condition)
{
    dbQueryText query;
    query.Append(dbFragText, condition.c_str());
    dbTypedCursor<Row> cursor(&Row::TableInfo);
    std::vector<uint32_t> ids(size_t(cursor.Select(query, dbCursorViewOnly)));
    if (!ids.empty())
        cursor.ToArray(ids.data());
    return ids;
}

// A condition the engine rejects throws; HostNative makes its message a
// warning, and the selection stays as it was.
bool Query(JSContext* cx, const JS::CallArgs& args, DatabaseState& db, bool inModel)
{
    // The result is 0 until the query succeeds, then the record count, e.g. 3 for three matches.
    args.rval().setInt32(0);
    std::string condition;
    if (!ArgText(cx, args, 0, condition))
        return ScriptWarn(cx, "Condition should be prompted");
    db.ids = inModel ? SelectIds<ModelT>(condition) : SelectIds<SymbolT>(condition);
    db.isQueryInModel = inModel;
    // The position returns to 0 even when nothing matched, so getColumn's index stays within ids
    // whenever ids is non-empty.
    db.curPosition = 0;
    args.rval().setInt32(Number(db));
    return true;
}

bool QueryModel(JSContext* cx, const JS::CallArgs& args, DatabaseState& db) { return Query(cx, args, db, true); }

bool QuerySymbol(JSContext* cx, const JS::CallArgs& args, DatabaseState& db) { return Query(cx, args, db, false); }

// Releases the selection's memory too; queued columns are not touched, so a following insert or
// update still uses them.
bool Reset(JSContext*, const JS::CallArgs& args, DatabaseState& db)
{
    db.ids.clear();
    db.ids.shrink_to_fit();
    db.isQueryInModel = false;
    db.curPosition = 0;
    args.rval().setBoolean(true);
    return true;
}

bool NextRecorder(JSContext*, const JS::CallArgs& args, DatabaseState& db)
{
    // Sets true only when it moves; with 3 records position 2 stays 2, and with none the test 0 <
    // -1 fails, so no result is set.
    if (db.curPosition < Number(db) - 1) {
        ++db.curPosition;
        args.rval().setBoolean(true);
    }
    return true;
}

bool GotoRecorder(JSContext* cx, const JS::CallArgs& args, DatabaseState& db)
{
    int32_t index;
    // A missing or non-whole index reads as 0, which still fails on an empty selection; an index
    // outside [0, number - 1] moves nothing.
    if (!ArgWholeInt(cx, args, 0, index))
        index = 0;
    if (index >= 0 && index < Number(db)) {
        db.curPosition = index;
        args.rval().setBoolean(true);
    }
    return true;
}

bool IsLastRecorder(JSContext*, const JS::CallArgs& args, DatabaseState& db)
{
    // False on an empty selection; with 3 records, true only at position 2.
    args.rval().setBoolean(Number(db) > 0 && Number(db) == db.curPosition + 1);
    return true;
}

// The readers cut a text to their buffer, on a character boundary: a text
// that leaves more than a character's bytes free is whole; otherwise the
// buffer grows and the column is read again.
template <class Reader>
bool ReadWhole(Reader read, std::string& text)
{
    // Starts at 512 bytes and doubles per retry; a reader returning 0 or less ends the read as not
    // found.
    std::vector<char> buffer(512);
    for (;;) {
        // Cleared so a reader that writes nothing yields an empty text rather than stale bytes.
        buffer[0] = 0;
        if (read(buffer.data(), int(buffer.size())) <= 0)
            return false;
        const size_t length = strnlen(buffer.data(), buffer.size());
        // With a 512-byte buffer a 507-byte text is whole (511 < 512), while a 508-byte one grows
        // the buffer to 1024 and is read again.
        if (length + 4 < buffer.size()) {
            text.assign(buffer.data(), length);
            return true;
        }
        buffer.resize(buffer.size() * 2);
    }
}

// The row is found by its record ID and its metaclass by the row's Type, which then reads the
// column. False when the row is gone, the Type names no metaclass or the read fails.
bool ElementColumn(uint32_t oid, const char* column, std::string& text)
{
    dbTypedCursor<ModelT> cursor(&ModelT::TableInfo);
    CSymbol* prototype = nullptr;
    if (cursor.SelectById(oid) <= 0 || !FindMetaclass(cursor->Type, prototype))
        return false;
    return ReadWhole([&](char* buffer, int size) { return prototype->GetElementField(*cursor.GetRecord(), column, buffer, size); },
                     text);
}

bool SymbolColumn(uint32_t oid, const char* column, std::string& text)
{
    dbTypedCursor<SymbolT> cursor(&SymbolT::TableInfo);
    if (cursor.SelectById(oid) <= 0)
        return false;
    return ReadWhole([&](char* buffer, int size) { return GetFieldText(column, &SymbolT::TableInfo, cursor.GetRecord(), buffer, size); },
                     text);
}

bool GetColumn(JSContext* cx, const JS::CallArgs& args, DatabaseState& db)
{
    // Null stays the result with no selection, before the column name is even checked, and when
    // the column cannot be read.
    args.rval().setNull();
    if (db.ids.empty())
        return true;
    std::string column;
    if (!ArgText(cx, args, 0, column))
        return ScriptWarn(cx, "Column name should be prompted");
    const uint32_t oid = db.ids[size_t(db.curPosition)];
    std::string text;
    const bool found = db.isQueryInModel ? ElementColumn(oid, column.c_str(), text)
                                         : SymbolColumn(oid, column.c_str(), text);
    return !found || SetText(cx, args.rval(), text);
}

// Pairs whole: a last name without its value is left out.
bool SetColumn(JSContext* cx, const JS::CallArgs& args, DatabaseState& db)
{
    if (args.length() < 2)
        return ScriptWarn(cx, "Column name and value should be prompted");
    // An odd argument count drops the last: 5 arguments give 4 strings, that is 2 pairs.
    std::vector<std::string> pairs(args.length() & ~1u);
    std::vector<bool> exact(pairs.size());
    // Every argument is read before any is checked; a failed read warns and queues nothing.
    for (unsigned i = 0; i < pairs.size(); ++i) {
        bool whole = true;
        if (!ArgExactText(cx, args, i, pairs[i], whole))
            return ScriptWarn(cx, "Column name and value should be prompted");
        exact[i] = whole;
    }
    // Only values are checked here; names meet the write list at insert or update. One bad value
    // refuses the whole call, and none of its pairs is queued.
    for (unsigned i = 1; i < pairs.size(); i += 2) {
        if (!exact[i])
            return Refuse(cx, "The value of " + pairs[i - 1] + " holds a NUL or a lone surrogate; nothing is set");
        if (HoldsForbiddenXmlChar(pairs[i].c_str()))
            return Refuse(cx, "The value of " + pairs[i - 1] + " holds a control character; nothing is set");
    }
    // Appended after every check, so a refused call leaves the pairs queued earlier unchanged.
    db.columns.insert(db.columns.end(), pairs.begin(), pairs.end());
    args.rval().setBoolean(true);
    return true;
}

// The symbol row the pairs make of row has its box on its page; a page that
// is missing bounds it by the largest page.
bool BoxOnPage(SymbolT row, const ColumnValueList& pairs)
{
    // row is a copy, so the pairs are tried on it without touching the stored symbol; a pair that
    // sets PID also chooses the page.
    for (size_t i = 0; i + 1 < pairs.size(); i += 2)
        SetFieldText(pairs[i], pairs[i + 1], &SymbolT::TableInfo, &row);
    int width = kMaxPageWidth;
    int height = kMaxPageHeight;
    dbTypedCursor<ModelPage> page(&ModelPage::TableInfo);
    // The page is looked up by the row's PID; when no page has it, kMaxPageWidth and
    // kMaxPageHeight bound the box instead.
    if (page.SelectByKey("ID", row.PID) > 0) {
        width = page->PageWidth;
        height = page->PageHeight;
    }
    // Each corner coordinate must lie in [0, size]: on an 800-wide page x2 = 800 passes, while x2
    // = 801 or x1 = -1 is refused.
    const auto within = [](int value, int most) { return value >= 0 && value <= most; };
    return within(row.x1, width) && within(row.x2, width) && within(row.y1, height) && within(row.y2, height);
}

// A symbol that shows no element carries its own stereotype, linked as the
// pane's chooser links it.
void SymbolStereotypeWritten(int symbolId, const char* kept)
{
    SymbolT row;
    // Only a symbol with a null or empty GUID is handled; kept is its stereotype before the write,
    // and the symbol's ID goes to ReplaceStereotype negated.
    if (FetchSymbolById(symbolId, row) && !(row.GUID && *row.GUID))
        ReplaceStereotype(-symbolId, kept, row.Stereotype);
}

const char kOffPage[] = "Symbol coordinates outside the page are refused";

// The pointers point into db.columns' strings, so they hold only until the columns change; each
// caller clears the columns only after its last use of pairs.
ColumnValueList QueuedPairs(const DatabaseState& db)
{
    ColumnValueList pairs;
    pairs.reserve(db.columns.size());
    for (const std::string& text : db.columns)
        pairs.push_back(text.c_str());
    return pairs;
}

// The prototype the first argument names; false after the class's warning.
bool ArgMetaclass(JSContext* cx, const JS::CallArgs& args, CSymbol*& prototype)
{
    // A missing argument and an unknown metaclass name give the same warning.
    std::string name;
    if (!ArgText(cx, args, 0, name) || !FindMetaclass(name.c_str(), prototype))
        return ScriptWarn(cx, "Meta name is invalid");
    return true;
}

bool Insert(JSContext* cx, const JS::CallArgs& args, DatabaseState& db, bool element)
{
    // The result is the new row's ID, or 0 when the call is refused or the insert fails.
    args.rval().setInt32(0);
    // Warnings up to the metaclass lookup leave the queued columns for a later call; from the box
    // check on, the columns are cleared whatever the outcome.
    if (db.columns.empty())
        return ScriptWarn(cx, "No column has been set");
    if (args.length() < 1)
        return ScriptWarn(cx, "Meta name should be prompted");
    // Without a project an element would belong to no file and no tree.
    if (element && ProjectStore::IsClosed())
        return ScriptWarn(cx, "No project is open");
    CSymbol* prototype = nullptr;
    if (!ArgMetaclass(cx, args, prototype))
        return false;
    const ColumnValueList pairs = QueuedPairs(db);
    // A new symbol's box is checked on a default row with the pairs applied, so coordinates or a
    // page left unset take SymbolT's defaults.
    if (!element && !BoxOnPage(SymbolT(), pairs)) {
        db.columns.clear();
        return Refuse(cx, kOffPage);
    }
    const ScriptRefusal refusal =
        element ? ScriptMayWriteElement(*prototype, 0, pairs) : ScriptMayWriteSymbol(*prototype, 0, pairs);
    // A refusal from the list skips the insert and leaves id 0.
    const int id = refusal ? 0 : element ? prototype->InsertElementFields(pairs) : prototype->InsertSymbolFields(pairs);
    // A new element goes to ElementRowsChanged and a new symbol to SymbolStereotypeWritten, with
    // no kept stereotype.
    if (id && element)
        ElementRowsChanged(id, "");
    else if (id)
        SymbolStereotypeWritten(id, "");
    // An id of 0 after the list passed means the insert itself failed, named with the generic
    // reason and every column set.
    if (!id)
        RefuseCall(cx, element ? "insertModel" : "insertSymbol",
                   element ? ElementNamed(*prototype, 0) : SymbolNamed(*prototype, 0), refusal, pairs);
    db.columns.clear();
    args.rval().setInt32(id);
    return true;
}

bool InsertModel(JSContext* cx, const JS::CallArgs& args, DatabaseState& db) { return Insert(cx, args, db, true); }

bool InsertSymbol(JSContext* cx, const JS::CallArgs& args, DatabaseState& db) { return Insert(cx, args, db, false); }

bool UpdateModel(JSContext* cx, const JS::CallArgs& args, DatabaseState& db)
{
    if (db.columns.empty())
        return ScriptWarn(cx, "No column has been set");
    if (args.length() < 2)
        return ScriptWarn(cx, "Meta name and model id should be prompted");
    CSymbol* prototype = nullptr;
    if (!ArgMetaclass(cx, args, prototype))
        return false;
    // The metaclass comes from the first argument and the ID from the second, which must be a
    // whole, non-negative number.
    int32_t id;
    if (!ArgWholeInt(cx, args, 1, id) || id < 0)
        return ScriptWarn(cx, "Invalid model id");
    const ColumnValueList pairs = QueuedPairs(db);
    ModelT element;
    // An ID no element has is refused before the write list is consulted.
    if (!FetchElementById(id, element)) {
        db.columns.clear();
        return Refuse(cx, "updateModel refused: no element has the ID " + std::to_string(id));
    }
    const ScriptRefusal refusal = ScriptMayWriteElement(*prototype, id, pairs);
    // The update runs inside WriteElementRows only when the list allows it; the result is true
    // only if both succeed.
    const bool updated =
        !refusal && WriteElementRows(id, [&] { return prototype->UpdateElementFields(id, pairs); });
    if (!updated)
        RefuseCall(cx, "updateModel", ElementNamed(*prototype, id), refusal, pairs);
    db.columns.clear();
    args.rval().setBoolean(updated);
    return true;
}

// updateSymbol takes only the ID; the metaclass comes from the stored row's Type.
bool UpdateSymbol(JSContext* cx, const JS::CallArgs& args, DatabaseState& db)
{
    if (db.columns.empty())
        return ScriptWarn(cx, "No column has been set");
    if (args.length() < 1)
        return ScriptWarn(cx, "Symbol id should be prompted");
    int32_t id;
    if (!ArgWholeInt(cx, args, 0, id) || id < 0)
        return ScriptWarn(cx, "Invalid symbol id");
    const ColumnValueList pairs = QueuedPairs(db);
    dbTypedCursor<SymbolT> current(&SymbolT::TableInfo);
    // The box is checked on the stored row with the pairs applied, so unchanged corners count too.
    // An unknown ID skips this check and is refused just below.
    if (current.SelectByKey("ID", id) > 0 && !BoxOnPage(*current.GetRecord(), pairs)) {
        db.columns.clear();
        return Refuse(cx, kOffPage);
    }
    CSymbol* prototype = nullptr;
    if (current.SelectByKey("ID", id) <= 0 || !FindMetaclass(current->Type, prototype)) {
        db.columns.clear();
        return Refuse(cx, "updateSymbol refused: no symbol has the ID " + std::to_string(id));
    }
    const ScriptRefusal refusal = ScriptMayWriteSymbol(*prototype, id, pairs);
    // Copied before the update changes the row, so SymbolStereotypeWritten gets the stereotype in
    // place before the write.
    const std::string kept = current->Stereotype ? current->Stereotype : "";
    const bool updated = !refusal && UpdateSymbolFields(id, pairs);
    if (updated)
        SymbolStereotypeWritten(id, kept.c_str());
    if (!updated)
        RefuseCall(cx, "updateSymbol", SymbolNamed(*prototype, id), refusal, pairs);
    db.columns.clear();
    args.rval().setBoolean(updated);
    return true;
}

bool ToString(JSContext* cx, const JS::CallArgs& args, DatabaseState& db)
{
    CString text;
    text.Format("JSDatabase:total %d,current %d", Number(db), db.curPosition);
    if (!SetText(cx, args.rval(), text.GetString()))
        return ScriptWarn(cx, "Failed to copy string");
    return true;
}

// c defaults to empty so formats with two %s can share this function; the extra argument then goes
// unused.
void OutputLine(const char* format, const char* a, const char* b, const char* c = "")
{
    CString line;
    line.Format(format, a, b, c);
    OutputMessage(line.GetString());
}

// The category's name among the constants: the first entry of its value
// before MMC_NONE ends the categories.
const char* CategoryName(int mmc)
{
    // The scan stops at the end or at the first entry whose value is 0, so only entries before it
    // are searched; a value not found prints as MMC_NONE.
    for (const HostConstant* c = kConstants; c->name && c->value != 0; ++c) {
        if (c->value == mmc)
            return c->name;
    }
    return "MMC_NONE";
}

bool PrintMeta(JSContext*, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    OutputLine("%-32s %s", "Name", "Meta model class");
    OutputLine("%-32s %s", "---------", "--------------");
    // One line per metaclass, in GetSortedMetaclasses' order, with its name padded to 32
    // characters and its category.
    for (const CSymbol* prototype : GetSortedMetaclasses())
        OutputLine("%-32s %s", prototype->GetMetaName(), CategoryName(prototype->GetMmc()));
    args.rval().setBoolean(true);
    return true;
}

const char* IndexWord(const dbFieldInfo* fd)
{
    // HASHED is tested first, so a field that is both hashed and indexed shows as hashed.
    if (fd->indexType & dbFieldInfo::HASHED)
        return "hashed";
    return fd->indexType & dbFieldInfo::INDEXED ? "indexed" : "none";
}

const char* TypeWord(const dbFieldInfo* fd)
{
    switch (fd->appType) {
    case dbFieldInfo::tpInt1:
        return "int1";
    case dbFieldInfo::tpInt2:
        return "int2";
    case dbFieldInfo::tpInt4:
        return "int4";
    case dbFieldInfo::tpInt8:
        return "int8";
    case dbFieldInfo::tpString:
        return "string";
    default:
        return "none";
    }
}

void PrintTable(const char* title, const char* metaName, const std::vector<dbTableInfo*>& tables)
{
    CString line;
    line.Format(title, metaName);
    OutputMessage(line.GetString());
    OutputLine("%-32s %-12s %s", "Name", "Index type", "Type");
    OutputLine("%-32s %-12s %s", "---------", "----------", "--------");
    for (dbTableInfo* table : tables) {
        // A table's columns form a ring: the walk starts at columns and stops on coming back to
        // it; a table with no columns prints nothing.
        const dbFieldInfo* fd = table->columns;
        if (!fd)
            continue;
        do {
            OutputLine("%-32s %-12s %s", fd->name, IndexWord(fd), TypeWord(fd));
        } while ((fd = fd->next) != table->columns);
    }
}

bool PrintMetaTable(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    args.rval().setUndefined();
    std::string name;
    if (!ArgText(cx, args, 0, name))
        return ScriptWarn(cx, "Meta name must be prompted");
    CSymbol* prototype = nullptr;
    if (!FindMetaclass(name.c_str(), prototype))
        return ScriptWarn(cx, "Meta doesn't exist");
    // A metaclass of category MMC_NONE has no model table; otherwise its element table and up to
    // two extension tables print under one heading, absent ones skipped.
    if (prototype->GetMmc() != MMC_NONE) {
        std::vector<dbTableInfo*> tables;
        for (dbTableInfo* table : { prototype->GetElementTable(), prototype->GetExtensionTable(), prototype->GetSecondExtensionTable() }) {
            if (table)
                tables.push_back(table);
        }
        PrintTable("Model table fields(%s):", prototype->GetMetaName(), tables);
    } else {
        OutputMessage("No model table");
        OutputMessage("");
    }
    OutputMessage("");
    // The symbol table prints for every metaclass, as each one here is given SymbolT's table.
    PrintTable("Symbol table fields(%s):", prototype->GetMetaName(), { &SymbolT::TableInfo });
    return true;
}

// Only the finalizer is set; it frees the object's DatabaseState.
const JSClassOps kDatabaseOps = {
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, FinalizeHostPrivate<DatabaseState>,
    nullptr, nullptr, nullptr,
};

const JSClass kDatabaseClass = {
    "Database", JSCLASS_HAS_RESERVED_SLOTS(1) | JSCLASS_FOREGROUND_FINALIZE, &kDatabaseOps, nullptr, nullptr,
    nullptr,
};

const HostProperty kProperties[] = {
    { "number", kNumber },
    { "curPosition", kCurPosition },
    { "isQueryInModel", kIsQueryInModel },
    { nullptr, 0 },
};

// Every method works on the object's DatabaseState through HostMethod; the number is the declared
// argument count.
const JSFunctionSpec kMethods[] = {
    JS_FN("queryModel", (HostMethod<DatabaseState, kDatabase, QueryModel>), 1, 0),
    JS_FN("querySymbol", (HostMethod<DatabaseState, kDatabase, QuerySymbol>), 1, 0),
    JS_FN("reset", (HostMethod<DatabaseState, kDatabase, Reset>), 0, 0),
    JS_FN("nextRecorder", (HostMethod<DatabaseState, kDatabase, NextRecorder>), 0, 0),
    JS_FN("gotoRecorder", (HostMethod<DatabaseState, kDatabase, GotoRecorder>), 1, 0),
    JS_FN("isLastRecorder", (HostMethod<DatabaseState, kDatabase, IsLastRecorder>), 0, 0),
    JS_FN("getColumn", (HostMethod<DatabaseState, kDatabase, GetColumn>), 1, 0),
    JS_FN("setColumn", (HostMethod<DatabaseState, kDatabase, SetColumn>), 2, 0),
    JS_FN("insertModel", (HostMethod<DatabaseState, kDatabase, InsertModel>), 1, 0),
    JS_FN("updateModel", (HostMethod<DatabaseState, kDatabase, UpdateModel>), 2, 0),
    JS_FN("insertSymbol", (HostMethod<DatabaseState, kDatabase, InsertSymbol>), 1, 0),
    JS_FN("updateSymbol", (HostMethod<DatabaseState, kDatabase, UpdateSymbol>), 1, 0),
    JS_FN("toString", (HostMethod<DatabaseState, kDatabase, ToString>), 0, 0),
    JS_FS_END,
};

const JSFunctionSpec kStaticMethods[] = {
    JS_FN("printMeta", HostNative<PrintMeta>, 0, 0),
    JS_FN("printMetaTable", HostNative<PrintMetaTable>, 1, 0),
    JS_FS_END,
};

const HostConstant kConstants[] = {
    { "MMC_CLASS", MMC_CLASS }, { "MMC_OPERATION", MMC_OPERATION }, { "MMC_ATTRIBUTE", MMC_ATTRIBUTE },
    { "MMC_LITERAL", MMC_LITERAL }, { "MMC_NAMESPACE", MMC_NAMESPACE }, { "MMC_RELATION", MMC_RELATION },
    { "MMC_STEREOTYPE", MMC_STEREOTYPE }, { "MMC_DIAGRAM", MMC_DIAGRAM }, { "MMC_PAGE", MMC_PAGE },
    { "MMC_COMMENT", MMC_COMMENT }, { "MMC_NONE", MMC_NONE },
    { "MSC_RECTANGLE", MSC_RECTANGLE }, { "MSC_LINE", MSC_LINE }, { "MSC_FRAME", MSC_FRAME },
    { "MSC_LIFELINE", MSC_LIFELINE }, { "MSC_DIAMOND", MSC_DIAMOND }, { "MSC_ELLIPSE", MSC_ELLIPSE },
    { "MSC_TEXT", MSC_TEXT }, { "MSC_LINETEXT", MSC_LINETEXT }, { "MSC_BAR", MSC_BAR },
    { "VISIBILITY_PRIVATE", VISIBILITY_PRIVATE }, { "VISIBILITY_PROTECTED", VISIBILITY_PROTECTED },
    { "VISIBILITY_PACKAGE", VISIBILITY_PACKAGE }, { "VISIBILITY_PUBLIC", VISIBILITY_PUBLIC },
    { "SYMBOL_CHECKED", SYMBOL_CHECKED }, { "ITEM_CHECKED", ITEM_CHECKED }, { "ITEM_FIXED", ITEM_FIXED },
    { "ASSOCIATION_NONE", ASSOCIATION_NONE }, { "ASSOCIATION_REFERENCE", ASSOCIATION_REFERENCE },
    { "ASSOCIATION_SHARED", ASSOCIATION_SHARED }, { "ASSOCIATION_COMPOSITE", ASSOCIATION_COMPOSITE },
    { "VIRTUALITY_NONE", VIRTUALITY_NONE }, { "VIRTUALITY_VIRTUAL", VIRTUALITY_VIRTUAL },
    { "VIRTUALITY_FINALIZED", VIRTUALITY_FINALIZED }, { "VIRTUALITY_REDEFINED", VIRTUALITY_REDEFINED },
    { "PARAMETER_DIR_NONE", PARAMETER_DIR_NONE }, { "PARAMETER_DIR_IN", PARAMETER_DIR_IN },
    { "PARAMETER_DIR_OUT", PARAMETER_DIR_OUT }, { "PARAMETER_DIR_INOUT", PARAMETER_DIR_INOUT },
    { "START_ID", 0 },
    { nullptr, 0 },
};

const HostClassDef kDatabase = {
    &kDatabaseClass, "JSDatabase", HostNative<Construct>, 0, kProperties, GetDatabaseProperty, nullptr,
    kMethods, kStaticMethods, kConstants,
};

} // namespace

bool InitDatabaseClass(JSContext* cx, JS::HandleObject global)
{
    JS::RootedObject constructor(cx);
    return InitHostClass(cx, global, kDatabase, &constructor);
}
