// On Qt: the URL is guessed by QUrl::fromUserInput, opened by QDesktopServices,
// and the desktop folder is QStandardPaths' DesktopLocation.
#include "Platform/Shell.h"

#include <QDesktopServices>
#include <QStandardPaths>
#include <QUrl>

namespace {

ShellOpenHook& Hook()
{
    // A function-local static exists before any caller sets a hook; an empty hook means none is
    // set.
    static ShellOpenHook hook;
    return hook;
}

} // namespace

CString GuessUrl(LPCTSTR text)
{
    const QUrl url = QUrl::fromUserInput(QString::fromUtf8(text ? text : ""));
    if (!url.isValid())
        return CString();
    return CString(url.toString(QUrl::FullyEncoded).toUtf8().constData());
}

BOOL ShellOpenUrl(LPCTSTR url)
{
    // A set hook takes the place of the desktop service, and its bool answer becomes the result.
    if (Hook())
        return Hook()(url ? url : "") ? TRUE : FALSE;
    return QDesktopServices::openUrl(QUrl(QString::fromUtf8(url ? url : ""), QUrl::StrictMode)) ? TRUE : FALSE;
}

ShellOpenHook AfxSetShellOpenHook(ShellOpenHook hook)
{
    // The previous hook is returned so that a caller can put it back.
    ShellOpenHook old = std::move(Hook());
    Hook() = std::move(hook);
    return old;
}

CString GetDesktopFolder()
{
    return CString(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation).toUtf8().constData());
}
