/*
 * Reads a PDF file as raw bytes and makes one PdfSheet for each page object that has a MediaBox
 * starting at 0 0 and a single indirect Contents reference. The paper size comes from the
 * MediaBox, the content stream from StreamOf and the drawn extent from Extent. StreamOf finds an
 * object by searching for its "N 0 obj" header and inflates the stream when the dictionary names
 * FlateDecode. Objects are found only by text search, without the file's cross-reference table.
 */
#include "PdfSheets.h"

#include <QByteArray>
#include <QFile>
#include <QRegularExpression>
#include <QtEndian>

#include <algorithm>
#include <cstdint>
#include <sstream>

namespace {

// The object's stream, inflated when it is compressed.
QByteArray StreamOf(const QByteArray& pdf, int object)
{
    // The leading newline stops "12 0 obj" from matching inside "112 0 obj".
    const int at = pdf.indexOf(QByteArray("\n") + QByteArray::number(object) + " 0 obj");
    if (at < 0)
        return {};
    const int start = pdf.indexOf("stream", at);
    const int end = pdf.indexOf("endstream", start);
    if (start < 0 || end < 0)
        return {};
    // Skips the 6 characters of "stream" and then a CR, an LF or a CRLF end of line.
    int data = start + 6;
    if (pdf[data] == '\r')
        ++data;
    if (pdf[data] == '\n')
        ++data;
    const QByteArray raw = pdf.mid(data, end - data);
    // Only the dictionary text between the object header and "stream" decides whether the data is
    // compressed.
    if (!pdf.mid(at, start - at).contains("FlateDecode"))
        return raw;
    // qUncompress wants the inflated size first; a generous guess will do.
    QByteArray sized(4, '\0');
    // For example, a stream of 1000 bytes is given a declared inflated size of 1000 * 64 + 4096 =
    // 68096. The size goes into a 4-byte big-endian prefix.
    qToBigEndian<quint32>(quint32(raw.size()) * 64 + 4096, sized.data());
    return qUncompress(sized + raw);
}

// The extent of the path points of a content stream, through the first
// matrix it sets (the page's), in PDF points with y upwards.
void Extent(const QByteArray& content, PdfSheet& sheet)
{
    // Number tokens pile up as operands until the next token that is not a number. Any such token,
    // known operator or not, clears them.
    std::istringstream in(content.toStdString());
    std::vector<double> operands;
    double m[6] = {1, 0, 0, 1, 0, 0};
    bool haveMatrix = false, drawn = false;
    double left = 0, right = 0, low = 0, high = 0;
    // Maps a point through the matrix (a x + c y + e, b x + d y + f). The first point sets all
    // four bounds.
    auto take = [&](double x, double y) {
        const double px = m[0] * x + m[2] * y + m[4], py = m[1] * x + m[3] * y + m[5];
        if (!drawn) {
            left = right = px;
            low = high = py;
            drawn = true;
        }
        left = std::min(left, px);
        right = std::max(right, px);
        low = std::min(low, py);
        high = std::max(high, py);
    };
    std::string token;
    while (in >> token) {
        char* end = nullptr;
        const double value = std::strtod(token.c_str(), &end);
        // A token counts as a number only when strtod consumes all of it.
        if (end && *end == '\0' && !token.empty()) {
            operands.push_back(value);
            continue;
        }
        const size_t n = operands.size();
        // Only the first cm is applied. Points drawn under any later cm are still mapped through
        // the page's matrix alone.
        if (token == "cm" && n >= 6 && !haveMatrix) {
            std::copy(operands.end() - 6, operands.end(), m);
            haveMatrix = true;
        } else if ((token == "m" || token == "l") && n >= 2) {
            take(operands[n - 2], operands[n - 1]);
        } else if (token == "c" && n >= 6) {
            // Only the end point of a curve is taken, so a bulge beyond its end points is left out
            // of the extent.
            take(operands[n - 2], operands[n - 1]);
        } else if (token == "re" && n >= 4) {
            // A rectangle contributes its corner (x, y) and the opposite corner (x + w, y + h).
            take(operands[n - 4], operands[n - 3]);
            take(operands[n - 4] + operands[n - 2], operands[n - 3] + operands[n - 1]);
        }
        operands.clear();
    }
    if (drawn) {
        sheet.left = left;
        sheet.right = right;
        // Flips y to measure from the top of the paper. With a height of 842 and a highest point
        // at 800, top is 42.
        sheet.top = sheet.height - high;
        sheet.bottom = sheet.height - low;
    }
}

} // namespace

std::vector<PdfSheet> ReadPdfSheets(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    std::vector<PdfSheet> sheets;
    if (!file.open(QIODevice::ReadOnly))
        return sheets;
    const QByteArray pdf = file.readAll();
    // The \b keeps /Pages from matching. A page whose Contents is an array, not a single
    // reference, is skipped.
    const QRegularExpression pageType(R"(/Type\s*/Page\b)");
    const QRegularExpression mediaBox(R"(/MediaBox\s*\[\s*0\s+0\s+([\d.]+)\s+([\d.]+)\s*\])");
    const QRegularExpression contents(R"(/Contents\s+(\d+)\s+0\s+R)");
    // Latin-1 maps each byte to one character, so binary stream data still yields searchable text.
    const QString text = QString::fromLatin1(pdf);
    for (auto match = pageType.globalMatch(text); match.hasNext();) {
        const qsizetype at = match.next().capturedStart();
        const QString object = text.mid(at, text.indexOf("endobj", at) - at);
        const QRegularExpressionMatch box = mediaBox.match(object);
        const QRegularExpressionMatch content = contents.match(object);
        // Pages that lack either entry are skipped, so the result can hold fewer sheets than the
        // file has pages.
        if (!box.hasMatch() || !content.hasMatch())
            continue;
        PdfSheet sheet;
        sheet.width = box.captured(1).toDouble();
        sheet.height = box.captured(2).toDouble();
        const QByteArray drawing = StreamOf(pdf, content.captured(1).toInt());
        sheet.content = drawing.toStdString();
        Extent(drawing, sheet);
        sheets.push_back(sheet);
    }
    return sheets;
}
