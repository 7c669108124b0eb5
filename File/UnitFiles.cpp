// The unit files: a "*.uml" file read into element rows below its owner, each
// tag read by its metaclass's prototype and a nested unit loaded where its
// element names one, and the flagged units written back, each after the units
// it names: a unit file never names a file that does not hold its unit.
//
// Each file read or written keeps a stamp (its status, and a hash of the bytes
// read or written), so that a save notices a file another program changed in
// the meantime.
//
// A save writes the units that traded rows as one step. Which units gave
// rows to which is found by comparison, not by record: RowsOnDisk knows the
// unit whose file held each element when the project last read or wrote it,
// and GivenRows sets that beside the unit that holds it now. A record of
// each move would have to follow every way an owner changes (a drag, a
// script, a Cut and its Paste, Undo and Redo, a File made or taken away) and
// undo itself with them; the comparison sees only what the files will
// differ in. The units linked by such gifts, through any chain and in either
// direction, form a set whose files are all put in place or none
// (CAtomicFileSet), whatever order the save reaches them in: no element is
// then in two files or in none. A unit whose file the project read or wrote
// and whose folder is gone gets the folder made again.
#include "File/UnitFiles.h"

#include "File/KeepPainted.h"
#include "File/ModifiedUnits.h"
#include "File/RowsOnDisk.h"
#include "File/SafeSave.h"
#include "MemDB/ModelChanges.h"
#include "MemDB/UndoLog.h"
#include "MemDB/db.h"
#include "MemDB/dbCursor.h"
#include "MemDB/dbQueryText.h"
#include "Platform/AtomicSave.h"
#include "Platform/CheckedOpen.h"
#include "Platform/DialogHook.h"
#include "Platform/FileSystem.h"
#include "Pub/GuidText.h"
#include "Pub/Log.h"
#include "Pub/Paths.h"
#include "Pub/TextHelpers.h"
#include "Pub/TextPool.h"
#include "Pub/XmlFile.h"
#include "UML/Model/ShellHooks.h"
#include "UML/Model/StereotypeValues.h"
#include "UML/Model/Symbol.h"
#include "UML/Model/SymbolPlacement.h"
#include "UML/Model/SymbolRegistry.h"
#include "UML/Model/SymbolRows.h"
#include "UML/Symbols/PageSymbol.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <unordered_map>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char kUmlVersion[] = "UML2.0";
const char kToolText[] = "Vexal 1.10.00";

// Files read for the open project, each with the element its unit was read
// into, and the chain of files being read, outer first: a file met again is
// refused instead of loaded twice or forever.
std::map<std::string, int> theLoadedFiles;
std::vector<std::string> theLoadChain;
// Each nested unit costs a level of the loader's recursion.
const size_t kMaxUnitNesting = 100;

// A unit that did not load whole is read-only everywhere, as a library is:
// its elements, those of the units nested in it and the symbols on its pages
// carry a library's marks (no file keeps them), so the browser, the property
// pane, the diagram and scripts refuse to change them, and no save is held
// back by a change to it.
void MarkIncomplete(int rootId)
{
    ModifiedUnits::SetIncomplete(rootId);
    StopsInTree(rootId, [](const ModelT& row, oid_t oid) {
        ModelT element = row;
        element.ItemState = static_cast<int16_t>(element.ItemState | ITEM_FIXED);
        theModelDb.UpdateRecord(oid, &ModelT::TableInfo, &element);
        dbTypedCursor<SymbolT> symbols(&SymbolT::TableInfo);
        if (symbols.SelectByKey("PID", row.ID) > 0)
            do {
                SymbolT symbol = *symbols.GetRecord();
                symbol.ItemState = static_cast<int16_t>(symbol.ItemState | SYMBOL_READONLY);
                theModelDb.UpdateRecord(symbols.GetCurrentOid(), &SymbolT::TableInfo, &symbol);
            } while (symbols.Next());
        return true;
    });
}

// What each unit file held when the project last read or wrote it, by
// FileKey; a save asks before it writes over anything else. Any program can
// set a file's size and modification time back, but not its change time,
// device or inode: while all five hold, the file is the one read or written.
// Anything else that moves the change time (a hard link, a change of owner)
// leaves the bytes, hashed as they were read or written.
struct FileStamp {
    off_t size;
    timespec modified;
    timespec changed;
    dev_t device;
    ino_t inode;
    uint64_t hash;
};
std::map<std::string, FileStamp> theStamps;

// The file each unit root was read from (resolved as LoadUnit resolved it,
// whether the read succeeded or not), last written to or given by Save As:
// the unit's file stays there whatever moves around it (KeepUnitFiles). file
// read from folder names path; UnitFilePath trusts path while the root's
// File is still file.
struct UnitPath {
    std::string file; // the root's File
    std::string folder; // the folder of the file that named the root by file
    std::string path;
};
std::map<int, UnitPath> theUnitPaths;

std::string FolderNaming(int elementId);

// Records path as the file of the unit whose root is given.
void RememberUnitPath(int root, const std::string& path)
{
    std::string file;
    ModifiedUnits::GetUnitFile(root, file);
    theUnitPaths[root] = {file, FolderNaming(root), path};
}

// The unit roots named for repeating identifiers of other rows.
std::set<int> theRepeatingUnits;

// A row a save could not write, and the root of the unit that would lose
// it: 0 when no unit can be named, so that every unit is held back.
struct LostRow {
    int unit;
    std::string text;
};

// The save under way; failures collect here.
struct SaveSession {
    FileFailures* failures;
    std::map<int, std::set<int>> given; // unit root -> the units it gave rows to (GivenRows)
    std::optional<std::vector<LostRow>> lost; // looked for before the first unit is written
    std::vector<std::string> together; // the files written as sets of more than one
};

// The causes of one unit load that was not whole, each named once.
class LoadCauses {
public:
    void Add(const std::string& cause)
    {
        if (std::find(causes_.begin(), causes_.end(), cause) == causes_.end())
            causes_.push_back(cause);
    }
    bool Empty() const { return causes_.empty(); }
    std::string Text() const
    {
        std::string text;
        for (const std::string& c : causes_)
            text += (text.empty() ? "" : "; ") + c;
        return text;
    }

private:
    std::vector<std::string> causes_;
};

std::string FileKey(const std::string& path)
{
    std::error_code ignored;
    const fs::path canonical = fs::weakly_canonical(fs::path(path), ignored);
    return (canonical.empty() ? fs::path(path).lexically_normal() : canonical).string();
}

bool SameIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// file taken from folder unless it starts with "/", "\" kept as part of a name.
std::string JoinAsWritten(const std::string& folder, const std::string& file)
{
    if (!file.empty() && file[0] == '/')
        return file;
    return folder.empty() || folder.back() == '/' ? folder + file : folder + "/" + file;
}

// file taken from folder as written when it exists; else with each part of
// file that is missing replaced by the one entry of its folder that matches
// it without regard to case. As written when that finds nothing.
std::string ResolveCase(const std::string& folder, const std::string& file)
{
    const std::string written = JoinAsWritten(folder, file);
    std::error_code error;
    if (fs::exists(written, error))
        return written;
    std::string path = !file.empty() && file[0] == '/' ? "/" : folder;
    for (size_t start = 0; start < file.size();) {
        const size_t end = std::min(file.find('/', start), file.size());
        const std::string part = file.substr(start, end - start);
        start = end + 1;
        if (part.empty())
            continue;
        std::string next = JoinAsWritten(path, part);
        if (!fs::exists(next, error)) {
            int matches = 0;
            for (fs::directory_iterator it(path.empty() ? fs::path(".") : fs::path(path), error), stop;
                 !error && it != stop; it.increment(error))
                if (SameIgnoringCase(it->path().filename().string(), part)) {
                    next = JoinAsWritten(path, it->path().filename().string());
                    ++matches;
                }
            if (matches != 1)
                return written;
        }
        path = next;
    }
    return fs::exists(path, error) ? path : written;
}

// The folder of path, "\" kept as part of a name.
std::string FolderOf(const std::string& path)
{
    return fs::path(path).parent_path().string();
}

