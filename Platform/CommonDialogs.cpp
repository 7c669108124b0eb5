/*
 * Puts the colour, open, save and folder dialogs on Qt's dialogs. Each public call builds a
 * DialogRequest holding its record and gives AfxRunModal a lambda that runs the Qt dialog. The
 * lambda loads the record's fields into the dialog and, once the dialog is accepted, writes the
 * answer back into the record, returning IDOK or IDCANCEL. NameFilters turns the zero-separated
 * filter list into Qt name filters for both file dialogs and for FileDialogNameFilters. Fill lays
 * the chosen paths and their offsets into lpstrFile, and Copy bounds the title and folder strings
 * written into the caller's buffers.
 */
#include "Platform/CommonDialogs.h"

#include "Platform/DialogHook.h"
#include "Platform/WndData.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>

#include <cstring>
#include <string>
#include <vector>

namespace {

QWidget* OwnerWidget(HWND owner)
{
    // Gives the top-level window of the owner's frame widget, so the Qt dialog sits over it; gives
    // null when the handle has no widget.
    QWidget* w = WndFrameWidget(owner);
    return w ? w->window() : nullptr;
}

// "desc\0pattern\0...\0\0" as Qt name filters "desc (p1 p2)"; a
// description that already ends in its patterns is taken as it is.
QStringList NameFilters(const char* filter)
{
    QStringList filters;
    while (filter && *filter) {
        // The pattern starts just past the description's zero. An empty pattern (the list's second
        // zero right after a description) ends the scan and drops that description.
        const char* pattern = filter + std::strlen(filter) + 1;
        if (!*pattern)
            break;
        QString patterns = QString::fromUtf8(pattern);
        // Qt separates patterns with spaces, so "*.fup;*.xml" becomes "*.fup *.xml".
        patterns.replace(QChar(';'), QChar(' '));
        const QString description = QString::fromUtf8(filter);
        const QString shown = QStringLiteral("(%1)").arg(patterns);
        // "Models (*.fup *.xml)" with those patterns is kept as it is; "Models" becomes "Models
        // (*.fup *.xml)".
        filters << (description.endsWith(shown) ? description : QStringLiteral("%1 %2").arg(description, shown));
        // Steps past the pattern's zero to the next description; the list's final zero makes
        // *filter zero and stops the loop.
        filter = pattern + std::strlen(pattern) + 1;
    }
    return filters;
}

bool Copy(const QByteArray& bytes, char* buffer, DWORD size)
{
    // Needs room for the bytes plus a terminating zero, so 5 bytes need a size of at least 6; a
    // null or short buffer is left untouched.
    if (!buffer || DWORD(bytes.size()) + 1 > size)
        return false;
    std::memcpy(buffer, bytes.constData(), size_t(bytes.size()));
    buffer[bytes.size()] = 0;
    return true;
}

// Writes the chosen files into the record as the dialog would.
bool Fill(OPENFILENAME* ofn, const QStringList& files)
{
    // An empty selection counts as a cancel.
    if (files.isEmpty())
        return false;
    QByteArray buffer;
    if (files.size() == 1) {
        buffer = files[0].toUtf8();
    } else {
        // For several files the buffer holds the folder, then each name after a zero, then a
        // trailing zero; the write past buffer.size() below adds the list's second zero.
        buffer = QFileInfo(files[0]).absolutePath().toUtf8();
        for (const QString& file : files)
            buffer += '\0' + QFileInfo(file).fileName().toUtf8();
        buffer += '\0';
    }
    // The buffer plus its final zero must fit nMaxFile; if it does not, lpstrFile is left
    // untouched and the dialog answers IDCANCEL.
    if (!ofn->lpstrFile || DWORD(buffer.size()) + 1 > ofn->nMaxFile)
        return false;
    std::memcpy(ofn->lpstrFile, buffer.constData(), size_t(buffer.size()));
    ofn->lpstrFile[buffer.size()] = 0;
    const QFileInfo first(files[0]);
    // For one file, the name starts at the path length minus the name length: "/a/b.fup" (8 bytes)
    // with "b.fup" (5) gives 3. For several files it starts at the folder length plus one, past
    // the folder's zero.
    const int nameAt = files.size() == 1 ? int(buffer.size() - first.fileName().toUtf8().size())
                                         : int(first.absolutePath().toUtf8().size()) + 1;
    ofn->nFileOffset = WORD(nameAt);
    // The extension is set only for a single file, and only when the last dot lies after the
    // name's start: "/a/b.fup" gives dot 4 and nFileExtension 5. A dot that is only in a folder
    // name gives 0.
    const int dot = files.size() == 1 ? buffer.lastIndexOf('.') : -1;
    ofn->nFileExtension = WORD(dot > nameAt ? dot + 1 : 0);
    // The title gets the first file's bare name; a title that does not fit is skipped without
    // failing the call.
    if (ofn->lpstrFileTitle)
        Copy(first.fileName().toUtf8(), ofn->lpstrFileTitle, ofn->nMaxFileTitle);
    return true;
}

BOOL RunFileDialog(OPENFILENAME* ofn, bool open)
{
    if (!ofn)
        return FALSE;
    DialogRequest request = { open ? DialogKind::FileOpen : DialogKind::FileSave, CWnd::FromHandle(ofn->hwndOwner),
                              ofn->lpstrTitle ? ofn->lpstrTitle : "", "", 0, 0, ofn };
    const INT_PTR answer = AfxRunModal(request, [ofn, open]() -> INT_PTR {
        QFileDialog dialog(OwnerWidget(ofn->hwndOwner));
        if (ofn->lpstrTitle)
            dialog.setWindowTitle(QString::fromUtf8(ofn->lpstrTitle));
        dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
        // Several files can be chosen only when opening with OFN_ALLOWMULTISELECT; a save takes
        // any name, whether it exists or not.
        if (open)
            dialog.setFileMode((ofn->Flags & OFN_ALLOWMULTISELECT) ? QFileDialog::ExistingFiles
                                                                   : QFileDialog::ExistingFile);
        else
            dialog.setFileMode(QFileDialog::AnyFile);
        // Qt asks before overwriting by default, so the question is turned off unless the caller
        // asked for it.
        if (!(ofn->Flags & OFN_OVERWRITEPROMPT))
            dialog.setOption(QFileDialog::DontConfirmOverwrite);
        const QStringList filters = NameFilters(ofn->lpstrFilter);
        if (!filters.isEmpty())
            dialog.setNameFilters(filters);
        if (ofn->lpstrDefExt && *ofn->lpstrDefExt)
            dialog.setDefaultSuffix(QString::fromUtf8(ofn->lpstrDefExt));
        if (ofn->lpstrInitialDir && *ofn->lpstrInitialDir)
            dialog.setDirectory(QString::fromUtf8(ofn->lpstrInitialDir));
        // The record's initial name preselects a file; Fill overwrites lpstrFile only after the
        // dialog closes.
        if (ofn->lpstrFile && *ofn->lpstrFile)
            dialog.selectFile(QString::fromUtf8(ofn->lpstrFile));
        if (dialog.exec() != QDialog::Accepted)
            return IDCANCEL;
        // Fill decides the answer: a selection that does not fit lpstrFile becomes IDCANCEL.
        return Fill(ofn, dialog.selectedFiles()) ? IDOK : IDCANCEL;
    });
    return answer == IDOK;
}

} // namespace

