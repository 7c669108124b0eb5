// The print dialog on Qt's, and the print job's page range.
#include "Platform/Print.h"

#include "Platform/CheckedOpen.h"
#include "Platform/DialogHook.h"
#include "Platform/GdiData.h"
#include "Platform/PrinterData.h"
#include "Platform/WinApp.h"
#include "Platform/WndData.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>
#include <string>
#include <sys/stat.h>

namespace {

// Why a PDF may not be printed to path; empty when it may. Only a writable
// regular file or a new name that is no file the program holds is written
// (NamedFileRefusal). A file without write permission (for anyone) is kept
// as a save keeps it: the PDF is written beside it and renamed over it,
// which needs only the folder's permission, so the file's own is asked here.
std::string PrintFileRefusal(const std::string& path)
{
    if (path.empty())
        return "No PDF file was named.";
    if (const std::string refusal = NamedFileRefusal(path.c_str()); !refusal.empty())
        return path + " was not printed to: " + refusal +
               "; a PDF is printed only to a regular file or a new name that is no file of the project.";
    struct stat status;
    if (stat(path.c_str(), &status) != 0 || status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH))
        return {};
    return path + " is read-only: it was not printed over.";
}

// Qt's dialog opens the file named in it to see that it may be written, an
// open that waits for good on a FIFO; its OK asks PrintFileRefusal first.
// Should the dialog be built otherwise, its own check is left alone.
void RefuseUnprintableFiles(QPrintDialog& dialog)
{
    auto* buttons = dialog.findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly);
    auto* name = dialog.findChild<QLineEdit*>("filename");
    if (!buttons || !name || !QObject::disconnect(buttons, SIGNAL(accepted()), &dialog, SLOT(_q_checkFields())))
        return;
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&dialog, name] {
        const std::string refusal = name->isEnabled() ? PrintFileRefusal(name->text().toStdString()) : std::string();
        if (refusal.empty())
            QMetaObject::invokeMethod(&dialog, "_q_checkFields");
        else
            AfxMessageBox(refusal.c_str(), MB_OK | MB_ICONWARNING);
    });
}

} // namespace

void AfxSetPrinterOutput(const char* path)
{
    QPrinter* printer = AfxAppPrinter();
    if (path && *path) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QString::fromUtf8(path));
    } else {
        printer->setOutputFileName(QString());
        printer->setOutputFormat(QPrinter::NativeFormat);
    }
}

CPrintDialog::CPrintDialog(BOOL, DWORD dwFlags, CWnd* pParentWnd) : m_pParentWnd(pParentWnd)
{
    const QPrinter* printer = AfxAppPrinter();
    m_devMode = DEVMODE{};
    m_devMode.dmFields = DM_ORIENTATION | DM_PRINTQUALITY;
    m_devMode.dmOrientation =
        printer->pageLayout().orientation() == QPageLayout::Landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    m_devMode.dmPrintQuality = short(printer->resolution());
    m_pd = PRINTDLG{};
    m_pd.Flags = dwFlags;
    m_pd.nFromPage = m_pd.nMinPage = 1;
    m_pd.nToPage = m_pd.nMaxPage = 0xFFFF;
    m_pd.nCopies = 1;
    m_pd.pDevMode = &m_devMode;
}

INT_PTR CPrintDialog::DoModal()
{
    CWnd* owner = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    DialogRequest request = { DialogKind::Print, owner, "Print", nullptr, 0, 0, &m_pd };
    const INT_PTR answer = AfxRunModal(request, [this, owner]() -> INT_PTR {
        QPrinter* printer = AfxAppPrinter();
        QPrintDialog dialog(printer, owner ? WndFrameWidget(owner->GetSafeHwnd()) : nullptr);
        dialog.setMinMax(m_pd.nMinPage, m_pd.nMaxPage);
        printer->setFromTo(m_pd.nMinPage, m_pd.nMaxPage);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, !(m_pd.Flags & PD_NOPAGENUMS));
        dialog.setOption(QAbstractPrintDialog::PrintSelection, !(m_pd.Flags & PD_NOSELECTION));
        dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
        RefuseUnprintableFiles(dialog);
        if (dialog.exec() != QDialog::Accepted)
            return IDCANCEL;
        m_pd.Flags &= ~(PD_PAGENUMS | PD_SELECTION | PD_PRINTTOFILE);
        if (dialog.printRange() == QAbstractPrintDialog::PageRange) {
            m_pd.Flags |= PD_PAGENUMS;
            m_pd.nFromPage = WORD(printer->fromPage());
            m_pd.nToPage = WORD(printer->toPage());
        }
        const QByteArray file = printer->outputFileName().toUtf8();
        if (!file.isEmpty()) {
            m_pd.Flags |= PD_PRINTTOFILE;
            m_pd.szPrintFile = file.toStdString();
        }
        m_pd.nCopies = WORD(printer->copyCount());
        return IDOK;
    });
    if (answer != IDOK)
        return IDCANCEL;
    const bool toFile = m_pd.Flags & PD_PRINTTOFILE;
    if (const std::string refusal = toFile ? PrintFileRefusal(m_pd.szPrintFile) : std::string(); !refusal.empty()) {
        AfxMessageBox(refusal.c_str(), MB_OK | MB_ICONWARNING);
        return IDCANCEL;
    }
    AfxSetPrinterOutput(toFile ? m_pd.szPrintFile.c_str() : nullptr);
    AfxAppPrinter()->setCopyCount(std::max<int>(m_pd.nCopies, 1));
    return IDOK;
}

HDC CPrintDialog::CreatePrinterDC()
{
    return CreateDeviceDC(AfxAppPrinter(), DcKind::Printer, false);
}

CPrintInfo::CPrintInfo() : m_pPD(new CPrintDialog(FALSE)) {}

CPrintInfo::~CPrintInfo() { delete m_pPD; }

UINT CPrintInfo::GetFromPage() const
{
    return m_pPD->PrintRange() ? std::max<UINT>(m_pPD->m_pd.nFromPage, GetMinPage()) : GetMinPage();
}

UINT CPrintInfo::GetToPage() const
{
    return m_pPD->PrintRange() ? std::min<UINT>(m_pPD->m_pd.nToPage, GetMaxPage()) : GetMaxPage();
}