// The file a stored path names from folder. A "\" in it is a separator only
// when no file has the name as written, in any case; either way the case
// fallback applies to every part of the name.
std::string StoredFile(const std::string& folder, const std::string& file)
{
    const std::string written = ResolveCase(folder, file);
    std::error_code error;
    if (file.find('\\') == std::string::npos || fs::exists(written, error))
        return written;
    std::string split = file;
    std::replace(split.begin(), split.end(), '\\', '/');
    return ResolveCase(folder, split);
}

// The folder of the file that names the element's unit file: that of the
// unit holding the element, or the project folder for the roots and the
// units the project file names.
std::string FolderNaming(int elementId)
{
    dbTypedCursor<ModelT> c(&ModelT::TableInfo);
    const int owner = c.SelectByKey("ID", elementId) > 0 ? ModifiedUnits::FindUnitRoot(c->FID) : -1;
    return owner > 0 && owner != elementId && owner != theProjectRootId ? FolderOf(ProjectStore::UnitFilePath(owner))
                                                                         : theProjectDir.GetString();
}

// How a file in folder names the unit file at path: relative to folder when
// path lies inside the project folder, so that the project can move whole.
std::string StoredPath(const std::string& folder, const std::string& path)
{
    if (!PathIsAbsolute(PathRelative(theProjectDir, path.c_str())) && PathIsAbsolute(folder.c_str())) {
        const fs::path relative = fs::path(path).lexically_relative(folder);
        if (!relative.empty())
            return relative.generic_string();
    }
    return path;
}

// Gives the unit root the File that names its remembered file from the
// folder of the file that names the root now; the unit holding the root
// then stores it differently. Written without an undo record: the text
// follows from the owner and the file, and Undo and Redo end here too.
void KeepUnitFile(int root)
{
    const UnitPath known = theUnitPaths[root];
    dbTypedCursor<ModelT> c(&ModelT::TableInfo);
    if (c.SelectByKey("ID", root) <= 0 || !c->File || !c->File[0])
        return;
    const std::string file = c->File;
    const std::string folder = FolderNaming(root);
    if (file == known.file && folder == known.folder)
        return;
    const std::string stored = ReexpressedFile(known.file, folder, known.path);
    theUnitPaths[root] = {stored, folder, known.path};
    if (stored == file)
        return;
    ModelT row = *c.GetRecord();
    row.File = stored.c_str();
    ModelChanges::Note(&ModelT::TableInfo, c.GetRecord(), &row);
    theModelDb.UpdateRecord(c.GetCurrentOid(), &ModelT::TableInfo, &row);
    ModifiedUnits::Mark(row.FID, ModifiedUnits::UnitModified);
}

bool ValidUtf8(const std::string& bytes)
{
    size_t i = 0;
    const size_t n = bytes.size();
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        int follow = 0;
        unsigned min = 0;
        unsigned code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            follow = 1, min = 0x80, code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            follow = 2, min = 0x800, code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            follow = 3, min = 0x10000, code = c & 0x07;
        } else {
            return false;
        }
        if (i + follow >= n)
            return false;
        for (int k = 1; k <= follow; ++k) {
            const unsigned char f = static_cast<unsigned char>(bytes[i + k]);
            if ((f & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (f & 0x3F);
        }
        if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += follow + 1;
    }
    return true;
}

// Why the bytes cannot be read as this system's UTF-8; empty when they can.
std::string EncodingProblem(const std::string& bytes)
{
    if (bytes.empty())
        return "the file is empty";
    if (bytes.size() >= 2 && ((bytes[0] == '\xFF' && bytes[1] == '\xFE') || (bytes[0] == '\xFE' && bytes[1] == '\xFF')))
        return "the file is in UTF-16, not UTF-8";
    if (!ValidUtf8(bytes))
        return "the file holds bytes that are not UTF-8";
    return std::string();
}

bool Blank(const char* text)
{
    for (; *text; ++text)
        if (*text != ' ')
            return false;
    return true;
}

// Passes over the rest of the element whose start tag was just read, its end
// included; true when it held anything.
bool SkipElement(CXmlFile& xml)
{
    bool content = false;
    for (int depth = 1; depth > 0 && xml.ReadNextNode();) {
        if (xml.GetKind() == XML_START)
            ++depth, content = true;
        else if (xml.GetKind() == XML_END)
            --depth;
        else if (xml.GetKind() == XML_TEXT && !Blank(xml.GetValue()))
            content = true;
    }
    return content;
}

// The elements of one "uml" element below owner; the reader stands on its start tag.
void ReadUnitElements(CXmlFile& xml, int owner, BOOL readOnly, LoadCauses& causes)
{
    std::string version;
    bool refused = false;
    while (xml.ReadNextAttribute())
        if (xml.NameIs("version") && !ProjectStore::CheckUmlVersion(xml.GetValue())) {
            version = xml.GetValue();
            refused = true;
        }
    if (refused) {
        causes.Add("its \"uml\" version \"" + version + "\" is not " + kUmlVersion);
        SkipElement(xml);
        return;
    }
    std::vector<int> parents{owner};
    while (xml.ReadNextNode()) {
        // A large project takes seconds to load: the window stays painted.
        KeepPainted();
        const int kind = xml.GetKind();
        if (kind == XML_END) {
            parents.pop_back();
            if (parents.empty())
                return;
        } else if (kind == XML_TEXT) {
            if (!Blank(xml.GetValue()))
                causes.Add("text between its elements could not be kept");
        } else if (kind == XML_START && xml.NameIs("Stereo")) {
            ReadStereoValues(xml, parents.back());
            if (SkipElement(xml))
                causes.Add("the content of a \"Stereo\" element could not be kept");
        } else if (kind == XML_START) {
            CSymbol* prototype = nullptr;
            if (!FindMetaclass(xml.GetName(), prototype)) {
                causes.Add(std::string("the tag \"") + xml.GetName() + "\" names no metaclass");
                SkipElement(xml);
                continue;
            }
            ModelT row;
            row.Type = prototype->GetMetaName()[0] ? prototype->GetMetaName() : xml.GetName();
            row.MMC = prototype->GetMmc();
            row.ItemState = readOnly ? ITEM_FIXED : 0;
            std::string file;
            const int skipped = CPageSymbol::SkippedElements();
            const int id = prototype->LoadElementXml(xml, row, parents.back(), &file);
            if (CPageSymbol::SkippedElements() != skipped)
                causes.Add("a page holds elements that name no symbol");
            if (id > 0)
                parents.push_back(id);
            if (id > 0 && !file.empty()) {
                ModifiedUnits::SetUnitFile(id, file.c_str());
                ModifiedUnits::Mark(id, ModifiedUnits::UnitClean);
                ProjectStore::LoadUnit(id, file.c_str(), readOnly);
            }
        }
    }
    causes.Add("the file ends inside its \"uml\" element");
}

void ReadUnitNodes(CXmlFile& xml, int owner, BOOL readOnly, LoadCauses& causes)
{
    bool sawUml = false;
    while (xml.ReadNextNode()) {
        if (xml.GetKind() == XML_START && xml.NameIs("uml")) {
            sawUml = true;
            ReadUnitElements(xml, owner, readOnly, causes);
        } else if (xml.GetKind() == XML_START) {
            causes.Add(std::string("the element \"") + xml.GetName() + "\" stands outside any \"uml\" element");
            SkipElement(xml);
        } else if (xml.GetKind() == XML_TEXT && !Blank(xml.GetValue())) {
            causes.Add("text outside any \"uml\" element could not be kept");
        }
    }
    if (!sawUml)
        causes.Add("it holds no \"uml\" element");
}

void WriteUnitFile(int root, CXmlFile& xml, std::vector<uint64_t>* guidHashes)
{
    xml.WriteHeader();
    xml.BeginElement("uml");
    xml.WriteAttribute("version", kUmlVersion);
    xml.WriteAttribute("tool", kToolText);
    ProjectStore::WriteChildren(root, xml, guidHashes);
    xml.EndElement();
}

