#include "UML/Model/ReadOnlyReason.h"

#include "UML/Model/ShellHooks.h"
#include "UML/Model/SymbolRows.h"

#include <unordered_set>

ReadOnlyCause ReadOnlyCauseOf(int elementId)
{
    // One walk answers both causes, one look-up per owner: an element
    // 100,000 levels deep is answered as fast as the browser locates it. An
    // incomplete unit anywhere above wins; a fixed element, the library or
    // the predefined elements, or a loop of owners, make it read-only.
    const int library = theShellHooks.GetLibraryRoot();
    const int predefined = theShellHooks.GetPredefinedRoot();
    bool readOnly = false;
    ModelT row;
    std::unordered_set<int> seen;
    for (int at = elementId; at > 0; at = row.FID) {
        if (theShellHooks.IsIncompleteUnit(at))
            return ReadOnlyCause::Incomplete;
        if (!seen.insert(at).second) {
            readOnly = true;
            break;
        }
        if (!FetchElementById(at, row))
            break;
        if ((at == elementId && (row.ItemState & ITEM_FIXED)) || at == library || at == predefined)
            readOnly = true;
    }
    return readOnly ? ReadOnlyCause::ReadOnly : ReadOnlyCause::None;
}

const char* ReadOnlyReason(int elementId)
{
    switch (ReadOnlyCauseOf(elementId)) {
    case ReadOnlyCause::Incomplete:
        return "its unit did not load whole";
    case ReadOnlyCause::ReadOnly:
        return "it is read-only";
    case ReadOnlyCause::None:
        break;
    }
    return nullptr;
}
