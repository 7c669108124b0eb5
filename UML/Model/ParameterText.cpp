// The parameter list's parser and colourer, and CSymbol::ParseParameters,
// which writes a list over an owner's Parameter children: the children in ID
// order take the items in turn, a child left without an item is removed, and
// each further item becomes a new child.
#include "UML/Model/ParameterText.h"

#include "MemDB/db.h"
#include "MemDB/dbCursor.h"
#include "MemDB/dbQueryText.h"
#include "Pub/GuidText.h"
#include "Pub/TextHelpers.h"
#include "Pub/TextPool.h"
#include "UML/Model/Symbol.h"
#include "UML/Model/SymbolRegistry.h"
#include "Pub/SyntaxRunCodec.h"
#include "UML/Model/TypeResolution.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Each piece of an item gets one of these colours in ColorParameterList; a type that the look-up
// cannot find gets kUnknownType in place of kType.
const COLORREF kKeyword = 0xC87689;
const COLORREF kName = 0;
const COLORREF kPunctuation = 0xFF0000;
const COLORREF kType = 0x008000;
const COLORREF kUnknownType = 0x969696;
const COLORREF kMultiplicity = 0x0000FF;

// Only space and tab count as blanks; a line break is not one, so it stays inside a name or type
// run.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// One item's pieces as byte ranges of the text.
struct Span {
    // Both ends at -1 mark a piece that was not found; Empty() also covers a found but zero-length
    // piece.
    int begin = -1;
    int end = -1;
    bool Empty() const { return begin < 0 || end <= begin; }
};

struct ItemSpans {
    Span keyword, name, colon, type, open, multiplicity, close;
    // 0 when the item has no direction keyword, otherwise the keyword's index plus one: 1 in, 2
    // out, 3 inout.
    int direction = 0;
};

// The list's scanner: positions stay within [0, length].
class ListScanner {
public:
    // The scanner does not own text, and length must not exceed it; callers clamp it with LengthOf
    // first.
    ListScanner(const char* text, int length) : text_(text), length_(length) {}

    bool AtEnd() const { return pos_ >= length_; }
    int Pos() const { return pos_; }
    void SetPos(int pos) { pos_ = pos; }
    // Returning '\0' at the end lets every check for ',', ')' or '>' fail without a separate end
    // test.
    char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }
    void SkipBlanks()
    {
        while (!AtEnd() && IsBlank(text_[pos_]))
            ++pos_;
    }
    // The run up to the first of stops (or the end), without its outer blanks.
    Span Until(const char* stops)
    {
        SkipBlanks();
        Span s;
        s.begin = pos_;
        // A NUL byte inside length also ends the run, as do the stops.
        while (!AtEnd() && text_[pos_] && !std::strchr(stops, text_[pos_]))
            ++pos_;
        s.end = pos_;
        // Leading blanks were skipped above and trailing ones are trimmed here, so " x :" read up
        // to ':' gives just "x".
        while (s.end > s.begin && IsBlank(text_[s.end - 1]))
            --s.end;
        return s;
    }
    bool Is(const Span& s, const char* word) const
    {
        const int n = static_cast<int>(std::strlen(word));
        // The length must match exactly, so "input" is not taken for "in".
        return s.end - s.begin == n && std::strncmp(text_ + s.begin, word, size_t(n)) == 0;
    }
    // out holds at most 64 characters; a longer piece is cut by SafeStrCopy to the array's 65
    // bytes.
    void Copy(const Span& s, char (&out)[65]) const
    {
        out[0] = '\0';
        if (s.Empty())
            return;
        std::string piece(text_ + s.begin, size_t(s.end - s.begin));
        SafeStrCopy(out, piece.c_str(), sizeof out);
    }
    // Reads one item; false when the list holds no further item.
    bool Item(ItemSpans& item)
    {
        // Cleared so that pieces of the previous item cannot leak into one that lacks them.
        item = ItemSpans();
        SkipBlanks();
        // Moving to length_ makes AtEnd true, so every caller's loop stops here.
        if (AtEnd() || Peek() == ')' || Peek() == '>' || Peek() == '\0') {
            pos_ = length_;
            return false;
        }
        // The first word also stops at a blank, so a leading direction keyword can be told apart
        // from the name.
        Span first = Until(" \t:,)>[");
        static const char* const directions[] = {"in", "out", "inout"};
        for (int d = 0; d < 3; ++d)
            if (Is(first, directions[d]) && IsBlank(Peek())) {
                item.keyword = first;
                item.direction = d + 1;
                // After a keyword the name run no longer stops at blanks, so "in my name: T" gives
                // the name "my name".
                first = Until(":,)>[");
            }
        item.name = first;
        SkipBlanks();
        // The type is optional; without a colon the type span stays empty.
        if (Peek() == ':') {
            item.colon = Span{pos_, pos_ + 1};
            ++pos_;
            item.type = Until(",[)>");
        }
        SkipBlanks();
        // The multiplicity is optional, and a missing ']' still keeps the '[' and the text read
        // after it.
        if (Peek() == '[') {
            item.open = Span{pos_, pos_ + 1};
            ++pos_;
            item.multiplicity = Until(")>],");
            if (Peek() == ']') {
                item.close = Span{pos_, pos_ + 1};
                ++pos_;
            }
        }
        // On to the next item; ")" and ">" end the list.
        while (!AtEnd() && Peek() != ',' && Peek() != ')' && Peek() != '>' && Peek() != '\0')
            ++pos_;
        // Only a comma leads to another item; ')', '>' or the end move to length_, so nothing
        // after them is read.
        if (Peek() == ',')
            ++pos_;
        else
            pos_ = length_;
        // An item with neither name nor type, such as the gap in ",,", reports false while pos may
        // still be inside the list; callers tell the two cases apart with AtEnd.
        return !item.name.Empty() || !item.type.Empty();
    }