// The element's children in SN order, read through the FID index: a
// compiled query per element was half the cost of a save.
std::vector<oid_t> ChildrenInOrder(int elementId)
{
    std::vector<std::pair<int, oid_t>> children;
    dbTypedCursor<ModelT> c(&ModelT::TableInfo);
    if (c.SelectByKey("FID", elementId) > 0)
        do
            children.emplace_back(c->SN, c.GetCurrentOid());
        while (c.Next());
    std::stable_sort(children.begin(), children.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<oid_t> oids;
    oids.reserve(children.size());
    for (const auto& child : children)
        oids.push_back(child.second);
    return oids;
}

// A row that shares its identifier with another, and the element that
// places it in a unit (its owner, or a symbol's page).
struct Holder {
    int id;
    int owner;
};
using RepeatGroup = std::vector<Holder>; // in ID order

// The groups of rows sharing a text in column, for the texts a row from
// firstId on holds. A large model has a million rows: they are read in the
// order they are stored (in the order of the column's index they would be
// fetched from all over memory), and a bit per hash, set in a pass of its
// own so that its misses overlap, leaves only the rows whose bit is met
// twice to be compared.
template <class Row>
std::vector<RepeatGroup> ScannedRepeats(const char* Row::*column, int32_t Row::*owner, int firstId)
{
    std::vector<RepeatGroup> groups;
    dbQueryText all;
    dbTypedCursor<Row> c(&Row::TableInfo);
    const int count = c.Select(all, dbCursorViewOnly);
    if (count <= 0)
        return groups;
    struct Entry {
        size_t hash;
        const char* text;
        int id;
        int owner;
    };
    std::vector<Entry> entries;
    entries.reserve(size_t(count));
    // Sixteen bits a row: one row in sixteen or so is compared in vain.
    size_t bits = 64;
    while (bits < 16 * size_t(count))
        bits *= 2;
    std::vector<uint64_t> once(bits / 64), twice(bits / 64);
    const auto bitOf = [bits](size_t hash) { return std::make_pair((hash & (bits - 1)) / 64, 1ull << (hash % 64)); };
    do {
        const Row& row = *c.GetRecord();
        const char* text = row.*column;
        if (!text || !*text)
            continue;
        entries.push_back({std::hash<std::string_view>()(text), text, row.ID, row.*owner});
    } while (c.Next());
    for (const Entry& e : entries) {
        const auto [word, bit] = bitOf(e.hash);
        twice[word] |= once[word] & bit;
        once[word] |= bit;
    }
    std::vector<const Entry*> candidates;
    for (const Entry& e : entries) {
        const auto [word, bit] = bitOf(e.hash);
        if (twice[word] & bit)
            candidates.push_back(&e);
    }
    std::sort(candidates.begin(), candidates.end(), [](const Entry* a, const Entry* b) {
        if (a->hash != b->hash)
            return a->hash < b->hash;
        const int order = std::strcmp(a->text, b->text);
        return order != 0 ? order < 0 : a->id < b->id;
    });
    for (size_t first = 0, end = 0; first < candidates.size(); first = end) {
        for (end = first + 1; end < candidates.size() && candidates[end]->hash == candidates[first]->hash &&
                              std::strcmp(candidates[end]->text, candidates[first]->text) == 0;
             ++end) {
        }
        if (end - first < 2 || candidates[end - 1]->id < firstId)
            continue;
        RepeatGroup group;
        for (size_t i = first; i < end; ++i)
            group.push_back({candidates[i]->id, candidates[i]->owner});
        groups.push_back(std::move(group));
    }
    return groups;
}

// As ScannedRepeats, each text of a row from firstId on looked up in the
// column's index: for the few rows a small library adds.
template <class Row>
std::vector<RepeatGroup> LookedUpRepeats(const char* Row::*column, const char* columnName, int32_t Row::*owner,
                                         int firstId)
{
    std::vector<RepeatGroup> groups;
    std::set<std::string> seen;
    dbTypedCursor<Row> added(&Row::TableInfo);
    dbTypedCursor<Row> same(&Row::TableInfo);
    if (added.SelectByKeyRange("ID", int32_t(firstId), std::numeric_limits<int32_t>::max()) > 0)
        do {
            const char* stored = added.GetRecord()->*column;
            const std::string text = stored ? stored : "";
            if (text.empty() || !seen.insert(text).second || same.SelectByKey(columnName, text.c_str()) < 2)
                continue;
            RepeatGroup group;
            do {
                const Row& row = *same.GetRecord();
                if (row.*column && text == row.*column)
                    group.push_back({row.ID, row.*owner});
            } while (same.Next());
            std::sort(group.begin(), group.end(), [](const Holder& a, const Holder& b) { return a.id < b.id; });
            if (group.size() > 1)
                groups.push_back(std::move(group));
        } while (added.Next());
    return groups;
}

// The groups of rows that share a text in column with a row from firstId on;
// the cost follows the rows from firstId on, not all the rows loaded.
template <class Row>
std::vector<RepeatGroup> RepeatGroups(const char* Row::*column, const char* columnName, int32_t Row::*owner,
                                      int firstId, int lastId)
{
    if (int64_t(lastId - firstId + 1) * 16 < lastId)
        return LookedUpRepeats(column, columnName, owner, firstId);
    return ScannedRepeats(column, owner, firstId);
}

std::string UnitFileOf(int root)
{
    dbTypedCursor<ModelT> c(&ModelT::TableInfo);
    return c.SelectByKey("ID", root) > 0 && c->File ? c->File : "";
}

std::string Counted(int count, const char* what)
{
    return std::to_string(count) + " " + what + (count == 1 ? "" : "s");
}

// Elements and symbols are found by their identifiers, so a unit that repeats
// one held by another row is named and never written over: the save would
// keep the ambiguity. Of the rows sharing an identifier the first in a unit
// the user may write keeps it (else the first loaded); the units of the
// others are to blame, so a read-only library is blamed, never the user's
// unit, whatever was loaded first. Checks the identifiers of the rows from
// the given IDs on; false when ownerId's own file is blamed.
bool CheckRepeatedIdentifiers(int ownerId, int firstElementId, int firstSymbolId)
{
    struct Blame {
        int elements = 0;
        int symbols = 0;
        bool ofTheModel = false; // a read-only unit repeats the user's
    };
    std::map<int, Blame> blamed; // by unit root
    std::unordered_map<int, int> units;
    // An element is written in the file of its owner's unit, a symbol in the
    // file of its page's.
    const auto unitOf = [&units](int owner) {
        const auto known = units.find(owner);
        return known != units.end() ? known->second : units[owner] = ModifiedUnits::FindUnitRoot(owner);
    };
    const auto writable = [](int root) { return root > 0 && !ModifiedUnits::IsReadOnly(root); };
    const auto blame = [&](const std::vector<RepeatGroup>& groups, int firstId, int Blame::*count) {
        for (const RepeatGroup& group : groups) {
            size_t keeper = 0;
            while (keeper < group.size() && !writable(unitOf(group[keeper].owner)))
                ++keeper;
            if (keeper == group.size())
                keeper = 0;
            const bool keeperAdded = group[keeper].id >= firstId;
            const bool keeperWritable = writable(unitOf(group[keeper].owner));
            for (size_t i = 0; i < group.size(); ++i) {
                if (i == keeper || (group[i].id < firstId && !keeperAdded))
                    continue;
                const int root = unitOf(group[i].owner);
                Blame& b = blamed[root];
                ++(b.*count);
                b.ofTheModel = b.ofTheModel || (keeperWritable && !writable(root));
            }
        }
    };
    blame(RepeatGroups(&ModelT::GUID, "GUID", &ModelT::FID, firstElementId, theNextElementId), firstElementId,
          &Blame::elements);
    blame(RepeatGroups(&SymbolT::SGUID, "SGUID", &SymbolT::PID, firstSymbolId, theNextSymbolId), firstSymbolId,
          &Blame::symbols);
    bool whole = true;
    for (const auto& [root, b] : blamed) {
        if (root <= 0)
            continue;
        std::string what;
        if (b.elements)
            what = Counted(b.elements, "element GUID");
        if (b.symbols)
            what += (what.empty() ? "" : " and ") + Counted(b.symbols, "symbol id");
        if (theRepeatingUnits.insert(root).second)
            ReportStoreProblem(UnitFileOf(root) + " repeats " + what +
                               (b.ofTheModel ? " of the model" : " loaded before") + "; it is not written over");
        MarkIncomplete(root);
        whole = whole && root != ownerId;
    }
    return whole;
}

FileStamp StampOf(const struct stat& status, uint64_t hash)
{
    return {status.st_size, status.st_mtim, status.st_ctim, status.st_dev, status.st_ino, hash};
}

bool SameTime(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool Untouched(const struct stat& status, const FileStamp& stamp)
{
    return status.st_size == stamp.size && SameTime(status.st_mtim, stamp.modified) &&
           SameTime(status.st_ctim, stamp.changed) && status.st_dev == stamp.device && status.st_ino == stamp.inode;
}

// Whether the unit file at path may be written: it is what the project
// last read or wrote, or the user agrees to replace what it holds now. A
// file that vanished is written again, with a message.
bool MayOverwrite(const std::string& path)
{
    const auto known = theStamps.find(FileKey(path));
    if (known == theStamps.end())
        return true;
    struct stat status;
    if (stat(path.c_str(), &status) != 0) {
        if (errno == ENOENT)
            ReportStoreProblem(path + " was deleted since it was read; the save writes it again");
        return true;
    }
    // Whatever took the file's place cannot be replaced: the write reports why.
    if (!S_ISREG(status.st_mode))
        return true;
    const FileStamp& stamp = known->second;
    if (Untouched(status, stamp))
        return true;
    std::string bytes;
    if (status.st_size == stamp.size && ReadRegularFile(path, bytes).empty() &&
        HashBytes(bytes.data(), bytes.size()) == stamp.hash)
        return true;
    const std::string question = path + " was changed by another program since the project read or saved it.\n"
                                        "Replace it with the project's version?";
    return AfxMessageBox(question.c_str(), MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

// Where a save puts a row: in a unit file it writes, in a file it never
// writes (the roots, the library, the predefined elements), or in no file
// (an owner or enclosing symbol missing, looping, on another page, or a
// root that holds no such row).
enum Placement : uint8_t { Unplaced, Resolving, Written, Kept, Stray };

struct ElementPlace {
    int fid = 0;
    oid_t oid = 0;
    bool known = false;
    bool file = false;
    bool typed = false; // its Type names a metaclass
    bool page = false;
};

struct SymbolPlace {
    int pid = 0;
    int fid = 0;
    oid_t oid = 0;
    bool known = false;
    bool drawn = false; // its Type names a metaclass drawn as a symbol
};

// Every row of the table by its ID (the counter bounds the IDs made so far),
// read in one pass in storage order; the gaps stay unknown.
template <class Row, class Place, class Take>
std::vector<Place> ById(int counter, Take take)
{
    std::vector<Place> places(size_t(std::max(counter, 0)) + 1);
    dbQueryText all;
    dbTypedCursor<Row> c(&Row::TableInfo);
    if (c.Select(all, dbCursorViewOnly) > 0)
        do {
            if (c->ID <= 0)
                continue;
            if (size_t(c->ID) >= places.size())
                places.resize(size_t(c->ID) + 1);
            places[size_t(c->ID)] = take(*c.GetRecord(), c.GetCurrentOid());
        } while (c.Next());
    return places;
}

// Gives id, and each row on its way up, the placement the way ends in:
// next(at, found) answers the row above at, or 0 once it has set found. A
// row met twice is a loop (Stray); a row placed before lends its placement.
template <class Next>
void PlaceUpward(std::vector<uint8_t>& places, std::vector<int>& path, int id, Next next)
{
    uint8_t found = Stray;
    path.clear();
    for (int at = id; at > 0;) {
        if (places[size_t(at)] != Unplaced) {
            found = places[size_t(at)] == Resolving ? uint8_t(Stray) : places[size_t(at)];
            break;
        }
        places[size_t(at)] = Resolving;
        path.push_back(at);
        at = next(at, found);
    }
    for (const int row : path)
        places[size_t(row)] = found;
}

// The unit whose file holds each row of a table read by ById (rows with
// fid, file and known): its nearest owner with a File, the model root at the
// latest for a row placed Written; 0 when the climb leaves the table. Each
// row is climbed once over all the calls.
template <class Place>
class UnitHolders {
public:
    explicit UnitHolders(const std::vector<Place>& rows) : rows_(rows), unitOf_(rows.size(), 0) {}
    int operator()(int id)
    {
        climbed_.clear();
        int at = rows_[size_t(id)].fid;
        while (Known(at) && !unitOf_[size_t(at)] && !rows_[size_t(at)].file && climbed_.size() < rows_.size()) {
            climbed_.push_back(at);
            at = rows_[size_t(at)].fid;
        }
        const int unit = Known(at) ? (unitOf_[size_t(at)] ? unitOf_[size_t(at)] : at) : 0;
        for (const int row : climbed_)
            unitOf_[size_t(row)] = unit;
        return unit;
    }

private:
    bool Known(int id) const { return id > 0 && size_t(id) < rows_.size() && rows_[size_t(id)].known; }

    const std::vector<Place>& rows_;
    std::vector<int> unitOf_, climbed_;
};

std::string ElementText(const ModelT& row)
{
    return std::string("the element \"") + (row.Name ? row.Name : "") + "\" (ID " + std::to_string(row.ID) + ")";
}

// Every row a save would leave out of every file: an element whose Type names
// no metaclass (with all it owns), one outside the model's units, a symbol
// on no page of a unit or in symbols its page does not reach (a page writes
// the symbols it reaches from its top through their enclosing symbols), a
// symbol whose Type names no symbol (the reader would refuse the unit), and
// a row held by a unit that did not load whole that its file did not give. One
// pass over each table; owners and enclosing symbols are resolved through
// tables indexed by ID, each once.
std::vector<LostRow> LostRows()
{
    const std::vector<ElementPlace> rows =
        ById<ModelT, ElementPlace>(theNextElementId, [](const ModelT& row, oid_t oid) {
            CSymbol* prototype = nullptr;
            const bool typed = FindMetaclass(row.Type, prototype);
            return ElementPlace{row.FID, oid, true, row.File && row.File[0], typed,
                                typed && prototype->GetMmc() == MMC_PAGE};
        });
    const auto known = [&rows](int id) { return id > 0 && size_t(id) < rows.size() && rows[size_t(id)].known; };
    std::vector<uint8_t> place(rows.size(), Unplaced);
    for (const int root : {theProjectRootId, theModelRootId, theLibraryRootId, thePredefinedRootId})
        if (known(root))
            place[size_t(root)] = Kept;
    const auto owner = [&](int at, uint8_t& found) {
        const ElementPlace& row = rows[size_t(at)];
        if (row.fid == theModelRootId)
            found = Written;
        else if (row.fid == thePredefinedRootId || (row.fid == theLibraryRootId && row.file))
            found = Kept;
        else if (row.fid != theLibraryRootId && row.fid != theProjectRootId && known(row.fid))
            return row.fid;
        return 0;
    };
    // A unit that did not load whole is never written, so it holds only the
    // rows its file gave.
    UnitHolders<ElementPlace> holder(rows);
    const auto heldWhole = [](int unit, int id, BOOL (*loaded)(int, int)) {
        return !ModifiedUnits::IsIncomplete(unit) || loaded(unit, id);
    };
    const auto notWhole = [](const std::string& row, int unit) {
        return row + " lies in " + UnitFileOf(unit) + ", a unit that did not load whole";
    };
    std::vector<int> path;
    std::vector<LostRow> lost;
    ModelT element;
    for (size_t id = 1; id < rows.size(); ++id) {
        if (!rows[id].known)
            continue;
        PlaceUpward(place, path, int(id), owner);
        const bool typeless = place[id] == Written && !rows[id].typed;
        const int unit = place[id] == Written ? holder(int(id)) : 0;
        const bool unheld = unit && !heldWhole(unit, int(id), ModifiedUnits::LoadedElement);
        if ((!typeless && !unheld && place[id] != Stray) ||
            !theModelDb.FetchRecord(rows[id].oid, &ModelT::TableInfo, &element))
            continue;
        if (unheld)
            lost.push_back({0, notWhole(ElementText(element), unit)});
        else if (typeless)
            lost.push_back({ModifiedUnits::FindUnitRoot(element.FID), ElementText(element) + " has the type \"" +
                                                                          (element.Type ? element.Type : "") +
                                                                          "\", which names no metaclass"});
        else if (!known(element.FID))
            lost.push_back({0, ElementText(element) + " is owned by ID " + std::to_string(element.FID) +
                                   ", which does not exist"});
        else
            lost.push_back({0, ElementText(element) + " lies outside every unit of the model"});
    }
    const std::vector<SymbolPlace> symbols = ById<SymbolT, SymbolPlace>(
        theNextSymbolId, [](const SymbolT& row, oid_t oid) {
            return SymbolPlace{row.PID, row.FID, oid, true, SymbolKindOf(row.Type) != nullptr};
        });
    std::vector<uint8_t> reached(symbols.size(), Unplaced);
    const auto enclosing = [&symbols](int at, uint8_t& found) {
        const int fid = symbols[size_t(at)].fid;
        if (fid == 0)
            found = Written;
        else if (fid > 0 && size_t(fid) < symbols.size() && symbols[size_t(fid)].known &&
                 symbols[size_t(fid)].pid == symbols[size_t(at)].pid)
            return fid;
        return 0;
    };
    SymbolT symbol;
    for (size_t id = 1; id < symbols.size(); ++id) {
        if (!symbols[id].known)
            continue;
        PlaceUpward(reached, path, int(id), enclosing);
        const int page = symbols[id].pid;
        const bool onPage = known(page) && rows[size_t(page)].page &&
                            (place[size_t(page)] == Written || place[size_t(page)] == Kept);
        const int unit = onPage && place[size_t(page)] == Written ? holder(page) : 0;
        const bool unheld = unit && !heldWhole(unit, int(id), ModifiedUnits::LoadedSymbol);
        const bool undrawn = unit && !symbols[id].drawn;
        if ((onPage && !unheld && !undrawn && reached[id] == Written) ||
            !theModelDb.FetchRecord(symbols[id].oid, &SymbolT::TableInfo, &symbol))
            continue;
        const std::string text = "the symbol " + std::to_string(symbol.ID) + " (\"" + (symbol.Text ? symbol.Text : "") + "\")";
        if (unheld)
            lost.push_back({0, notWhole(text, unit)});
        else if (!onPage)
            lost.push_back({0, text + " lies on ID " + std::to_string(page) + ", which is no page of a unit"});
        else if (reached[id] != Written)
            lost.push_back({0, text + " lies in ID " + std::to_string(symbol.FID) + ", which its page does not reach"});
        else
            lost.push_back({unit, text + " has the type \"" + (symbol.Type ? symbol.Type : "") +
                                      "\", which names no symbol"});
    }
    return lost;
}

uint64_t GuidHash(const char* guid)
{
    return guid && guid[0] ? HashBytes(guid, std::strlen(guid)) : 0;
}

struct GuidPlace {
    int fid = 0;
    bool known = false;
    bool file = false;
    uint64_t guid = 0; // GuidHash
};

// The units each unit gave rows to since its file was last read or written:
// for every element whose GUID RowsOnDisk places in one unit, the unit that
// holds it now when that is another unit of the model. No row moves into or
// out of a read-only unit or one that did not load whole, so a GUID both
// repeat (CheckRepeatedIdentifiers) is no gift. One pass over the element
// table, each row climbed once.
std::map<int, std::set<int>> GivenRows()
{
    std::map<int, std::set<int>> given;
    if (RowsOnDisk::Empty())
        return given;
    const std::vector<GuidPlace> rows = ById<ModelT, GuidPlace>(theNextElementId, [](const ModelT& row, oid_t) {
        return GuidPlace{row.FID, true, row.File && row.File[0], GuidHash(row.GUID)};
    });
    UnitHolders<GuidPlace> holder(rows);
    const auto writable = [](int unit) { return !ModifiedUnits::IsReadOnly(unit) && !ModifiedUnits::IsIncomplete(unit); };
    for (size_t id = 1; id < rows.size(); ++id) {
        if (!rows[id].known || !rows[id].guid)
            continue;
        const int was = RowsOnDisk::UnitOf(rows[id].guid);
        if (was <= 0)
            continue;
        const int now = holder(int(id));
        if (now > 0 && now != was && now != theProjectRootId && writable(was) && writable(now))
            given[was].insert(now);
    }
    return given;
}

// Notes in RowsOnDisk the unit whose file gave each element a load made
// from firstId on: owners are made before what they own, so one pass in ID
// order finds each from its owner's.
void NoteLoadedRows(int firstId)
{
    std::vector<int> below(size_t(std::max(theNextElementId - firstId + 1, 0)), 0); // the unit holding a row's children
    const auto inLoad = [&](int id) { return id >= firstId && size_t(id - firstId) < below.size(); };
    dbTypedCursor<ModelT> c(&ModelT::TableInfo);
    if (c.SelectByKeyRange("ID", int32_t(firstId), std::numeric_limits<int32_t>::max()) <= 0)
        return;
    do {
        if (!inLoad(c->ID))
            continue;
        const int fid = c->FID;
        const int unit = inLoad(fid) && below[size_t(fid - firstId)] ? below[size_t(fid - firstId)]
                                                                     : ModifiedUnits::FindUnitRoot(fid);
        below[size_t(c->ID - firstId)] = c->File && c->File[0] ? c->ID : unit;
        if (unit > 0 && c->GUID && c->GUID[0])
            RowsOnDisk::Note(GuidHash(c->GUID), unit);
    } while (c.Next());
}

// Whether the unit would lose a row; names every lost row in Messages the
// first time a save asks.
bool LosesRows(int root, SaveSession& session)
{
    if (!session.lost) {
        session.lost = LostRows();
        for (const LostRow& row : *session.lost)
            ReportStoreProblem("Not written: " + row.text + "; no file would hold it");
    }
    return std::any_of(session.lost->begin(), session.lost->end(),
                       [root](const LostRow& row) { return row.unit <= 0 || row.unit == root; });
}

// The nested unit roots each unit root names, read in one pass.
std::map<int, std::vector<int>> NamedUnits()
{
    std::map<int, std::vector<int>> named;
    dbQueryText units;
    units.Append(dbFragText, "File!=''");
    dbTypedCursor<ModelT> c(&ModelT::TableInfo);
    if (c.Select(units, dbCursorViewOnly) > 0)
        do
            if (const int holder = ModifiedUnits::FindUnitRoot(c->FID); holder > 0)
                named[holder].push_back(c->ID);
        while (c.Next());
    return named;
}

// Makes the folder of a unit file the project read or wrote again, with the
// folders above it, when it is gone: the unit stays where it was read from.
// Empty when the folder is there or made, else why it cannot be.
std::string MissingFolderMade(const std::string& path)
{
    const fs::path folder = fs::path(path).parent_path();
    std::error_code error;
    if (folder.empty() || fs::is_directory(folder, error) || !theStamps.count(FileKey(path)))
        return "";
    ReportStoreProblem("The folder " + folder.string() + " was deleted since " + path +
                       " was read; the save makes it again");
    fs::create_directories(folder, error);
    if (!error && !fs::is_directory(folder, error))
        error = std::make_error_code(std::errc::not_a_directory);
    return error ? "its folder " + folder.string() + " could not be made again: " + error.message() : "";
}

// Whether the unit has a file the save is to write: flagged, with a File,
// and not the project root.
bool Due(int root)
{
    std::string file;
    return ModifiedUnits::IsModified(root) == 1 && ModifiedUnits::GetUnitFile(root, file) && root != theProjectRootId;
}

// Why the unit at path may not be written now; empty when it may. skipped
// tells a unit not written on purpose ("Not saved"); kept, one left alone
// whatever the rest of its set does (read-only or not loaded whole), its
// file holding it as it was.
std::string WhyNotWritten(int root, const std::string& path, SaveSession& session, bool& skipped, bool& kept)
{
    kept = skipped = ModifiedUnits::IsReadOnly(root) || ModifiedUnits::IsIncomplete(root);
    if (ModifiedUnits::IsReadOnly(root))
        return "the unit is read-only and was not written";
    if (theRepeatingUnits.count(root))
        return "the unit repeats identifiers of other elements or symbols and was not written over its file";
    if (ModifiedUnits::IsIncomplete(root))
        return "the unit did not load whole and was not written over its file";
    if ((skipped = LosesRows(root, session)))
        return "the save would leave out rows named above; the file was left as it was";
    if (std::string folder = MissingFolderMade(path); !folder.empty())
        return folder;
    if (!MayOverwrite(path))
        return "another program changed the file since the project read or saved it; it was not written";
    return "";
}

// A unit file of a set, and what its writer gave.
struct UnitWrite {
    int root;
    std::string path;
    uint64_t hash = 0;
    std::vector<uint64_t> guids; // GuidHash of each element the file holds
    bool named = false; // its failure is in the session's
};

// Writes the due units of a set as one step: each file is prepared beside
// its target, and only when every one was are they put in place, all or
// none (CAtomicFileSet). A unit that may not be written, or whose file
// cannot be prepared or put in place, holds back every other unit of the
// set, each named with the file that held it back.
void SaveSet(const std::vector<int>& units, SaveSession& session)
{
    std::vector<UnitWrite> due;
    std::string blocker; // the first file of the set that could not be written
    const auto fail = [&](UnitWrite& unit, const std::string& reason, bool skipped) {
        session.failures->push_back({unit.path, reason, skipped});
        unit.named = true;
        if (blocker.empty())
            blocker = unit.path;
    };
    for (const int root : units) {
        if (!Due(root))
            continue;
        UnitWrite unit{root, ProjectStore::UnitFilePath(root), 0, {}, false};
        bool skipped = false, kept = false;
        const std::string reason = WhyNotWritten(root, unit.path, session, skipped, kept);
        if (kept)
            session.failures->push_back({unit.path, reason, true});
        else if (!reason.empty())
            fail(due.emplace_back(std::move(unit)), reason, skipped);
        else
            due.push_back(std::move(unit));
    }
    CAtomicFileSet files;
    for (size_t i = 0; i < due.size() && blocker.empty(); ++i) {
        const int root = due[i].root;
        std::vector<uint64_t>& guids = due[i].guids;
        const std::string reason = PrepareXmlFile(
            files, due[i].path, [root, &guids](CXmlFile& xml) { WriteUnitFile(root, xml, &guids); }, &due[i].hash);
        if (!reason.empty())
            fail(due[i], reason, false);
    }
    std::string failed;
    if (blocker.empty() && !files.Commit(&failed)) {
        // A failed backup or rename left every file of the set as it was; a
        // folder not flushed after the renames left them all in place, each
        // then reported.
        const std::string reason = std::strerror(errno ? errno : EIO);
        const auto isFailed = [&failed](const UnitWrite& unit) { return FileKey(unit.path) == FileKey(failed); };
        const bool one = !failed.empty() && std::any_of(due.begin(), due.end(), isFailed);
        for (UnitWrite& unit : due)
            if (!one || isFailed(unit))
                fail(unit, reason, false);
    }
    if (!blocker.empty()) {
        for (const UnitWrite& unit : due)
            if (!unit.named)
                session.failures->push_back({unit.path,
                                             "units that traded elements are written together, and " + blocker +
                                                 " was not written; the file was left as it was",
                                             true});
        return;
    }
    for (const UnitWrite& unit : due) {
        struct stat written;
        if (stat(unit.path.c_str(), &written) == 0)
            theStamps[FileKey(unit.path)] = StampOf(written, unit.hash);
        for (const uint64_t guid : unit.guids)
            RowsOnDisk::Note(guid, unit.root);
        RememberUnitPath(unit.root, unit.path);
        ModifiedUnits::Mark(unit.root, ModifiedUnits::UnitClean);
        if (due.size() > 1)
            session.together.push_back(unit.path);
    }
}

// Each unit tied to another: the units it gave rows to or took rows from.
std::map<int, std::set<int>> Traded(const std::map<int, std::set<int>>& given)
{
    std::map<int, std::set<int>> traded;
    for (const auto& [giver, receivers] : given)
        for (const int receiver : receivers) {
            traded[giver].insert(receiver);
            traded[receiver].insert(giver);
        }
    return traded;
}

// The units the tops reach through the units each names and those each
// traded rows with, tops among them, in the order first reached.
std::vector<int> ReachedUnits(const std::vector<int>& tops, const std::map<int, std::vector<int>>& named,
                              const std::map<int, std::set<int>>& traded)
{
    std::vector<int> reached;
    std::set<int> seen;
    for (const int top : tops) {
        if (!seen.insert(top).second)
            continue;
        reached.push_back(top);
        for (size_t next = reached.size() - 1; next < reached.size(); ++next) {
            const int unit = reached[next];
            const auto reach = [&](const auto& links) {
                if (const auto linked = links.find(unit); linked != links.end())
                    for (const int other : linked->second)
                        if (seen.insert(other).second)
                            reached.push_back(other);
            };
            reach(named);
            reach(traded);
        }
    }
    return reached;
}

// The units in the order their files are put in place: each after the
// units it gave rows to and after the units it names that have no file the
// project read or wrote, so that a set cut short by a crash between its
// renames rather leaves an element in two files than in none. An explicit
// stack: nesting made by Save As has no bound.
std::vector<int> ReplaceOrder(const std::vector<int>& units, const std::map<int, std::vector<int>>& named,
                              const std::map<int, std::set<int>>& given, const std::set<int>& unwritten)
{
    const std::set<int> within(units.begin(), units.end());
    std::set<int> entered;
    std::vector<int> order;
    for (const int top : units) {
        if (!entered.insert(top).second)
            continue;
        std::vector<std::pair<int, bool>> stack{{top, false}};
        while (!stack.empty()) {
            auto& [root, expanded] = stack.back();
            if (expanded) {
                order.push_back(root);
                stack.pop_back();
                continue;
            }
            expanded = true;
            const int parent = root;
            if (const auto names = named.find(parent); names != named.end())
                for (const int unit : names->second)
                    if (within.count(unit) && unwritten.count(unit) && entered.insert(unit).second)
                        stack.emplace_back(unit, false);
            if (const auto gave = given.find(parent); gave != given.end())
                for (const int unit : gave->second)
                    if (within.count(unit) && entered.insert(unit).second)
                        stack.emplace_back(unit, false);
        }
    }
    return order;
}

// The sets written as one step: the units linked, through any chain, by
// rows traded since their files were last read or written, or by one
// naming another that has no file the project read or wrote (the name
// would lead nowhere without it). Each set in ReplaceOrder.
std::vector<std::vector<int>> WriteSets(const std::vector<int>& units, const std::map<int, std::vector<int>>& named,
                                        const std::map<int, std::set<int>>& given)
{
    std::set<int> unwritten;
    for (const int unit : units)
        if (!theStamps.count(FileKey(ProjectStore::UnitFilePath(unit))))
            unwritten.insert(unit);
    std::map<int, int> parent;
    for (const int unit : units)
        parent[unit] = unit;
    const auto top = [&parent](int unit) {
        while (parent[unit] != unit)
            unit = parent[unit] = parent[parent[unit]];
        return unit;
    };
    const auto join = [&](int a, int b) {
        if (parent.count(a) && parent.count(b))
            parent[top(a)] = top(b);
    };
    for (const auto& [giver, receivers] : given)
        for (const int receiver : receivers)
            join(giver, receiver);
    for (const auto& [namer, nested] : named)
        for (const int unit : nested)
            if (unwritten.count(unit))
                join(namer, unit);
    std::map<int, size_t> setOf;
    std::vector<std::vector<int>> sets;
    for (const int unit : ReplaceOrder(units, named, given, unwritten)) {
        const auto [at, added] = setOf.emplace(top(unit), sets.size());
        if (added)
            sets.emplace_back();
        sets[at->second].push_back(unit);
    }
    return sets;
}

// A unit that gave rows and one that took them both have files to change.
void MarkMovedUnits(const std::map<int, std::set<int>>& given)
{
    const auto mark = [](int root) {
        if (!ModifiedUnits::IsModified(root))
            ModifiedUnits::Mark(root, ModifiedUnits::UnitModified);
    };
    for (const auto& [giver, receivers] : given) {
        mark(giver);
        for (const int receiver : receivers)
            mark(receiver);
    }
}

// Writes the flagged units (all for 0 or less, else the unit holding the
// element) with the units they name, each set of units that traded rows as
// one step (WriteSets). With rows, the units traded with are found and
// written too; without, the units are as named alone (Save As). Save of one
// unit says which files it wrote together.
int SaveFlagged(int unit, bool rows, FileFailures* failures)
{
    // A question about a file another program changed waits in a loop of its own.
    const PaintedWork work;
    FileFailures local;
    SaveSession session{failures ? failures : &local, {}, {}, {}};
    const size_t before = session.failures->size();
    if (rows) {
        session.given = GivenRows();
        MarkMovedUnits(session.given);
    }
    if (unit > 0)
        unit = ModifiedUnits::FindUnitRoot(unit);
    std::vector<int> flagged = ModifiedUnits::FlaggedRoots();
    std::sort(flagged.begin(), flagged.end());
    flagged.erase(std::remove_if(flagged.begin(), flagged.end(), [unit](int root) { return unit > 0 && root != unit; }),
                  flagged.end());
    const std::map<int, std::vector<int>> named = NamedUnits();
    for (const std::vector<int>& set : WriteSets(ReachedUnits(flagged, named, Traded(session.given)), named, session.given))
        SaveSet(set, session);
    if (unit > 0 && !session.together.empty()) {
        std::string files;
        for (const std::string& path : session.together)
            files += (files.empty() ? "" : ", ") + path;
        theShellHooks.OutputMessage(("Saved together, as their units traded elements: " + files).c_str());
    }
    return session.failures->size() == before ? 1 : 0;
}

} // namespace

std::string ReexpressedFile(const std::string& written, const std::string& folder, const std::string& path)
{
    if (!written.empty() && written[0] == '/')
        return written;
    if (!PathIsAbsolute(folder.c_str()) || !PathIsAbsolute(path.c_str()))
        return path;
    // A ".." leaves a linked folder for the folder its link names: the
    // lexical way first, then the way between the files the links name.
    const std::string key = FileKey(path);
    const auto named = [](const std::string& text) {
        const fs::path normal = fs::path(text).lexically_normal();
        return normal.has_filename() || normal == normal.root_path() ? normal : normal.parent_path();
    };
    for (const auto& [from, to] : {std::make_pair(named(folder), named(path)), std::make_pair(named(FileKey(folder)), named(key))}) {
        const std::string relative = to.lexically_relative(from).generic_string();
        if (!relative.empty() && relative != "." && FileKey(StoredFile(folder, relative)) == key)
            return relative;
    }
    return path;
}

void ReportStoreProblem(const std::string& text)
{
    LOG_FAILURE(LogDetail, text.c_str());
    theShellHooks.OutputMessage(text.c_str());
}

void ForgetLoadedUnitFiles()
{
    theLoadedFiles.clear();
    theLoadChain.clear();
    theStamps.clear();
    theUnitPaths.clear();
    theRepeatingUnits.clear();
    RowsOnDisk::Clear();
}

std::string ReadRegularFile(const std::string& path, std::string& bytes, struct stat* readStatus)
{
    bytes.clear();
    CString refusal;
    const int fd = OpenRegularFile(path.c_str(), O_RDONLY, 0666, &refusal);
    if (fd < 0)
        return errno == ENOENT ? kFileMissing : refusal.GetString();
    struct stat status;
    std::string reason;
    if (fstat(fd, &status) != 0)
        reason = std::strerror(errno);
    else if (status.st_size > kMaxFileBytes)
        reason = "the file is larger than 1 GB";
    if (reason.empty()) {
        bytes.resize(size_t(status.st_size));
        // A file that grows while it is read is taken up to its size at the start.
        const ssize_t got = ReadFully(fd, &bytes[0], bytes.size());
        if (got < 0)
            reason = std::strerror(errno);
        else if (size_t(got) < bytes.size())
            reason = "the file shrank while it was read";
    }
    close(fd);
    if (!reason.empty())
        bytes.clear();
    else if (readStatus)
        *readStatus = status;
    return reason;
}

namespace ProjectStore {

BOOL CheckUmlVersion(const char* text)
{
    return std::strcmp(text, kUmlVersion) == 0;
}

BOOL LoadUnit(int ownerId, const char* path, BOOL readOnly)
{
    if (!path || !path[0])
        return FALSE;
    const PaintedWork work;
    if (readOnly)
        ModifiedUnits::SetReadOnly(ownerId);
    const std::string full = StoredFile(FolderNaming(ownerId), path);
    RememberUnitPath(ownerId, full);
    auto refuse = [&](const std::string& cause) {
        ReportStoreProblem(std::string("Fail to load ") + path + ": " + cause);
        MarkIncomplete(ownerId);
        return FALSE;
    };
    const std::string key = FileKey(full);
    if (std::find(theLoadChain.begin(), theLoadChain.end(), key) != theLoadChain.end())
        return refuse("the file includes itself");
    if (theLoadedFiles.count(key))
        return refuse("the file is loaded already in this project");
    if (theLoadChain.size() >= kMaxUnitNesting)
        return refuse("unit files nest deeper than " + std::to_string(kMaxUnitNesting) + " levels");
    // One read serves the encoding check and the XML reader.
    std::string bytes;
    struct stat status;
    const std::string unread = ReadRegularFile(full, bytes, &status);
    if (!unread.empty())
        return refuse(unread);
    theStamps[key] = StampOf(status, HashBytes(bytes.data(), bytes.size()));
    const std::string encoding = EncodingProblem(bytes);
    if (!encoding.empty())
        return refuse(encoding);
    CXmlFile xml;
    if (!xml.OpenBytes(std::move(bytes)))
        return refuse("the XML reader rejected the file");
    theLoadedFiles.emplace(key, ownerId);
    theLoadChain.push_back(key);
    const int firstElementId = theNextElementId + 1, firstSymbolId = theNextSymbolId + 1;
    LoadCauses causes;
    ReadUnitNodes(xml, ownerId, readOnly, causes);
    ModifiedUnits::SetLoadedIds(ownerId, firstElementId, theNextElementId, firstSymbolId, theNextSymbolId);
    theLoadChain.pop_back();
    xml.Close();
    TextPool.Reset();
    // Checked once for a file and all the files nested in it.
    const bool repeats = theLoadChain.empty() && !CheckRepeatedIdentifiers(ownerId, firstElementId, firstSymbolId);
    if (theLoadChain.empty() && !readOnly)
        NoteLoadedRows(firstElementId);
    if (!causes.Empty())
        return refuse(causes.Text());
    return repeats ? FALSE : TRUE;
}

std::string UnitFilePath(int rootId)
{
    // The Files from the root up to a unit whose file is known, then joined
    // downwards, each to the folder of the one above it.
    std::vector<std::string> files;
    std::set<int> seen;
    std::string folder = theProjectDir.GetString();
    dbTypedCursor<ModelT> c(&ModelT::TableInfo);
    for (int unit = rootId; seen.insert(unit).second;) {
        if (c.SelectByKey("ID", unit) <= 0)
            break;
        const std::string file = c->File ? c->File : "";
        const auto known = theUnitPaths.find(unit);
        if (known != theUnitPaths.end() && known->second.file == file) {
            if (files.empty())
                return known->second.path;
            folder = FolderOf(known->second.path);
            break;
        }
        if (file.empty())
            break;
        files.push_back(file);
        unit = ModifiedUnits::FindUnitRoot(c->FID);
        if (unit <= 0)
            break;
    }
    std::string path;
    for (auto file = files.rbegin(); file != files.rend(); ++file) {
        path = StoredFile(folder, *file);
        folder = FolderOf(path);
    }
    return path;
}

BOOL SetUnitPath(int elementId, const char* path)
{
    const int holder = ModifiedUnits::FindUnitRoot(elementId);
    if (ModifiedUnits::IsIncomplete(holder))
        return FALSE;
    // The units the element's file will name (today named by the unit that
    // holds the element, or by the element's own unit) keep their files
    // where they are found now.
    std::vector<int> named;
    dbQueryText units;
    units.Append(dbFragText, "File!=''");
    dbTypedCursor<ModelT> c(&ModelT::TableInfo);
    if (c.Select(units, dbCursorViewOnly) > 0)
        do
            if (c->ID != elementId && ModifiedUnits::FindUnitRoot(c->FID) == holder)
                named.push_back(c->ID);
        while (c.Next());
    for (const int unit : named)
        RememberUnitPath(unit, UnitFilePath(unit));
    const std::string full = JoinAsWritten(theProjectDir.GetString(), path);
    ModifiedUnits::SetUnitFile(elementId, StoredPath(FolderNaming(elementId), full).c_str());
    // The file chosen, as written: one whose name differs only in case from
    // a file there is another file, not that one.
    RememberUnitPath(elementId, full);
    KeepUnitFiles();
    return TRUE;
}

void KeepUnitFiles()
{
    // Outer units first: the folder that names a unit is that of the file of
    // the unit holding it, which is then where it was remembered.
    std::set<int> reached;
    std::vector<int> chain;
    dbTypedCursor<ModelT> c(&ModelT::TableInfo);
    for (const auto& entry : theUnitPaths) {
        chain.clear();
        for (int unit = entry.first; theUnitPaths.count(unit) && reached.insert(unit).second;) {
            chain.push_back(unit);
            unit = c.SelectByKey("ID", unit) > 0 ? ModifiedUnits::FindUnitRoot(c->FID) : -1;
        }
        for (auto unit = chain.rbegin(); unit != chain.rend(); ++unit)
            KeepUnitFile(*unit);
    }
}

std::string SaveUnitAs(int elementId, const char* path, FileFailures* failures)
{
    // What Save As changes in the session, kept to be put back when the
    // element's file cannot be written: the Files of the units, where each
    // was found, and the marks of the element's unit and of its owner's.
    std::string oldFile;
    ModifiedUnits::GetUnitFile(elementId, oldFile);
    const int ownFlag = ModifiedUnits::IsModified(elementId);
    dbTypedCursor<ModelT> c(&ModelT::TableInfo);
    const int owner = c.SelectByKey("ID", elementId) > 0 ? ModifiedUnits::FindUnitRoot(c->FID) : -1;
    const int ownerFlag = ModifiedUnits::IsModified(owner);
    std::map<oid_t, std::string> files;
    dbQueryText units;
    units.Append(dbFragText, "File!=''");
    if (c.Select(units, dbCursorViewOnly) > 0)
        do
            files.emplace(c.GetCurrentOid(), c->File);
        while (c.Next());
    const std::map<int, UnitPath> unitPaths = theUnitPaths;
    if (!SetUnitPath(elementId, path))
        return "its unit did not load whole";
    ModifiedUnits::Mark(elementId, ModifiedUnits::UnitModified);
    if (SaveFlagged(elementId, false, failures))
        return "";
    ModifiedUnits::SetUnitFile(elementId, oldFile.c_str());
    for (const auto& [oid, file] : files) {
        ModelT row;
        if (theModelDb.FetchRecord(oid, &ModelT::TableInfo, &row) && file != (row.File ? row.File : "")) {
            row.File = file.c_str();
            ModelChanges::Note(&ModelT::TableInfo, &row, &row);
            theModelDb.UpdateRecord(oid, &ModelT::TableInfo, &row);
        }
    }
    theUnitPaths = unitPaths;
    if (!oldFile.empty())
        ModifiedUnits::Mark(elementId, ownFlag);
    if (owner > 0)
        ModifiedUnits::Mark(owner, ownerFlag);
    return "its file could not be written, so it stays in its unit";
}

void WriteChildren(int elementId, CXmlFile& xml, std::vector<uint64_t>* guidHashes)
{
    // An explicit stack: the loader accepts nesting of any depth, so the
    // writer may not spend a stack frame per level.
    struct Level {
        std::vector<oid_t> children;
        size_t next;
    };
    std::vector<Level> levels;
    levels.push_back({ChildrenInOrder(elementId), 0});
    while (!levels.empty()) {
        if (levels.back().next == levels.back().children.size()) {
            levels.pop_back();
            if (!levels.empty())
                xml.EndElement();
            continue;
        }
        const oid_t child = levels.back().children[levels.back().next++];
        ModelT element;
        CSymbol* prototype = nullptr;
        // A save holds back the unit of a row without a metaclass (LostRows).
        if (!theModelDb.FetchRecord(child, &ModelT::TableInfo, &element) || !FindMetaclass(element.Type, prototype))
            continue;
        const int id = element.ID;
        if (guidHashes && element.GUID && element.GUID[0])
            guidHashes->push_back(GuidHash(element.GUID));
        xml.BeginElement(element.Type);
        prototype->SaveElementXml(xml, element);
        if (element.Stereotype && element.Stereotype[0])
            WriteStereoValues(xml, id);
        if (element.File && element.File[0]) {
            xml.EndElement();
        } else {
            levels.push_back({ChildrenInOrder(id), 0});
        }
    }
}

int SaveUnits(int unit, FileFailures* failures)
{
    return SaveFlagged(unit, true, failures);
}

namespace {

// Adds the library element and loads the file into it; the element's ID (0
// when none was made), and in loaded whether the load was whole. A relative
// path is stored as written; an absolute one relative to the project folder
// when inside it, or with besideToo wherever PathFromFolder can.
int InsertLibrary(const char* path, bool besideToo, bool& loaded)
{
    loaded = false;
    CSymbol* package = nullptr;
    if (!path || !path[0] || !FindMetaclass("Package", package))
        return 0;
    const std::string full = StoredFile(theProjectDir.GetString(), path);
    const std::string stored = !PathIsAbsolute(path) ? path
                               : besideToo           ? PathFromFolder(theProjectDir, full.c_str()).GetString()
                                                     : StoredPath(theProjectDir.GetString(), full);
    char guid[GuidTextLength + 1];
    MakeGuidText(guid, sizeof guid, TRUE);
    // The row holds the title's text until it is inserted.
    const CString title = PathTitle(path);
    ModelT row;
    package->FillElementRecord(row, theLibraryRootId, title, guid, "");
    row.File = stored.c_str();
    row.ItemState = ITEM_FIXED;
    theModelDb.InsertRecord(&ModelT::TableInfo, &row);
    ModifiedUnits::SetReadOnly(row.ID);
    if (!LoadUnit(row.ID, full.c_str(), TRUE)) {
        if (theLog.Enabled(LogDetail))
            LOG_FAILURE(LogDetail, (std::string("Fail to load ") + path).c_str());
        return row.ID;
    }
    ModifiedUnits::Mark(theProjectRootId, ModifiedUnits::UnitModified);
    loaded = true;
    return row.ID;
}

// The files read into units whose element is gone may be loaded again.
void ForgetFilesOfGoneUnits()
{
    for (auto file = theLoadedFiles.begin(); file != theLoadedFiles.end();) {
        ModelT owner;
        if (FetchElementById(file->second, owner)) {
            ++file;
        } else {
            theStamps.erase(file->first);
            file = theLoadedFiles.erase(file);
        }
    }
}

} // namespace

BOOL AddLibrary(const char* path)
{
    bool loaded = false;
    InsertLibrary(path, false, loaded);
    return loaded ? TRUE : FALSE;
}

BOOL LoadNewLibrary(const char* path)
{
    bool loaded = false;
    const int id = InsertLibrary(path, true, loaded);
    if (loaded)
        return TRUE;
    if (id > 0) {
        // Never there for the user: nothing to undo.
        const UndoLog::Quiet quiet;
        DeleteElementTree(id, true);
        ForgetFilesOfGoneUnits();
    }
    return FALSE;
}

BOOL RemoveLibrary(int elementId)
{
    ModelT element;
    if (theLibraryRootId <= 0 || !FetchElementById(elementId, element) || element.FID != theLibraryRootId ||
        DeleteElementTree(elementId, true) <= 0)
        return FALSE;
    ForgetFilesOfGoneUnits();
    ModifiedUnits::Mark(theProjectRootId, ModifiedUnits::UnitModified);
    return TRUE;
}

} // namespace ProjectStore
