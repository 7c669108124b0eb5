// What a one-line editor holds: a text without a line break or a control
// character. Multi-line texts (notes) take line breaks; a file takes neither
// kind of text with the controls XmlChars.h names.
#pragma once

// Whether the UTF-8 text holds no control character (below U+0020, tab and
// line feed included, DEL, U+0080 to U+009F with NEL) and no line or
// paragraph separator (U+2028, U+2029); a null text is empty.
bool IsOneLineText(const char* text);
