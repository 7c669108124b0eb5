// The attribute and operation lines: parsing a typed text into the element,
// its extension row and its parameters; colouring the text by whether each
// type name resolves in the scope; and the members' file attributes, pages and
// property rows. A type name that resolves to nothing is named in the Messages
// pane.
#include "UML/Symbols/MemberSymbols.h"

#include "MemDB/dbQueryText.h"
#include "Platform/StringIds.h"
#include "Pub/GuidText.h"
#include "Pub/SyntaxRunCodec.h"
#include "UML/Model/ParameterText.h"
#include "UML/Model/ShellHooks.h"
#include "UML/Model/SymbolText.h"
#include "UML/Model/TypeResolution.h"
#include "UML/Symbols/TextPieces.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// Converts the one-line text of attribute and operation symbols into model fields and back.
// RenameElement parses the typed text: a visibility mark, keywords, a name, a type after a colon,
// a bracketed multiplicity and, for operations, a parameter list. It writes the results to the
// element, its extension row and its parameters. SyncFromElement rebuilds the text from those rows
// as coloured pieces. MakeSyntax colours raw text while it is being edited, greying a type name
// that does not resolve from the scope. The shared syntax writer is reset before each build, and
// the builder returns its encoded text.
const COLORREF kKeyword = 0xC87689;
const COLORREF kPunctuation = 0xFF0000;
const COLORREF kTypeName = 0x008000;
const COLORREF kUnresolved = 0x969696;
const COLORREF kMultiplicity = 0x0000FF;

// Listed in page and grid order; Navigable is saved only (an association's
// grid adds it).
const ExtensionField kAttributeFields[] = {
    {"Static", kCheckRow, 0, IDS_ATTRIBUTE_STATIC, 1},
    {"Derived", kCheckRow, 0, IDS_ATTRIBUTE_DERIVED, 0},
    {"Associationkind", kAggregationRow, 0, IDS_ATTRIBUTE_AGGREGATION, 2},
    {"ReadOnly", kCheckRow, 0, IDS_ATTRIBUTE_READ_ONLY, 3},
    {"Defaultvalue", kTextRow, kNoDefault, IDS_ATTRIBUTE_DEFAULT, 4},
    {"Multiplicity", kTextRow, kNoDefault, IDS_ATTRIBUTE_MULTIPLICITY, 5},
    {"Navigable", kCheckRow, 1, 0, 6},
};

// Listed in page and grid order.
const ExtensionField kOperationFields[] = {
    {"Abstract", kCheckRow, 0, IDS_OPERATION_ABSTRACT, 0},
    {"Derived", kCheckRow, 0, IDS_OPERATION_DERIVED, 1},
    {"Static", kCheckRow, 0, IDS_OPERATION_STATIC, 2},
    {"Virtuality", kVirtualityRow, 0, IDS_OPERATION_VIRTUALITY, 3},
    {"Multiplicity", kTextRow, kNoDefault, IDS_OPERATION_MULTIPLICITY, 4},
    {"Query", kTextRow, kNoDefault, IDS_OPERATION_QUERY, 6},
    {"RaisedException", kTextRow, kNoDefault, IDS_OPERATION_RAISED_EXCEPTION, 5},
};

// An operation's fields under labels of their own; the texts are saved only.
const ExtensionField kSignalFields[] = {
    {"Abstract", kCheckRow, 0, IDS_SIGNAL_ABSTRACT, 0},
    {"Derived", kCheckRow, 0, IDS_SIGNAL_DERIVED, 1},
    {"Static", kCheckRow, 0, IDS_SIGNAL_STATIC, 2},
    {"Virtuality", kVirtualityRow, 0, IDS_SIGNAL_VIRTUALITY, 3},
    {"Multiplicity", kTextRow, kNoDefault, 0, 4},
    {"Query", kTextRow, kNoDefault, 0, 6},
    {"RaisedException", kTextRow, kNoDefault, 0, 5},
};

