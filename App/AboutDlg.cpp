/*
 * Sizes the About box so its client area exactly fits its first child window, moves that child to
 * the origin and centers the dialog; a left click in the dialog closes it as Cancel.
 */
#include "App/AboutDlg.h"

#include "Platform/ControlIds.h"
#include "Platform/DialogHook.h"
#include "Platform/MessageMap.h"

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUTBOX) {}

BEGIN_MESSAGE_MAP(CAboutDlg, CDialog)
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

BOOL CAboutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (CWnd* picture = GetWindow(GW_CHILD)) {
        CRect shown, client, window;
        picture->GetWindowRect(&shown);
        GetClientRect(&client);
        GetWindowRect(&window);
        // Adding the picture-minus-client difference to the outer size keeps the frame's
        // thickness: a 300-wide picture, 280-wide client and 290-wide window give 310.
        SetWindowPos(nullptr, 0, 0, window.Width() + shown.Width() - client.Width(),
                     window.Height() + shown.Height() - client.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        picture->MoveWindow(0, 0, shown.Width(), shown.Height());
        CenterWindow();
    }
    return TRUE;
}

void CAboutDlg::OnLButtonDown(UINT, CPoint) { EndDialog(IDCANCEL); }
