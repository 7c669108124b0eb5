// A fixture over an emptied model: elements are added with the next element
// number as ID and SN and "E<ID>" as GUID, and symbols with "S<ID>" as SGUID.
#pragma once

#include "MemDB/UndoLog.h"
#include "MemDB/db.h"
#include "MemDB/dbCursor.h"
#include "Pub/TextHelpers.h"
#include "TestFolder.h"
#include "UML/Model/ShellHooks.h"
#include "UML/Model/Symbol.h"
#include "UML/Model/SymbolRegistry.h"

#include <gtest/gtest.h>

#include <string>

// Base fixture for model tests: it empties the model and the undo log, resets the ID counters and
// the project roots, and adds elements and symbols with predictable IDs and GUIDs.
class ModelRows : public ::testing::Test {
protected:
    // The project roots the project files would report.
    static void SetModelRoots(int project, int library, int predefined)
    {
        roots[0] = project;
        roots[1] = library;
        roots[2] = predefined;
        // The hooks read roots when called, so they report whatever the last SetModelRoots stored.
        theShellHooks.GetProjectRoot = [] { return roots[0]; };
        theShellHooks.GetLibraryRoot = [] { return roots[1]; };
        theShellHooks.GetPredefinedRoot = [] { return roots[2]; };
    }
    static inline int roots[3] = {-1, -1, -1};

    void TearDown() override { ResetShellHooks(); }
    void SetUp() override
    {
        // Clearing the model and resetting the counters before each test makes IDs start afresh,
        // so tests can name rows by number in expected messages.
        MemDbClearModel();
        UndoLog::Clear();
        SetModelRoots(-1, -1, -1);
        ResetModelCounters();
    }

    static CSymbol* Prototype(const char* key)
    {
        CSymbol* p = nullptr;
        EXPECT_TRUE(FindMetaclass(key, p)) << key;
        // Kinds missing from the test metamodel are named as a full one names them.
        if (p && !p->GetMetaName()[0])
            p->SetMetaName(key);
        return p;
    }
    // Element GUIDs are "E" followed by the ID, so Guid(5) is "E5".
    static std::string Guid(int id) { return "E" + std::to_string(id); }

    // Adds an element; its category is its prototype's.
    static int Add(int owner, const char* type, const char* name, const std::string& use = "", int visibility = 0,
                   const char* stereotype = "")
    {
        ModelT e;
        // ID and SN come from the same counter, so elements added through Add never share an order
        // number unless a test changes SN.
        e.ID = e.SN = ++theNextElementId;
        e.FID = owner;
        e.Type = type;
        e.Name = name;
        const std::string guid = Guid(e.ID);
        e.GUID = guid.c_str();
        e.Use = use.c_str();
        e.Stereotype = stereotype;
        e.Visibility = static_cast<int8_t>(visibility);
        // The element's category is taken from the prototype for type. A type the metamodel lacks
        // fails the lookup in Prototype first.
        e.MMC = Prototype(type)->GetMmc();
        theModelDb.InsertRecord(&ModelT::TableInfo, &e);
        return e.ID;
    }
    static bool Exists(int id)
    {
        dbTypedCursor<ModelT> c(&ModelT::TableInfo);
        return c.SelectByKey("ID", id) > 0;
    }
    static ModelT Element(int id)
    {
        dbTypedCursor<ModelT> c(&ModelT::TableInfo);
        EXPECT_GT(c.SelectByKey("ID", id), 0) << id;
        return *c.GetRecord();
    }
    // Returns 0 when no element has this ID, instead of failing the test.
    static oid_t ElementOid(int id)
    {
        dbTypedCursor<ModelT> c(&ModelT::TableInfo);
        return c.SelectByKey("ID", id) > 0 ? c.GetCurrentOid() : 0;
    }
    static int AddSymbol(int page, const char* type, const char* text, const std::string& guid = "")
    {
        SymbolT s;
        // Symbol IDs come from their own counter, separate from element IDs, so the first symbol
        // is S1 even after several elements.
        s.ID = ++theNextSymbolId;
        s.PID = page;
        s.Type = type;
        s.Text = text;
        const std::string sguid = "S" + std::to_string(s.ID);
        s.SGUID = sguid.c_str();
        s.GUID = guid.c_str();
        // Category and shape codes come from the prototype, as for a symbol placed by the editor.
        s.MMC = Prototype(type)->GetMmc();
        s.MSC = Prototype(type)->GetMsc();
        theModelDb.InsertRecord(&SymbolT::TableInfo, &s);
        return s.ID;
    }
    static SymbolT Symbol(int id)
    {
        dbTypedCursor<SymbolT> c(&SymbolT::TableInfo);
        EXPECT_GT(c.SelectByKey("ID", id), 0) << id;
        return *c.GetRecord();
    }
};
