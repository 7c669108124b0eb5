// Printing the diagram into a PDF file, read back sheet by sheet: one sheet
// per page, turned as the page is, a page that fits at its own size and
// centred, a larger one scaled down to fit, the dialog's page range, and
// the view as it was afterwards.
#include "BrowserDriver.h"
#include "ElementNamed.h"
#include "PdfSheets.h"
#include "ShellHarness.h"
#include "TestFolder.h"

#include "App/ShellServices.h"
#include "App/VexalView.h"
#include "File/ProjectStore.h"
#include "MemDB/ModelSchema.h"
#include "MemDB/dbCursor.h"
#include "Platform/CommandIds.h"
#include "Platform/Print.h"
#include "UML/Model/DiagramController.h"
#include "UML/Model/PageState.h"
#include "UML/Model/PageZoom.h"
#include "UML/Model/SymbolRegistry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

const UINT kPrint = 57607, kZoomIn = 32787, kNextPage = 32793;
const double kPointsPerHundredth = 72.0 / 2540.0;

// An A5 page, the same turned, an A3 page and one to be made A1.
const char* kElements =
    "<Classdiagram Name=\"D\" GUID=\"G1\">\r\n"
    "<Page Name=\"P1\" GUID=\"G2\" PageWidth=\"39D0\" PageHeight=\"5208\"/>\r\n"
    "<Page Name=\"P2\" GUID=\"G3\" PageWidth=\"5208\" PageHeight=\"39D0\"/>\r\n"
    "<Page Name=\"P3\" GUID=\"G4\" PageWidth=\"7404\" PageHeight=\"A410\"/>\r\n"
    "<Page Name=\"P4\" GUID=\"G5\"/>\r\n"
    "</Classdiagram>\r\n";

struct PageSize {
    int width, height;
};
const PageSize kPages[] = {{14800, 21000}, {21000, 14800}, {29700, 42000}, {59400, 84000}};
const int kEdge = 1500;

class ViewPrint : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(shell.Start({shell.MakeProject("Sample", kElements)}));
        // Files cap a page at A2; a larger one can only be made in the model.
        dbTypedCursor<ModelPage> c(&ModelPage::TableInfo);
        ASSERT_GT(c.SelectByKey("ID", ElementNamed("P4")), 0);
        ModelPage row = *c.GetRecord();
        row.PageWidth = kPages[3].width;
        row.PageHeight = kPages[3].height;
        ASSERT_TRUE(theModelDb.UpdateRecord(c.GetCurrentOid(), &ModelPage::TableInfo, &row));
        ASSERT_TRUE(OpenDiagram(ElementNamed("D"), 0));
        view = GetMainView();
        shell.SizeView(600, 500);
        pdf = std::string(VEXAL_TEST_OUTPUT) + "/App/" + TestName() + ".pdf";
        std::filesystem::remove(pdf);
    }

    // Print with the dialog answered: into the PDF file, with a range when
    // from is above 0, and a draft print quality that says nothing of the
    // printer's resolution; then the sheets printed.
    std::vector<PdfSheet> Print(int from = 0, int to = 0)
    {
        GivePrint(from, to);
        if (std::system("command -v pdftoppm >/dev/null 2>&1") == 0) {
            const std::string png = pdf.substr(0, pdf.size() - 4);
            EXPECT_EQ(std::system(("pdftoppm -png -r 40 '" + pdf + "' '" + png + "'").c_str()), 0);
        }
        return ReadPdfSheets(pdf);
    }
    void GivePrint(int from = 0, int to = 0)
    {
        shell.Queue({DialogKind::Print, IDOK, [this, from, to](DialogRequest& request) {
                         auto* pd = static_cast<PRINTDLG*>(request.data);
                         EXPECT_EQ(pd->nMinPage, 1);
                         EXPECT_EQ(pd->nMaxPage, pages);
                         pd->Flags |= PD_PRINTTOFILE;
                         pd->szPrintFile = pdf;
                         if (from > 0) {
                             pd->Flags |= PD_PAGENUMS;
                             pd->nFromPage = WORD(from);
                             pd->nToPage = WORD(to);
                         }
                         pd->pDevMode->dmPrintQuality = DMRES_DRAFT;
                     }});
        shell.Command(kPrint);
        EXPECT_EQ(shell.Unanswered(), 0u);
    }

    // The view's pixels where the page number shows, as last painted.
    std::vector<COLORREF> PageNumberPixels() const
    {
        const POINT from = shell.PageToClient({thePageState.UsableWidth - 1500, 0});
        const POINT to = shell.PageToClient({thePageState.UsableWidth, 600});
        std::vector<COLORREF> pixels;
        for (int y = from.y; y < to.y; ++y)
            for (int x = from.x; x < to.x; ++x)
                pixels.push_back(shell.ViewPixel(x, y));
        return pixels;
    }

    ShellHarness shell;
    CVexalView* view = nullptr;
    std::string pdf;
    // The pages the print dialog offers.
    int pages = 4;
};

