// The application's profile: an INI file per profile name in the registry
// key's folder of the user's configuration (tests point it at a folder of
// their own), in the toolkit's INI format. A section is a group, an entry a
// key; integers are stored as numbers, binary entries as bytes. A profile
// file that is not a regular file or is far larger than any the program
// writes, or a user without a configuration folder, leaves the profile
// unused: every value reads its default and every write fails.
//
// The process reads the file once, at its first use, and from then on sees
// its own view of it. A write out (at once, or at the end of the outermost
// batch) takes the lock beside the profile once, reads the file once,
// merges into it the keys this process changed since its last write out
// (and the lists, see AfxProfileMergesList), and writes it whole to a new
// file renamed over it, only when that changes it: what other processes
// wrote meanwhile stays, unless this process changed the same key.
//
// The lock is the kernel's lock (flock) on the file <profile>.lock, made
// when missing and never removed. The kernel drops it when its holder ends,
// however it ends, so the lock is held only by a live process and never
// goes stale: a file a dead program left is taken at once. A holder keeps
// it only while it reads, merges and writes a file of a few KB, so a write
// out while the program runs waits as long as the lock is held; it says on
// the error stream once that it waits, after a moment. Once the program
// ends (AfxProfileEnding) a write out does not wait: what it would write
// stays for the write out at the end (CWinApp::WriteProfileAtEnd), which
// runs once the windows are gone and gives up at a ceiling, so that a hung
// holder cannot keep the ending process alive. Any wait gives up when an
// end signal comes while it waits; what it would write stays for the write
// out at the end.
// The lock files of the toolkit take the same kernel lock on their file and
// remove it when they let go, so a lock file replaced while this process
// waited on it is locked anew by its name.
#include "Platform/CString.h"
#include "Platform/EndSignals.h"
#include "Platform/File.h"
#include "Platform/UserFolders.h"
#include "Platform/WinApp.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <QSettings>
#include <QTemporaryFile>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Set by AfxSetProfileFolder; empty for the user's configuration folder.
QString g_folder;

// Empty when the user has no configuration folder.
QString ProfilePath(const CWinApp* app)
{
    const QString folder = g_folder.isEmpty() ? QString::fromStdString(AfxUserConfigFolder()) : g_folder;
    if (folder.isEmpty())
        return QString();
    const QString org = QString::fromUtf8(app->m_pszRegistryKey ? app->m_pszRegistryKey : app->m_pszAppName);
    const QString name = QString::fromUtf8(app->m_pszProfileName ? app->m_pszProfileName : app->m_pszAppName);
    return folder + '/' + org + '/' + name + ".ini";
}

// The program writes a profile of a few KB: one far larger is not its own,
// and reading it would cost many times its size.
constexpr qint64 kProfileLimit = 1 << 20;
// A wait for the lock longer than this is said on the error stream.
constexpr std::chrono::seconds kQuietWait(1);
using Ceiling = std::chrono::milliseconds;
constexpr Ceiling kNoCeiling = Ceiling::max();

// How long the write out at the end waits for the lock: 30 s, or the
// milliseconds VEXAL_PROFILE_EXIT_WAIT_MS gives, read once.
Ceiling EndWaitCeiling()
{
    static const Ceiling ceiling = [] {
        const char* text = std::getenv("VEXAL_PROFILE_EXIT_WAIT_MS");
        char* end = nullptr;
        const long long ms = text && *text ? std::strtoll(text, &end, 10) : -1;
        return ms >= 0 && end && !*end ? Ceiling(ms) : Ceiling(std::chrono::seconds(30));
    }();
    return ceiling;
}

// Why the profile file is not used; empty when it is. The file and the
// lock file beside it are opened and replaced by name, so either of them
// there but no regular file (through links) is refused: a FIFO would hold
// the program for good, a device, a folder or a link that loops would be
// replaced. So is a file past the limit, before anything reads it.
QString Refusal(const QString& path)
{
    for (const QString& file : { path, path + ".lock" })
        if (!IsRegularOrAbsent(file.toUtf8().constData()))
            return file + " is not a regular file";
    if (QFileInfo(path).size() > kProfileLimit)
        return path + " is larger than any profile (over " + QString::number(kProfileLimit >> 20) + " MB)";
    return QString();
}

using Values = QMap<QString, QVariant>;

// Every value the file holds; none when it is missing. The file is named
// whole, so that no fallback file is read beside it.
Values ReadValues(const QString& path)
{
    const QSettings settings(path, QSettings::IniFormat);
    Values values;
    for (const QString& key : settings.allKeys())
        values[key] = settings.value(key);
    return values;
}

