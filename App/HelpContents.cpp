// A scan from each '<' to the next '>', not an HTML parser: text between tags
// is skipped, an entry is kept only at its "</OBJECT>", and only the entities
// &lt; &gt; &quot; &#39; &apos; and &amp; are decoded.
#include "App/HelpContents.h"

#include <cctype>

namespace {

// Casts through unsigned char so bytes above 127 never reach tolower as negative values; the
// length stays the same, which Attribute relies on.
std::string Lower(std::string text)
{
    for (char& ch : text)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return text;
}

// Each '&' is tried against the table in order, and the output is never scanned again, so
// "&amp;lt;" gives "&lt;" and not "<"; an '&' that starts no listed entity is copied as it is.
std::string Decoded(const std::string& text)
{
    static const struct {
        const char* entity;
        char ch;
    } kEntities[] = {{"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}, {"&apos;", '\''}, {"&amp;", '&'}};
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        bool replaced = false;
        if (text[i] == '&')
            for (const auto& e : kEntities)
                if (text.compare(i, std::char_traits<char>::length(e.entity), e.entity) == 0) {
                    out += e.ch;
                    // Minus one because the loop's ++i steps over the entity's last character.
                    i += std::char_traits<char>::length(e.entity) - 1;
                    replaced = true;
                    break;
                }
        if (!replaced)
            out += text[i];
    }
    return out;
}

// The value of attribute name in the tag's text (after its name); "" when absent.
std::string Attribute(const std::string& tag, const std::string& name)
{
    const std::string lower = Lower(tag);
    // The name must be given in lower case: it is searched in the lowered copy, whose positions
    // match the tag's.
    for (size_t at = lower.find(name); at != std::string::npos; at = lower.find(name, at + 1)) {
        // A match counts only at the start or after whitespace, so "type" is not found inside
        // "datatype"; a match with no '=' after it moves on to the next one.
        if (at > 0 && !std::isspace(static_cast<unsigned char>(lower[at - 1])))
            continue;
        size_t pos = at + name.size();
        while (pos < tag.size() && std::isspace(static_cast<unsigned char>(tag[pos])))
            ++pos;
        if (pos >= tag.size() || tag[pos] != '=')
            continue;
        ++pos;
        while (pos < tag.size() && std::isspace(static_cast<unsigned char>(tag[pos])))
            ++pos;
        if (pos < tag.size() && (tag[pos] == '"' || tag[pos] == '\'')) {
            // An unclosed quote takes the rest of the tag as the value.
            const size_t end = tag.find(tag[pos], pos + 1);
            return Decoded(tag.substr(pos + 1, end == std::string::npos ? std::string::npos : end - pos - 1));
        }
        // Unquoted, value=Index.htm ends at the first whitespace or '>', giving "Index.htm".
        const size_t end = tag.find_first_of(" \t\r\n>", pos);
        return Decoded(tag.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
    }
    return std::string();
}

} // namespace

std::vector<HelpContentsEntry> ParseHelpContents(const std::string& sitemap)
{
    std::vector<HelpContentsEntry> entries;
    int depth = 0;
    bool inEntry = false;
    HelpContentsEntry entry{0, std::string(), std::string()};
    for (size_t open = sitemap.find('<'); open != std::string::npos; open = sitemap.find('<', open + 1)) {
        const size_t close = sitemap.find('>', open);
        if (close == std::string::npos)
            break;
        const std::string tag = sitemap.substr(open + 1, close - open - 1);
        const size_t nameEnd = tag.find_first_of(" \t\r\n/", tag[0] == '/' ? 1 : 0);
        const std::string name = Lower(tag.substr(0, nameEnd));
        if (name == "ul") {
            ++depth;
        } else if (name == "/ul") {
            // Clamped so that a stray "</ul>" never makes depth negative.
            depth = depth > 0 ? depth - 1 : 0;
        } else if (name == "object" && Lower(Attribute(tag, "type")) == "text/sitemap") {
            inEntry = true;
            // An entry inside the first <ul> gets depth 0, and one inside two nested lists gets
            // depth 1; name and local start empty so nothing carries over from an earlier entry.
            entry = HelpContentsEntry{depth > 0 ? depth - 1 : 0, std::string(), std::string()};
        } else if (name == "param" && inEntry) {
            const std::string param = Lower(Attribute(tag, "name"));
            if (param == "name")
                entry.name = Attribute(tag, "value");
            else if (param == "local")
                entry.local = Attribute(tag, "value");
        } else if (name == "/object" && inEntry) {
            inEntry = false;
            entries.push_back(entry);
        }
        // The next search starts after this tag's '>', so a '<' inside a quoted value is not taken
        // as a tag.
        open = close;
    }
    return entries;
}
