// The text of a typed-element symbol: "name:Type[multiplicity]" with its
// colour runs, and the type's stereotype shown on the symbol.
#include "UML/Model/Symbol.h"

#include "MemDB/db.h"
#include "MemDB/dbCursor.h"
#include "Pub/TextPool.h"
#include "Pub/SyntaxRunCodec.h"

#include <cstring>
#include <string>

namespace {

// Null and empty compare equal, so a symbol that has no stored text counts as unchanged when the
// built text is empty.
bool SameText(const char* a, const char* b)
{
    return std::strcmp(a ? a : "", b ? b : "") == 0;
}

// Appends piece to the pool's text with a run of colour at its start.
void Piece(const char* piece, COLORREF colour)
{
    theSyntaxWriter.AddRun(TextPool.BuiltLength(), colour);
    TextPool.Append(piece);
}

} // namespace

// Both shared builders are reset first so the run offsets count from zero. The type part appears
// only when Use names an existing GUID, and the bracket part only when the element has an
// attribute row with a non-empty multiplicity. For example, "x", type "Int" and "0..*" give
// "x:Int[0..*]" with runs at 0, 1, 2, 5, 6 and 10.
std::string CSymbol::TypedText(const ModelT& element, std::string* typeStereotype)
{
    theSyntaxWriter.Reset();
    TextPool.Reset();
    Piece(element.Name, 0);
    std::string stereotype;
    dbTypedCursor<ModelT> type(&ModelT::TableInfo);
    if (element.Use && *element.Use && type.SelectByKey("GUID", element.Use) > 0) {
        Piece(":", 0xFF0000);
        Piece(type->Name, 0x008000);
        stereotype = type->Stereotype ? type->Stereotype : "";
    }
    dbTypedCursor<ModelAttribute> attribute(&ModelAttribute::TableInfo);
    if (attribute.SelectByKey("ID", element.ID) > 0 && attribute->Multiplicity && *attribute->Multiplicity) {
        Piece("[", 0xFF0000);
        Piece(attribute->Multiplicity, 0x0000FF);
        Piece("]", 0xFF0000);
    }
    // The text is copied out before the pool is reset. The syntax writer keeps its runs for the
    // caller to read.
    const std::string text = TextPool.Built();
    TextPool.Reset();
    if (typeStereotype)
        *typeStereotype = stereotype;
    return text;
}

// Returns 0 and writes nothing when text and stereotype both match the stored symbol; otherwise
// returns the result of MemDbUpdate. The runs must be read from the writer right after TypedText,
// before anything resets it.
int CSymbol::ComposeTypedText(const ModelT& element, const SymbolT& symbol, oid_t symbolOid)
{
    std::string stereotype;
    const std::string text = TypedText(element, &stereotype);
    if (SameText(symbol.Text, text.c_str()) && SameText(symbol.Stereotype, stereotype.c_str()))
        return 0;
    // The copy points into the local strings, so the update has to happen before they go out of
    // scope.
    SymbolT updated = symbol;
    updated.Text = text.c_str();
    updated.Stereotype = stereotype.c_str();
    updated.Syntax = theSyntaxWriter.GetText();
    return MemDbUpdate(&SymbolT::TableInfo, &updated, symbolOid);
}