// Indexed by visibility 0..3 in the same order as the marks "-#~+" that FindVisibilityMark
// reports. Attributes use the prefixes with a trailing space; operations use the bare marks.
const char* const kVisibilityPrefix[] = {"- ", "# ", "~ ", "+ "};
const char* const kVisibilityMark[] = {"-", "#", "~", "+"};
// Index 0 stands for none; indexes 1..3 match the numbers stored in the Virtuality and Direction
// fields.
const char* const kVirtuality[] = {"", "virtual", "finalized", "redefined"};
const char* const kDirection[] = {"", "in", "out", "inout"};

// Strips spaces and tabs from both ends; a text made only of blanks gives an empty string.
std::string Trimmed(const std::string& text)
{
    const size_t from = text.find_first_not_of(" \t");
    if (from == std::string::npos)
        return std::string();
    return text.substr(from, text.find_last_not_of(" \t") - from + 1);
}

bool SameText(const char* a, const char* b)
{
    // A null pointer compares as the empty string, so null equals "".
    return std::strcmp(a ? a : "", b ? b : "") == 0;
}

// The name of the element whose GUID is guid; false when none.
bool NameOfGuid(const char* guid, std::string& name, std::string* stereotype = nullptr)
{
    if (IsEmpty(guid))
        return false;
    dbTypedCursor<ModelT> c(&ModelT::TableInfo);
    if (c.SelectByKey("GUID", guid) <= 0)
        return false;
    name = c->Name ? c->Name : "";
    if (stereotype)
        *stereotype = c->Stereotype ? c->Stereotype : "";
    return true;
}

// The whole symbol rectangle serves as the text box.
void DrawLine(const SymbolT& row, CDC* dc)
{
    SyntaxRunCodec runs;
    runs.Attach(row.Syntax);
    DrawSyntaxText(dc, row.x1, row.y1, row.x2, row.y2, row.Text, runs);
}

// An empty committed text removes the line and keeps the element.
bool DeletedAsEmpty(const SymbolT& row)
{
    if (!IsEmpty(row.Text))
        return false;
    DeleteSymbol(row.ID, false);
    return true;
}

// The closing bracket of the multiplicity opened at open: the last "]" of
// the text, so that a "]" inside it does not cut it; npos without one.
size_t MultiplicityEnd(const std::string& text, size_t open)
{
    const size_t close = text.rfind(']');
    return close != std::string::npos && close > open ? close : std::string::npos;
}

// Without a closing bracket, the multiplicity runs to the end of the text.
std::string MultiplicityAt(const std::string& text, size_t open)
{
    const size_t close = MultiplicityEnd(text, open);
    return text.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
}

// The scope's type of the name typed for the member; a name that resolves to
// nothing is said in the Messages pane, as the member keeps no type.
std::string ResolveTypedName(int scope, const std::string& name, const std::string& member)
{
    std::string use = ResolveType(scope, name);
    if (use.empty() && !name.empty())
        theShellHooks.OutputMessage(("The type " + name + " of " + member + " is not found; " + member +
                                     " is left without a type")
                                        .c_str());
    return use;
}

// The runs of a "[multiplicity]" after pos, when there is one; the encoded runs.
const char* ColorMultiplicity(const std::string& text, size_t pos)
{
    const size_t open = text.find('[', pos);
    if (open != std::string::npos) {
        theSyntaxWriter.AddRun(static_cast<int>(open), kPunctuation);
        theSyntaxWriter.AddRun(static_cast<int>(open) + 1, kMultiplicity);
        const size_t close = MultiplicityEnd(text, open);
        if (close != std::string::npos)
            theSyntaxWriter.AddRun(static_cast<int>(close), kPunctuation);
    }
    return theSyntaxWriter.GetText();
}

// The colon at `colon`, then the type name after it, coloured by whether it
// resolves from the scope, then a multiplicity; the encoded runs.
const char* ColorTypeAfterColon(const std::string& text, size_t colon, const char* delimiters, int scopeId)
{
    theSyntaxWriter.AddRun(static_cast<int>(colon), kPunctuation);
    size_t pos = colon + 1, start = 0;
    std::string word;
    if (!NextWord(text, pos, delimiters, word, start))
        return theSyntaxWriter.GetText();
    theSyntaxWriter.AddRun(static_cast<int>(colon) + 1,
                           ResolveType(scopeId, word).empty() ? kUnresolved : kTypeName);
    return ColorMultiplicity(text, pos);
}

