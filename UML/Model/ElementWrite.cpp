/*
 * Runs a writer between a snapshot of the element's Stereotype and the follow-up work, which
 * happens only when the writer reports a change.
 */
#include "UML/Model/ElementWrite.h"

#include "MemDB/ModelSchema.h"
#include "UML/Model/ShellHooks.h"
#include "UML/Model/StereotypeValues.h"
#include "UML/Model/SymbolRows.h"

#include <string>

bool WriteElementRows(int elementId, const std::function<bool()>& write)
{
    ModelT before;
    if (!FetchElementById(elementId, before))
        return false;
    // The row's texts live in the engine's storage, which the write changes.
    const std::string kept = before.Stereotype ? before.Stereotype : "";
    if (!write())
        return false;
    ElementRowsChanged(elementId, kept.c_str());
    return true;
}

void ElementRowsChanged(int elementId, const char* kept)
{
    ModelT element;
    if (!FetchElementById(elementId, element))
        return;
    // The element is fetched after the change, so kept is the old Stereotype and
    // element.Stereotype the new one.
    ReplaceStereotype(elementId, kept, element.Stereotype);
    RefreshSymbolsOfElement(element);
    theShellHooks.MarkModified(elementId, 1);
}
