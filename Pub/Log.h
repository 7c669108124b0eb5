// The log: entries collect in a 32 KB buffer and are appended to log.txt
// when the buffer fills and at exit, in the program folder or, while that
// cannot be written, in the user's state folder (AfxRecordFolder). A
// log.txt larger than RotateSize is first moved to log_bak.txt, replacing
// the older one.
// An entry of severity N is written only when the level is at most N; the
// writers test the level (Enabled) before formatting anything. The log never
// reports its own failures: bytes that cannot be written are dropped, as
// they are when log.txt or log_bak.txt is there but no regular file.
#pragma once

#include "Platform/Types.h"

class CLogFile {
public:
    static constexpr int BufferSize = 32768;
    static constexpr long RotateSize = 0x20000;
    // The level before the configuration is read; 5 or more silences all.
    static constexpr int InitialLevel = 3;

    CLogFile() = default;
    // Appends what is pending: the log's flush at process exit.
    ~CLogFile();
    CLogFile(const CLogFile&) = delete;
    CLogFile& operator=(const CLogFile&) = delete;

    int GetLevel() const { return m_level; }
    void SetLevel(int level) { m_level = level; }
    BOOL Enabled(int severity) const { return m_level <= severity; }

    // Appends text to the buffer, handing every full buffer to Flush.
    void Write(const char* text);
    void Append(const char* text) { Write(text); }
    void WriteInt(int value);
    void WriteHex(int value);
    void WriteChar(char ch);
    // Local time as year-month-day hour:minute:second without leading zeros.
    void WriteTimestamp();

    // Appends length bytes to log.txt, moving a too large log.txt aside first.
    void Flush(const char* data, int length);
    // Flushes the pending bytes and empties the buffer.
    void FlushPending();
    int Pending() const { return m_length; }

private:
    int m_level = InitialLevel;
    int m_length = 0;
    char m_buffer[BufferSize];
};

extern CLogFile theLog;

// Severities of failure entries. A detail shows only at the most verbose
// levels (below InitialLevel).
enum LogSeverity { LogDetail = 2, LogWarning = 3, LogError = 4 };

// Writes a failure entry when the level allows it: one line, ended here
// (callers pass none). LogWarning and LogError head it with
// "<source>(<line>):", the source path relative to the source tree; lower
// severities give the message alone.
void LogFailure(int severity, const char* sourceFile, int line, const char* message);
#define LOG_FAILURE(severity, message) LogFailure((severity), __FILE__, __LINE__, (message))
