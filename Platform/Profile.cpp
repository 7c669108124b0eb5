// The application's profile on QSettings: an INI file per profile name in
// the registry key's folder of the user's configuration (tests point it at
// a folder of their own). A section is a group, an entry a key; integers
// are stored as numbers, binary entries as bytes. A profile file that is
// not a regular file is neither read nor written: every value reads its
// default and every write fails.
#include "Platform/CString.h"
#include "Platform/File.h"
#include "Platform/WinApp.h"

#include <QMap>
#include <QSettings>
#include <QStandardPaths>

#include <cstring>
#include <iterator>
#include <memory>

namespace {

// Set by AfxSetProfileFolder; empty for the user's configuration folder.
QString g_folder;

QString ProfilePath(const CWinApp* app)
{
    const QString folder =
        g_folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) : g_folder;
    const QString org = QString::fromUtf8(app->m_pszRegistryKey ? app->m_pszRegistryKey : app->m_pszAppName);
    const QString name = QString::fromUtf8(app->m_pszProfileName ? app->m_pszProfileName : app->m_pszAppName);
    return folder + '/' + org + '/' + name + ".ini";
}

// The toolkit opens the file, and the lock file beside it that a write
// takes, blocking, and writes a new file over whatever stands there: a FIFO
// would hold the program for good, a device, a folder or a link that loops
// would be replaced. The first of them that is there but no regular file
// (through links); empty when there is none.
QString NotRegular(const QString& path)
{
    for (const QString& file : { path, path + ".lock" })
        if (!IsRegularOrAbsent(file.toUtf8().constData()))
            return file;
    return QString();
}

// Null when the profile is not used. The file is named whole, so that no
// fallback file is read beside it.
std::unique_ptr<QSettings> Open(const CWinApp* app)
{
    const QString path = ProfilePath(app);
    return NotRegular(path).isEmpty() ? std::make_unique<QSettings>(path, QSettings::IniFormat) : nullptr;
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

// The outermost open write batch: the profile's values as they were read
// when it began, and as its writes leave them. Null while none is open, or
// when the profile is not used.
struct Batch {
    const CWinApp* app;
    QMap<QString, QVariant> read;
    QMap<QString, QVariant> values;
};
Batch* g_batch = nullptr;
int g_batchDepth = 0;

// The profile as one call sees it: the open batch's values, or settings of
// its own, written out by Commit. A write out takes the file's lock, reads
// the file again and writes it whole to a new file renamed over it. A write
// that changes nothing is no change: the file is written only when a value
// in it changes.
class Profile {
public:
    explicit Profile(const CWinApp* app) : own_(g_batch ? nullptr : Open(app)) {}
    QVariant Value(const QString& key) const
    {
        return g_batch ? g_batch->values.value(key) : own_ ? own_->value(key) : QVariant();
    }
    void SetValue(const QString& key, const QVariant& value)
    {
        if (g_batch)
            g_batch->values[key] = value;
        else if (own_ && !Holds(own_->value(key), value))
            own_->setValue(key, value);
    }
    // key is an entry or a whole section.
    void Remove(const QString& key)
    {
        if (g_batch) {
            for (auto it = g_batch->values.begin(); it != g_batch->values.end();)
                it = it.key() == key || it.key().startsWith(key + '/') ? g_batch->values.erase(it) : std::next(it);
            return;
        }
        if (!own_)
            return;
        own_->beginGroup(key);
        const bool section = !own_->allKeys().isEmpty();
        own_->endGroup();
        if (section || own_->contains(key))
            own_->remove(key);
    }
    // The toolkit writes the file out only when a value changed.
    bool Commit()
    {
        if (g_batch)
            return true;
        if (own_)
            own_->sync();
        return own_ && own_->status() == QSettings::NoError;
    }

private:
    std::unique_ptr<QSettings> own_;
};

// Sections and entries may hold any text; '/' and '\' would make groups.
QString Key(LPCTSTR section, LPCTSTR entry)
{
    QString s = QString::fromUtf8(section ? section : "");
    QString e = QString::fromUtf8(entry ? entry : "");
    s.replace('/', QChar(0x2215)).replace('\\', QChar(0x2216));
    e.replace('/', QChar(0x2215)).replace('\\', QChar(0x2216));
    return s + '/' + e;
}

bool Valid(LPCTSTR section, LPCTSTR entry) { return section && *section && entry && *entry; }

} // namespace

