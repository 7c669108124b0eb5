// Answers the file and folder dialogs through the dialog hook as a user
// choosing `chosen` would, and records what each dialog was given.
#pragma once

#include "Platform/CommonDialogs.h"
#include "Platform/DialogHook.h"

#include <cstring>
#include <string>

struct FileAnswer {
    std::string chosen;
    INT_PTR button = IDOK;
    DialogKind kind = DialogKind::MessageBox;
    std::string filter;
    std::string initial;
    DWORD flags = 0;
    DialogHook old;

    explicit FileAnswer(std::string files, INT_PTR answer = IDOK) : chosen(std::move(files)), button(answer)
    {
        // The hook holds this object. The previous hook, kept in old, is put back by the
        // destructor, so the answer lasts the object's scope and nested answers unwind in reverse.
        old = AfxSetDialogHook([this](DialogRequest& request, INT_PTR* result) {
            kind = request.kind;
            if (request.kind == DialogKind::Folder) {
                auto* info = static_cast<BROWSEINFO*>(request.data);
                initial = info->lpszInitialFolder ? info->lpszInitialFolder : "";
                if (chosen.size() + 1 <= info->nMaxPath)
                    std::memcpy(info->pszPath, chosen.c_str(), chosen.size() + 1);
                else
                    button = IDCANCEL;
            } else {
                auto* ofn = static_cast<OPENFILENAME*>(request.data);
                flags = ofn->Flags;
                // Read before the copy below overwrites the buffer, so it keeps the name the
                // dialog was opened with, not the answer.
                initial = ofn->lpstrFile;
                // Walks the NUL-separated pieces up to the empty one that ends them, e.g.
                // "A\0*.a\0\0" gives "A|*.a|"; a null filter leaves this empty.
                for (const char* p = ofn->lpstrFilter; p && *p; p += std::strlen(p) + 1)
                    filter += std::string(p) + "|";
                // The +1 copies the terminating NUL; an answer longer than the buffer turns into a
                // cancel instead of being cut.
                if (chosen.size() + 1 <= ofn->nMaxFile)
                    std::memcpy(ofn->lpstrFile, chosen.data(), chosen.size() + 1);
                else
                    button = IDCANCEL;
            }
            *result = button;
            return true;
        });
    }
    ~FileAnswer() { AfxSetDialogHook(old); }
};
