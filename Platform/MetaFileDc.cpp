// Pictures recorded as SVG.
#include "Platform/MetaFileDc.h"
#include "Platform/CheckedOpen.h"
#include "Platform/GdiData.h"

#include <QBuffer>
#include <QFile>
#include <QSvgGenerator>

#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <unordered_set>

// Records drawing as an SVG document in memory and hands the result back as a picture handle.
// CreateEnhanced attaches a device context whose SVG generator writes into a MetaFileTarget's
// buffer, and CloseEnhanced detaches it, optionally saves the bytes to the named file, and wraps
// them in a heap PictureRecord. A handle is a record pointer that the free functions accept only
// while it is in the live set. DeleteEnhMetaFile removes the record from that set and frees it.
struct MetaFileTarget {
    QByteArray bytes;
    // Declared after bytes so that bytes is already constructed when the buffer takes its address.
    QBuffer buffer{&bytes};
    QString fileName;
};

namespace {

struct PictureRecord {
    QByteArray svg;
};

// Never destroyed, like the GDI handle tables, so that static owners can
// still release their handles during exit.
std::unordered_set<PictureRecord*>& LivePictures()
{
    static auto& live = *new std::unordered_set<PictureRecord*>;
    return live;
}

PictureRecord* PictureFrom(HENHMETAFILE picture)
{
    auto* record = reinterpret_cast<PictureRecord*>(picture);
    // A non-null handle that was never issued or was already deleted yields null, so callers fail
    // instead of dereferencing it.
    return record && LivePictures().count(record) ? record : nullptr;
}

HENHMETAFILE NewPicture(const QByteArray& svg)
{
    auto* record = new PictureRecord{svg};
    LivePictures().insert(record);
    return reinterpret_cast<HENHMETAFILE>(record);
}

bool WriteFile(const QString& name, const QByteArray& bytes)
{
    // O_TRUNC makes an existing file lose its old contents before the SVG is written.
    const int fd = OpenRegularFile(name.toUtf8().constData(), O_WRONLY | O_CREAT | O_TRUNC);
    if (fd < 0)
        return false;
    QFile file;
    // With AutoCloseHandle the QFile closes fd on return; only a failed open leaves fd for the
    // manual close.
    if (!file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        close(fd);
        return false;
    }
    // A short write counts as failure.
    return file.write(bytes) == bytes.size();
}

} // namespace

CMetaFileDC::~CMetaFileDC()
{
    DeleteDC();
    delete m_target;
}

BOOL CMetaFileDC::CreateEnhanced(CDC* refDC, LPCTSTR fileName, LPCRECT bounds, LPCTSTR description)
{
    // A DC that is already attached is refused rather than replaced.
    if (m_hDC)
        return FALSE;
    int width = 1, height = 1;
    if (bounds) {
        // Bounds are in 0.01 mm and become pixels at 96 dpi, so a span of 2540 (one inch) gives 96
        // and a zero span clamps to 1; abs accepts inverted rectangles.
        width = std::max(1, MulDiv(std::abs(int(bounds->right - bounds->left)), 96, 2540));
        height = std::max(1, MulDiv(std::abs(int(bounds->bottom - bounds->top)), 96, 2540));
    }
    delete m_target;
    m_target = new MetaFileTarget;
    m_target->fileName = fileName ? QString::fromUtf8(fileName) : QString();
    auto* generator = new QSvgGenerator;
    generator->setOutputDevice(&m_target->buffer);
    generator->setSize(QSize(width, height));
    generator->setViewBox(QRect(0, 0, width, height));
    generator->setResolution(96);
    if (description)
        generator->setTitle(QString::fromUtf8(description));
    if (!Attach(CreateDeviceDC(generator, DcKind::Svg, true)))
        return FALSE;
    // The reference DC is only borrowed as the attribute DC.
    if (refDC && refDC->m_hDC)
        m_hAttribDC = refDC->m_hDC;
    return TRUE;
}

HENHMETAFILE CMetaFileDC::CloseEnhanced()
{
    // Without an open recording there is no picture to return.
    if (!m_hDC || !m_target)
        return nullptr;
    // A picture nobody drew on is still a valid, empty picture.
    if (DcRecord* dc = DcOf(this))
        DcPainter(*dc);
    DeleteDC();
    // The bytes are copied only after DeleteDC has torn down the drawing context.
    const QByteArray svg = m_target->bytes;
    const QString fileName = m_target->fileName;
    delete m_target;
    m_target = nullptr;
    // If saving fails, the SVG is dropped and no handle is made.
    if (!fileName.isEmpty() && !WriteFile(fileName, svg))
        return nullptr;
    return NewPicture(svg);
}

// A null buffer returns the full size. Otherwise at most size bytes are copied, so a 500-byte SVG
// with size 100 copies and returns 100.
UINT GetEnhMetaFileBits(HENHMETAFILE picture, UINT size, LPBYTE buffer)
{
    PictureRecord* record = PictureFrom(picture);
    if (!record)
        return 0;
    const UINT total = UINT(record->svg.size());
    if (!buffer)
        return total;
    const UINT n = std::min(size, total);
    std::memcpy(buffer, record->svg.constData(), n);
    return n;
}

HENHMETAFILE CopyEnhMetaFile(HENHMETAFILE picture, LPCTSTR fileName)
{
    PictureRecord* record = PictureFrom(picture);
    // The optional file is written first, and the copy gets its own record that must be deleted
    // separately.
    if (!record || (fileName && !WriteFile(QString::fromUtf8(fileName), record->svg)))
        return nullptr;
    return NewPicture(record->svg);
}

BOOL DeleteEnhMetaFile(HENHMETAFILE picture)
{
    PictureRecord* record = PictureFrom(picture);
    // Unknown or already-deleted handles return FALSE, so a double delete is reported rather than
    // freeing twice.
    if (!record)
        return FALSE;
    LivePictures().erase(record);
    delete record;
    return TRUE;
}
