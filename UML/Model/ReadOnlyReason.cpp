#include "UML/Model/ReadOnlyReason.h"

#include "UML/Model/ShellHooks.h"
#include "UML/Model/SymbolRows.h"

#include <unordered_set>

namespace {

// Fixed, or in the library or the predefined elements, as the pane shows it.
// The walk costs one look-up per owner: an element 100,000 levels deep is
// answered as fast as the browser locates it.
bool IsReadOnlyElement(int elementId)
{
    const int library = theShellHooks.GetLibraryRoot();
    const int predefined = theShellHooks.GetPredefinedRoot();
    ModelT row;
    std::unordered_set<int> seen;
    for (int at = elementId; at > 0 && FetchElementById(at, row); at = row.FID) {
        if ((at == elementId && (row.ItemState & ITEM_FIXED)) || at == library || at == predefined ||
            !seen.insert(at).second)
            return true;
    }
    return false;
}

} // namespace

ReadOnlyCause ReadOnlyCauseOf(int elementId)
{
    if (theShellHooks.WithinIncompleteUnit(elementId))
        return ReadOnlyCause::Incomplete;
    return IsReadOnlyElement(elementId) ? ReadOnlyCause::ReadOnly : ReadOnlyCause::None;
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