// The usable area's extent on the sheet, in points, for a page printed at
// the scale; what the view draws is the usable area's border.
void ExpectUsableArea(const PdfSheet& sheet, const PageSize& page, double scale)
{
    const double width = (page.width - 2 * kEdge) * kPointsPerHundredth * scale;
    const double height = (page.height - 2 * kEdge) * kPointsPerHundredth * scale;
    EXPECT_NEAR(sheet.right - sheet.left, width, 2.5);
    EXPECT_NEAR(sheet.bottom - sheet.top, height, 2.5);
}

TEST_F(ViewPrint, EachPagePrintsOnItsOwnSheetFittedToIt)
{
    const std::vector<PdfSheet> sheets = Print();
    ASSERT_EQ(sheets.size(), 4u);
    for (size_t i = 0; i < sheets.size(); ++i) {
        SCOPED_TRACE(i + 1);
        const PdfSheet& s = sheets[i];
        const PageSize& page = kPages[i];
        EXPECT_EQ(s.width > s.height, page.width > page.height) << "the sheet is turned as the page is";
        ASSERT_GT(s.right, s.left) << "something was drawn";
        if (i < 2) {
            ExpectUsableArea(s, page, 1.0);
            EXPECT_NEAR(s.left, s.width - s.right, 2.5) << "centred across";
            EXPECT_NEAR(s.top, s.height - s.bottom, 2.5) << "centred down";
            continue;
        }
        // Scaled down, from the printable area's top-left, as far as the
        // printable area allows in one direction, keeping the proportions.
        const double printableWidth = s.width - 2 * s.left, printableHeight = s.height - 2 * s.top;
        const double usableWidth = (page.width - 2 * kEdge) * kPointsPerHundredth;
        const double usableHeight = (page.height - 2 * kEdge) * kPointsPerHundredth;
        const double scale = std::min(printableWidth / usableWidth, printableHeight / usableHeight);
        EXPECT_LT(scale, i == 3 ? 0.5 : 1.0);
        ExpectUsableArea(s, page, scale);
        EXPECT_LE(s.right, s.width);
        EXPECT_LE(s.bottom, s.height);
    }
}

TEST_F(ViewPrint, TheDialogsPageRangeIsPrinted)
{
    const std::vector<PdfSheet> sheets = Print(2, 3);
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_GT(sheets[0].width, sheets[0].height);
    EXPECT_LT(sheets[1].width, sheets[1].height);
}

// A PDF file named by a path of more than 260 bytes is written there,
// under its whole name.
TEST_F(ViewPrint, ALongFileNameIsPrintedToWhole)
{
    const std::string folder = pdf.substr(0, pdf.size() - 4) + "/" + std::string(200, 'd');
    ASSERT_TRUE(std::filesystem::create_directories(folder) || std::filesystem::is_directory(folder));
    pdf = folder + "/" + std::string(200, 'p') + ".pdf";
    ASSERT_GT(pdf.size(), 400u);
    EXPECT_EQ(Print(1, 1).size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(pdf));
}