// Returns the text length when stop is absent, so the whole text is searched.
int LimitAt(const std::string& text, char stop)
{
    const size_t at = text.find(stop);
    return static_cast<int>(at == std::string::npos ? text.size() : at);
}

} // namespace

// Scans the first limit characters. A mark followed, after blanks, by a character other than ':',
// '[' or '(' is taken at once. Otherwise the first mark seen is used. Both "+ count" and "+count"
// give index 0 with visibility 3. Returns -1 with visibility 0 when text is null or has no mark.
int FindVisibilityMark(const char* text, int limit, int& visibility)
{
    visibility = 0;
    if (!text)
        return -1;
    static const char kMarks[] = "-#~+";
    int first = -1;
    for (int i = 0; i < limit && text[i]; ++i) {
        const char* mark = std::strchr(kMarks, text[i]);
        if (!mark)
            continue;
        if (first < 0)
            first = i;
        int j = i + 1;
        while (j < limit && text[j] && std::strchr(" \t", text[j]))
            ++j;
        if (j < limit && text[j] && !std::strchr(":[(", text[j])) {
            first = i;
            break;
        }
    }
    if (first >= 0)
        visibility = static_cast<int>(std::strchr(kMarks, text[first]) - kMarks);
    return first;
}

// Reads the text in order, and each has* flag records how far the parse got. For example, "+
// static composite parts : Part [0..*]" gives visibility 3, isStatic, kind 3, name "parts", type
// "Part" and multiplicity "0..*".
TypedTextFields ParseTypedText(const char* raw)
{
    static const char* const kDelimiters = " \t:[";
    TypedTextFields f;
    const std::string text = raw ? raw : "";
    // The mark is searched only before the first colon, so a '-' in a type or multiplicity is
    // never taken as visibility.
    const int mark = FindVisibilityMark(text.c_str(), LimitAt(text, ':'), f.visibility);
    size_t pos = mark >= 0 ? static_cast<size_t>(mark) + 1 : 0, start = 0;
    std::string word;
    if (!NextWord(text, pos, kDelimiters, word, start))
        return f;
    f.hasWord = true;
    if (word == "static") {
        f.isStatic = true;
        if (!NextWord(text, pos, kDelimiters, word, start))
            return f;
    }
    f.hasKind = true;
    if (word == "composite" || word == "shared") {
        // The codes 3 and 2 match SyncFromElement, which prints "shared " for 2 and "composite "
        // for 3.
        f.associationKind = word == "composite" ? 3 : 2;
        if (!NextWord(text, pos, kDelimiters, word, start))
            return f;
    }
    f.hasName = true;
    f.name = word;
    // Without a colon after the name, the parse stops and the caller keeps the stored type.
    if (text.find(':', pos) == std::string::npos)
        return f;
    if (!NextWord(text, pos, kDelimiters, word, start))
        return f;
    f.hasType = true;
    f.typeName = Trimmed(word);
    const size_t open = text.find('[', pos);
    if (open == std::string::npos)
        return f;
    f.hasMultiplicity = true;
    f.multiplicity = MultiplicityAt(text, open);
    return f;
}

CAttributeSymbol::CAttributeSymbol()
{
    SetMmc(MMC_ATTRIBUTE);
    SetMsc(MSC_LINETEXT);
    SetFields(kAttributeFields);
    typeLabel = IDS_ATTRIBUTE_TYPE;
}

int CAttributeSymbol::CreateSymbol(POINT start, POINT end, int pageId, const char* text, CDC*,
                                   const char* elementGuid, const SymbolT* related)
{
    return CreateMemberLine(*this, start, end, pageId, text, elementGuid, related, true,
                              [](const ModelT& e) { return SameText(e.Type, "Attribute"); });
}

void CAttributeSymbol::Draw(const SymbolT& row, CDC* dc)
{
    DrawLine(row, dc);
}

