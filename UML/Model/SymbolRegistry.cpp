// The kKinds table of metaclass keys and the controller table, the registry
// over them, and the cfg/meta.xml reader. A key without a class of its own
// gets a plain CSymbol prototype with its row's category, shape and extension
// tables; RegisterMetaclass puts a class in its place.
#include "UML/Model/SymbolRegistry.h"

#include "Controls/CommandImageList.h"
#include "Controls/SyntaxColourer.h"
#include "MemDB/ModelSchema.h"
#include "MemDB/dbCursor.h"
#include "MemDB/dbQueryText.h"
#include "Platform/CheckedOpen.h"
#include "Platform/CommandIds.h"
#include "Pub/Log.h"
#include "Pub/ModuleDir.h"
#include "Pub/TextHelpers.h"
#include "Pub/XmlFile.h"
#include "UML/Model/DiagramController.h"
#include "UML/Model/Symbol.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace {

// Metaclass key to the prototype every lookup uses; filled by BuildSymbolRegistry and overwritten
// by RegisterMetaclass, with keys matched case-sensitively.
std::unordered_map<std::string, CSymbol*> theMetaclassMap;
// Diagram kind to its controller; every key of kControllers is entered here.
std::unordered_map<std::string, CDiagramController*> theControllerMap;
// Keys in the order ReadMetaclass met them in the file, only those the map knows; entry i - 1 is
// palette index i.
std::vector<std::string> theMetaclassNames;
// Filled from theMetaclassNames by SortMetaclasses.
std::vector<CSymbol*> theSortedMetaclasses;
CCommandImageList* theMetaIconList = nullptr;
// The meta index given to the next known metaclass read from the file; it starts at 0.
int theNextMetaIndex = 0;
// ID of the next MetaEle rule row; rules are numbered from 1 in the order they are read.
int theNextMetaRuleId = 1;

// One row of the table that builds the base prototypes; mmc and msc reach CSymbol as signed bytes.
struct Kind {
    const char* key;
    int mmc;
    int msc; // MSC_NONE is 255, stored as -1 in the row's signed byte
    dbTableInfo* extension;
    dbTableInfo* secondExtension;
};

