// What the walk writes for the shapes a model can take: a lone element, an
// element of no metaclass, an owner loop and the refused starts.
#include "ExportFixture.h"

#include "MemDB/dbQueryText.h"

#include <functional>
#include <pthread.h>

namespace {

// The KeepingCompiler copies its work folder to "out.kept" and exits 1. Every export here
// therefore fails, but its project files can still be read.
class ExportEdges : public ExportFixture {
protected:
    // Exports through a compiler that keeps the project files for reading.
    bool ExportWithoutCompiler(int id) { return ExportWithPath(KeepingCompiler(), id, dir + "out"); }
    std::string Files(const std::string& name)
    {
        const std::string hhp = Read(dir + "out.kept/" + name + ".hhp");
        // The value 9 is the length of "[FILES]\r\n", so the result is the list of files alone,
        // one per CRLF line.
        return hhp.substr(hhp.find("[FILES]\r\n") + 9);
    }
    static void SetOwner(int id, int owner)
    {
        // The row is fetched through an update cursor, so its oid can be passed to MemDbUpdate
        // with only FID changed.
        dbTypedCursor<ModelT> c(&ModelT::TableInfo, dbCursorForUpdate);
        ASSERT_GT(c.SelectByKey("ID", id), 0);
        ModelT row = *c.GetRecord();
        row.FID = owner;
        MemDbUpdate(&ModelT::TableInfo, &row, c.GetCurrentOid());
    }
};

TEST_F(ExportEdges, AnElementWithoutChildrenIsOneEntry)
{
    const int cls = Add(0, "Class", "Lone");
    EXPECT_FALSE(ExportWithoutCompiler(cls));
    EXPECT_EQ(Files("Lone"), "Class1.htm\r\n");
    EXPECT_EQ(Read(dir + "out.kept/Lone.hhc"),
              "<html><head></head><body>\r\n<OBJECT type=\"text/site properties\"><param name=\"Window Styles\" "
              "value=\"0x827\"></OBJECT>\r\n<UL>\r\n<LI><OBJECT TYPE=\"text/sitemap\">\r\n<PARAM NAME=\"Name\" "
              "VALUE=\"Lone\">\r\n<PARAM NAME=\"Local\" VALUE=\"Class1.htm\">\r\n</OBJECT>\r\n</UL></BODY></HTML>\r\n");
    // The page's message comes first, before compiling starts. That shows a lone class is written
    // as exactly one page.
    EXPECT_EQ(theMessages.front(), "Class1");
    EXPECT_EQ(theMessages[1], "Start compiling CHM");
}

TEST_F(ExportEdges, AnElementOfNoMetaclassIsLeftOutWithItsSubtree)
{
    const int package = Add(0, "Package", "P");
    const int kept = Add(package, "Class", "Kept");
    // This row is inserted directly with ID 99 and a Type that no metaclass has. Add could not
    // make it, and "Below odd" hangs under it.
    ModelT odd;
    odd.ID = 99;
    odd.FID = package;
    odd.SN = 99;
    odd.Name = "Odd";
    odd.Type = "Nonsense";
    MemDbInsert(&ModelT::TableInfo, &odd);
    Add(99, "Class", "Below odd");
    const int after = Add(package, "Class", "After");
    EXPECT_FALSE(ExportWithoutCompiler(package));
    // Kept and After sit on either side of Odd. Only those two follow the package page, so Odd and
    // its child both drop out.
    EXPECT_EQ(Files("P"),
              "Package1.htm\r\nClass" + std::to_string(kept) + ".htm\r\nClass" + std::to_string(after) + ".htm\r\n");
}

TEST_F(ExportEdges, AnOwnerLoopEnds)
{
    const int a = Add(0, "Package", "A");
    const int b = Add(a, "Package", "B");
    // After this call A owns B and B owns A. The walk must still end with each of the two written
    // once.
    SetOwner(a, b);
    EXPECT_FALSE(ExportWithoutCompiler(a));
    EXPECT_EQ(Files("A"), "Package1.htm\r\nPackage2.htm\r\n");
    EXPECT_EQ(b, 2);
}

// Runs work on a thread of a stack of bytes.
void RunOnStack(size_t bytes, std::function<void()> work)
{
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, bytes);
    pthread_t thread;
    // The lambda captures nothing, so it converts to the plain function pointer that
    // pthread_create takes. It receives &work.
    const auto run = [](void* task) -> void* {
        (*static_cast<std::function<void()>*>(task))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attributes, run, &work), 0);
    // The join keeps work, a local of this function, alive until the thread has finished with it.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