void AfxSetProfileFolder(LPCTSTR folder) { g_folder = QString::fromUtf8(folder ? folder : ""); }

CString AfxProfileRefusal(const CWinApp* app)
{
    const QString file = NotRegular(ProfilePath(app));
    return file.isEmpty() ? CString() : CString((file + " is not a regular file").toUtf8().constData());
}

CProfileWriteBatch::CProfileWriteBatch()
{
    if (g_batchDepth++ > 0 || !AfxGetApp())
        return;
    const std::unique_ptr<QSettings> settings = Open(AfxGetApp());
    if (!settings)
        return;
    g_batch = new Batch{AfxGetApp(), {}, {}};
    for (const QString& key : settings->allKeys())
        g_batch->read[key] = settings->value(key);
    g_batch->values = g_batch->read;
}

// Only the values the batch changed are written, over the file as it is
// then: nothing when a value was removed and written again as it was.
CProfileWriteBatch::~CProfileWriteBatch()
{
    if (--g_batchDepth > 0)
        return;
    const std::unique_ptr<Batch> batch(g_batch);
    g_batch = nullptr;
    const std::unique_ptr<QSettings> settings = batch ? Open(batch->app) : nullptr;
    if (!settings)
        return;
    for (auto it = batch->read.cbegin(); it != batch->read.cend(); ++it)
        if (!batch->values.contains(it.key()))
            settings->remove(it.key());
    for (auto it = batch->values.cbegin(); it != batch->values.cend(); ++it)
        if (!Holds(batch->read.value(it.key()), it.value()))
            settings->setValue(it.key(), it.value());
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
    const QVariant v = Profile(this).Value(Key(lpszSection, lpszEntry));
    bool ok = false;
    const int value = v.toInt(&ok);
    return UINT(ok ? value : nDefault);
}

BOOL CWinApp::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue)
{
    if (!Valid(lpszSection, lpszEntry))
        return FALSE;
    Profile settings(this);
    settings.SetValue(Key(lpszSection, lpszEntry), nValue);
    return settings.Commit();
}

CString CWinApp::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault)
{
    const CString fallback(lpszDefault ? lpszDefault : "");
    if (!Valid(lpszSection, lpszEntry))
        return fallback;
    const QVariant v = Profile(this).Value(Key(lpszSection, lpszEntry));
    if (!v.isValid())
        return fallback;
    return CString(v.toString().toUtf8().constData());
}

BOOL CWinApp::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue)
{
    if (!lpszSection || !*lpszSection)
        return FALSE;
    Profile settings(this);
    if (!lpszEntry) {
        settings.Remove(Key(lpszSection, "").chopped(1));
    } else if (!*lpszEntry) {
        return FALSE;
    } else if (!lpszValue) {
        settings.Remove(Key(lpszSection, lpszEntry));
    } else {
        settings.SetValue(Key(lpszSection, lpszEntry), QString::fromUtf8(lpszValue));
    }
    return settings.Commit();
}

BOOL CWinApp::GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, BYTE** ppData, UINT* pBytes)
{
    *ppData = nullptr;
    *pBytes = 0;
    if (!Valid(lpszSection, lpszEntry))
        return FALSE;
    const QVariant v = Profile(this).Value(Key(lpszSection, lpszEntry));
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
    Profile settings(this);
    settings.SetValue(Key(lpszSection, lpszEntry),
                       QByteArray(reinterpret_cast<const char*>(pData), int(nBytes)));
    return settings.Commit();
}
