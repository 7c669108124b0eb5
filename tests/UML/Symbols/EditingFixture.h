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

#include <string>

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

    // The middle of the insertion band of member key, down the middle of the
    // box: the points whose hit is a new-member hit on the box.
    bool BandPoint(int box, const char* key, POINT& point)
    {
        const SymbolT row = Row(box);
        const int x = (row.x1 + row.x2) / 2;
        int first = 0, last = 0;
        for (int y = row.y1; y <= row.y2; y += 5) {
            HitSymbol out;
            const bool band = controller->HitTest(POINT{x, y}, out) && out.rec.ID == 0 && out.rec.FID == box &&
                              std::string(out.rec.Type) == key;
            if (band && !first)
                first = y;
            if (band)
                last = y;
        }
        point = POINT{x, (first + last) / 2};
        return first != 0;
    }
    // A click as the view sends it: an undo group for the press and one for
    // the release.
    void Click(POINT p)
    {
        UndoLog::NewGroup();
        controller->OnMouseDown(MK_LBUTTON, p, &canvas.dc);
        UndoLog::NewGroup();
        controller->OnMouseUp(0, p, &canvas.dc);
    }

    CWnd host;
    CColorEdit editor;
    CDiagramController* controller = nullptr;
};
