#include "Pub/OneLineText.h"

bool EditRowTakes(const char* text, bool severalLines)
{
    if (!text)
        return true;
    for (auto* at = reinterpret_cast<const unsigned char*>(text); *at; ++at) {
        if (severalLines && (*at == '\n' || *at == '\r' || *at == '\t'))
            continue;
        if (*at < 0x20 || *at == 0x7F)
            return false;
        // U+0080..U+009F are C2 80..C2 9F; U+2028 and U+2029 are E2 80 A8 and E2 80 A9.
        if (at[0] == 0xC2 && at[1] >= 0x80 && at[1] <= 0x9F)
            return false;
        if (at[0] == 0xE2 && at[1] == 0x80 && (at[2] == 0xA8 || at[2] == 0xA9))
            return false;
    }
    return true;
}

bool IsOneLineText(const char* text) { return EditRowTakes(text, false); }