// Every metaclass key in construction order with its category, shape and
// extension tables. Timestate is built twice: the second replaces the first.
const Kind kKinds[] = {
    {"Class", MMC_CLASS, MSC_RECTANGLE, &ModelClass::TableInfo, nullptr},
    {"Component", MMC_CLASS, MSC_RECTANGLE, &ModelClass::TableInfo, nullptr},
    {"Artifact", MMC_CLASS, MSC_RECTANGLE, &ModelClass::TableInfo, nullptr},
    {"Node", MMC_CLASS, MSC_RECTANGLE, &ModelClass::TableInfo, nullptr},
    {"Interface", MMC_CLASS, MSC_RECTANGLE, nullptr, nullptr},
    {"Composition", MMC_CLASS, MSC_RECTANGLE, &ModelClass::TableInfo, nullptr},
    {"Subject", MMC_CLASS, MSC_RECTANGLE, &ModelClass::TableInfo, nullptr},
    {"Enumeration", MMC_CLASS, MSC_RECTANGLE, nullptr, nullptr},
    {"Literal", MMC_LITERAL, MSC_LINETEXT, nullptr, nullptr},
    {"Attribute", MMC_ATTRIBUTE, MSC_LINETEXT, &ModelAttribute::TableInfo, nullptr},
    {"Parameter", MMC_ATTRIBUTE, MSC_LINETEXT, &ModelParameter::TableInfo, nullptr},
    {"Part", MMC_ATTRIBUTE, MSC_RECTANGLE, &ModelAttribute::TableInfo, nullptr},
    {"Association", MMC_ATTRIBUTE, MSC_LINE, &ModelAttribute::TableInfo, nullptr},
    {"Actor", MMC_ATTRIBUTE, MSC_RECTANGLE, &ModelAttribute::TableInfo, nullptr},
    {"Lifeline", MMC_ATTRIBUTE, MSC_LIFELINE, &ModelAttribute::TableInfo, nullptr},
    {"Timelifeline", MMC_ATTRIBUTE, MSC_RECTANGLE, &ModelAttribute::TableInfo, nullptr},
    {"Objectnode", MMC_ATTRIBUTE, MSC_RECTANGLE, &ModelAttribute::TableInfo, nullptr},
    {"Partition", MMC_ATTRIBUTE, MSC_RECTANGLE, &ModelAttribute::TableInfo, nullptr},
    {"Operation", MMC_OPERATION, MSC_LINETEXT, &ModelOperation::TableInfo, nullptr},
    {"Activity", MMC_OPERATION, MSC_LINETEXT, &ModelOperation::TableInfo, nullptr},
    {"Interaction", MMC_OPERATION, MSC_LINETEXT, &ModelOperation::TableInfo, nullptr},
    {"Statemachine", MMC_OPERATION, MSC_LINETEXT, &ModelOperation::TableInfo, nullptr},
    {"Usecase", MMC_OPERATION, MSC_ELLIPSE, &ModelOperation::TableInfo, &ModelUsecase::TableInfo},
    {"Signal", MMC_OPERATION, MSC_LINETEXT, &ModelOperation::TableInfo, nullptr},
    {"Dependency", MMC_RELATION, MSC_LINE, nullptr, nullptr},
    {"Port", MMC_RELATION, MSC_RECTANGLE, nullptr, nullptr},
    {"Realization", MMC_RELATION, MSC_LINE, nullptr, nullptr},
    {"Realized", MMC_RELATION, MSC_BAR, nullptr, nullptr},
    {"Required", MMC_RELATION, MSC_BAR, nullptr, nullptr},
    {"Connector", MMC_RELATION, MSC_LINE, nullptr, nullptr},
    {"Performance", MMC_RELATION, MSC_LINE, nullptr, nullptr},
    {"Page", MMC_PAGE, MSC_NONE, &ModelPage::TableInfo, nullptr},
    {"Package", MMC_NAMESPACE, MSC_RECTANGLE, nullptr, nullptr},
    {"Syspackage", MMC_NAMESPACE, MSC_RECTANGLE, nullptr, nullptr},
    {"Stereotype", MMC_STEREOTYPE, MSC_RECTANGLE, nullptr, nullptr},
    {"Deploymentdiagram", MMC_DIAGRAM, MSC_NONE, nullptr, nullptr},
    {"Packagediagram", MMC_DIAGRAM, MSC_NONE, nullptr, nullptr},
    {"Usecasediagram", MMC_DIAGRAM, MSC_NONE, nullptr, nullptr},
    {"Classdiagram", MMC_DIAGRAM, MSC_NONE, nullptr, nullptr},
    {"Componentdiagram", MMC_DIAGRAM, MSC_NONE, nullptr, nullptr},
    {"Compositestructurediagram", MMC_DIAGRAM, MSC_NONE, nullptr, nullptr},
    {"Sequencediagram", MMC_DIAGRAM, MSC_NONE, nullptr, nullptr},
    {"Statemachinediagram", MMC_DIAGRAM, MSC_NONE, nullptr, nullptr},
    {"Activitydiagram", MMC_DIAGRAM, MSC_NONE, nullptr, nullptr},
    {"Interactionoverviewdiagram", MMC_DIAGRAM, MSC_NONE, nullptr, nullptr},
    {"Timingdiagram", MMC_DIAGRAM, MSC_NONE, nullptr, nullptr},
    {"Anatomydiagram", MMC_DIAGRAM, MSC_NONE, nullptr, nullptr},
    {"State", MMC_COMMENT, MSC_RECTANGLE, nullptr, nullptr},
    {"Timestate", MMC_COMMENT, MSC_RECTANGLE, nullptr, nullptr},
    {"Comment", MMC_COMMENT, MSC_TEXT, nullptr, nullptr},
    {"Constraint", MMC_COMMENT, MSC_TEXT, nullptr, nullptr},
    {"Initial", MMC_NONE, MSC_ELLIPSE, nullptr, nullptr},
    {"Final", MMC_NONE, MSC_ELLIPSE, nullptr, nullptr},
    {"Unknownobject", MMC_NONE, MSC_ELLIPSE, nullptr, nullptr},
    {"Start", MMC_NONE, MSC_ELLIPSE, nullptr, nullptr},
    {"Return", MMC_NONE, MSC_ELLIPSE, nullptr, nullptr},
    {"Flowfinal", MMC_NONE, MSC_ELLIPSE, nullptr, nullptr},
    {"History", MMC_NONE, MSC_ELLIPSE, nullptr, nullptr},
    {"Lifelinestop", MMC_NONE, MSC_RECTANGLE, nullptr, nullptr},
    {"Message", MMC_NONE, MSC_LINE, nullptr, nullptr},
    {"Create", MMC_NONE, MSC_LINE, nullptr, nullptr},
    {"Methodcall", MMC_NONE, MSC_LINE, nullptr, nullptr},
    {"Coregion", MMC_NONE, MSC_RECTANGLE, nullptr, nullptr},
    {"Action", MMC_NONE, MSC_TEXT, nullptr, nullptr},
    {"Reference", MMC_COMMENT, MSC_RECTANGLE, nullptr, nullptr},
    {"Inlineframe", MMC_NONE, MSC_RECTANGLE, nullptr, nullptr},
    {"Junction", MMC_NONE, MSC_ELLIPSE, &ModelOperation::TableInfo, &ModelUsecase::TableInfo},
    {"Send", MMC_NONE, MSC_RECTANGLE, nullptr, nullptr},
    {"Receive", MMC_NONE, MSC_RECTANGLE, nullptr, nullptr},
    {"Choice", MMC_NONE, MSC_TEXT, nullptr, nullptr},
    {"Flow", MMC_NONE, MSC_LINE, nullptr, nullptr},
    {"Activityline", MMC_NONE, MSC_LINE, nullptr, nullptr},
    {"Duration", MMC_NONE, MSC_RECTANGLE, nullptr, nullptr},
    {"Fork", MMC_NONE, MSC_RECTANGLE, nullptr, nullptr},
    {"Terminal", MMC_NONE, MSC_RECTANGLE, nullptr, nullptr},
    {"Pin", MMC_ATTRIBUTE, MSC_RECTANGLE, &ModelAttribute::TableInfo, nullptr},
    {"Actionnode", MMC_NONE, MSC_RECTANGLE, nullptr, nullptr},
    {"Timestate", MMC_COMMENT, MSC_RECTANGLE, nullptr, nullptr},
    {"Timeduration", MMC_NONE, MSC_RECTANGLE, nullptr, nullptr},
    {"Timeline", MMC_NONE, MSC_RECTANGLE, nullptr, nullptr},
};

