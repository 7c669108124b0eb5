#include "Platform/Display.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QPluginLoader>
#include <QString>
#include <QtGlobal>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <utility>
#include <vector>
#include <xcb/xcb.h>

namespace {

QtMessageHandler thePrevious;

// What the toolkit said since AfxEndOnDisplayLoss while it has not started.
struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};
bool theStarting;
std::vector<HeldMessage> theHeld;

// The platform QT_QPA_PLATFORM names, less its options; "" when unset.
QString PlatformName()
{
    const QString platform = QString::fromLocal8Bit(qgetenv("QT_QPA_PLATFORM"));
    return platform.section(QLatin1Char(':'), 0, 0);
}

void OnToolkitMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (theStarting) {
        // The toolkit aborts next: its failure to start is no crash.
        if (type == QtFatalMsg) {
            if (AfxOnXDisplay())
                std::fprintf(stderr, "vexal: the display \"%s\" cannot be used\n", AfxXDisplayName());
            else
                std::fprintf(stderr, "vexal: the platform \"%s\" cannot be started\n",
                             PlatformName().toLocal8Bit().constData());
            _exit(1);
        }
        theHeld.push_back({ type, context.category, text });
        return;
    }
    // The toolkit's X platform says this, and nothing else does, as its
    // connection breaks: next it calls exit().
    if (text.startsWith(QLatin1String("The X11 connection broke"))) {
        std::fprintf(stderr, "vexal: the display \"%s\" went away\n", AfxXDisplayName());
        _exit(1);
    }
    thePrevious(type, context, text);
}

// Whether a platform plugin of this build serves the name: the keys its
// metadata gives, read without loading it, compared as the toolkit does.
bool PlatformAvailable(const QString& name)
{
    QStringList folders;
    if (const QString own = QString::fromLocal8Bit(qgetenv("QT_QPA_PLATFORM_PLUGIN_PATH")); !own.isEmpty())
        folders << own;
    for (const QString& path : QCoreApplication::libraryPaths())
        folders << path + QLatin1String("/platforms");
    for (const QString& folder : folders) {
        const QDir dir(folder);
        for (const QString& file : dir.entryList(QDir::Files)) {
            const QJsonObject meta = QPluginLoader(dir.filePath(file)).metaData().value("MetaData").toObject();
            for (const QJsonValue key : meta.value("Keys").toArray())
                if (key.toString().compare(name, Qt::CaseInsensitive) == 0)
                    return true;
        }
    }
    return false;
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

namespace {

// What the X display answered, asked once a process.
struct XAnswer {
    bool answered;
    bool hasScreen;
};

// The check's connection, held until the toolkit has its own: a server
// with no other client resets when it loses its last one, and drops a
// connection that arrives meanwhile, the toolkit's among them.
xcb_connection_t* theCheck;

// A connection an ending server or one in its reset closed before it was
// set up fails as one refused; tries a moment apart get past it. A reset
// on a busy machine takes more than a few tenths of a second, so they go
// on for two seconds, which is also how long a display no server serves
// takes to be reported.
constexpr int kConnectTries = 20;
constexpr useconds_t kConnectPause = 100000;

const XAnswer& AskXDisplay()
{
    static const XAnswer answer = [] {
        int screen = 0;
        xcb_connection_t* connection = xcb_connect(nullptr, &screen);
        for (int tried = 1; tried < kConnectTries && xcb_connection_has_error(connection) == XCB_CONN_ERROR;
             ++tried) {
            xcb_disconnect(connection);
            usleep(kConnectPause);
            connection = xcb_connect(nullptr, &screen);
        }
        const int error = xcb_connection_has_error(connection);
        // Older libraries connect for a screen the server lacks.
        const XAnswer asked{ error == 0 || error == XCB_CONN_CLOSED_INVALID_SCREEN,
                             error == 0 && screen < xcb_setup_roots_length(xcb_get_setup(connection)) };
        if (asked.hasScreen)
            theCheck = connection;
        else
            xcb_disconnect(connection);
        return asked;
    }();
    return answer;
}

} // namespace

bool AfxXDisplayAnswers() { return AskXDisplay().hasScreen; }

std::string AfxToolkitStartProblem()
{
    const QString platform = PlatformName();
    if (!AfxOnXDisplay() && !PlatformAvailable(platform)) {
        if (!AfxXDisplayAnswers())
            return "the platform \"" + platform.toStdString() + "\" is not available";
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    }
    if (!AfxOnXDisplay() || AfxXDisplayAnswers())
        return std::string();
    const std::string display = std::string("the display \"") + AfxXDisplayName() + '"';
    return display + (AskXDisplay().answered ? " has no such screen" : " does not answer");
}

namespace {

void OnBrokenPipe(int) {}

} // namespace

void AfxEndOnDisplayLoss()
{
    if (thePrevious)
        return;
    // A write to a connection the display closed would end the process on
    // SIGPIPE, silently; caught, it fails as an error the toolkit reports,
    // and the program ends with its line. A handler, not SIG_IGN: a program
    // started from the process gets the default action back.
    struct sigaction action = {};
    action.sa_handler = OnBrokenPipe;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGPIPE, &action, nullptr);
    theStarting = true;
    thePrevious = qInstallMessageHandler(OnToolkitMessage);
}

void AfxToolkitStarted()
{
    if (theCheck)
        xcb_disconnect(std::exchange(theCheck, nullptr));
    if (!theStarting)
        return;
    theStarting = false;
    for (const HeldMessage& message : std::exchange(theHeld, {}))
        thePrevious(message.type, QMessageLogContext(nullptr, 0, nullptr, message.category.isNull() ? nullptr : message.category.constData()),
                    message.text);
}

void AfxFlushDisplay()
{
    auto* application = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (xcb_connection_t* connection = application ? application->connection() : nullptr)
        xcb_flush(connection);
}
