#include "Platform/Display.h"

#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

QtMessageHandler thePrevious;

// The toolkit's X platform says this, and nothing else does, as its
// connection breaks: next it calls exit().
void OnToolkitMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (text.startsWith(QLatin1String("The X11 connection broke"))) {
        std::fprintf(stderr, "vexal: the display \"%s\" went away\n", AfxXDisplayName());
        _exit(1);
    }
    thePrevious(type, context, text);
}

} // namespace

bool AfxOnXDisplay()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    return !platform || !*platform || std::strncmp(platform, "xcb", 3) == 0;
}

const char* AfxXDisplayName()
{
    const char* name = std::getenv("DISPLAY");
    return name ? name : "";
}

bool AfxXDisplayAnswers()
{
    static const bool answers = [] {
        xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
        const bool connected = xcb_connection_has_error(connection) == 0;
        xcb_disconnect(connection);
        return connected;
    }();
    return answers;
}

void AfxEndOnDisplayLoss()
{
    if (!thePrevious)
        thePrevious = qInstallMessageHandler(OnToolkitMessage);
}