// Visibility is always written. The extension row is written only when the text has a word and the
// row can be fetched. Name and Use point into f and use, which outlive both MemDbUpdate calls.
bool CAttributeSymbol::RenameElement(const SymbolT& row)
{
    if (DeletedAsEmpty(row))
        return false;
    ModelT element;
    oid_t oid = 0;
    if (!ElementOfSymbol(row, element, oid))
        return false;
    const TypedTextFields f = ParseTypedText(row.Text);
    element.Visibility = static_cast<int8_t>(f.visibility);
    std::string use = element.Use ? element.Use : "";
    ModelAttribute extension;
    oid_t extensionOid = 0;
    if (f.hasWord && FetchExtension(element.ID, extension, &extensionOid)) {
        if (f.isStatic)
            extension.Static = 1;
        if (f.hasKind)
            extension.Associationkind = static_cast<int8_t>(f.associationKind);
        if (f.hasName) {
            element.Name = f.name.c_str();
            // With a colon, the typed name is resolved again, and a name that resolves to nothing
            // clears the stored type.
            if (f.hasType)
                use = ResolveTypedName(element.FID, f.typeName, f.name);
            if (f.hasMultiplicity)
                extension.Multiplicity = f.multiplicity.c_str();
            element.Use = use.c_str();
        }
        MemDbUpdate(&ModelAttribute::TableInfo, &extension, extensionOid);
    }
    MemDbUpdate(&ModelT::TableInfo, &element, oid);
    return true;
}

// Returns an empty prefix for visibility outside 0..3.
const char* VisibilityPrefix(int visibility)
{
    return visibility >= 0 && visibility <= 3 ? kVisibilityPrefix[visibility] : "";
}

// Rebuilds the display text from the element and its extension. The stereotype passed on is the
// type's stereotype, cut to GuidTextLength characters, and is given only when the type's GUID
// resolves.
int CAttributeSymbol::SyncFromElement(const ModelT& element, const SymbolT& row, oid_t oid)
{
    TextPool.Reset();
    theSyntaxWriter.Reset();
    const ModelAttribute extension = Extension(element.ID);
    if (element.Visibility >= 0 && element.Visibility <= 3)
        Piece(kVisibilityPrefix[element.Visibility], kKeyword);
    if (extension.Static)
        Piece("static ", kKeyword);
    if (extension.Associationkind == 2 || extension.Associationkind == 3)
        Piece(extension.Associationkind == 2 ? "shared " : "composite ", kKeyword);
    Piece(element.Name, 0);
    std::string typeName, stereotype;
    if (NameOfGuid(element.Use, typeName, &stereotype)) {
        Piece(":", kPunctuation);
        Piece(typeName.c_str(), kTypeName);
        stereotype = stereotype.substr(0, GuidTextLength);
    }
    if (!IsEmpty(extension.Multiplicity)) {
        Piece("[", kPunctuation);
        Piece(extension.Multiplicity, kMultiplicity);
        Piece("]", kPunctuation);
    }
    return StoreBuiltText(row, oid, stereotype);
}

// Colours the raw text in place. piece is where the next run begins, and each keyword step colours
// from piece, then moves past the word. The name run has colour 0, and the type after a colon is
// green or grey depending on whether it resolves.
const char* CAttributeSymbol::MakeSyntax(const SymbolT& row, int scopeId)
{
    theSyntaxWriter.Reset();
    const std::string text = row.Text ? row.Text : "";
    int visibility = 0;
    const int mark = FindVisibilityMark(text.c_str(), LimitAt(text, ':'), visibility);
    if (mark >= 0)
        theSyntaxWriter.AddRun(mark, kKeyword);
    static const char* const kDelimiters = " \t:[";
    // piece: where the next run starts, one past the end of the last token.
    size_t piece = mark >= 0 ? static_cast<size_t>(mark) + 1 : 0, pos = piece, start = 0;
    std::string word;
    bool more = NextWord(text, pos, kDelimiters, word, start);
    const auto keyword = [&](std::initializer_list<const char*> words) {
        if (!more || std::find(words.begin(), words.end(), word) == words.end())
            return;
        theSyntaxWriter.AddRun(static_cast<int>(piece), kKeyword);
        piece = pos + 1;
        more = NextWord(text, pos, kDelimiters, word, start);
    };
    keyword({"static"});
    keyword({"composite", "shared"});
    if (!more)
        return theSyntaxWriter.GetText();
    theSyntaxWriter.AddRun(static_cast<int>(piece), 0);
    const size_t colon = text.find(':', pos);
    if (colon == std::string::npos)
        return ColorMultiplicity(text, 0);
    return ColorTypeAfterColon(text, colon, kDelimiters, scopeId);
}