TEST_F(ExportEdges, ADeepTreeDoesNotDeepenTheCallStack)
{
    const int depth = 3000;
    const int top = Add(0, "Package", "P");
    for (int i = 1, owner = top; i < depth; ++i)
        owner = Add(owner, "Package", "P");
    const std::string compiler = KeepingCompiler();
    bool exported = true;
    // A walk that calls itself per level overflows this stack long before the
    // bottom. The engine's locks belong to threads: each thread ends its own.
    theModelDb.Commit();
    // The thread gets 1 << 20 = 1,048,576 bytes of stack for a chain 3000 levels deep.
    RunOnStack(1 << 20, [&] {
        exported = ExportWithPath(compiler, top, dir + "out");
        theModelDb.Commit();
    });
    EXPECT_FALSE(exported);
    const std::string hhc = Read(dir + "out.kept/P.hhc");
    size_t opened = 0, closed = 0;
    // Searching for "<UL>" never matches "</UL>", because of its slash, so the opening and closing
    // tags are counted apart.
    for (size_t at = hhc.find("<UL>"); at != std::string::npos; at = hhc.find("<UL>", at + 1))
        ++opened;
    for (size_t at = hhc.find("</UL>"); at != std::string::npos; at = hhc.find("</UL>", at + 1))
        ++closed;
    // The list of the contents, and one per element that holds another.
    EXPECT_EQ(opened, size_t(depth));
    EXPECT_EQ(closed, size_t(depth));
    const auto start = std::find(theMessages.begin(), theMessages.end(), "Start compiling CHM");
    // This guards start - 1. The message just before compiling starts must be the top package's,
    // "Package1".
    ASSERT_NE(start, theMessages.begin());
    EXPECT_EQ(*(start - 1), "Package1");
}

TEST_F(ExportEdges, RefusedStartsWriteNothing)
{
    const int cls = Add(0, "Class", "C");
    // The ids tried are none (0), negative (-3) and unused (101). Each gives only the failure
    // message, and none makes "out".
    for (const int id : {0, -3, cls + 100}) {
        theMessages.clear();
        EXPECT_FALSE(::ExportChm(id, (dir + "out").c_str())) << id;
        EXPECT_EQ(theMessages, std::vector<std::string>{"Fail to compile the CHM"}) << id;
    }
    EXPECT_FALSE(std::filesystem::exists(dir + "out"));
}

TEST_F(ExportEdges, NamesThatAreNoFileNamesAreCleaned)
{
    struct Case {
        const char* name;
        const char* file;
    } const cases[] = {{"../x", ".._x"}, {"a\"b", "a_b"}, {"..", "Class1"}, {"", "Class1"}};
    for (const Case& c : cases) {
        MemDbClearModel();
        ResetModelCounters();
        // Removing the earlier case's kept copy lets each case read only its own project files.
        std::filesystem::remove_all(dir + "out.kept");
        const int cls = Add(0, "Class", c.name);
        EXPECT_FALSE(ExportWithoutCompiler(cls));
        EXPECT_TRUE(std::filesystem::exists(dir + "out.kept/" + c.file + ".hhp")) << c.name;
        EXPECT_NE(Read(dir + "out.kept/" + c.file + ".hhp").find(std::string("Main=\"") + c.file + "\""),
                  std::string::npos);
    }
    // The work folder is dir + "out". An unsanitised "../x" would have written "x.hhp" straight
    // into dir.
    EXPECT_FALSE(std::filesystem::exists(dir + "x.hhp"));
}

} // namespace
