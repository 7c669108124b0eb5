// The relationship cache is dropped whenever the element table's change count
// moves; the GUIDs of the import and access stereotypes are looked up when
// first needed and forgotten when the model counters are reset.
#include "UML/Model/TypeResolution.h"

#include "MemDB/ModelSchema.h"
#include "MemDB/db.h"
#include "MemDB/dbCursor.h"
#include "MemDB/dbQueryText.h"
#include "UML/Model/ShellHooks.h"

#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

bool IsEmpty(const char* text)
{
    return !text || !*text;
}

// The values the selections are bound to; set just before each select, which
// reads them once.
struct Bound {
    int32_t scope = 0;
    int32_t category = 0;
    int32_t visibility = 0;
    const char* metaclass = "";
    const char* name = "";
} bound;

enum Term { NameTerm = 1, TypeTerm = 2, CategoryTerm = 4, VisibilityTerm = 8 };

// The children of the bound scope with the terms of mask. The first term is
// the one whose index select execution searches; the others are grouped
// after it and filter. Name leads when given (the most selective), else the
// owner.
dbQueryText& ChildQuery(int mask)
{
    static std::unique_ptr<dbQueryText> queries[16];
    std::unique_ptr<dbQueryText>& q = queries[mask];
    if (q)
        return *q;
    q = std::make_unique<dbQueryText>();
    struct Part {
        int term;
        const char* text;
        int kind;
        const void* value;
    } const parts[] = {
        {NameTerm, "Name=", dbFragStringPtr, &bound.name},
        {0, "FID=", dbFragInt4, &bound.scope},
        {TypeTerm, "Type=", dbFragStringPtr, &bound.metaclass},
        {CategoryTerm, "MMC=", dbFragInt4, &bound.category},
        {VisibilityTerm, "Visibility>=", dbFragInt4, &bound.visibility},
    };
    int terms = 0;
    for (const Part& p : parts) {
        if (p.term != 0 && (mask & p.term) != p.term)
            continue;
        // "a and (b and (c ...))": the first term stands alone on the left.
        if (terms++ > 0)
            q->Append(dbFragText, " and (");
        q->Append(dbFragText, p.text).Append(p.kind, p.value);
    }
    for (int i = 1; i < terms; ++i)
        q->Append(dbFragText, ")");
    return *q;
}

// Selects the children of scope matching the criteria into c.
int SelectChildren(dbTypedCursor<ModelT>& c, int scope, int category, const char* metaclass, const char* name,
                   int visibility)
{
    int mask = 0;
    if (!IsEmpty(name))
        mask |= NameTerm;
    if (!IsEmpty(metaclass))
        mask |= TypeTerm;
    else if (category != 0)
        mask |= CategoryTerm;
    if (visibility != 0)
        mask |= VisibilityTerm;
    bound.scope = scope;
    bound.category = category;
    bound.visibility = visibility;
    bound.metaclass = metaclass ? metaclass : "";
    bound.name = name ? name : "";
    return c.Select(ChildQuery(mask), dbCursorViewOnly);
}

bool Append(TypeMatchList* list, const ModelT& row)
{
    if (list->size() > MaxTypeMatches)
        return false;
    list->push_back(TypeMatch{row.Name, row.GUID, row.Use, row.MMC, row.ID, row.FID});
    return true;
}

// The GUIDs of the 'import' and 'access' stereotypes, kept as copies: rows of
// an earlier project may be gone.
struct ImportStereotypes {
    std::string import;
    std::string access;
} theImportStereotypes;

std::string StereotypeGuid(const char* name)
{
    static dbQueryText q;
    static const char* wanted = "";
    if (!q.Fragments())
        q.Append(dbFragText, "Name=")
            .Append(dbFragStringPtr, &wanted)
            .Append(dbFragText, " and (Type='Stereotype' and Use='Dependency')");
    wanted = name;
    dbTypedCursor<ModelT> c(&ModelT::TableInfo);
    return c.Select(q, dbCursorViewOnly) > 0 ? std::string(c->GUID ? c->GUID : "") : std::string();
}

// The metaclasses whose rows the walks follow from a scope.
const char* const kLinkKinds[] = {"Realization", "Realized", "Dependency", "Port", "Enumeration"};

// A relationship row: its metaclass (an index into kLinkKinds), the element
// itself, what its Use names, and the visibility and stereotype the walks
// read.
struct Link {
    int kind;
    int self;
    std::string use;
    int visibility;
    std::string stereotype;
};