// Reads the GUID and the owner before the base deletion removes the row. When the owner is a
// Stereotype, the StereotypeT rows whose SSGUID is this GUID are removed too. Their oids are
// collected first, so the removal happens after the cursor is closed.
void CAttributeSymbol::DeleteElement(int elementId)
{
    ModelT element, owner;
    if (!FetchElementById(elementId, element))
        return;
    const std::string guid = element.GUID ? element.GUID : "";
    const bool tag = FetchElementById(element.FID, owner) && SameText(owner.Type, "Stereotype");
    CExtendedElement::DeleteElement(elementId);
    if (!tag || guid.empty())
        return;
    std::vector<oid_t> values;
    {
        dbTypedCursor<StereotypeT> c(&StereotypeT::TableInfo);
        if (c.SelectByKey("SSGUID", guid.c_str()) > 0)
            do
                values.push_back(c.GetCurrentOid());
            while (c.Next());
    }
    for (oid_t oid : values)
        MemDbRemove(&StereotypeT::TableInfo, oid);
}

// Operations.

namespace {

// An operation's signature as stored fields.
struct SignatureFields {
    int visibility = 0;
    bool hasToken = false;
    // complete, hasParameters and hasReturn mark which parts the parse reached; RenameElement
    // writes only those parts.
    bool complete = false;   // the parse reached the name
    int abstract = 0;
    int virtuality = 0;
    int isStatic = 0;
    std::string name;
    bool hasParameters = false;
    std::string parameters;
    bool hasReturn = false;
    std::string returnType;
    std::string multiplicity;
};

// Takes an optional "abstract", then one virtuality word, then "static", then the name. The
// parameters lie between the first '(' after the name and the next ')'. For example, "+ virtual
// draw(dc : CDC) : bool [1]" gives visibility 3, virtuality 1, name "draw", parameters "dc : CDC",
// return type "bool" and multiplicity "1".
SignatureFields ParseSignature(const std::string& text)
{
    static const char* const kDelimiters = " :\t(";
    SignatureFields f;
    const int mark = FindVisibilityMark(text.c_str(), LimitAt(text, '('), f.visibility);
    size_t pos = mark >= 0 ? static_cast<size_t>(mark) + 1 : 0, start = 0;
    std::string token;
    if (!NextWord(text, pos, kDelimiters, token, start))
        return f;
    f.hasToken = true;
    if (token == "abstract") {
        f.abstract = 1;
        if (!NextWord(text, pos, kDelimiters, token, start))
            return f;
    }
    for (int v = 1; v <= 3; ++v)
        if (token == kVirtuality[v]) {
            f.virtuality = v;
            if (!NextWord(text, pos, kDelimiters, token, start))
                return f;
            break;
        }
    if (token == "static") {
        f.isStatic = 1;
        if (!NextWord(text, pos, kDelimiters, token, start))
            return f;
    }
    f.complete = true;
    f.name = token;
    // Without parentheses, the colon search starts at the name. After a closed list it starts at
    // the ')'. With an unclosed '(' it starts at the beginning of the text.
    size_t colonFrom = start;
    const size_t open = text.find('(', pos);
    if (open != std::string::npos) {
        const size_t close = text.find(')', open + 1);
        if (close != std::string::npos) {
            f.hasParameters = true;
            f.parameters = text.substr(open + 1, close - open - 1);
            colonFrom = close;
        } else {
            colonFrom = 0;
        }
    }
    const size_t colon = text.find(':', colonFrom);
    if (colon == std::string::npos || colon == 0)
        return f;
    f.hasReturn = true;
    const size_t bracket = text.find('[', colon + 1);
    f.returnType = Trimmed(text.substr(colon + 1, bracket == std::string::npos ? std::string::npos
                                                                               : bracket - colon - 1));
    if (bracket != std::string::npos)
        f.multiplicity = MultiplicityAt(text, bracket);
    return f;
}

} // namespace