// key is the kind a controller is found under; prototype names the metaclass whose prototype it is
// built with, which can differ, as for Anatomydiagram.
struct ControllerKind {
    const char* key;
    const char* prototype;
    CDiagramController::Order order;
};

// BuildSymbolRegistry pairs these entries with the built controllers by position, so the table's
// order and the controllers' order must stay the same.
const ControllerKind kControllers[] = {
    {"Deploymentdiagram", "Deploymentdiagram", CDiagramController::PlainOrder},
    {"Componentdiagram", "Componentdiagram", CDiagramController::PlainOrder},
    {"Classdiagram", "Classdiagram", CDiagramController::PlainOrder},
    {"Compositestructurediagram", "Compositestructurediagram", CDiagramController::PlainOrder},
    {"Packagediagram", "Packagediagram", CDiagramController::PlainOrder},
    {"Usecasediagram", "Usecasediagram", CDiagramController::PlainOrder},
    {"Sequencediagram", "Sequencediagram", CDiagramController::LifelinesBelow},
    {"Activitydiagram", "Activitydiagram", CDiagramController::PartitionsBelow},
    {"Interactionoverviewdiagram", "Interactionoverviewdiagram", CDiagramController::PlainOrder},
    {"Statemachinediagram", "Statemachinediagram", CDiagramController::PlainOrder},
    {"Timingdiagram", "Timingdiagram", CDiagramController::PlainOrder},
    // Drops on an anatomy diagram follow the package diagram's rules.
    {"Anatomydiagram", "Packagediagram", CDiagramController::PlainOrder},
};

// The prototypes and controllers live to the end of the process.
struct Objects {
    // Index-aligned with kKinds, both Timestate rows included: prototypes[i] is the base prototype
    // of kKinds[i].
    std::vector<std::unique_ptr<CSymbol>> prototypes;
    // Prototypes registered by the symbol classes, by key.
    std::unordered_map<std::string, CSymbol*> registered;
    // Index-aligned with kControllers; once it is non-empty, RegisterMetaclass treats the registry
    // as built.
    std::vector<std::unique_ptr<CDiagramController>> controllers;
};