std::vector<std::string> FileDialogNameFilters(const char* filter)
{
    // Uses the same conversion the dialog uses, so a caller sees exactly the types the dialog
    // would list.
    std::vector<std::string> names;
    for (const QString& name : NameFilters(filter))
        names.push_back(name.toStdString());
    return names;
}

BOOL GetOpenFileName(OPENFILENAME* lpofn) { return RunFileDialog(lpofn, true); }
BOOL GetSaveFileName(OPENFILENAME* lpofn) { return RunFileDialog(lpofn, false); }

BOOL ChooseColor(CHOOSECOLOR* lpcc)
{
    if (!lpcc)
        return FALSE;
    DialogRequest request = { DialogKind::Color, CWnd::FromHandle(lpcc->hwndOwner), "", "", 0, 0, lpcc };
    const INT_PTR answer = AfxRunModal(request, [lpcc]() -> INT_PTR {
        // Without CC_RGBINIT the dialog starts at black, whatever rgbResult holds.
        const COLORREF start = (lpcc->Flags & CC_RGBINIT) ? lpcc->rgbResult : 0;
        QColorDialog dialog(QColor(GetRValue(start), GetGValue(start), GetBValue(start)), OwnerWidget(lpcc->hwndOwner));
        // The 16 custom colours are only read into Qt's custom colours, which are shared
        // application-wide; nothing is written back to lpCustColors.
        if (lpcc->lpCustColors) {
            for (int i = 0; i < 16; ++i) {
                const COLORREF c = lpcc->lpCustColors[i];
                QColorDialog::setCustomColor(i, QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
            }
        }
        if (dialog.exec() != QDialog::Accepted)
            return IDCANCEL;
        const QColor chosen = dialog.selectedColor();
        // Alpha is dropped; only red, green and blue go into the COLORREF.
        lpcc->rgbResult = RGB(BYTE(chosen.red()), BYTE(chosen.green()), BYTE(chosen.blue()));
        return IDOK;
    });
    return answer == IDOK;
}

BOOL BrowseForFolder(BROWSEINFO* lpbi)
{
    // A null pszPath is refused before any dialog shows, since the answer would have nowhere to
    // go.
    if (!lpbi || !lpbi->pszPath)
        return FALSE;
    DialogRequest request = { DialogKind::Folder, CWnd::FromHandle(lpbi->hwndOwner),
                              lpbi->lpszTitle ? lpbi->lpszTitle : "", "", 0, 0, lpbi };
    const INT_PTR answer = AfxRunModal(request, [lpbi]() -> INT_PTR {
        const QString folder = QFileDialog::getExistingDirectory(
            OwnerWidget(lpbi->hwndOwner), QString::fromUtf8(lpbi->lpszTitle ? lpbi->lpszTitle : ""),
            QString::fromUtf8(lpbi->lpszInitialFolder ? lpbi->lpszInitialFolder : ""));
        // An empty string is Qt's cancel. A folder that needs more than nMaxPath bytes with its
        // zero also counts as cancelled and leaves pszPath untouched.
        if (folder.isEmpty() || !Copy(folder.toUtf8(), lpbi->pszPath, lpbi->nMaxPath))
            return IDCANCEL;
        return IDOK;
    });
    return answer == IDOK;
}
