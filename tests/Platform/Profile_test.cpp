#include "Platform/CString.h"
#include "Platform/DialogHook.h"
#include "Platform/EndSignals.h"
#include "Platform/WinApp.h"
#include "Platform/Wnd.h"

#include <QFile>
#include <QLockFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "SpecialFiles.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        AfxSetProfileFolder(dir.path().toUtf8().constData());
        app = std::make_unique<CWinApp>("Vexal");
        app->SetRegistryKey("VexalUML");
    }
    QTemporaryDir dir;
    std::unique_ptr<CWinApp> app;
};

TEST_F(ProfileTest, ValuesRoundTripAndSurviveANewApplicationObject)
{
    EXPECT_TRUE(app->WriteProfileInt("Settings", "Zoom", -150));
    EXPECT_TRUE(app->WriteProfileString("Bar-SCBar-1", "sizeHorz", "200 / 30"));
    const BYTE bytes[] = { 0, 1, 2, 255 };
    EXPECT_TRUE(app->WriteProfileBinary("Settings", "Blob", bytes, sizeof bytes));

    app = std::make_unique<CWinApp>("Vexal");
    app->SetRegistryKey("VexalUML");
    EXPECT_EQ(UINT(-150), app->GetProfileInt("Settings", "Zoom", 7));
    EXPECT_STREQ("200 / 30", app->GetProfileString("Bar-SCBar-1", "sizeHorz"));
    BYTE* data = nullptr;
    UINT size = 0;
    ASSERT_TRUE(app->GetProfileBinary("Settings", "Blob", &data, &size));
    ASSERT_EQ(sizeof bytes, size);
    EXPECT_EQ(0, memcmp(bytes, data, size));
    delete[] data;

    // Missing values and text where a number was wanted give the default.
    EXPECT_EQ(7u, app->GetProfileInt("Settings", "Missing", 7));
    EXPECT_EQ(7u, app->GetProfileInt("Bar-SCBar-1", "sizeHorz", 7));
    EXPECT_STREQ("none", app->GetProfileString("Nowhere", "x", "none"));
    // Section names may hold slashes without making sub-sections.
    EXPECT_TRUE(app->WriteProfileString("a/b", "c", "1"));
    EXPECT_STREQ("1", app->GetProfileString("a/b", "c"));
    EXPECT_STREQ("", app->GetProfileString("a", "b/c"));
}

TEST_F(ProfileTest, NullValueRemovesEntryAndNullEntryTheSection)
{
    app->WriteProfileString("S", "one", "1");
    app->WriteProfileString("S", "two", "2");
    app->WriteProfileString("S", "one", nullptr);
    EXPECT_STREQ("gone", app->GetProfileString("S", "one", "gone"));
    EXPECT_STREQ("2", app->GetProfileString("S", "two"));
    app->WriteProfileString("S", nullptr, nullptr);
    EXPECT_STREQ("gone", app->GetProfileString("S", "two", "gone"));
}

// A batch holds the writes back to its end and writes the bytes that one
// write out per value would have written; its reads see its writes.
TEST_F(ProfileTest, ABatchWritesOnceAtItsEndWhatSeparateWritesWould)
{
    const QString file = dir.path() + "/VexalUML/Vexal.ini";
    const auto write = [this] {
        app->WriteProfileString("Bar-1", "sizeHorz", "200 / 30");
        app->WriteProfileInt("Bar-1", "Visible", 1);
        app->WriteProfileString("Bar-1", nullptr, nullptr);
        app->WriteProfileInt("Bar-1", "XPos", -2);
        const BYTE bytes[] = { 1, 2 };
        app->WriteProfileBinary("Summary", "Blob", bytes, sizeof bytes);
    };
    const auto read = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    write();
    const QByteArray separate = read(file);
    ASSERT_FALSE(separate.isEmpty());
    ASSERT_TRUE(QFile::remove(file));
    // A new application object reads the profile again, as a new process.
    app = std::make_unique<CWinApp>("Vexal");
    app->SetRegistryKey("VexalUML");
    {
        CProfileWriteBatch batch;
        {
            CProfileWriteBatch inner;
            write();
        }
        EXPECT_FALSE(QFile::exists(file));
        EXPECT_EQ(UINT(-2), app->GetProfileInt("Bar-1", "XPos", 0));
        EXPECT_STREQ("", app->GetProfileString("Bar-1", "sizeHorz"));
    }
    EXPECT_EQ(read(file), separate);
}

