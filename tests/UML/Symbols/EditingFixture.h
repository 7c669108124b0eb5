// A symbol fixture whose page controller edits texts in place with an
// offscreen editor, as the view's: opened at zoom 1, any open edit dropped
// at the end.
#pragma once

#include "SymbolFixture.h"

#include "Controls/ColorEdit.h"
#include "Platform/Wnd.h"
#include "Pub/TextHelpers.h"
#include "UML/Model/DiagramController.h"
#include "UML/Model/PageZoom.h"

class EditingFixture : public SymbolFixture {
protected:
    explicit EditingFixture(const char* kind = "Classdiagram") : SymbolFixture(kind) {}
    void SetUp() override
    {
        SymbolFixture::SetUp();
        SetZoom(1.0f);
        ASSERT_TRUE(host.CreateEx(0, nullptr, "view", WS_POPUP, 0, 0, 600, 600, nullptr, nullptr));
        LOGFONT font{};
        font.lfHeight = 300;
        SafeStrCopy(font.lfFaceName, "Arial", sizeof font.lfFaceName);
        ASSERT_TRUE(editor.Create(WS_CHILD, &host, CRect(0, 0, 10, 10), 1, 4, font, 0));
        editor.SetMapMode(MM_HIMETRIC);
        editor.HideEdit();
        controller = ShowPage(&editor);
        ASSERT_NE(controller, nullptr);
    }
    void TearDown() override
    {
        controller->CommitTextEdit(nullptr);
        controller->Attach(owner, diagram, nullptr);
    }

    CWnd host;
    CColorEdit editor;
    CDiagramController* controller = nullptr;
};