// The criteria of a search without a list, put to one scope.
struct Question {
    int scope;
    int category;
    int visibility;
    std::string metaclass;
    std::string name;

    bool operator==(const Question& o) const
    {
        return scope == o.scope && category == o.category && visibility == o.visibility &&
               metaclass == o.metaclass && name == o.name;
    }
};

struct QuestionHash {
    size_t operator()(const Question& q) const
    {
        const std::hash<std::string> text;
        size_t h = std::hash<int>()(q.scope);
        for (size_t part : {size_t(q.category), size_t(q.visibility), text(q.metaclass), text(q.name)})
            h = h * 31 + part;
        return h;
    }
};

typedef std::unordered_map<Question, oid_t, QuestionHash> Answers;

// What the walks read of the relationships: their rows by metaclass and
// owner, and the elements their Uses name; and what the searches without a
// list read of scopes: each element's owner and namespaces, the engine id of
// a scope's first child meeting criteria and of a whole search's match (0
// for none). Every search shares it while the element table holds still, so
// a page of member types or one key stroke's look-ups read each metaclass
// once, a walk asks per scope in constant time, and the classes of a package
// share their outer scopes' answers.
struct LinkCache {
    std::unordered_map<int, std::vector<Link>> links;
    std::unordered_map<std::string, int> ids;
    std::unordered_map<int, std::pair<bool, int>> owners;
    std::unordered_map<int, std::vector<int>> namespaces;
    Answers firstChildren;
    Answers firstMatches;
    uint64_t changeCount = 0;
} theLinkCache;

// Scope answers kept at most, so that walking a large model's pages does not
// pile them up; past it they are read again. No reference or iterator into
// them is kept across a call of Cache().
const size_t kScopeAnswersKept = 1 << 16;

LinkCache& Cache()
{
    const uint64_t changes = ModelT::TableInfo.changeCount;
    if (theLinkCache.changeCount != changes) {
        theLinkCache = LinkCache();
        theLinkCache.changeCount = changes;
    }
    LinkCache& c = theLinkCache;
    const size_t answers =
        c.links.size() + c.owners.size() + c.namespaces.size() + c.firstChildren.size() + c.firstMatches.size();
    if (answers >= kScopeAnswersKept) {
        c.links.clear();
        c.owners.clear();
        c.namespaces.clear();
        c.firstChildren.clear();
        c.firstMatches.clear();
    }
    return theLinkCache;
}

// The owner of the element; false when there is no such element.
bool OwnerOf(int id, int& owner)
{
    auto& owners = Cache().owners;
    auto known = owners.find(id);
    if (known == owners.end()) {
        dbTypedCursor<ModelT> c(&ModelT::TableInfo);
        const bool found = c.SelectByKey("ID", id) > 0;
        known = owners.emplace(id, std::make_pair(found, found ? c->FID : 0)).first;
    }
    owner = known->second.second;
    return known->second.first;
}

// The element's children that are namespaces, in selection order.
const std::vector<int>& NamespacesOf(int id)
{
    auto& namespaces = Cache().namespaces;
    auto known = namespaces.find(id);
    if (known == namespaces.end()) {
        std::vector<int> children;
        dbTypedCursor<ModelT> c(&ModelT::TableInfo);
        if (SelectChildren(c, id, MMC_NAMESPACE, nullptr, nullptr, 0) > 0)
            do
                children.push_back(c->ID);
            while (c.Next());
        known = namespaces.emplace(id, std::move(children)).first;
    }
    return known->second;
}

// The engine id of the first child of scope matching the criteria, 0 for none.
oid_t FirstChild(int scope, int category, const char* metaclass, const char* name, int visibility)
{
    Question key{scope, category, visibility, metaclass ? metaclass : "", name ? name : ""};
    auto& firstChildren = Cache().firstChildren;
    auto known = firstChildren.find(key);
    if (known == firstChildren.end()) {
        dbTypedCursor<ModelT> c(&ModelT::TableInfo);
        const oid_t first =
            SelectChildren(c, scope, category, metaclass, name, visibility) > 0 ? c.GetCurrentOid() : 0;
        known = firstChildren.emplace(std::move(key), first).first;
    }
    return known->second;
}

int LinkKind(const char* metaclass)
{
    for (int kind = 0; kind < int(std::size(kLinkKinds)); ++kind) {
        if (std::strcmp(kLinkKinds[kind], metaclass ? metaclass : "") == 0)
            return kind;
    }
    return -1;
}