// Whether value is what the profile holds already: a number reads back as
// its text, bytes only as bytes.
bool Holds(const QVariant& stored, const QVariant& value)
{
    const bool bytes = value.typeId() == QMetaType::QByteArray;
    if (!stored.isValid() || (stored.typeId() == QMetaType::QByteArray) != bytes)
        return false;
    return bytes ? stored.toByteArray() == value.toByteArray() : stored.toString() == value.toString();
}

bool Same(const Values& a, const Values& b)
{
    if (a.size() != b.size())
        return false;
    for (auto it = a.cbegin(); it != a.cend(); ++it)
        if (!Holds(b.value(it.key()), it.value()))
            return false;
    return true;
}

// The file a link names is written, beside it: a new file in the toolkit's
// format, renamed over it once whole.
bool WriteWhole(const QString& path, const Values& values)
{
    const QFileInfo info(path);
    const QString target = info.exists() ? info.canonicalFilePath() : path;
    QTemporaryFile temp(target + ".XXXXXX");
    if (!temp.open())
        return false;
    temp.close();
    {
        QSettings out(temp.fileName(), QSettings::IniFormat);
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            out.setValue(it.key(), it.value());
        out.sync();
        if (out.status() != QSettings::NoError)
            return false;
    }
    if (std::rename(QFile::encodeName(temp.fileName()).constData(), QFile::encodeName(target).constData()) != 0)
        return false;
    temp.setAutoRemove(false);
    return true;
}

// A list kept in the entries <prefix>1, <prefix>2, ... of a section.
struct ListRule {
    QString section;
    QString prefix;
    int length;
};
std::vector<ListRule> g_lists;

QString ListKey(const ListRule& rule, int index) { return rule.section + '/' + rule.prefix + QString::number(index + 1); }

bool InList(const QString& key)
{
    for (const ListRule& rule : g_lists) {
        const QString head = rule.section + '/' + rule.prefix;
        bool number = false;
        if (key.startsWith(head) && key.mid(head.size()).toInt(&number) > 0 && number)
            return true;
    }
    return false;
}

QStringList ReadList(const ListRule& rule, const Values& values)
{
    QStringList list;
    for (QString entry; !(entry = values.value(ListKey(rule, int(list.size()))).toString()).isEmpty();)
        list << entry;
    return list;
}

// The list as this process leaves it merged into the file's: the entries
// it put first since it last read or wrote the list (the shortest head
// after which its list continues as the one it read), most recent first,
// then the file's entries, less those this process dropped, without
// repeats, cut to the length.
QStringList MergeList(const QStringList& own, const QStringList& read, const QStringList& file, int length)
{
    int head = 0;
    for (;; ++head) {
        QStringList rest = read;
        for (int i = 0; i < head; ++i)
            rest.removeAll(own[i]);
        if (head == own.size() || own.mid(head) == rest.mid(0, own.size() - head))
            break;
    }
    QStringList merged = own.mid(0, head);
    for (const QString& entry : file)
        if (!merged.contains(entry) && (own.contains(entry) || !read.contains(entry)))
            merged << entry;
    return merged.mid(0, length);
}

// The profile as this process sees it: read at its first use, changed by
// its writes.
struct Cache {
    const CWinApp* app = nullptr;
    QString path;
    Values values;
    // values as they were at the read or the last write out.
    Values read;
    // Keys set or removed since then.
    QSet<QString> changed;
    // Why the last write out left the file unwritten; empty when it did not.
    QString unwritten;
};
// Never destroyed: the application object, a static object too, drops it
// as it goes (ForgetProfile), whatever the order of their destruction.
Cache& TheCache()
{
    static Cache* const cache = new Cache();
    return *cache;
}
int g_batchDepth = 0;
// Set by AfxProfileEnding until the write out at the end.
bool g_ending = false;

// How long a write out waits for the lock before the write out at the end:
// while the program runs, as long as it is held; once it ends, not at all.
Ceiling RunningCeiling() { return g_ending ? Ceiling(0) : kNoCeiling; }

// Null when the profile is not used.
Cache* Use(const CWinApp* app)
{
    const QString path = ProfilePath(app);
    if (path.isEmpty() || !Refusal(path).isEmpty())
        return nullptr;
    Cache& cache = TheCache();
    if (cache.app != app || cache.path != path) {
        cache = Cache{ app, path, ReadValues(path), {}, {}, {} };
        cache.read = cache.values;
    }
    return &cache;
}

// The lock on the profile, held from a successful Take to its end.
class ProfileLock {
public:
    ProfileLock() = default;
    ~ProfileLock()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    ProfileLock(const ProfileLock&) = delete;
    ProfileLock& operator=(const ProfileLock&) = delete;

