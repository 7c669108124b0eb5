// The code pages are tried through iconv without transliteration, so a text
// counts as held only when every character has its own bytes there.
#include "File/HelpLanguage.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace {

// Rows are indexed in the order written here: the constructor opens one converter per row in this
// order, held_ and converters_ share those indexes, and Unheld finds the chosen row's index by
// subtracting the array's start.
const HelpLanguage kLanguages[] = {
    {"0x409", "CP1252", "Arial,9,0"},
    {"0x415", "CP1250", "Arial,9,238"},
    {"0x419", "CP1251", "Arial,9,204"},
    {"0x408", "CP1253", "Arial,9,161"},
    {"0x41F", "CP1254", "Arial,9,162"},
    {"0x40D", "CP1255", "Arial,9,177"},
    {"0x401", "CP1256", "Arial,9,178"},
    {"0x426", "CP1257", "Arial,9,186"},
    {"0x42A", "CP1258", "Arial,9,163"},
    {"0x41E", "CP874", "Tahoma,9,222"},
    {"0x804", "CP936", "SimSun,9,134"},
    {"0x404", "CP950", "PMingLiU,9,136"},
    {"0x411", "CP932", "MS UI Gothic,9,128"},
    {"0x412", "CP949", "Gulim,9,129"},
};
const size_t kLanguageCount = sizeof kLanguages / sizeof kLanguages[0];

// True for empty text too; Add and CodePageText use it to skip iconv when no byte is 0x80 or
// above.
bool IsAscii(const std::string& text)
{
    for (const char ch : text)
        if (static_cast<unsigned char>(ch) >= 0x80)
            return false;
    return true;
}

// Converts from text at in (left bytes) into out until the end or the first
// character the code page does not hold; false at that character, in then
// pointing at it.
bool Convert(iconv_t converter, const char*& in, size_t& left, std::string& out)
{
    // Resets the converter's shift state, so a conversion that failed partway before leaves
    // nothing behind.
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    char buffer[4096];
    while (left > 0) {
        char* input = const_cast<char*>(in);
        char* output = buffer;
        size_t room = sizeof buffer;
        // iconv returns size_t(-1) with E2BIG when the buffer is full: the loop appends what was
        // written and goes on. Any other error, such as a character the code page lacks or a
        // sequence cut off at the end, returns false with in pointing at that character.
        const size_t done = iconv(converter, &input, &left, &output, &room);
        // errno is read right after iconv, before append can allocate and change it.
        const int error = errno;
        out.append(buffer, size_t(output - buffer));
        in = input;
        if (done == size_t(-1) && error != E2BIG)
            return false;
    }
    // A last call with no input writes whatever the converter still holds back for the end of the
    // text.
    char* output = buffer;
    size_t room = sizeof buffer;
    iconv(converter, nullptr, nullptr, &output, &room);
    out.append(buffer, size_t(output - buffer));
    return true;
}

// The UTF-8 character at text[at]: its code point and length; a byte that
// starts none counts as one character U+FFFD.
unsigned CodePointAt(const std::string& text, size_t at, size_t& length)
{
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    // For example, a lead byte of 0xD0 gives 2 bytes and 0xE4 gives 3; continuation bytes 0x80 to
    // 0xBF get length 1 and return U+FFFD just below.
    length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (lead >= 0x80 && lead < 0xC0)
        return 0xFFFD;
    // The mask keeps the lead byte's payload bits: 0x1F for 2 bytes, 0x0F for 3, 0x07 for 4. For
    // example, "é" is C3 A9: 0xC3 & 0x1F = 3, and (3 << 6) | 0x29 = 233.
    unsigned point = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        // A sequence cut short by the end of the text or by a byte that is not a continuation
        // gives length 1, so the caller skips only the lead byte.
        if (at + i >= text.size() || (static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) {
            length = 1;
            return 0xFFFD;
        }
        point = (point << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
    }
    return point;
}

} // namespace

// held_ starts at zero for each row; converters_ holds iconv_t(-1) where iconv_open fails, and Add
// skips such rows except for ASCII texts.
HelpLanguageChoice::HelpLanguageChoice() : held_(kLanguageCount, 0)
{
    for (const HelpLanguage& language : kLanguages)
        converters_.push_back(iconv_open(language.codePage, "UTF-8"));
}

HelpLanguageChoice::~HelpLanguageChoice()
{
    for (void* converter : converters_)
        if (converter != iconv_t(-1))
            iconv_close(converter);
}

void HelpLanguageChoice::Add(const std::string& text)
{
    ++texts_;
    if (IsAscii(text)) {
        for (size_t& held : held_)
            ++held;
        return;
    }
    for (size_t i = 0; i < kLanguageCount; ++i) {
        if (converters_[i] == iconv_t(-1))
            continue;
        const char* in = text.data();
        size_t left = text.size();
        std::string out;
        // Convert is true only when the whole text converted; the output is dropped, and only the
        // count is kept.
        if (Convert(converters_[i], in, left, out))
            ++held_[i];
    }
}

const HelpLanguage& HelpLanguageChoice::Chosen() const
{
    size_t best = 0;
    // The strict > keeps the earlier row on ties; with no texts every count is zero, and row 0 is
    // chosen.
    for (size_t i = 1; i < kLanguageCount; ++i)
        if (held_[i] > held_[best])
            best = i;
    return kLanguages[best];
}

size_t HelpLanguageChoice::Unheld() const
{
    // For example, with 10 texts and 8 held by the chosen row, this gives 2.
    return texts_ - held_[size_t(&Chosen() - kLanguages)];
}

CodePageText::CodePageText(const HelpLanguage& language) : converter_(iconv_open(language.codePage, "UTF-8")) {}

CodePageText::~CodePageText()
{
    if (converter_ != iconv_t(-1))
        iconv_close(converter_);
}

std::string CodePageText::operator()(const std::string& text) const
{
    if (IsAscii(text) || converter_ == iconv_t(-1))
        return text;
    std::string out;
    const char* in = text.data();
    size_t left = text.size();
    // For each character the code page lacks, writes it as "&#N;" and goes on after its bytes. For
    // example, "Łó" in CP1252 becomes "&#321;" followed by ó's byte; a cut-off byte becomes
    // "&#65533;".
    while (!Convert(converter_, in, left, out)) {
        size_t length = 0;
        const unsigned point = CodePointAt(text, size_t(in - text.data()), length);
        out += "&#" + std::to_string(point) + ";";
        // The min keeps in and left from passing the end of the text.
        length = std::min(length, left);
        in += length;
        left -= length;
    }
    return out;
}