private:
    const char* text_;
    int length_;
    int pos_ = 0;
};

// A null text gives 0, and a negative or too large length falls back to strlen: LengthOf("a,b",
// -1) is 3 and LengthOf("a,b", 9) is 3.
int LengthOf(const char* text, int length)
{
    const int n = text ? static_cast<int>(std::strlen(text)) : 0;
    return length < 0 || length > n ? n : length;
}

// The literal "type" is accepted without a look-up, the same rule ParseParameterItem uses when it
// stores the type.
bool TypeResolves(int scope, const std::string& type)
{
    return type == "type" || ResolveTypeName(scope, MMC_CLASS, nullptr, type.c_str(), nullptr);
}

std::string Text(const char* text, const Span& s)
{
    return s.Empty() ? std::string() : std::string(text + s.begin, size_t(s.end - s.begin));
}

} // namespace

// Reads the item that starts at pos and moves pos past it. The stored type is "type", the GUID of
// the first match found from scope, or empty when the name resolves to nothing.
bool ParseParameterItem(int scope, const char* text, int& pos, int length, ParameterItem& item)
{
    item = ParameterItem{};
    length = LengthOf(text, length);
    if (pos < 0 || pos >= length)
        return false;
    ListScanner scanner(text, length);
    scanner.SetPos(pos);
    ItemSpans spans;
    bool found;
    // An empty item (",,") is skipped rather than ending the list.
    while (!(found = scanner.Item(spans)) && !scanner.AtEnd()) {
    }
    // pos is stored even on failure; by then it equals length, so any later call returns false at
    // once.
    pos = scanner.Pos();
    if (!found)
        return false;
    scanner.Copy(spans.name, item.name);
    scanner.Copy(spans.multiplicity, item.multiplicity);
    item.direction = spans.direction;
    // Cut to 64 characters before the look-up, as the colourer does, so both judge the same text.
    const std::string type = Text(text, spans.type).substr(0, 64);
    if (type == "type") {
        SafeStrCopy(item.type, "type", sizeof item.type);
    } else if (!type.empty()) {
        TypeMatch first;
        // An unresolved name leaves item.type empty, which ParseParameters then writes into Use.
        if (ResolveFirstTypeName(scope, MMC_CLASS, nullptr, type.c_str(), first))
            SafeStrCopy(item.type, first.guid, sizeof item.type);
    }
    return true;
}

// Runs are given only by their start offset, and last keeps those offsets strictly rising, so a
// piece that does not begin after the previous run is not given a colour of its own.
void ColorParameterList(int scope, const char* text, int length, SyntaxRunCodec& writer)
{
    length = LengthOf(text, length);
    ListScanner scanner(text, length);
    int last = -1;
    auto run = [&](const Span& s, COLORREF colour) {
        if (!s.Empty() && s.begin > last) {
            writer.AddRun(s.begin, colour);
            last = s.begin;
        }
    };
    ItemSpans item;
    while (!scanner.AtEnd()) {
        const bool found = scanner.Item(item);
        run(item.keyword, kKeyword);
        run(item.name, kName);
        run(item.colon, kPunctuation);
        if (!item.type.Empty())
            run(item.type, TypeResolves(scope, Text(text, item.type).substr(0, 64)) ? kType : kUnknownType);
        run(item.open, kPunctuation);
        run(item.multiplicity, kMultiplicity);
        run(item.close, kPunctuation);
        // After Item the scanner sits just past a consumed comma, so pos - 1 is that comma; at the
        // end of the list this instead checks the last byte.
        const int comma = scanner.Pos() - 1;
        if (comma >= 0 && comma < length && text[comma] == ',')
            run(Span{comma, comma + 1}, kPunctuation);
        // An empty item that also ended the list leaves nothing more to colour.
        if (!found && scanner.AtEnd())
            break;
    }
}

