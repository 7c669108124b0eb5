// What a text row's editor holds. A one-line row: a text without a line
// break or a control character. A several-line row (a note's text) takes
// line feeds, carriage returns and tabs as well, and nothing else a one-line
// row refuses. A file takes neither kind of text with the controls
// XmlChars.h names. The property pane and a script's write check a row's
// text with the one function, EditRowTakes.
#pragma once

// Whether the UTF-8 text holds no control character (below U+0020, tab and
// line feed included, DEL, U+0080 to U+009F with NEL) and no line or
// paragraph separator (U+2028, U+2029); a null text is empty.
bool IsOneLineText(const char* text);
// Whether a one-line row (severalLines false) or a several-line row takes
// the text.
bool EditRowTakes(const char* text, bool severalLines);