// The scope's children of one relationship metaclass (or Enumeration), in
// engine id order. A scope's rows of every kind followed are read at once,
// through the owner index: the walks ask one scope for several kinds, and a
// page's look-ups read only the scopes they pass.
std::vector<Link> LinksOf(int scope, const char* metaclass)
{
    auto& links = Cache().links;
    auto known = links.find(scope);
    if (known == links.end()) {
        std::vector<Link> children;
        dbTypedCursor<ModelT> c(&ModelT::TableInfo);
        if (c.SelectByKey("FID", scope) > 0)
            do {
                const int kind = LinkKind(c->Type);
                if (kind >= 0)
                    children.push_back(
                        Link{kind, c->ID, c->Use ? c->Use : "", c->Visibility, c->Stereotype ? c->Stereotype : ""});
            } while (c.Next());
        known = links.emplace(scope, std::move(children)).first;
    }
    const int kind = LinkKind(metaclass);
    std::vector<Link> found;
    for (const Link& link : known->second) {
        if (link.kind == kind)
            found.push_back(link);
    }
    return found;
}

// The ID of the element with the GUID, 0 for none.
int IdOfGuid(const std::string& guid)
{
    auto& ids = Cache().ids;
    auto known = ids.find(guid);
    if (known == ids.end())
        known = ids.emplace(guid, FindElementIdByGuid(guid.c_str())).first;
    return known->second;
}

// One look-up: the criteria and what the walks have visited.
class TypeSearch {
public:
    TypeSearch(int category, const char* metaclass, const char* name, TypeMatchList* list)
        : category_(category), metaclass_(metaclass), name_(name), list_(list)
    {
    }

    // The engine id of the match a search without a list ended at, 0 before.
    oid_t First() const { return first_; }

    bool Resolve(int scope)
    {
        bool found = false;
        auto step = [&](bool hit) {
            found = found || hit;
            return Enough(found);
        };
        if (step(Scope(scope, 0)) || step(Inherited(scope, 0)) || step(Realized(scope)) || step(Ports(scope)) ||
            step(Outer(scope)) || step(Imported(scope)) || step(Subtree(theShellHooks.GetLibraryRoot())) ||
            step(Subtree(theShellHooks.GetPredefinedRoot())))
            return true;
        return found;
    }

    bool Scope(int scope, int visibility)
    {
        if (!list_) {
            const oid_t first = FirstChild(scope, category_, metaclass_, name_, visibility);
            return Matched(first) || Literals(scope, visibility);
        }
        {
            dbTypedCursor<ModelT> c(&ModelT::TableInfo);
            if (SelectChildren(c, scope, category_, metaclass_, name_, visibility) > 0) {
                do
                    if (!Append(list_, *c.GetRecord()))
                        break;
                while (c.Next());
                return true;
            }
        }
        return Literals(scope, visibility);
    }

    bool Literals(int scope, int visibility)
    {
        for (const Link& enumeration : LinksOf(scope, "Enumeration")) {
            if (visibility != 0 && enumeration.visibility < visibility)
                continue;
            if (!list_) {
                if (Matched(FirstChild(enumeration.self, 0, nullptr, name_, 0)))
                    return true;
                continue;
            }
            dbTypedCursor<ModelT> c(&ModelT::TableInfo);
            if (SelectChildren(c, enumeration.self, 0, nullptr, name_, 0) > 0) {
                Append(list_, *c.GetRecord());
                return true;
            }
        }
        return false;
    }

    // An access reaches the target's public members; an import also what the
    // target imports, but not what it merely accesses (reached is set below
    // the first import).
    bool Imported(int scope, bool reached = false)
    {
        if (!FirstVisit(reached ? ReachedImportStep : ImportStep, scope))
            return false;
        if (theImportStereotypes.import.empty()) {
            theImportStereotypes.import = StereotypeGuid("import");
            theImportStereotypes.access = StereotypeGuid("access");
        }
        bool found = false;
        for (const Target& d : Targets(scope, "Dependency")) {
            const bool isImport = !theImportStereotypes.import.empty() && d.stereotype == theImportStereotypes.import;
            const bool isAccess = !theImportStereotypes.access.empty() && d.stereotype == theImportStereotypes.access;
            if (!isImport && !(isAccess && !reached))
                continue;
            found = Scope(d.id, VISIBILITY_PUBLIC) || found;
            if (!Enough(found) && isImport)
                found = Imported(d.id, true) || found;
            if (Enough(found))
                return true;
        }
        return found;
    }