// The count returned covers each existing child that could be fetched, whether rewritten or
// removed, plus each child created.
int CSymbol::ParseParameters(int ownerId, const char* text, int length)
{
    CSymbol* parameter = nullptr;
    // Without a registered Parameter metaclass nothing is read or written.
    if (!FindMetaclass("Parameter", parameter))
        return 0;
    length = LengthOf(text, length);
    std::vector<oid_t> children;
    {
        // The query is built once and its fragment points at owner, so setting owner before each
        // Select changes the filter without rebuilding the text.
        static dbQueryText q;
        static int32_t owner = 0;
        if (!q.Fragments())
            q.Append(dbFragText, "FID=")
                .Append(dbFragInt4, &owner)
                .Append(dbFragText, " and Type='Parameter' order by ID");
        owner = ownerId;
        dbTypedCursor<ModelT> c(&ModelT::TableInfo);
        // The oids are gathered first and the cursor is closed before any record is updated or
        // removed.
        if (c.Select(q, dbCursorViewOnly) > 0)
            do
                children.push_back(c.GetCurrentOid());
            while (c.Next());
    }
    int pos = 0;
    int count = 0;
    ParameterItem item;
    // Children pair with items in ID order: with three children and the text "a, b", the first two
    // are renamed a and b and the third is removed.
    for (oid_t oid : children) {
        ModelT child;
        if (!theModelDb.FetchRecord(oid, &ModelT::TableInfo, &child))
            continue;
        ++count;
        dbTypedCursor<ModelParameter> extension(&ModelParameter::TableInfo);
        // A child lacking its ModelParameter row gets one here, so an extension oid always exists
        // below.
        oid_t extensionOid = extension.SelectByKey("ID", child.ID) > 0 ? extension.GetCurrentOid() : 0;
        if (!extensionOid) {
            ModelParameter row;
            row.ID = child.ID;
            extensionOid = MemDbInsert(&ModelParameter::TableInfo, &row);
        }
        // pos carries over from call to call, so each child takes the next item of the text.
        if (ParseParameterItem(ownerId, text, pos, length, item)) {
            child.Name = item.name;
            child.Use = item.type;
            MemDbUpdate(&ModelT::TableInfo, &child, oid);
            ModelParameter row;
            // The extension row is fetched again and only written if that fetch succeeds.
            if (theModelDb.FetchRecord(extensionOid, &ModelParameter::TableInfo, &row)) {
                row.Multiplicity = item.multiplicity;
                row.Direction = static_cast<int8_t>(item.direction);
                MemDbUpdate(&ModelParameter::TableInfo, &row, extensionOid);
            }
        } else {
            // The extension row goes before its element, both removed by oid.
            MemDbRemove(&ModelParameter::TableInfo, extensionOid);
            MemDbRemove(&ModelT::TableInfo, oid);
        }
    }
    // Picks up at pos where the children loop stopped; each item left becomes a new Parameter
    // child.
    while (ParseParameterItem(ownerId, text, pos, length, item)) {
        ModelT child;
        // ID and SN both take the next value of the global element counter.
        child.ID = child.SN = ++theNextElementId;
        child.FID = ownerId;
        child.Name = item.name;
        child.Type = parameter->GetMetaName();
        char guid[GuidTextLength + 1] = "";
        // Each new parameter gets a fresh GUID of its own.
        MakeGuidText(guid, sizeof guid, TRUE);
        child.GUID = guid;
        child.Use = item.type;
        child.MMC = parameter->GetMmc();
        child.Visibility = 0;
        MemDbInsert(&ModelT::TableInfo, &child);
        ModelParameter row;
        row.ID = child.ID;
        row.Multiplicity = item.multiplicity;
        row.Direction = static_cast<int8_t>(item.direction);
        MemDbInsert(&ModelParameter::TableInfo, &row);
        ++count;
    }
    return count;
}