// A page added to the diagram shown, through the browser's New menu, is
// numbered on screen at once and printed with the others.
TEST_F(ViewPrint, APageAddedToTheShownDiagramIsPrinted)
{
    BrowserDriver ui(shell);
    ui.Expand(theProjectRootId);
    ui.Expand(theModelRootId);
    const int diagram = ElementNamed("D");
    CSymbol* page = nullptr;
    ASSERT_TRUE(FindMetaclass("Page", page));
    shell.Queue({DialogKind::PopupMenu, INT_PTR(ID_NEW_SYMBOL_FIRST + UINT(page->GetMetaIndex())), nullptr});
    ui.Paint();
    const std::vector<COLORREF> numbered = PageNumberPixels();
    ASSERT_GT(numbered.size(), 100u);
    ui.Mouse(WM_RBUTTONDOWN, ui.Label(diagram));
    ui.Mouse(WM_RBUTTONUP, ui.Label(diagram));
    ASSERT_EQ(PagesOf(diagram).size(), 5u);
    EXPECT_EQ(thePageState.PageCount, 5) << "the frame's page number counts it";
    shell.Pump();
    EXPECT_NE(PageNumberPixels(), numbered) << "the view shows the number anew";
    pages = 5;
    const std::vector<PdfSheet> sheets = Print();
    ASSERT_EQ(sheets.size(), 5u);
    EXPECT_GT(sheets[4].right, sheets[4].left) << "the new page was drawn";
}

// Reads a FIFO, should a print still run a minute after it began (far
// longer than a loaded machine takes to refuse one): a print that waits to
// open it, or to write into it, then goes on, and the test fails instead of
// hanging. It reads without waiting, so that a print that is only slow does
// not hold it.
class FifoWatchdog {
public:
    explicit FifoWatchdog(const std::string& fifo)
        : thread_([this, fifo] {
              {
                  std::unique_lock<std::mutex> lock(mutex_);
                  if (stop_.wait_for(lock, std::chrono::seconds(60), [this] { return stopped_.load(); }))
                      return;
              }
              fired_ = true;
              const int fd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
              char buffer[4096];
              while (!stopped_)
                  if (read(fd, buffer, sizeof buffer) <= 0)
                      std::this_thread::sleep_for(std::chrono::milliseconds(10));
              close(fd);
          })
    {
    }
    ~FifoWatchdog() { Fired(); }
    // Whether it had to read; the print is over when this is asked.
    bool Fired()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopped_ = true;
        }
        stop_.notify_all();
        if (thread_.joinable())
            thread_.join();
        return fired_;
    }

private:
    std::mutex mutex_;
    std::condition_variable stop_;
    std::atomic<bool> stopped_{false}, fired_{false};
    std::thread thread_;
};

// A PDF goes only to a writable regular file or a new name. A FIFO, a
// device, a folder or a read-only file named as the output is refused with a
// message before anything opens it, and stays what it was.
TEST_F(ViewPrint, AnOutputThatIsNoRegularFileIsRefused)
{
    TestFolder folder("ViewPrintRefused");
    const std::string fifo = folder.path + "out.pdf";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string readOnly = folder.path + "kept.pdf";
    TestFolder::Write(readOnly, "the PDF printed before");
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    const std::string outputs[] = {fifo, "/dev/full", folder.path, readOnly};
    for (const std::string& output : outputs) {
        SCOPED_TRACE(output);
        struct stat before;
        ASSERT_EQ(stat(output.c_str(), &before), 0);
        FifoWatchdog watchdog(fifo);
        const size_t asked = shell.Questions().size();
        pdf = output;
        GivePrint();
        EXPECT_FALSE(watchdog.Fired()) << "the print waited on the FIFO";
        ASSERT_EQ(shell.Questions().size(), asked + 2);
        const Question& refusal = shell.Questions().back();
        EXPECT_EQ(refusal.kind, DialogKind::MessageBox);
        EXPECT_NE(refusal.text.find(output), std::string::npos) << refusal.text;
        struct stat after;
        ASSERT_EQ(stat(output.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
    }
    EXPECT_TRUE(TestFolder::Read(readOnly) == "the PDF printed before");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path), {}), 2) << "nothing was made beside";
}