// A profile whose file, or lock file, is there but no regular file is not
// used: reads give the defaults and writes fail, at once (a watchdog ends
// the test program if a FIFO holds it) and leaving the thing as it was.
TEST_F(ProfileTest, AProfileThatIsNoRegularFileGivesTheDefaults)
{
    const std::string folder = dir.path().toStdString() + "/VexalUML";
    const std::string file = folder + "/Vexal.ini";
    for (const std::string& path : { file, file + ".lock" }) {
        for (const SpecialFile& special : SpecialFiles()) {
            SCOPED_TRACE(path + " as " + special.name);
            std::filesystem::remove_all(folder);
            std::filesystem::create_directories(folder);
            if (path != file)
                std::ofstream(file) << "[Settings]\nZoom=5\n";
            if (!MakeSpecialFile(special.kind, path)) {
                EXPECT_EQ(special.kind, SpecialFile::DeviceLink);
                continue;
            }
            const std::string before = DescribeFile(path);
            EXPECT_EQ(std::string(AfxProfileRefusal(app.get()).GetString()), path + " is not a regular file");
            {
                AlarmGuard guard;
                EXPECT_EQ(app->GetProfileInt("Settings", "Zoom", 7), 7u);
                EXPECT_FALSE(app->WriteProfileInt("Settings", "Zoom", 9));
                CProfileWriteBatch batch;
                app->WriteProfileString("Settings", "Name", "x");
            }
            EXPECT_EQ(app->GetProfileInt("Settings", "Zoom", 7), 7u);
            EXPECT_EQ(DescribeFile(path), before);
        }
    }
    std::filesystem::remove_all(folder);
    EXPECT_EQ(AfxProfileRefusal(app.get()), CString());
}