Objects& TheObjects()
{
    // Allocated once and never deleted, so no static destructor frees a prototype the maps still
    // point to.
    static Objects* objects = new Objects;
    return *objects;
}

// Case-insensitive: the reader matches the file's tags and attribute names in any case.
bool IsName(const char* a, const char* b)
{
    return strcasecmp(a, b) == 0;
}

// Reads nodes up to the end tag named tag (any case); false when the file
// ends first.
bool SkipTo(CXmlFile& xml, const char* tag)
{
    // Everything before the end tag is dropped, and a nested element of the same name ends the
    // skip at its own end tag.
    while (xml.ReadNextNode())
        if (xml.GetKind() == XML_END && IsName(xml.GetName(), tag))
            return true;
    return false;
}

// Stores one nested element of a metaclass as a MetaEle rule under parent. Its tag is the rule's
// Name; model and symbol default to the tag; in and out go through atoi, so text that is not a
// number gives 0. For example, <Attribute symbol="Attr"> inside Class gives Parent Class, Name
// Attribute, Model Attribute, Symbol Attr.
bool ReadRule(CXmlFile& xml, const char* parent)
{
    char name[CXmlFile::NameSize];
    // Copied first because GetName returns each attribute's name once the attributes are read.
    SafeStrCopy(name, xml.GetName(), sizeof name);
    std::string model = name, symbol = name;
    MetaEle rule;
    while (xml.ReadNextAttribute()) {
        if (IsName(xml.GetName(), "model"))
            model = xml.GetValue();
        else if (IsName(xml.GetName(), "symbol"))
            symbol = xml.GetValue();
        else if (IsName(xml.GetName(), "in"))
            rule.In = std::atoi(xml.GetValue());
        else if (IsName(xml.GetName(), "out"))
            rule.Out = std::atoi(xml.GetValue());
    }
    rule.ID = theNextMetaRuleId++;
    rule.Parent = parent;
    rule.Name = name;
    rule.Model = model.c_str();
    rule.Symbol = symbol.c_str();
    // The rule's strings point into locals of this call, so the insert has to happen before they
    // go out of scope.
    theModelDb.InsertRecord(&MetaEle::TableInfo, &rule);
    // False when the file ends before the rule's end tag; ReadMetaclass passes that up.
    return SkipTo(xml, name);
}

// False when the file ends inside the element.
bool ReadMetaclass(CXmlFile& xml)
{
    // Copied for the same reason as in ReadRule: the attribute loop changes what GetName returns.
    char tag[CXmlFile::NameSize];
    SafeStrCopy(tag, xml.GetName(), sizeof tag);
    CSymbol* prototype = nullptr;
    // A known key gets the next meta index and its three names reset to the tag, which the
    // attributes may then change. An unknown tag gets no index, but its rules are still read into
    // the table.
    if (FindMetaclass(tag, prototype)) {
        prototype->SetMetaIndex(theNextMetaIndex++);
        prototype->SetMetaName(tag);
        prototype->SetModelName(tag);
        prototype->SetSymbolName(tag);
        theMetaclassNames.push_back(tag);
    }
    while (xml.ReadNextAttribute()) {
        // Attributes of an unknown tag are read past but ignored.
        if (!prototype)
            continue;
        const char* name = xml.GetName();
        const char* value = xml.GetValue();
        if (IsName(name, "model")) {
            prototype->SetModelName(value);
        } else if (IsName(name, "symbol")) {
            prototype->SetSymbolName(value);
        } else if (IsName(name, "img")) {
            if (theMetaIconList) {
                // Icons are read from the module directory's Img folder and filed under the
                // palette command ID_NEW_SYMBOL_FIRST + meta index, so meta index 3 goes under
                // ID_NEW_SYMBOL_FIRST + 3. The icon's name is the symbol name set so far, so a
                // symbol attribute after img is not used for it.
                const std::string path = std::string(theModuleDir) + "Img/" + value;
                prototype->SetIconIndex(theMetaIconList->AddBitmap(
                    path.c_str(), 0xFFFFFF, ID_NEW_SYMBOL_FIRST + unsigned(prototype->GetMetaIndex()),
                    prototype->GetSymbolName()));
            }
        } else if (IsName(name, "file")) {
            // Only the word true, in any case, makes the kind a file unit; any other value clears
            // it.
            prototype->SetFileUnit(IsName(value, "true") ? 1 : 0);
        } else if (IsName(name, "stereotype")) {
            prototype->SetDefaultStereotype(value);
        } else if (IsName(name, "help")) {
            prototype->SetHelpTopic(value);
        }
    }
    // Each child start tag is a rule, and the metaclass's own end tag ends it; a file that ends
    // first gives false.
    while (xml.ReadNextNode()) {
        if (xml.GetKind() == XML_END && IsName(xml.GetName(), tag))
            return true;
        if (xml.GetKind() == XML_START && !ReadRule(xml, tag))
            return false;
    }
    return false;
}

