// A failure of severity 3 or more is headed by its source file, relative to
// the source tree, and its line.
#include "Pub/Log.h"

#include "Platform/CString.h"
#include "Platform/File.h"
#include "Platform/FileSystem.h"
#include "Platform/UserFolders.h"
#include "Pub/ModuleDir.h"
#include "Pub/Paths.h"
#include "Pub/TextHelpers.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>

CLogFile theLog;

CLogFile::~CLogFile()
{
    FlushPending();
}

void CLogFile::Write(const char* text)
{
    for (; text && *text; ++text) {
        if (m_length == BufferSize)
            FlushPending();
        m_buffer[m_length++] = *text;
    }
}

void CLogFile::WriteInt(int value)
{
    CString s;
    s.Format("%d", value);
    Write(s);
}

void CLogFile::WriteHex(int value)
{
    char text[HexTextSize];
    FormatHex(value, text, sizeof text);
    Write(text);
}

void CLogFile::WriteChar(char ch)
{
    const char text[2] = {ch, 0};
    Write(text);
}

void CLogFile::WriteTimestamp()
{
    const time_t now = time(nullptr);
    struct tm t;
    localtime_r(&now, &t);
    CString s;
    s.Format("%d-%d-%d %d:%d:%d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    Write(s);
}

void CLogFile::Flush(const char* data, int length)
{
    if (!data || length < 1)
        return;
    // Only a regular file or none is written or moved: a FIFO would hold the
    // process (at exit, for good) and a device or a folder is not the log's.
    const CString folder = AfxRecordFolder(theModuleDir).c_str();
    const CString path = PathJoin(folder, "log.txt");
    const CString backup = PathJoin(folder, "log_bak.txt");
    CFileStatus status;
    if (IsRegularOrAbsent(path) && CFile::GetStatus(path, status) && status.m_size > RotateSize &&
        IsRegularOrAbsent(backup)) {
        DeleteFile(backup);
        MoveFile(path, backup);
    }
    CFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite | CFile::shareDenyNone |
                             CFile::regularOnly))
        return;
    file.SeekToEnd();
    file.Write(data, UINT(length));
    file.Close();
}

void CLogFile::FlushPending()
{
    Flush(m_buffer, m_length);
    m_length = 0;
}

void LogFailure(int severity, const char* sourceFile, int line, const char* message)
{
    if (!theLog.Enabled(severity))
        return;
    if (severity >= LogWarning) {
        // This file's own path, less "Pub/Log.cpp", is the source tree root.
        static const size_t rootLength = std::strlen(__FILE__) - std::strlen("Pub/Log.cpp");
        const char* source = sourceFile ? sourceFile : "";
        if (std::strncmp(source, __FILE__, rootLength) == 0 && std::strlen(source) > rootLength)
            source += rootLength;
        CString head;
        head.Format("%s(%d):", source, line);
        theLog.Write(head);
    }
    // One entry, one line: line breaks inside become spaces, and a caller's
    // own line end is not doubled.
    std::string text = message ? message : "";
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n'))
        text.pop_back();
    std::replace_if(text.begin(), text.end(), [](char ch) { return ch == '\r' || ch == '\n'; }, ' ');
    text += "\r\n";
    theLog.Write(text.c_str());
}