// A profile far larger than any the program writes is not read: reads give
// the defaults, writes fail and leave it as it was, and the refusal says
// why; one at the limit is read.
TEST_F(ProfileTest, AProfilePastTheLimitIsNeitherReadNorWritten)
{
    const std::string file = dir.path().toStdString() + "/VexalUML/Vexal.ini";
    const std::string head = "[Settings]\nZoom=5\n[Padding]\nText=";
    const struct {
        size_t size;
        bool used;
    } cases[] = { { 1u << 20, true }, { (1u << 20) + 1, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        std::ofstream(file) << head << std::string(c.size - head.size() - 1, 'p') << "\n";
        ASSERT_EQ(std::filesystem::file_size(file), c.size);
        app = std::make_unique<CWinApp>("Vexal");
        app->SetRegistryKey("VexalUML");
        EXPECT_EQ(app->GetProfileInt("Settings", "Zoom", 7), c.used ? 5u : 7u);
        EXPECT_EQ(std::string(AfxProfileRefusal(app.get()).GetString()),
                  c.used ? "" : file + " is larger than any profile (over 1 MB)");
        EXPECT_EQ(app->WriteProfileInt("Settings", "Zoom", 9), c.used);
        if (!c.used) {
            EXPECT_EQ(std::filesystem::file_size(file), c.size) << "written";
        }
    }
}

// A process of its own running body, its standard error into the file
// at err when one is named; its exit code is body's.
pid_t Child(const std::function<int()>& body, const std::string& err = "")
{
    const pid_t pid = fork();
    if (pid == 0) {
        if (!err.empty()) {
            const int fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(fd, 2);
        }
        _exit(body());
    }
    return pid;
}

int ExitCode(pid_t pid)
{
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The ways another program holds the lock: the kernel's lock on the lock
// file, as the program takes it, and the toolkit's lock file, as older
// programs take it (and remove when they let go).
enum class Holder { KernelLock, ToolkitLockFile };

// Holds the profile's lock in a process of its own for the time, then ends;
// returns once the lock is held.
pid_t HoldLock(Holder holder, const std::string& lock, std::chrono::milliseconds time)
{
    int ready[2];
    if (pipe(ready) != 0)
        return -1;
    const pid_t pid = Child([&] {
        std::unique_ptr<QLockFile> file;
        if (holder == Holder::ToolkitLockFile) {
            file = std::make_unique<QLockFile>(QString::fromStdString(lock));
            if (!file->tryLock(0))
                return 1;
        } else if (flock(open(lock.c_str(), O_RDWR | O_CREAT, 0644), LOCK_EX) != 0) {
            return 1;
        }
        if (write(ready[1], "", 1) != 1)
            return 1;
        std::this_thread::sleep_for(time);
        return 0;
    });
    close(ready[1]);
    char byte;
    const bool held = read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    return held ? pid : -1;
}

// Two programs write their settings at exit while a third holds the lock
// for five seconds: each waits as long as the lock is held, says so once
// on its error stream, and then writes; both keep their settings and
// their projects in the recent list.
TEST_F(ProfileTest, ProgramsWaitWhileALiveProgramHoldsTheLockAndKeepTheirSettings)
{
    const std::string folder = dir.path().toStdString() + "/VexalUML/";
    std::filesystem::create_directories(folder);
    AfxProfileMergesList("Recent", "File", 4);
    for (const Holder holder : { Holder::KernelLock, Holder::ToolkitLockFile }) {
        SCOPED_TRACE(holder == Holder::KernelLock ? "kernel lock" : "toolkit lock file");
        std::filesystem::remove(folder + "Vexal.ini");
        std::filesystem::remove(folder + "Vexal.ini.lock");
        AlarmGuard guard;
        const pid_t third = HoldLock(holder, folder + "Vexal.ini.lock", std::chrono::seconds(5));
        ASSERT_GT(third, 0);
        std::vector<pid_t> writers;
        for (const char* name : { "One", "Two" }) {
            writers.push_back(Child(
                [&] {
                    app->GetProfileInt("Settings", "Zoom", 0);
                    CProfileWriteBatch batch;
                    app->WriteProfileString("Recent", "File1", name);
                    app->WriteProfileString("Own", name, "kept");
                    return 0;
                },
                folder + name + ".err"));
        }
        for (const pid_t writer : writers)
            EXPECT_EQ(ExitCode(writer), 0);
        EXPECT_EQ(ExitCode(third), 0);
        const QSettings written(QString::fromStdString(folder + "Vexal.ini"), QSettings::IniFormat);
        QStringList recent;
        for (int i = 1; written.contains(QString("Recent/File%1").arg(i)); ++i)
            recent << written.value(QString("Recent/File%1").arg(i)).toString();
        recent.sort();
        EXPECT_EQ(recent, QStringList({ "One", "Two" }));
        for (const char* name : { "One", "Two" }) {
            EXPECT_EQ(written.value(QString("Own/") + name).toString(), "kept") << name;
            std::ifstream err(folder + name + ".err");
            const std::string said((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
            EXPECT_EQ(said, "vexal: waiting for " + folder + "Vexal.ini.lock, which another program holds\n")
                << name;
        }
    }
}

// The text a file holds; empty when there is none.
std::string Said(const std::string& path)
{
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Once the program ends, a write out does not wait for a lock another
// program holds: what it would write waits for the exit processing, which
// waits for the lock and writes it when the holder lets go, or gives up
// when an end signal comes while it waits, the profile unwritten.
TEST_F(ProfileTest, AnEndingProgramWaitsForTheLockOnlyInItsExitProcessing)
{
    const std::string folder = dir.path().toStdString() + "/VexalUML/";
    std::filesystem::create_directories(folder);
    const QString ini = QString::fromStdString(folder + "Vexal.ini");
    const auto kept = [&] { return QSettings(ini, QSettings::IniFormat).value("Own/Kept").toString() == "yes"; };
    for (const bool term : { false, true }) {
        SCOPED_TRACE(term ? "an end signal while it waits" : "the holder lets go");
        std::filesystem::remove(folder + "Vexal.ini");
        AlarmGuard guard;
        const pid_t holder = HoldLock(Holder::KernelLock, folder + "Vexal.ini.lock", std::chrono::seconds(100));
        ASSERT_GT(holder, 0);
        const std::string err = folder + (term ? "term.err" : "freed.err");
        const pid_t ending = Child(
            [&] {
                AfxInstallEndSignals(nullptr);
                AfxProfileEnding();
                app->WriteProfileString("Own", "Kept", "yes");
                if (kept())
                    return 1;
                app->ExitInstance();
                const std::string unwritten = AfxProfileUnwritten(app.get()).GetString();
                if (term)
                    return unwritten == folder + "Vexal.ini.lock is held by another program, and the end was asked for"
                               ? 0
                               : 2;
                return kept() && unwritten.empty() ? 0 : 3;
            },
            err);
        while (Said(err).find("vexal: waiting for") == std::string::npos)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        kill(term ? ending : holder, term ? SIGTERM : SIGKILL);
        EXPECT_EQ(ExitCode(ending), 0) << Said(err);
        kill(holder, SIGKILL);
        waitpid(holder, nullptr, 0);
        EXPECT_EQ(kept(), !term);
    }
}

// A lock file no live program holds is taken at once, whatever it holds:
// the toolkit's record of a program killed while it held the lock, or an
// empty file of one killed as it made it.
TEST_F(ProfileTest, AStaleLockIsTakenOver)
{
    const std::string folder = dir.path().toStdString() + "/VexalUML/";
    const std::string lock = folder + "Vexal.ini.lock";
    std::filesystem::create_directories(folder);
    const struct {
        const char* name;
        std::function<void()> leave;
    } cases[] = {
        { "left by a killed program",
          [&] {
              ExitCode(Child([&] {
                  QLockFile held(QString::fromStdString(lock));
                  if (held.tryLock(0))
                      raise(SIGKILL);
                  return 1;
              }));
          } },
        { "empty", [&] { std::ofstream(lock) << ""; } },
    };
    int zoom = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(lock);
        c.leave();
        ASSERT_TRUE(std::filesystem::exists(lock));
        AlarmGuard guard;
        EXPECT_TRUE(app->WriteProfileInt("Settings", "Zoom", ++zoom));
        EXPECT_EQ(AfxProfileUnwritten(app.get()), CString());
        EXPECT_EQ(QSettings(QString::fromStdString(folder + "Vexal.ini"), QSettings::IniFormat)
                      .value("Settings/Zoom")
                      .toInt(),
                  zoom);
    }
}

// The profile is written only when a value in it changes: writing what it
// holds, or removing what it does not hold, leaves the file as it was. A
// link to a regular file is written through.
TEST_F(ProfileTest, OnlyAChangeWritesTheProfile)
{
    const std::string folder = dir.path().toStdString() + "/VexalUML";
    const std::string kept = dir.path().toStdString() + "/kept.ini";
    std::filesystem::create_directories(folder);
    std::ofstream(kept) << "";
    ASSERT_EQ(symlink(kept.c_str(), (folder + "/Vexal.ini").c_str()), 0);
    const BYTE bytes[] = { 0, 1, 2 };
    const auto writeAll = [&] {
        app->WriteProfileInt("Settings", "Zoom", 150);
        app->WriteProfileString("Settings", "Name", "a, b");
        app->WriteProfileBinary("Settings", "Blob", bytes, sizeof bytes);
        app->WriteProfileString("Settings", "Gone", nullptr);
        app->WriteProfileString("Nowhere", nullptr, nullptr);
    };
    writeAll();
    const auto inode = [&] {
        struct stat status;
        return stat(kept.c_str(), &status) == 0 ? status.st_ino : 0;
    };
    const ino_t written = inode();
    ASSERT_NE(written, 0u);
    EXPECT_EQ(app->GetProfileInt("Settings", "Zoom", 0), 150u);

    app = std::make_unique<CWinApp>("Vexal");
    app->SetRegistryKey("VexalUML");
    writeAll();
    {
        // A section written anew, as a bar's state is, ends as it was.
        CProfileWriteBatch batch;
        app->WriteProfileString("Settings", nullptr, nullptr);
        writeAll();
    }
    EXPECT_EQ(inode(), written) << "nothing changed, nothing written";
    EXPECT_TRUE(app->WriteProfileInt("Settings", "Zoom", 151));
    EXPECT_NE(inode(), written);
    EXPECT_EQ(DescribeFile(folder + "/Vexal.ini"), "link to " + kept + " (regular file of " +
                                                       std::to_string(std::filesystem::file_size(kept)) + " bytes)");
}

// Another process wrote the profile between this one's read and its write
// out: its recent list and the settings this process left alone stay.
TEST_F(ProfileTest, AWriteOutMergesWhatAnotherProcessWroteMeanwhile)
{
    using List = std::vector<std::string>;
    const struct {
        const char* what;
        List read, other, own, merged;
    } cases[] = {
        { "each opened one", { "x" }, { "a", "x" }, { "b", "x" }, { "b", "a", "x" } },
        { "this one opened an old one again", { "x", "y" }, { "a", "x", "y" }, { "y", "x" }, { "y", "a", "x" } },
        { "this one dropped one", { "x", "y" }, { "a", "x", "y" }, { "x" }, { "a", "x" } },
        { "the other dropped one", { "x", "y" }, { "y" }, { "b", "x", "y" }, { "b", "y" } },
        { "cut to the length", { "1", "2", "3" }, { "a", "1", "2" }, { "b", "1", "2" }, { "b", "a", "1" } },
    };
    AfxProfileMergesList("Recent", "File", 3);
    const std::string file = dir.path().toStdString() + "/VexalUML/Vexal.ini";
    const auto put = [&](const List& list, int zoom) {
        std::string text = "[Recent]\n";
        for (size_t i = 0; i < list.size(); ++i)
            text += "File" + std::to_string(i + 1) + "=" + list[i] + "\n";
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        std::ofstream(file) << text << "[Settings]\nName=first\nZoom=" << zoom << "\n";
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        put(c.read, 100);
        app = std::make_unique<CWinApp>("Vexal");
        app->SetRegistryKey("VexalUML");
        ASSERT_EQ(app->GetProfileInt("Settings", "Zoom", 0), 100u);
        put(c.other, 2000);
        {
            // As at exit: every setting written as this process has it.
            CProfileWriteBatch batch;
            for (size_t i = 0; i < 3; ++i) {
                const std::string entry = "File" + std::to_string(i + 1);
                app->WriteProfileString("Recent", entry.c_str(), i < c.own.size() ? c.own[i].c_str() : nullptr);
            }
            app->WriteProfileInt("Settings", "Zoom", 100);
            app->WriteProfileString("Settings", "Name", "second");
        }
        const QSettings written(QString::fromStdString(file), QSettings::IniFormat);
        List merged;
        for (int i = 1; written.contains(QString("Recent/File%1").arg(i)); ++i)
            merged.push_back(written.value(QString("Recent/File%1").arg(i)).toString().toStdString());
        EXPECT_EQ(merged, c.merged);
        EXPECT_EQ(written.value("Settings/Zoom").toInt(), 2000) << "the other's setting";
        EXPECT_EQ(written.value("Settings/Name").toString(), "second") << "this one's change";
    }
}

// Without a home folder (HOME unset or not absolute, and no absolute
// XDG_CONFIG_HOME) no profile is read or written, and the refusal says why;
// an absolute XDG_CONFIG_HOME alone is enough.
TEST_F(ProfileTest, WithoutAHomeNoProfileIsUsed)
{
    const std::string config = dir.path().toStdString() + "/config";
    const struct {
        const char* home;
        const char* configHome;
        bool used;
    } cases[] = {
        { nullptr, nullptr, false },
        { "relative", nullptr, false },
        { nullptr, "config", false },
        { nullptr, config.c_str(), true },
    };
    const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    AfxSetProfileFolder("");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.home ? c.home : "-") + ", " + (c.configHome ? c.configHome : "-"));
        c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
        c.configHome ? setenv("XDG_CONFIG_HOME", c.configHome, 1) : unsetenv("XDG_CONFIG_HOME");
        app = std::make_unique<CWinApp>("Vexal");
        app->SetRegistryKey("VexalUML");
        EXPECT_EQ(app->WriteProfileInt("Settings", "Zoom", 5), c.used);
        EXPECT_EQ(app->GetProfileInt("Settings", "Zoom", 7), c.used ? 5u : 7u);
        EXPECT_EQ(AfxProfileRefusal(app.get()).IsEmpty(), c.used) << AfxProfileRefusal(app.get()).GetString();
    }
    EXPECT_TRUE(std::filesystem::exists(config + "/VexalUML/Vexal.ini"));
    EXPECT_FALSE(std::filesystem::exists("/.config/VexalUML")) << "made in the root of the file system";
    setenv("HOME", savedHome.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
}

TEST(DialogHook, AnswersMessageBoxesWithoutAWindow)
{
    std::vector<std::string> asked;
    DialogHook old = AfxSetDialogHook([&](DialogRequest& r, INT_PTR* answer) {
        if (r.kind != DialogKind::MessageBox)
            return false;
        asked.push_back(std::string(r.title) + ": " + r.text);
        *answer = (r.style & MB_TYPEMASK) == MB_YESNOCANCEL ? IDNO : IDOK;
        return true;
    });
    CWinApp app("Vexal");
    EXPECT_EQ(IDNO, AfxMessageBox("The project files were changed, save it or not?", MB_YESNOCANCEL));
    EXPECT_EQ(IDOK, MessageBox(nullptr, "Done", "Script", MB_OK | MB_ICONINFORMATION));
    const std::vector<std::string> expected = { "Vexal: The project files were changed, save it or not?",
                                                "Script: Done" };
    EXPECT_EQ(expected, asked);

    // Without a hook and without a display, the default button answers.
    AfxSetDialogHook(nullptr);
    EXPECT_EQ(IDNO, AfxMessageBox("q", MB_YESNOCANCEL | MB_DEFBUTTON2));
    EXPECT_EQ(IDCANCEL, AfxMessageBox("q", MB_OKCANCEL | MB_DEFBUTTON2));
    DialogRequest request = { DialogKind::FileOpen, nullptr, "Open", "", 0, 0, nullptr };
    EXPECT_EQ(IDCANCEL, AfxRunModal(request, [] { return INT_PTR(IDOK); }));
    AfxSetDialogHook(old);
}

} // namespace

#include "Platform/CommandLine.h"

namespace {

TEST_F(ProfileTest, RecentFileListKeepsTheLatestFirstAndIsSavedOnExit)
{
    app->WriteProfileString("Recent File List", "File1", "/p/old.fup");
    app->LoadStdProfileSettings(4);
    for (const char* path : { "/p/a.fup", "/p/b.fup", "/p/old.fup", "/p/c.fup", "/p/d.fup", "" })
        app->AddToRecentFileList(path);
    ASSERT_EQ(4, app->GetRecentFileCount());
    EXPECT_STREQ("/p/d.fup", app->GetRecentFile(0));
    EXPECT_STREQ("/p/old.fup", app->GetRecentFile(2));
    EXPECT_STREQ("/p/b.fup", app->GetRecentFile(3));
    EXPECT_EQ(nullptr, app->GetRecentFile(4));
    app->ExitInstance();
    EXPECT_STREQ("/p/c.fup", app->GetProfileString("Recent File List", "File2"));
    EXPECT_STREQ("/p/b.fup", app->GetProfileString("Recent File List", "File4"));
}

TEST(CommandLine, ParametersAndFlags)
{
    struct Case {
        std::vector<std::pair<const char*, bool>> params;
        int command;
        const char* file;
    } cases[] = {
        { {}, CCommandLineInfo::FileNew, "" },
        { { { "/home/u/model.fup", false } }, CCommandLineInfo::FileOpen, "/home/u/model.fup" },
        { { { "p", true }, { "x.fup", false } }, CCommandLineInfo::FilePrint, "x.fup" },
        { { { "Unregserver", true } }, CCommandLineInfo::AppUnregister, "" },
        { { { "a.fup", false }, { "b.fup", false } }, CCommandLineInfo::FileOpen, "a.fup" },
    };
    for (const Case& c : cases) {
        CCommandLineInfo info;
        for (size_t i = 0; i < c.params.size(); ++i)
            info.ParseParam(c.params[i].first, c.params[i].second, i + 1 == c.params.size());
        EXPECT_EQ(c.command, int(info.m_nShellCommand)) << c.file;
        EXPECT_STREQ(c.file, info.m_strFileName);
    }
}

} // namespace