COperationSymbol::COperationSymbol()
{
    SetMmc(MMC_OPERATION);
    SetMsc(MSC_LINETEXT);
    SetFields(kOperationFields);
    typeLabel = IDS_OPERATION_RETURN_TYPE;
}

int COperationSymbol::CreateSymbol(POINT start, POINT end, int pageId, const char* text, CDC*,
                                   const char* elementGuid, const SymbolT* related)
{
    return CreateMemberLine(*this, start, end, pageId, text, elementGuid, related, false,
                              [](const ModelT& e) { return e.MMC == MMC_OPERATION; });
}

void COperationSymbol::Draw(const SymbolT& row, CDC* dc)
{
    DrawLine(row, dc);
}

// Text without any token saves only the visibility. A failed extension fetch returns before
// anything is written. When only keywords were typed, the name, parameters and type are left as
// stored.
bool COperationSymbol::RenameElement(const SymbolT& row)
{
    if (DeletedAsEmpty(row))
        return false;
    ModelT element;
    oid_t oid = 0;
    if (!ElementOfSymbol(row, element, oid))
        return false;
    const SignatureFields f = ParseSignature(row.Text ? row.Text : "");
    element.Visibility = static_cast<int8_t>(f.visibility);
    if (!f.hasToken)
        return MemDbUpdate(&ModelT::TableInfo, &element, oid), true;
    ModelOperation extension;
    oid_t extensionOid = 0;
    if (!FetchExtension(element.ID, extension, &extensionOid))
        return false;
    extension.Abstract = static_cast<int8_t>(f.abstract);
    extension.Virtuality = static_cast<int8_t>(f.virtuality);
    extension.Static = static_cast<int8_t>(f.isStatic);
    std::string use = element.Use ? element.Use : "";
    if (f.complete) {
        element.Name = f.name.c_str();
        if (f.hasParameters)
            ParseParameters(element.ID, f.parameters.c_str(), static_cast<int>(f.parameters.size()));
        if (f.hasReturn) {
            // The return multiplicity is written only when it is non-empty, so a typed return type
            // without brackets keeps the stored value.
            use = ResolveTypedName(element.FID, f.returnType, f.name);
            if (!f.multiplicity.empty())
                extension.Multiplicity = f.multiplicity.c_str();
        }
        element.Use = use.c_str();
    }
    MemDbUpdate(&ModelOperation::TableInfo, &extension, extensionOid);
    MemDbUpdate(&ModelT::TableInfo, &element, oid);
    return true;
}

// Returns 0 without building when the operation's extension row cannot be fetched. Parameters are
// listed in SN order, each with its direction, name, type and multiplicity. A Use equal to "type"
// is shown literally as ":type". The return type and its multiplicity appear only when Use
// resolves to an element.
int COperationSymbol::SyncFromElement(const ModelT& element, const SymbolT& row, oid_t oid)
{
    ModelOperation extension;
    if (!FetchExtension(element.ID, extension))
        return 0;
    TextPool.Reset();
    theSyntaxWriter.Reset();
    if (element.Visibility >= 0 && element.Visibility <= 3)
        Piece(kVisibilityMark[element.Visibility], kKeyword);
    if (extension.Abstract == 1)
        Piece("abstract ", kKeyword);
    if (extension.Virtuality >= 1 && extension.Virtuality <= 3)
        Piece((std::string(kVirtuality[extension.Virtuality]) + " ").c_str(), kKeyword);
    if (extension.Static == 1)
        Piece("static ", kKeyword);
    Piece(element.Name, 0);
    Piece("(", kPunctuation);
    dbQueryText q;
    q.Append(dbFragText, "FID=").Append(dbFragInt4, &element.ID);
    q.Append(dbFragText, " and Type=").AppendString("Parameter");
    q.Append(dbFragText, " order by SN");
    dbTypedCursor<ModelT> c(&ModelT::TableInfo);
    bool first = true;
    if (c.Select(q, dbCursorViewOnly) > 0)
        do {
            if (!first)
                Piece(",", kPunctuation);
            first = false;
            // p starts zeroed, so parameter fields that are not filled in show no direction and no
            // multiplicity.
            ModelParameter p{};
            FetchExtension(c->ID, p);
            if (p.Direction >= 1 && p.Direction <= 3)
                Piece((std::string(kDirection[p.Direction]) + " ").c_str(), kKeyword);
            Piece(c->Name, 0);
            std::string typeName;
            if (SameText(c->Use, "type")) {
                Piece(":type", kPunctuation);
            } else if (NameOfGuid(c->Use, typeName)) {
                Piece(":", kPunctuation);
                Piece(typeName.c_str(), 0);
            }
            if (!IsEmpty(p.Multiplicity)) {
                Piece("[", kPunctuation);
                Piece(p.Multiplicity, kMultiplicity);
                Piece("]", kPunctuation);
            }
        } while (c.Next());
    Piece(")", kPunctuation);
    std::string typeName;
    if (NameOfGuid(element.Use, typeName)) {
        Piece(":", kPunctuation);
        Piece(typeName.c_str(), kTypeName);
        if (!IsEmpty(extension.Multiplicity)) {
            Piece("[", kPunctuation);
            Piece(extension.Multiplicity, kMultiplicity);
            Piece("]", kPunctuation);
        }
    }
    return StoreBuiltText(row, oid, element.Stereotype ? element.Stereotype : "");
}

