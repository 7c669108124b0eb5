// Documents and pages of a printer context.
#include "Platform/CheckedOpen.h"
#include "Platform/GdiData.h"

#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPrinter>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Qt's PDF writer drops its write errors, so a PDF counts as written only
// when its file ends in "startxref", an offset and "%%EOF", and the offset is
// where the cross-reference table starts: a short or failed write leaves
// either the end missing or the table elsewhere.
bool PdfWrittenWhole(const QString& path)
{
    const int fd = OpenRegularFile(path.toUtf8().constData(), O_RDONLY);
    if (fd < 0)
        return false;
    struct stat status;
    const off_t size = fstat(fd, &status) == 0 ? status.st_size : 0;
    std::string tail(size_t(std::min<off_t>(size, 256)), '\0');
    const bool read = size > 0 && pread(fd, &tail[0], tail.size(), size - off_t(tail.size())) == ssize_t(tail.size());
    const size_t marker = read ? tail.rfind("startxref") : std::string::npos;
    char* end = nullptr;
    const long long offset = marker == std::string::npos ? -1 : std::strtoll(tail.c_str() + marker + 9, &end, 10);
    const char* rest = end ? end + std::strspn(end, " \r\n") : nullptr;
    const bool ends = rest && rest != end && std::strncmp(rest, "%%EOF", 5) == 0;
    char table[4] = "";
    const bool whole = ends && offset >= 0 && offset < size && pread(fd, table, sizeof table, offset) == sizeof table &&
                       std::memcmp(table, "xref", 4) == 0;
    close(fd);
    return whole;
}

} // namespace

int CDC::StartDoc(LPCTSTR docName)
{
    DOCINFO info{int(sizeof(DOCINFO)), docName, nullptr, nullptr, 0};
    return StartDoc(&info);
}

int CDC::StartDoc(const DOCINFO*)
{
    DcRecord* dc = DcOf(this);
    if (!dc || dc->kind != DcKind::Printer || dc->docStarted)
        return -1;
    dc->docStarted = true;
    dc->pageStarted = false;
    dc->pagesDone = 0;
    return 1;
}

int CDC::StartPage()
{
    DcRecord* dc = DcOf(this);
    if (!dc || dc->kind != DcKind::Printer || !dc->docStarted || dc->pageStarted)
        return -1;
    // The painter opens the first page itself, so it is opened only now:
    // a reset before the first page still turns it. Every later page is
    // asked for.
    dc->pageStarted = true;
    if (!DcPainter(*dc)) {
        dc->pageStarted = false;
        return -1;
    }
    if (dc->pagesDone > 0)
        static_cast<QPagedPaintDevice*>(dc->device)->newPage();
    return 1;
}

int CDC::EndPage()
{
    DcRecord* dc = DcOf(this);
    if (!dc || !dc->pageStarted)
        return -1;
    dc->pageStarted = false;
    ++dc->pagesDone;
    return 1;
}

int CDC::EndDoc()
{
    DcRecord* dc = DcOf(this);
    if (!dc || !dc->docStarted)
        return -1;
    if (dc->painter) {
        dc->painter->end();
        delete dc->painter;
        dc->painter = nullptr;
    }
    dc->docStarted = false;
    const auto* printer = dynamic_cast<const QPrinter*>(dc->device);
    if (printer && printer->outputFormat() == QPrinter::PdfFormat && !PdfWrittenWhole(printer->outputFileName()))
        return -1;
    return 1;
}

int CDC::AbortDoc() { return EndDoc(); }

BOOL CDC::ResetDC(const DEVMODE* mode)
{
    DcRecord* dc = DcOf(this);
    if (!dc || dc->kind != DcKind::Printer || !mode)
        return FALSE;
    auto* paged = static_cast<QPagedPaintDevice*>(dc->device);
    if (mode->dmFields & DM_ORIENTATION) {
        const QPageLayout::Orientation orientation =
            mode->dmOrientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape : QPageLayout::Portrait;
        paged->setPageOrientation(orientation);
    }
    dc->state.mapMode = MM_TEXT;
    dc->state.windowOrg = dc->state.viewportOrg = QPoint();
    return TRUE;
}
