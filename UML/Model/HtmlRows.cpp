/*
 * Writes the HTML help page of one model element. HtmlPageHead opens the page and its table, row
 * writers add label/value rows, and HtmlPageTail closes both, so the calls must run head, rows,
 * tail on the same file. Every row goes through Row. Text rows escape their value, and enumerated
 * codes become fixed words through CodeWord.
 */
#include "UML/Model/HtmlRows.h"

#include "MemDB/dbCursor.h"
#include "Platform/Resource.h"
#include "Platform/StringIds.h"
#include "Platform/TextConv.h"
#include "Pub/BufferedFile.h"
#include "UML/Model/StereotypeValues.h"

#include <cstdint>
#include <string>

namespace {

// Written for empty texts and out-of-range codes, so the value cell always has some content.
const char kNoText[] = "&nbsp;";

// The value is written as it stands: callers escape model texts.
void Row(CBufferedFile& file, const char* label, const char* value)
{
    file.WriteString("<tr><td bgcolor='lightgrey'>");
    file.WriteString(label ? label : "");
    file.WriteString("</td><td>");
    file.WriteString(value);
    file.WriteString("</td></tr>\r\n");
}

// The word for code among the listed ones (indexed from first), else "&nbsp;".
template <size_t N>
const char* CodeWord(int code, int first, const char* const (&words)[N])
{
    // The code is narrowed to a signed byte first, so only its low byte counts. With first 1, code
    // 2 gives index 1 ("out" for directions), while 0xFF becomes -1 and falls outside the list,
    // giving kNoText.
    const int index = static_cast<int8_t>(code) - first;
    return index >= 0 && index < int(N) ? words[index] : kNoText;
}

} // namespace

std::string HtmlEscape(const char* text)
{
    std::string out;
    for (const char* p = text ? text : ""; *p; ++p) {
        switch (*p) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += *p; break;
        }
    }
    return out;
}

std::string HelpLabel(const char* text)
{
    if (!text)
        return std::string();
    // MbFitLength chooses the cut, so a multibyte character is never split. HtmlPageHead escapes
    // only after cutting, so the limit counts source bytes and no entity is cut in half.
    return std::string(text, size_t(MbFitLength(text, kHelpLabelBytes)));
}

void HtmlPageHead(const ModelT& element, CBufferedFile& file)
{
    file.WriteString("<html><head><meta http-equiv='Content-Type' content='text/html; charset=utf-8'><title>");
    file.WriteString(HtmlEscape(HelpLabel(element.Name).c_str()).c_str());
    file.WriteString("[");
    file.WriteString(HtmlEscape(element.Type).c_str());
    file.WriteString("]</title></head>\r\n<body><table border='1' cellspacing='0' width='90%' align='center'>\r\n");
}

void HtmlPageTail(CBufferedFile& file)
{
    file.WriteString("</table></body></html>\r\n");
}

void HtmlSectionRow(CBufferedFile& file, const char* label)
{
    file.WriteString("<tr bgcolor='steelblue'><td colspan='2'><b>");
    file.WriteString(label ? label : "");
    file.WriteString("</b></td></tr>\r\n");
}

void HtmlRowText(CBufferedFile& file, const char* label, const char* text)
{
    // The escaped temporary lives until Row returns, so its c_str() stays valid for the write. A
    // null or empty text gives kNoText.
    Row(file, label, text && *text ? HtmlEscape(text).c_str() : kNoText);
}

void HtmlRowInt(CBufferedFile& file, const char* label, int value)
{
    Row(file, label, std::to_string(value).c_str());
}

void HtmlRowBool(CBufferedFile& file, const char* label, int flag)
{
    // Only the low byte is tested, so a flag of 0x100 writes False.
    Row(file, label, (flag & 0xFF) ? "True" : "False");
}

void HtmlRowVisibility(CBufferedFile& file, const char* label, int code)
{
    static const char* const words[] = {"private", "protected", "package", "public"};
    Row(file, label, CodeWord(code, 0, words));
}

void HtmlRowDirection(CBufferedFile& file, const char* label, int code)
{
    static const char* const words[] = {"in", "out", "inout"};
    // Direction codes start at 1: 1 is in, 2 is out, 3 is inout. Code 0 and any other code write
    // kNoText.
    Row(file, label, CodeWord(code, 1, words));
}

void HtmlRowVirtuality(CBufferedFile& file, const char* label, int code)
{
    static const char* const words[] = {"virtual", "finalized", "redefined"};
    Row(file, label, CodeWord(code, 1, words));
}

void HtmlRowAggregation(CBufferedFile& file, const char* label, int code)
{
    static const char* const words[] = {"reference", "shared", "composite"};
    Row(file, label, CodeWord(code, 1, words));
}

void HtmlRowElementRef(CBufferedFile& file, const char* label, const char* guid)
{
    if (!guid || !*guid) {
        Row(file, label, kNoText);
        return;
    }
    dbTypedCursor<ModelT> c(&ModelT::TableInfo);
    // A GUID naming no element writes kNoText rather than the raw GUID. A found Name is escaped by
    // HtmlRowText.
    if (c.SelectByKey("GUID", guid) <= 0)
        Row(file, label, kNoText);
    else
        HtmlRowText(file, label, c->Name);
}

void HtmlCommonRows(const ModelT& element, CBufferedFile& file)
{
    HtmlRowText(file, LoadResString(IDS_NAME), element.Name);
    HtmlRowText(file, LoadResString(IDS_TYPE), element.Type);
    HtmlRowElementRef(file, LoadResString(IDS_STEREOTYPE), element.Stereotype);
    for (const StereotypeTag& tag : StereotypeTags(element.Stereotype)) {
        // Declared inside the loop, so each tag starts from a fresh value-initialized row and
        // nothing from the previous tag carries over.
        StereotypeT value{};
        StereotypeValueRow(element.ID, tag.guid, value);
        // The tag name is model text, so unlike the string-table labels it is escaped before it is
        // used as a label.
        HtmlRowText(file, HtmlEscape(tag.name.c_str()).c_str(), value.Value);
    }
    HtmlRowVisibility(file, LoadResString(IDS_VISIBILITY), element.Visibility);
}
