// The language a help file declares, chosen from the text it holds. The
// help file format carries its system texts (the topic titles, the names of
// the contents and the index) in the ANSI code page of its language, and a
// viewer decodes them by the language the file declares; the pages keep
// UTF-8 and say so in their charset. The choice is the code page that holds
// the most of the texts given, whole; among equals, the earlier of the
// table (Western first, then Central European, Cyrillic, Greek, Turkish,
// Hebrew, Arabic, Baltic, Vietnamese, Thai, Simplified Chinese, Traditional
// Chinese, Japanese, Korean), so that text of ASCII alone is Western. The
// conversions are glibc's iconv.
#pragma once

#include <string>
#include <vector>

struct HelpLanguage {
    // The locale id the project file declares, as "0x419".
    const char* lcid;
    // The code page of the language's system texts, by its iconv name.
    const char* codePage;
    // The project file's "Default font": face, points, Windows character set.
    const char* font;
};

class HelpLanguageChoice {
public:
    HelpLanguageChoice();
    ~HelpLanguageChoice();
    HelpLanguageChoice(const HelpLanguageChoice&) = delete;
    HelpLanguageChoice& operator=(const HelpLanguageChoice&) = delete;

    // Counts text (UTF-8) for every code page that holds all of it.
    void Add(const std::string& text);
    const HelpLanguage& Chosen() const;
    // The texts given that the chosen code page does not hold whole.
    size_t Unheld() const;

private:
    size_t texts_ = 0;
    std::vector<size_t> held_;
    // A converter from UTF-8 per language, (void*)-1 where iconv has none.
    std::vector<void*> converters_;
};

// Writes text in one language's code page.
class CodePageText {
public:
    explicit CodePageText(const HelpLanguage& language);
    ~CodePageText();
    CodePageText(const CodePageText&) = delete;
    CodePageText& operator=(const CodePageText&) = delete;

    // text (UTF-8, HTML-escaped) in the code page, each character the code
    // page does not hold written as a numeric character reference.
    std::string operator()(const std::string& text) const;

private:
    void* converter_;
};
