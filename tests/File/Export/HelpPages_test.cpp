// What the help file's pages show of the model, read back from the compiled
// file: a diagram's pictures carry the page number and count its print
// carries, and an element's page lists the tag values of its stereotype as
// the property pane lists them.
#include "ExportFixture.h"

#include "File/ChmArchive.h"
#include "UML/Model/PageState.h"
#include "UML/Model/StereotypeValues.h"

#include <string>

namespace {

class HelpPages : public ExportFixture {
protected:
    // The compiled file of an export of the package named name.
    void Export(int package, const std::string& name, ChmArchive& archive)
    {
        ASSERT_TRUE(::ExportChm(package, (dir + "out").c_str())) << ::testing::PrintToString(theMessages);
        ASSERT_TRUE(archive.Open(dir + name + ".chm"));
    }
    static std::string Topic(const ChmArchive& archive, const std::string& topic)
    {
        std::string bytes;
        EXPECT_TRUE(archive.Read(topic, bytes)) << topic;
        return bytes;
    }
    static std::string Row(const std::string& label, const std::string& value)
    {
        return "<tr><td bgcolor='lightgrey'>" + label + "</td><td>" + value + "</td></tr>\r\n";
    }
};

// The number drawn at the top right of a page, as the print draws it, is
// "page/pages" of its own diagram; the view meanwhile shows another diagram
// of three pages, whose state the export leaves as it found it.
TEST_F(HelpPages, EveryPictureCarriesThePageNumberAndCountOfItsPrint)
{
    const int package = Add(0, "Package", "Pictures");
    const int diagram = Add(package, "Classdiagram", "D");
    Add(diagram, "Page", "Second");
    const int shown = Add(package, "Classdiagram", "Shown");
    Add(shown, "Page", "Two");
    Add(shown, "Page", "Three");
    thePageState.DiagramId = shown;
    ChmArchive archive;
    ASSERT_NO_FATAL_FAILURE(Export(package, "Pictures", archive));
    EXPECT_EQ(thePageState.DiagramId, shown);
    const struct {
        int diagram;
        int pages;
    } cases[] = {{diagram, 2}, {shown, 3}};
    for (const auto& c : cases)
        for (int n = 0; n < c.pages; ++n) {
            const std::string picture = "/Classdiagram" + std::to_string(c.diagram) + "_" + std::to_string(n) + ".svg";
            SCOPED_TRACE(picture);
            const std::string svg = Topic(archive, picture);
            const std::string number = ">" + std::to_string(n + 1) + "/" + std::to_string(c.pages) + "<";
            EXPECT_NE(svg.find(number), std::string::npos) << svg.substr(0, 4000);
        }
}

// A class carrying a stereotype of two tags, one with a value: below the
// Stereotype row a row per tag in the tags' order, named as the tag and
// escaped like every model text, as the pane shows them under the chooser.
TEST_F(HelpPages, AnElementsPageListsItsStereotypesTagValues)
{
    const int package = Add(0, "Package", "Tags");
    const int stereotype = Add(package, "Stereotype", "Entity", "Class");
    Add(stereotype, "Attribute", "table");
    Add(stereotype, "Attribute", "schema <x>");
    const int cls = Add(package, "Class", "Book");
    const std::string carried = GuidOf(stereotype);
    ModelT row;
    oid_t oid = 0;
    ASSERT_TRUE(FetchElementById(cls, row, &oid));
    ReplaceStereotype(cls, row.Stereotype, carried.c_str());
    row.Stereotype = carried.c_str();
    ASSERT_TRUE(MemDbUpdate(&ModelT::TableInfo, &row, oid));
    const std::vector<StereotypeTag> tags = StereotypeTags(carried.c_str());
    ASSERT_EQ(tags.size(), 2u);
    StereotypeT value{cls, tags[0].guid.c_str(), "T_BOOK & co"};
    ASSERT_TRUE(MemDbInsert(&StereotypeT::TableInfo, &value));

    ChmArchive archive;
    ASSERT_NO_FATAL_FAILURE(Export(package, "Tags", archive));
    const std::string page = Topic(archive, "/Class" + std::to_string(cls) + ".htm");
    EXPECT_NE(page.find(Row("Stereotype", "Entity") + Row("table", "T_BOOK &amp; co") +
                        Row("schema &lt;x&gt;", "&nbsp;") + Row("Visibility", "private")),
              std::string::npos)
        << page;
    // An element without a stereotype keeps its four common rows.
    const std::string plain = Topic(archive, "/Stereotype" + std::to_string(stereotype) + ".htm");
    EXPECT_NE(plain.find(Row("Stereotype", "&nbsp;") + Row("Visibility", "private")), std::string::npos) << plain;
}

} // namespace