    bool Realized(int scope)
    {
        if (!FirstVisit(RealizedStep, scope))
            return false;
        bool found = false;
        for (const Target& r : Targets(scope, "Realized")) {
            found = Scope(r.id, 0) || found;
            if (!Enough(found))
                found = Inherited(r.id, 0) || found;
            if (!Enough(found))
                found = Imported(r.id) || found;
            if (Enough(found))
                return true;
        }
        return found;
    }

    bool Ports(int scope)
    {
        if (!FirstVisit(PortStep, scope))
            return false;
        bool found = false;
        for (const Link& port : LinksOf(scope, "Port")) {
            found = Realized(port.self) || found;
            if (Enough(found))
                return true;
        }
        return found;
    }

    bool Inherited(int scope, int visibility)
    {
        if (!FirstVisit(InheritedStep + visibility, scope))
            return false;
        std::vector<Target> parents = Targets(scope, "Realization");
        const std::vector<Target> realized = Targets(scope, "Realized");
        parents.insert(parents.end(), realized.begin(), realized.end());
        bool found = false;
        for (const Target& p : parents) {
            int minimum = visibility;
            if (p.visibility == VISIBILITY_PRIVATE)
                minimum = VISIBILITY_PUBLIC;
            else if (p.visibility == VISIBILITY_PROTECTED)
                minimum = VISIBILITY_PROTECTED;
            found = Scope(p.id, minimum) || found;
            if (!Enough(found))
                found = Inherited(p.id, minimum) || found;
            if (!Enough(found))
                found = Imported(p.id) || found;
            if (Enough(found))
                return true;
        }
        return found;
    }

    // The root's children that match; with a list, the matches' own children
    // the same way. Then the namespaces below the root at any depth, as the
    // model's are reached through its scopes: Load library places a unit's
    // content in a package named after the file.
    bool Subtree(int root)
    {
        bool found = false;
        std::vector<int> pending{root};
        while (!pending.empty()) {
            const int id = pending.back();
            pending.pop_back();
            if (id <= 0 || !FirstVisit(SubtreeStep, id))
                continue;
            std::vector<int> next;
            if (!list_) {
                if (Matched(FirstChild(id, category_, metaclass_, name_, 0)))
                    return true;
            } else {
                dbTypedCursor<ModelT> c(&ModelT::TableInfo);
                if (SelectChildren(c, id, category_, metaclass_, name_, 0) > 0) {
                    found = true;
                    do {
                        if (!Append(list_, *c.GetRecord()))
                            break;
                        next.push_back(c->ID);
                    } while (c.Next());
                }
            }
            const std::vector<int>& namespaces = NamespacesOf(id);
            next.insert(next.end(), namespaces.begin(), namespaces.end());
            // Taken last in, first out: the matches' subtrees first, in their order.
            pending.insert(pending.end(), next.rbegin(), next.rend());
        }
        return found;
    }

    bool Outer(int scope)
    {
        bool found = false;
        while (scope > 0 && scope != theShellHooks.GetProjectRoot() && FirstVisit(OuterStep, scope)) {
            int owner;
            if (!OwnerOf(scope, owner))
                break;
            found = Scope(owner, 0) || found;
            if (!Enough(found))
                found = Imported(scope) || found;
            if (Enough(found))
                return true;
            scope = owner;
        }
        return found;
    }

private:
    enum Step { ImportStep, ReachedImportStep, RealizedStep, PortStep, SubtreeStep, OuterStep, InheritedStep };

    struct Target {
        int id;
        int visibility;
        std::string stereotype;
    };

    // The existing elements named by the Use of the scope's children of one
    // metaclass, with each child's visibility and stereotype.
    std::vector<Target> Targets(int scope, const char* metaclass)
    {
        std::vector<Target> targets;
        for (const Link& link : LinksOf(scope, metaclass)) {
            if (const int id = IdOfGuid(link.use))
                targets.push_back(Target{id, link.visibility, link.stereotype});
        }
        return targets;
    }

    // A search without a list ends at its first match; it reads only the
    // first match of each scope, so it takes the scopes' answers from the
    // cache.
    bool Enough(bool found) const { return found && !list_; }

    // Keeps the first match of a search without a list; false for none (0).
    bool Matched(oid_t oid)
    {
        if (oid != 0 && first_ == 0)
            first_ = oid;
        return oid != 0;
    }

