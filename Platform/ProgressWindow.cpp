/*
 * Shows a Qt progress dialog, parented to the main frame's top-level window, for long work on the
 * program's one thread. The work calls Show with its text and counts and polls Stopped. Each call
 * first hands the state to the single static watcher, if one is set, and a true answer is kept in
 * stopped_, so Stopped reports it from then on.
 */
#include "Platform/ProgressWindow.h"

#include "Platform/WinApp.h"
#include "Platform/Wnd.h"
#include "Platform/WndData.h"

#include <QProgressDialog>

#include <chrono>
#include <utility>

namespace {

CProgressWindow::Watcher theWatcher;

QWidget* MainWidget()
{
    CWnd* main = AfxGetMainWnd();
    QWidget* widget = main ? WndFrameWidget(main->m_hWnd) : nullptr;
    return widget ? widget->window() : nullptr;
}

} // namespace

CProgressWindow::CProgressWindow(const char* title)
    : dialog_(std::make_unique<QProgressDialog>(MainWidget(), Qt::Dialog | Qt::WindowTitleHint))
{
    dialog_->setWindowTitle(QString::fromUtf8(title ? title : ""));
    dialog_->setCancelButtonText(QStringLiteral("Stop"));
    dialog_->setWindowModality(Qt::NonModal);
    dialog_->setMinimumDuration(kProgressDelayMs);
    dialog_->setAutoReset(false);
    dialog_->setAutoClose(false);
    dialog_->setMinimumWidth(360);
}

CProgressWindow::~CProgressWindow() = default;

void CProgressWindow::Show(const char* text, int done, int total)
{
    text_ = text ? text : "";
    done_ = done;
    total_ = total;
    Watched();
    // A change of phase (a new total) shows at once; within one, the window
    // follows at most every kProgressStepMs, however often the work calls.
    const auto now = std::chrono::steady_clock::now();
    if (total == shownTotal_ && now - shownAt_ < std::chrono::milliseconds(kProgressStepMs))
        return;
    shownAt_ = now;
    shownTotal_ = total;
    dialog_->setLabelText(QString::fromStdString(text_));
    dialog_->setRange(0, total > 0 ? total : 0);
    // done is kept below total, so 10 of 10 shows 9 and the bar never fills; a range of 0 to 0
    // gives Qt's busy bar.
    dialog_->setValue(total > 0 ? (done < total ? done : total - 1) : 0);
}

bool CProgressWindow::Stopped() { return Watched() || dialog_->wasCanceled(); }

bool CProgressWindow::Watched()
{
    // Once stopped_ is set, the watcher is no longer asked.
    if (!stopped_ && theWatcher)
        stopped_ = theWatcher(dialog_->windowTitle().toUtf8().constData(), text_.c_str(), done_, total_);
    return stopped_;
}

CProgressWindow::Watcher CProgressWindow::SetWatcher(Watcher watcher)
{
    return std::exchange(theWatcher, std::move(watcher));
}
