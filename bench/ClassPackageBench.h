// Class packages made as the diagram editor makes them, for the benchmarks
// of large models: a package holding a class diagram whose A2 page shows its
// classes on a 10 x 10 grid, each class with three typed attributes and three
// operations (the last with two parameters), with 50 realization and 50
// association lines between them.
#pragma once

#include "MemDB/db.h"
#include "MemDB/dbCursor.h"
#include "Pub/GuidText.h"
#include "Pub/PageLimits.h"
#include "UML/Model/Symbol.h"
#include "UML/Model/SymbolRegistry.h"
#include "UML/Model/SymbolRows.h"

#include <string>
#include <vector>

namespace ClassPackageBench {

const int kClassesPerPackage = 100, kGrid = 10;
// A2, the largest page a diagram takes (0.01 mm): a wider page would be
// refused at load and its symbols moved onto the default one.
const int kPageWidth = kMaxPageWidth, kPageHeight = kMaxPageHeight;

inline CSymbol* Prototype(const char* key)
{
    CSymbol* prototype = nullptr;
    FindMetaclass(key, prototype);
    return prototype;
}

inline std::string NewGuid(bool element)
{
    char guid[GuidTextLength + 1];
    MakeGuidText(guid, sizeof guid, element ? TRUE : FALSE);
    return guid;
}

inline SymbolT Row(int id)
{
    SymbolT row;
    FetchSymbolById(id, row);
    return row;
}

inline void Relayout(int id, CDC* dc)
{
    dbTypedCursor<SymbolT> c(&SymbolT::TableInfo);
    if (c.SelectByKey("ID", id) <= 0)
        return;
    SymbolT row = *c.GetRecord();
    Prototype(row.Type)->Layout(row, dc, nullptr);
    MemDbUpdate(&SymbolT::TableInfo, &row, c.GetCurrentOid());
}

// A member line typed into the box as the text editor does: the symbol, its
// element named from the text, the symbol synchronised with the element.
inline void Member(int box, const char* key, const char* text, CDC* dc)
{
    HitSymbol related;
    related.Set(Row(box));
    const int id = Prototype(key)->CreateSymbol(POINT{0, 0}, POINT{0, 0}, Row(box).PID, text, dc, nullptr,
                                                &related.rec);
    if (id <= 0)
        return;
    const SymbolT line = Row(id);
    Prototype(key)->RenameElement(line);
    dbTypedCursor<SymbolT> c(&SymbolT::TableInfo);
    ModelT element;
    if (c.SelectByKey("ID", id) > 0 && FetchElementByGuid(c->GUID, element))
        Prototype(key)->SyncFromElement(element, *c.GetRecord(), c.GetCurrentOid());
}

inline void Connect(const char* key, int from, int to, const char* text, CDC* dc)
{
    HitSymbol source, destination;
    source.Set(Row(from));
    destination.Set(Row(to));
    CSymbol* line = Prototype(key);
    if (!line->CanConnect(source.rec, true) || !line->CanConnect(destination.rec, false))
        return;
    const POINT a{(source.rec.x1 + source.rec.x2) / 2, (source.rec.y1 + source.rec.y2) / 2};
    const POINT b{(destination.rec.x1 + destination.rec.x2) / 2, (destination.rec.y1 + destination.rec.y2) / 2};
    const int id = line->CreateSymbol(a, b, source.rec.PID, text, dc, nullptr, &destination.rec);
    if (id > 0)
        Relayout(id, dc);
}

// A package named name under owner, with its diagram, page and classes named
// "Class<firstNumber + i>"; the package.
inline int Build(int owner, const char* name, int firstNumber, CDC* dc)
{
    const int package = Prototype("Package")->CreateElement(owner, name, NewGuid(true).c_str(), nullptr);
    const int diagram = Prototype("Classdiagram")->CreateElement(package, "Classes", NewGuid(true).c_str(), nullptr);
    int page = 0;
    {
        dbTypedCursor<ModelT> c(&ModelT::TableInfo);
        if (c.SelectByKey("FID", diagram) > 0)
            page = c->ID;
    }
    {
        dbTypedCursor<ModelPage> c(&ModelPage::TableInfo);
        if (c.SelectByKey("ID", page) > 0) {
            ModelPage size = *c.GetRecord();
            size.PageWidth = kPageWidth;
            size.PageHeight = kPageHeight;
            MemDbUpdate(&ModelPage::TableInfo, &size, c.GetCurrentOid());
        }
    }
    const int cellWidth = kPageWidth / kGrid, cellHeight = kPageHeight / kGrid;
    std::vector<int> boxes;
    for (int i = 0; i < kClassesPerPackage; ++i) {
        const int x = (i % kGrid) * cellWidth + 300, y = (i / kGrid) * cellHeight + 300;
        const std::string className = "Class" + std::to_string(firstNumber + i);
        const int box = Prototype("Class")->CreateSymbol(POINT{x, y}, POINT{x + cellWidth / 2, y + cellHeight / 2},
                                                         page, className.c_str(), dc, nullptr, nullptr);
        Member(box, "Attribute", "a1:Integer", dc);
        Member(box, "Attribute", "a2:String", dc);
        Member(box, "Attribute", "a3:Boolean", dc);
        Member(box, "Operation", "op1():Integer", dc);
        Member(box, "Operation", "op2():Boolean", dc);
        Member(box, "Operation", "op3(x,y):String", dc);
        Relayout(box, dc);
        boxes.push_back(box);
    }
    for (int row = 1; row < kGrid; row += 2)
        for (int column = 0; column < kGrid; ++column)
            Connect("Realization", boxes[row * kGrid + column], boxes[(row - 1) * kGrid + column], "", dc);
    int n = 0;
    for (int row = 0; row < kGrid; ++row)
        for (int column = 0; column + 1 < kGrid; column += 2)
            Connect("Association", boxes[row * kGrid + column], boxes[row * kGrid + column + 1],
                    ("r" + std::to_string(n++) + "[0..*]").c_str(), dc);
    return package;
}

} // namespace ClassPackageBench