// Whether key is one the registry builds, whose prototype a controller may already hold.
bool IsBuiltKey(const char* key)
{
    for (const Kind& k : kKinds)
        if (std::strcmp(k.key, key) == 0)
            return true;
    return false;
}

CSyntaxColourer* FindColourerOfMetaclass(const char* type)
{
    CSymbol* prototype;
    // The finder handed to the colour editor; an unknown or empty Type gives null.
    return FindMetaclass(type, prototype) ? prototype : nullptr;
}

} // namespace

void SetMetaIconList(CCommandImageList* icons)
{
    // Only the pointer is kept; the next load adds its icons to this list.
    theMetaIconList = icons;
}

// Before the first build, any key may be registered. After it, a key the registry builds is
// refused, while other keys are still taken. Registering a key twice keeps the later prototype.
bool RegisterMetaclass(const char* key, CSymbol* prototype)
{
    Objects& objects = TheObjects();
    if (!objects.controllers.empty() && IsBuiltKey(key))
        return false;
    objects.registered[key] = prototype;
    // Entered in the live map at once, so a key the registry does not build is found without
    // another build; a built key is also put back on each BuildSymbolRegistry call.
    theMetaclassMap[key] = prototype;
    return true;
}

void BuildSymbolRegistry()
{
    SetSyntaxFinder(FindColourerOfMetaclass);
    Objects& objects = TheObjects();
    // An empty prototypes vector marks the first call.
    const bool first = objects.prototypes.empty();
    if (first) {
        for (const Kind& k : kKinds) {
            objects.prototypes.push_back(std::make_unique<CSymbol>(static_cast<int8_t>(k.mmc), static_cast<int8_t>(k.msc),
                                                                   k.extension, k.secondExtension));
        }
    }
    // next walks the prototypes in step with kKinds. For the doubled Timestate key the later row's
    // prototype ends in the map, unless a prototype is registered for it.
    size_t next = 0;
    for (const Kind& k : kKinds) {
        auto own = objects.registered.find(k.key);
        CSymbol* base = objects.prototypes[next++].get();
        theMetaclassMap[k.key] = own != objects.registered.end() ? own->second : base;
    }
    // Each controller keeps the prototype of its kind, so it is built once
    // every prototype, registered ones included, is in the map.
    if (first)
        for (const ControllerKind& c : kControllers)
            objects.controllers.push_back(std::make_unique<CDiagramController>(c.prototype, c.order));
    // Entered on every call, pairing each controller with its table row by index.
    for (size_t i = 0; i < std::size(kControllers); ++i)
        theControllerMap[kControllers[i].key] = objects.controllers[i].get();
}

namespace {

// Why the reader refused the file, in words: what stands at the path, or
// else its header.
std::string OpenFailure(const std::string& path)
{
    CString refusal;
    // The path is opened again only to put the failure into words: a failed open reports ENOENT as
    // absence, or else OpenFailure's own text. A successful open means the reader refused the
    // content, which is put down to the header.
    const int fd = OpenRegularFile(path.c_str(), O_RDONLY, 0666, &refusal);
    if (fd < 0)
        return errno == ENOENT ? "the file does not exist" : refusal.GetString();
    // The descriptor only probes the path and is closed at once.
    close(fd);
    return "its header is not the XML declaration <?xml version=\"1.0\" encoding=\"UTF-8\"?>";
}

} // namespace