    bool FirstVisit(int step, int id)
    {
        return visited_.insert((static_cast<uint64_t>(step) << 32) | static_cast<uint32_t>(id)).second;
    }

    int category_;
    const char* metaclass_;
    const char* name_;
    TypeMatchList* list_;
    oid_t first_ = 0;
    std::unordered_set<uint64_t> visited_;
};

// The engine id of the first match of a search without a list, 0 for none.
oid_t FirstMatch(int scope, int category, const char* metaclass, const char* name)
{
    Question key{scope, category, 0, metaclass ? metaclass : "", name ? name : ""};
    auto& firstMatches = Cache().firstMatches;
    auto known = firstMatches.find(key);
    if (known == firstMatches.end()) {
        TypeSearch search(category, metaclass, name, nullptr);
        search.Resolve(scope);
        // The search may have dropped the answers kept: the iterator is taken again.
        known = firstMatches.emplace(std::move(key), search.First()).first;
    }
    return known->second;
}

} // namespace

bool ResolveTypeName(int scope, int category, const char* metaclass, const char* name, TypeMatchList* list)
{
    if (!list)
        return FirstMatch(scope, category, metaclass, name) != 0;
    return TypeSearch(category, metaclass, name, list).Resolve(scope);
}

bool ResolveFirstTypeName(int scope, int category, const char* metaclass, const char* name, TypeMatch& first)
{
    ModelT row;
    const oid_t oid = FirstMatch(scope, category, metaclass, name);
    if (oid == 0 || !theModelDb.FetchRecord(oid, &ModelT::TableInfo, &row))
        return false;
    first = TypeMatch{row.Name, row.GUID, row.Use, row.MMC, row.ID, row.FID};
    return true;
}

bool FindScopeMembers(int scope, int category, const char* metaclass, const char* name, int visibility,
                      TypeMatchList* list)
{
    return TypeSearch(category, metaclass, name, list).Scope(scope, visibility);
}

bool FindEnumerationLiterals(int scope, const char* name, int visibility, TypeMatchList* list)
{
    return TypeSearch(0, nullptr, name, list).Literals(scope, visibility);
}

bool FindImportedMembers(int scope, int category, const char* metaclass, const char* name, TypeMatchList* list)
{
    return TypeSearch(category, metaclass, name, list).Imported(scope);
}

bool FindRealizedMembers(int scope, int category, const char* metaclass, const char* name, TypeMatchList* list)
{
    return TypeSearch(category, metaclass, name, list).Realized(scope);
}

bool FindPortMembers(int scope, int category, const char* metaclass, const char* name, TypeMatchList* list)
{
    return TypeSearch(category, metaclass, name, list).Ports(scope);
}

bool FindInheritedMembers(int scope, int category, const char* metaclass, const char* name, int visibility,
                          TypeMatchList* list)
{
    return TypeSearch(category, metaclass, name, list).Inherited(scope, visibility);
}

bool FindSubtreeMembers(int root, int category, const char* metaclass, const char* name, TypeMatchList* list)
{
    return TypeSearch(category, metaclass, name, list).Subtree(root);
}

bool FindOuterScopeMembers(int scope, int category, const char* metaclass, const char* name, TypeMatchList* list)
{
    return TypeSearch(category, metaclass, name, list).Outer(scope);
}

int FindElementIdByGuid(const char* guid)
{
    if (IsEmpty(guid))
        return 0;
    dbTypedCursor<ModelT> c(&ModelT::TableInfo);
    return c.SelectByKey("GUID", guid) > 0 ? c->ID : 0;
}

bool IsKindOfNamed(const char* guid, const char* name)
{
    std::unordered_set<int> seen;
    std::vector<int> pending{IdOfGuid(guid ? guid : "")};
    while (!pending.empty()) {
        const int id = pending.back();
        pending.pop_back();
        dbTypedCursor<ModelT> element(&ModelT::TableInfo);
        if (id == 0 || !seen.insert(id).second || element.SelectByKey("ID", id) <= 0)
            continue;
        if (std::strcmp(element->Name ? element->Name : "", name ? name : "") == 0)
            return true;
        for (const Link& parent : LinksOf(id, "Realization"))
            pending.push_back(IdOfGuid(parent.use));
    }
    return false;
}

void ResetTypeResolution()
{
    theImportStereotypes = ImportStereotypes();
}