// Colours the keywords, then the name, then the parameter list. The writer's base is set to open +
// 1 so that ColorParameterList's offsets, which are relative to the list, land at their places in
// the whole text. The base is reset to 0 before the closing parenthesis is coloured.
const char* COperationSymbol::MakeSyntax(const SymbolT& row, int scopeId)
{
    theSyntaxWriter.Reset();
    const std::string text = row.Text ? row.Text : "";
    if (text.empty())
        return theSyntaxWriter.GetText();
    int visibility = 0;
    const int mark = FindVisibilityMark(text.c_str(), LimitAt(text, '('), visibility);
    if (mark >= 0)
        theSyntaxWriter.AddRun(mark, kKeyword);
    static const char* const kDelimiters = " :\t([";
    size_t pos = mark >= 0 ? static_cast<size_t>(mark) + 1 : 0, start = 0;
    std::string token;
    size_t from = pos;
    bool more = NextWord(text, pos, kDelimiters, token, start);
    if (more && (token == "abstract" || token == "static")) {
        theSyntaxWriter.AddRun(static_cast<int>(from), kKeyword);
        from = pos;
        more = NextWord(text, pos, kDelimiters, token, start);
    }
    if (more && (token == "virtual" || token == "redefined" || token == "finalized")) {
        theSyntaxWriter.AddRun(static_cast<int>(from), kKeyword);
        from = pos;
        more = NextWord(text, pos, kDelimiters, token, start);
    }
    if (!more)
        return theSyntaxWriter.GetText();
    theSyntaxWriter.AddRun(static_cast<int>(from), 0);
    // Without a closed parameter list, the colon search covers the whole text.
    size_t colonFrom = 0;
    const size_t open = text.find('(', pos);
    if (open != std::string::npos) {
        theSyntaxWriter.AddRun(static_cast<int>(open), kPunctuation);
        const size_t close = text.find(')', open + 1);
        if (close != std::string::npos) {
            theSyntaxWriter.SetBase(static_cast<int>(open) + 1);
            ColorParameterList(scopeId, text.c_str() + open + 1, static_cast<int>(close - open - 1),
                               theSyntaxWriter);
            theSyntaxWriter.SetBase(0);
            theSyntaxWriter.AddRun(static_cast<int>(close), kPunctuation);
            colonFrom = close;
        }
    }
    const size_t colon = text.find(':', colonFrom);
    if (colon == std::string::npos)
        return theSyntaxWriter.GetText();
    return ColorTypeAfterColon(text, colon, kDelimiters, scopeId);
}

// Uses the signal field table, whose text fields have a label id of 0.
CSignalSymbol::CSignalSymbol()
{
    SetFields(kSignalFields);
    typeLabel = IDS_SIGNAL_RETURN_TYPE;
    typeInGrid = false;
}