bool LoadMetaModel(std::string* failure)
{
    const std::string path = std::string(theModuleDir) + "cfg/meta.xml";
    // Built before the file is read, so its tags find their prototypes in the map.
    BuildSymbolRegistry();
    CXmlFile xml;
    if (!xml.Open(path.c_str(), XML_READ)) {
        std::string message = "Fail to open " + path;
        LOG_FAILURE(LogError, message.c_str());
        if (failure)
            *failure = path + ": " + OpenFailure(path);
        return false;
    }
    // A file cut short, or one whose tags never close, has lost the rules
    // after the cut: it is refused rather than taken as a smaller metamodel.
    bool rootClosed = false;
    // Starts true and turns false at the first metaclass whose end tag is missing; it never turns
    // back.
    bool elementsClosed = true;
    while (xml.ReadNextNode()) {
        // Seeing the root's end tag is enough, even if more nodes follow it.
        if (xml.GetKind() == XML_END && IsName(xml.GetName(), "metamodel"))
            rootClosed = true;
        if (xml.GetKind() != XML_START)
            continue;
        if (IsName(xml.GetName(), "metamodel")) {
            // The root's attributes are read and discarded.
            while (xml.ReadNextAttribute()) {
            }
            continue;
        }
        // Any other start tag here is taken as a metaclass. ReadMetaclass stands on the left of
        // the && so that it still runs after an earlier failure.
        elementsClosed = ReadMetaclass(xml) && elementsClosed;
    }
    xml.Close();
    // Sorted even when the read fails, so whatever was read is listed in order.
    SortMetaclasses();
    if (!rootClosed || !elementsClosed) {
        std::string message = "Fail to read " + path + " to its end";
        LOG_FAILURE(LogError, message.c_str());
        if (failure)
            *failure = path + ": it ends before its root and every element in it are closed";
        return false;
    }
    return true;
}

void SortMetaclasses()
{
    // A copy is sorted so that theMetaclassNames keeps file order for FindMetaclassByIndex. strcmp
    // compares bytes, so capitals come first: Zeta sorts before alpha.
    std::vector<std::string> names = theMetaclassNames;
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return std::strcmp(a.c_str(), b.c_str()) < 0; });
    for (const std::string& name : names)
        theSortedMetaclasses.push_back(theMetaclassMap[name]);
}

bool RuleAllows(const char* parent, const char* model)
{
    // A null parent or model is queried as the empty string; any rule row with both matching
    // allows, whatever its Name and Symbol.
    dbQueryText q;
    q.Append(dbFragText, "Parent=").AppendString(parent ? parent : "");
    q.Append(dbFragText, " and Model=").AppendString(model ? model : "");
    dbTypedCursor<MetaEle> rules(&MetaEle::TableInfo);
    return rules.Select(q, dbCursorViewOnly) > 0;
}

bool FindMetaclass(const char* name, CSymbol*& prototype)
{
    prototype = nullptr;
    if (!name || !*name)
        return false;
    // The lookup is exact and case-sensitive, unlike the reader's tag comparison, so a Type must
    // match the key's spelling.
    auto it = theMetaclassMap.find(name);
    if (it == theMetaclassMap.end())
        return false;
    prototype = it->second;
    return true;
}

bool FindDiagramController(const char* kind, CDiagramController*& controller)
{
    controller = nullptr;
    // Only null is refused here; an empty kind is looked up like any other.
    if (!kind)
        return false;
    auto it = theControllerMap.find(kind);
    if (it == theControllerMap.end())
        return false;
    controller = it->second;
    return true;
}

bool FindMetaclassByIndex(int index, CSymbol*& prototype)
{
    prototype = nullptr;
    // Index 1 gives the first metaclass in the file; 0 or anything past the count gives false with
    // a null prototype.
    if (index < 1 || index > static_cast<int>(theMetaclassNames.size()))
        return false;
    return FindMetaclass(theMetaclassNames[size_t(index - 1)].c_str(), prototype);
}

const std::vector<CSymbol*>& GetSortedMetaclasses()
{
    return theSortedMetaclasses;
}

const std::vector<std::string>& GetMetaclassNames()
{
    return theMetaclassNames;
}
