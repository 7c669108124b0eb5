// The view's print loop.
#include "Platform/View.h"

#include "Platform/AtomicSave.h"
#include "Platform/Dc.h"
#include "Platform/DialogHook.h"
#include "Platform/Print.h"
#include "Platform/PrinterData.h"
#include "Platform/WinApp.h"

#include <cerrno>
#include <cstring>
#include <string>

BOOL CView::OnPreparePrinting(CPrintInfo* pInfo) { return DoPreparePrinting(pInfo); }
void CView::OnBeginPrinting(CDC*, CPrintInfo*) {}
void CView::OnPrint(CDC* pDC, CPrintInfo*) { OnDraw(pDC); }
void CView::OnEndPrinting(CDC*, CPrintInfo*) {}
void CView::OnPrintFailed(const char* text) { AfxMessageBox(text, MB_OK | MB_ICONWARNING); }

BOOL CView::DoPreparePrinting(CPrintInfo* pInfo)
{
    // m_bDirect skips the dialog; otherwise printing goes ahead only when the dialog ends with OK.
    return pInfo->m_bDirect || pInfo->m_pPD->DoModal() == IDOK;
}

void CView::OnFilePrint()
{
    CPrintInfo info;
    if (!OnPreparePrinting(&info))
        return;
    const PRINTDLG& chosen = info.m_pPD->m_pd;
    // When not printing to a file, the output goes straight to the printer, and any failure gets
    // one general message.
    if (!(chosen.Flags & PD_PRINTTOFILE)) {
        if (!PrintDocument(info))
            OnPrintFailed("The diagram could not be printed.");
        return;
    }
    const std::string target = chosen.szPrintFile;
    bool ran = false, printed = false;
    AtomicSaveMarks marks{"%PDF-", {}};
    // Printing is pointed at the temporary path that SaveFileAtomically hands over, and the print
    // result decides whether the save goes on.
    const BOOL saved = SaveFileAtomically(target.c_str(), [&](const char* temporary) {
        ran = true;
        AfxSetPrinterOutput(temporary);
        printed = PrintDocument(info);
        return printed ? TRUE : FALSE;
    }, &marks);
    // The printer keeps no cause of its own; the steps around it leave errno.
    const std::string reason = ran && !printed ? "it could not be written whole" : std::strerror(errno);
    // The printer's output goes back to the chosen name whether or not the save succeeded.
    AfxSetPrinterOutput(target.c_str());
    if (!saved)
        OnPrintFailed(("The PDF file " + target + " was not written: " + reason + ".").c_str());
}

bool CView::PrintDocument(CPrintInfo& info)
{
    CDC printer;
    if (!printer.Attach(info.m_pPD->CreatePrinterDC()))
        return false;
    char title[256] = "";
    GetWindowText(title, int(sizeof title));
    if (printer.StartDoc(title) <= 0) {
        // The DC that Attach took over is released on this early return as well.
        printer.DeleteDC();
        return false;
    }
    OnBeginPrinting(&printer, &info);
    bool failed = false;
    // m_nCurPage is set before each OnPrepareDC, so an override knows which page it prepares.
    // Clearing m_bContinuePrinting ends the job without marking it failed.
    for (info.m_nCurPage = info.GetFromPage(); info.m_nCurPage <= info.GetToPage(); ++info.m_nCurPage) {
        OnPrepareDC(&printer, &info);
        if (!info.m_bContinuePrinting)
            break;
        if (printer.StartPage() <= 0) {
            failed = true;
            break;
        }
        // The page's printable area in device pixels, converted to the logical units of the
        // mapping mode that OnPrepareDC chose.
        info.m_rectDraw.SetRect(0, 0, ::GetDeviceCaps(printer.m_hDC, HORZRES), ::GetDeviceCaps(printer.m_hDC, VERTRES));
        printer.DPtoLP(&info.m_rectDraw);
        OnPrint(&printer, &info);
        if (printer.EndPage() <= 0) {
            failed = true;
            break;
        }
    }
    // A failed page aborts the job instead of finishing it. Otherwise EndDoc's result decides
    // success.
    if (failed)
        printer.AbortDoc();
    else
        failed = printer.EndDoc() <= 0;
    // Runs after every job that got past StartDoc, successful or not, pairing with
    // OnBeginPrinting.
    OnEndPrinting(&printer, &info);
    printer.DeleteDC();
    return !failed;
}