    // Why the profile cannot be written now; empty once the lock is held.
    // A live holder is waited for up to the ceiling (with none, one try),
    // and not past an end signal.
    QString Take(const QString& path, Ceiling ceiling);

private:
    // Why the lock file cannot be opened; empty once fd_ is open on it.
    QString Open(const QString& lockPath);
    // Whether fd_ is still the file the name gives.
    bool StillNamed(const QString& lockPath) const;

    int fd_ = -1;
};

QString ErrorText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

QString ProfileLock::Open(const QString& lockPath)
{
    const QByteArray name = QFile::encodeName(lockPath);
    // The lock of another user's file is taken through a read-only open.
    const int flags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    fd_ = open(name.constData(), O_RDWR | O_CREAT | flags, 0644);
    const int error = errno;
    if (fd_ < 0 && error == EACCES)
        fd_ = open(name.constData(), O_RDONLY | flags);
    if (fd_ < 0)
        return lockPath + " cannot be made (" + ErrorText(error) + ")";
    struct stat status;
    if (fstat(fd_, &status) != 0 || !S_ISREG(status.st_mode))
        return lockPath + " is not a regular file";
    return QString();
}

bool ProfileLock::StillNamed(const QString& lockPath) const
{
    struct stat held, named;
    return fstat(fd_, &held) == 0 && stat(QFile::encodeName(lockPath).constData(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

QString ProfileLock::Take(const QString& path, Ceiling ceiling)
{
    if (const QString refusal = Refusal(path); !refusal.isEmpty())
        return refusal;
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return "the folder " + folder + " cannot be made";
    const QString lockPath = path + ".lock";
    if (const QString failure = Open(lockPath); !failure.isEmpty())
        return failure;
    const auto start = std::chrono::steady_clock::now();
    const int requests = AfxEndRequests();
    bool said = false;
    for (;;) {
        if (flock(fd_, LOCK_EX | LOCK_NB) == 0) {
            if (StillNamed(lockPath))
                return QString();
            close(fd_);
            if (const QString failure = Open(lockPath); !failure.isEmpty())
                return failure;
        } else if (errno == EWOULDBLOCK || errno == EINTR) {
            const auto waited = std::chrono::steady_clock::now() - start;
            if (AfxEndRequests() != requests)
                return lockPath + " is held by another program, and the end was asked for";
            if (ceiling != kNoCeiling && waited >= ceiling)
                return lockPath + " is held by another program past the " +
                       QString::number(double(ceiling.count()) / 1000) + " s the end waits";
            if (!said && waited >= kQuietWait) {
                std::fprintf(stderr, "vexal: waiting for %s, which another program holds\n",
                             lockPath.toLocal8Bit().constData());
                said = true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        } else {
            return lockPath + " cannot be locked (" + ErrorText(errno) + ")";
        }
    }
}

bool WriteOut(Cache& cache, Ceiling ceiling)
{
    if (cache.changed.isEmpty())
        return true;
    ProfileLock lock;
    cache.unwritten = lock.Take(cache.path, ceiling);
    if (!cache.unwritten.isEmpty())
        return false;
    const Values file = ReadValues(cache.path);
    Values merged = file;
    for (const QString& key : cache.changed) {
        if (InList(key))
            continue;
        if (cache.values.contains(key))
            merged[key] = cache.values.value(key);
        else
            merged.remove(key);
    }
    for (const ListRule& rule : g_lists) {
        const QStringList own = ReadList(rule, cache.values);
        const QStringList read = ReadList(rule, cache.read);
        if (own == read)
            continue;
        const QStringList list = MergeList(own, read, ReadList(rule, file), rule.length);
        for (int i = 0; merged.contains(ListKey(rule, i)); ++i)
            merged.remove(ListKey(rule, i));
        for (int i = 0; i < list.size(); ++i)
            merged[ListKey(rule, i)] = list[i];
    }
    cache.changed.clear();
    cache.read = cache.values;
    if (Same(merged, file) || WriteWhole(cache.path, merged))
        return true;
    cache.unwritten = cache.path + " cannot be written";
    return false;
}

bool Set(const CWinApp* app, const QString& key, const QVariant& value)
{
    Cache* cache = Use(app);
    if (!cache)
        return false;
    if (!Holds(cache->values.value(key), value)) {
        cache->values[key] = value;
        cache->changed.insert(key);
    }
    return g_batchDepth > 0 || WriteOut(*cache, RunningCeiling());
}

// key is an entry or a whole section.
bool Remove(const CWinApp* app, const QString& key)
{
    Cache* cache = Use(app);
    if (!cache)
        return false;
    for (auto it = cache->values.begin(); it != cache->values.end();) {
        if (it.key() == key || it.key().startsWith(key + '/')) {
            cache->changed.insert(it.key());
            it = cache->values.erase(it);
        } else {
            ++it;
        }
    }
    return g_batchDepth > 0 || WriteOut(*cache, RunningCeiling());
}

QVariant Value(const CWinApp* app, const QString& key)
{
    const Cache* cache = Use(app);
    return cache ? cache->values.value(key) : QVariant();
}

// Sections and entries may hold any text; '/' and '\' would make groups.
QString Escaped(LPCTSTR text)
{
    return QString::fromUtf8(text ? text : "").replace('/', QChar(0x2215)).replace('\\', QChar(0x2216));
}

QString Key(LPCTSTR section, LPCTSTR entry) { return Escaped(section) + '/' + Escaped(entry); }

bool Valid(LPCTSTR section, LPCTSTR entry) { return section && *section && entry && *entry; }

} // namespace

void AfxSetProfileFolder(LPCTSTR folder) { g_folder = QString::fromUtf8(folder ? folder : ""); }

void AfxProfileMergesList(LPCTSTR section, LPCTSTR prefix, int length)
{
    const ListRule rule{ Escaped(section), Escaped(prefix), length };
    for (ListRule& kept : g_lists)
        if (kept.section == rule.section && kept.prefix == rule.prefix) {
            kept = rule;
            return;
        }
    g_lists.push_back(rule);
}

CString AfxProfileRefusal(const CWinApp* app)
{
    const QString path = ProfilePath(app);
    if (path.isEmpty())
        return "No profile without a home folder (HOME is not set)";
    return CString(Refusal(path).toUtf8().constData());
}

CString AfxProfileUnwritten(const CWinApp* app)
{
    const Cache& cache = TheCache();
    return cache.app == app ? CString(cache.unwritten.toUtf8().constData()) : CString();
}

CProfileWriteBatch::CProfileWriteBatch() { ++g_batchDepth; }

CProfileWriteBatch::~CProfileWriteBatch()
{
    Cache& cache = TheCache();
    if (--g_batchDepth == 0 && cache.app && Use(cache.app))
        WriteOut(cache, RunningCeiling());
}

void AfxProfileEnding() { g_ending = true; }

void CWinApp::WriteProfileAtEnd()
{
    g_ending = false;
    if (Cache* cache = Use(this))
        WriteOut(*cache, EndWaitCeiling());
}

void CWinApp::ForgetProfile(const CWinApp* app)
{
    if (TheCache().app == app)
        TheCache() = Cache();
    g_ending = false;
}

void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey)
{
    m_registryKey = lpszRegistryKey ? lpszRegistryKey : "";
    m_pszRegistryKey = m_registryKey.c_str();
    m_profileName = m_appName;
    m_pszProfileName = m_profileName.c_str();
}

UINT CWinApp::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault)
{
    if (!Valid(lpszSection, lpszEntry))
        return UINT(nDefault);
    const QVariant v = Value(this, Key(lpszSection, lpszEntry));
    bool ok = false;
    const int value = v.toInt(&ok);
    return UINT(ok ? value : nDefault);
}

BOOL CWinApp::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue)
{
    return Valid(lpszSection, lpszEntry) && Set(this, Key(lpszSection, lpszEntry), nValue);
}