// No file of the project is printed over, by its own name or another: the
// print is refused with what the file is, and the file keeps its bytes.
TEST_F(ViewPrint, NoFileOfTheProjectIsPrintedOver)
{
    TestFolder folder("ViewPrintProjectFiles");
    const std::string project = theProjectDir.GetString();
    const std::string unit = project + "/Sample.uml", projectFile = project + "/Sample.fup";
    std::filesystem::create_symlink(unit, folder.path + "unit.pdf");
    std::filesystem::create_directory_symlink(project, folder.path + "project");
    const std::string unitBefore = TestFolder::Read(unit), projectBefore = TestFolder::Read(projectFile);
    const std::string model = "it is the file of the unit \"Model\"";
    const struct {
        std::string output, role;
    } cases[] = {{unit, model}, {folder.path + "unit.pdf", model}, {folder.path + "project/Sample.fup", "it is the project file"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        const size_t asked = shell.Questions().size();
        pdf = c.output;
        GivePrint();
        ASSERT_EQ(shell.Questions().size(), asked + 2);
        const Question& refusal = shell.Questions().back();
        EXPECT_EQ(refusal.kind, DialogKind::MessageBox);
        EXPECT_EQ(refusal.text.rfind(c.output + " was not printed to: " + c.role + ";", 0), 0u) << refusal.text;
        EXPECT_EQ(TestFolder::Read(unit), unitBefore);
        EXPECT_EQ(TestFolder::Read(projectFile), projectBefore);
    }
}

// A PDF that cannot be written whole (the disk fills up: here the file size
// limit stops it) is named in the Messages pane, and the file that stood
// under its name is kept as it was, with nothing left beside it.
TEST_F(ViewPrint, APdfNotWrittenWholeIsReportedAndTheOldFileKept)
{
    TestFolder folder("ViewPrintFull");
    pdf = folder.path + "out.pdf";
    TestFolder::Write(pdf, "the PDF printed before");
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    GivePrint();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(TestFolder::Read(pdf) == "the PDF printed before") << "the old file was kept";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path), {}), 1) << "nothing was left beside";
    const std::vector<std::string> messages = shell.Messages();
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages.back().find(pdf), std::string::npos) << messages.back();

    // With room, the same print replaces it.
    EXPECT_EQ(Print().size(), 4u);
    EXPECT_EQ(shell.Messages().size(), messages.size());
}

// Printing sets the zoom and turns the pages as it goes; afterwards the
// page shown, the zoom, the scroll sizes and the position are as before,
// and a cancelled dialog prints nothing.
TEST_F(ViewPrint, TheViewIsAsBeforeAfterPrinting)
{
    shell.Command(kNextPage);
    shell.Command(kZoomIn);
    shell.Command(kZoomIn);
    view->ScrollToPosition(CPoint(0, -2000));
    const PageState before = thePageState;
    const float zoom = GetZoom();
    const CSize total = view->GetTotalSize();
    const CPoint position = view->GetDeviceScrollPosition();
    ASSERT_GT(position.y, 0);
    auto expectAsBefore = [&] {
        EXPECT_EQ(thePageState.PageId, before.PageId);
        EXPECT_EQ(thePageState.PageIndex, 1);
        EXPECT_EQ(thePageState.PageWidth, before.PageWidth);
        EXPECT_FLOAT_EQ(GetZoom(), zoom);
        EXPECT_EQ(view->GetTotalSize(), total);
        EXPECT_EQ(view->GetDeviceScrollPosition(), position);
    };
    EXPECT_EQ(Print().size(), 4u);
    expectAsBefore();
    std::filesystem::remove(pdf);
    shell.Command(kPrint);
    expectAsBefore();
    EXPECT_FALSE(std::filesystem::exists(pdf)) << "the dialog was cancelled";
    EXPECT_EQ(shell.Questions().back().kind, DialogKind::Print);
}

} // namespace
