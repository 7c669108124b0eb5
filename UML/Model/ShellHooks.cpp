/*
 * Holds the one shared hook table, which starts from defaults that need no shell, so the symbol
 * base can call every hook except LocateElement before the shell fills the table in.
 */
#include "UML/Model/ShellHooks.h"

#include "MemDB/db.h"

namespace {

unsigned InsertElement(const ModelT& element)
{
    return static_cast<unsigned>(MemDbInsert(&ModelT::TableInfo, &element));
}

void Nothing() {}
void NothingFor(int) {}
void NothingForItem(int, bool) {}
int NoUnit(int, int) { return -1; }
void NoMessage(const char*) {}
void NoMenu(const std::vector<ContextMenuItem>&, CWnd*, POINT) {}
int NoRoot() { return -1; }
CWnd* NoView() { return nullptr; }
bool NoIncompleteUnit(int) { return false; }

// Entries follow the declaration order of ShellHooks, and the null one is LocateElement.
const ShellHooks kDefaults = {
    InsertElement, Nothing,  NothingFor, NothingForItem, NothingForItem, Nothing, nullptr,
    NoUnit,        NoMessage, NoMenu,    NoRoot,         NoRoot,         NoRoot,         NoIncompleteUnit,
    NoIncompleteUnit, NoView,
};

} // namespace

ShellHooks theShellHooks = kDefaults;

void ResetShellHooks()
{
    theShellHooks = kDefaults;
}