CString CWinApp::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault)
{
    const CString fallback(lpszDefault ? lpszDefault : "");
    if (!Valid(lpszSection, lpszEntry))
        return fallback;
    const QVariant v = Value(this, Key(lpszSection, lpszEntry));
    if (!v.isValid())
        return fallback;
    return CString(v.toString().toUtf8().constData());
}

BOOL CWinApp::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue)
{
    if (!lpszSection || !*lpszSection)
        return FALSE;
    if (!lpszEntry)
        return Remove(this, Key(lpszSection, "").chopped(1));
    if (!*lpszEntry)
        return FALSE;
    if (!lpszValue)
        return Remove(this, Key(lpszSection, lpszEntry));
    return Set(this, Key(lpszSection, lpszEntry), QString::fromUtf8(lpszValue));
}

BOOL CWinApp::GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, BYTE** ppData, UINT* pBytes)
{
    *ppData = nullptr;
    *pBytes = 0;
    if (!Valid(lpszSection, lpszEntry))
        return FALSE;
    const QVariant v = Value(this, Key(lpszSection, lpszEntry));
    if (!v.isValid())
        return FALSE;
    const QByteArray bytes = v.toByteArray();
    *pBytes = UINT(bytes.size());
    *ppData = new BYTE[bytes.size() ? size_t(bytes.size()) : 1];
    std::memcpy(*ppData, bytes.constData(), size_t(bytes.size()));
    return TRUE;
}

BOOL CWinApp::WriteProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, const BYTE* pData, UINT nBytes)
{
    if (!Valid(lpszSection, lpszEntry) || (!pData && nBytes))
        return FALSE;
    return Set(this, Key(lpszSection, lpszEntry), QByteArray(reinterpret_cast<const char*>(pData), int(nBytes)));
}
