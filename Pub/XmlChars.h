// The characters an XML 1.0 file cannot hold.
#pragma once

// XML 1.0 forbids, even as a reference, the controls below U+0020 but tab,
// CR and LF, and U+FFFE and U+FFFF; the writer puts U+FFFD in their place.
// The length in bytes of such a character at text, else 0.
int ForbiddenXmlCharLength(const char* text);
// Whether the UTF-8 text holds one; the places where a text is typed,
// pasted or set by a script refuse it, saying so with the message.
bool HoldsForbiddenXmlChar(const char* text);
inline constexpr char kForbiddenXmlCharRefused[] =
    "A text that holds a control character cannot be stored and is refused";
