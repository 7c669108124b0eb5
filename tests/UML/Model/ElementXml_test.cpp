/*
 * Tests that model elements written to XML by a recursive walk of the model table load back as the
 * same rows and save again to the same bytes. Loading takes attribute names in any case but
 * ignores structural columns, and every model table's record loads by column name. Save writes the
 * header and a `uml` root, then recurses through WriteChildren. WriteChildren emits each child's
 * own attributes, its `Stereo` values and then its children. Load mirrors this with a stack of
 * owners: the id each element's load returns becomes the owner of the tags nested inside it until
 * its end tag pops it.
 */
#include "UML/Model/ElementXml.h"

#include "ModelFixture.h"
#include "Pub/TextPool.h"
#include "Pub/XmlFile.h"
#include "UML/Model/FieldText.h"
#include "UML/Model/StereotypeValues.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The exact bytes WriteHeader produces, so every expected file and every hand-written input starts
// with them.
const std::string kHead = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

class ElementXml : public ModelRows {
protected:
    static std::string Read(const std::string& path) { return TestFolder::Read(path); }
    static void Write(const std::string& path, const std::string& bytes) { TestFolder::Write(path, bytes); }
    // The unit writer's walk: each child of owner with its stereotype values.
    void WriteChildren(CXmlFile& xml, int owner)
    {
        // The children are copied out first so this cursor is finished before the recursive calls
        // open cursors of their own on the same table.
        std::vector<ModelT> children;
        dbTypedCursor<ModelT> c(&ModelT::TableInfo);
        // SelectByKey returns the number of matching rows, and the do-while runs only when there
        // is at least one, so an owner without children writes nothing.
        if (c.SelectByKey("FID", owner) > 0)
            do
                children.push_back(*c.GetRecord());
            while (c.Next());
        for (const ModelT& e : children) {
            // Attributes, then the `Stereo` values, then nested children: the expected bytes put
            // `<Stereo>` before the nested `<Class>`, so this order is part of the format.
            xml.BeginElement(e.Type);
            Prototype(e.Type)->SaveElementXml(xml, e);
            WriteStereoValues(xml, e.ID);
            WriteChildren(xml, e.ID);
            xml.EndElement();
        }
    }
    std::string Save(int owner)
    {
        const std::string path = dir + "unit.uml";
        CXmlFile xml;
        EXPECT_TRUE(xml.Open(path.c_str(), XML_WRITE));
        xml.WriteHeader();
        xml.BeginElement("uml");
        WriteChildren(xml, owner);
        xml.EndElement();
        xml.Close();
        return Read(path);
    }
    // The unit reader's walk; returns the path out of each element in order.
    std::vector<std::string> Load(const std::string& bytes, int owner, int itemState = 0)
    {
        const std::string path = dir + "in.uml";
        Write(path, bytes);
        CXmlFile xml;
        EXPECT_TRUE(xml.Open(path.c_str(), XML_READ));
        // The bottom entry is the owner passed in; the size check below keeps it from ever being
        // popped, so a stray end tag cannot empty the stack.
        std::vector<int> owners{owner};
        std::vector<std::string> paths;
        while (xml.ReadNextNode()) {
            if (xml.GetKind() == XML_END) {
                // `uml` and `Stereo` never push an owner, so their end tags must not pop one.
                if (!xml.NameIs("uml") && !xml.NameIs("Stereo") && owners.size() > 1)
                    owners.pop_back();
                continue;
            }
            if (xml.GetKind() != XML_START)
                continue;
            if (xml.NameIs("uml")) {
                // The root's attributes are read and dropped; only nested elements are loaded.
                while (xml.ReadNextAttribute()) {
                }
                continue;
            }
            if (xml.NameIs("Stereo")) {
                // Stereotype values attach to the innermost element still open.
                ReadStereoValues(xml, owners.back());
                continue;
            }
            CSymbol* p = nullptr;
            EXPECT_TRUE(FindMetaclass(xml.GetName(), p)) << xml.GetName();
            // Type and MMC come from the metaclass the tag names, not from the file, and ItemState
            // from the caller, which is how a library load forces ITEM_FIXED.
            ModelT record;
            record.Type = p->GetMetaName();
            record.MMC = p->GetMmc();
            record.ItemState = static_cast<int16_t>(itemState);
            // Preset so an element whose loader leaves the out text alone shows as "unchanged"; in
            // the round trip each element overwrites it with its File, empty where it has none.
            std::string out = "unchanged";
            owners.push_back(p->LoadElementXml(xml, record, owners.back(), &out));
            paths.push_back(out);
        }
        return paths;
    }
    // First value stored for the tag on the element, or "(none)" when no row has that tag.
    static std::string Value(int owner, const std::string& tag)
    {
        dbTypedCursor<StereotypeT> c(&StereotypeT::TableInfo);
        if (c.SelectByKey("OID", owner) > 0)
            do
                if (tag == c->SSGUID)
                    return c->Value;
            while (c.Next());
        return "(none)";
    }
    TestFolder folder{"element-xml"};
    const std::string& dir = folder.path;
};

TEST_F(ElementXml, ElementsRoundTripByteForByte)
{
    for (const char* kind : {"Class", "Package", "Attribute", "Stereotype"})
        Prototype(kind);
    const int root = Add(0, "Package", "root");
    // The name holds all five characters XML escapes plus multibyte UTF-8. The expected text shows
    // the escapes and the raw multibyte bytes, and VISIBILITY_PUBLIC written as 3.
    const int pkg = Add(root, "Package", "Geo <&> \"q\" 'a' \xC3\xA9t\xC3\xA9", "", VISIBILITY_PUBLIC, "E9");
    // Visibility -2 is written as "-2" and the attribute's 10 as "A", so numbers are written in
    // hex with a sign.
    const int cls = Add(pkg, "Class", "", "E1", -2);
    Add(cls, "Attribute", "x", "", 10);
    ModelT withFile = Element(cls);
    withFile.File = "units/shape.uml";
    theModelDb.UpdateRecord(ElementOid(cls), &ModelT::TableInfo, &withFile);
    StereotypeT value{pkg, "TAG1", "a < b"};
    theModelDb.InsertRecord(&StereotypeT::TableInfo, &value);
    // A value with empty text is not written, so after the load TAG2 reads "(none)".
    StereotypeT empty{pkg, "TAG2", ""};
    theModelDb.InsertRecord(&StereotypeT::TableInfo, &empty);

    const std::string expected = kHead + "<uml>\r\n"
        "<Package Name=\"Geo &lt;&amp;&gt; &quot;q&quot; &apos;a&apos; \xC3\xA9t\xC3\xA9\" Stereotype=\"E9\" "
        "GUID=\"E2\" Visibility=\"3\">\r\n"
        "<Stereo SSGUID=\"TAG1\" Value=\"a &lt; b\"/>\r\n"
        "<Class File=\"units/shape.uml\" GUID=\"E3\" Use=\"E1\" Visibility=\"-2\">\r\n"
        "<Attribute Name=\"x\" GUID=\"E4\" Visibility=\"A\"/>\r\n"
        "</Class>\r\n"
        "</Package>\r\n"
        "</uml>\r\n";
    // Only the root's children are written; the root element itself does not appear.
    const std::string saved = Save(root);
    ASSERT_EQ(saved, expected);

    const int target = Add(0, "Package", "target");
    // New ids run on from theNextElementId in document order: the package, then the class, then
    // the attribute.
    const int firstNew = theNextElementId + 1;
    EXPECT_EQ(Load(saved, target), (std::vector<std::string>{"", "units/shape.uml", ""}));
    const ModelT p = Element(firstNew);
    EXPECT_EQ(p.FID, target);
    EXPECT_EQ(p.SN, firstNew);
    EXPECT_STREQ(p.Type, "Package");
    EXPECT_EQ(p.MMC, MMC_NAMESPACE);
    EXPECT_STREQ(p.Name, "Geo <&> \"q\" 'a' \xC3\xA9t\xC3\xA9");
    // Each loaded element is owned by the one enclosing it, through the owners stack in Load.
    EXPECT_EQ(Element(firstNew + 1).FID, firstNew);
    EXPECT_EQ(Element(firstNew + 1).Visibility, -2);
    EXPECT_EQ(Element(firstNew + 2).FID, firstNew + 1);
    EXPECT_EQ(Value(firstNew, "TAG1"), "a < b");
    EXPECT_EQ(Value(firstNew, "TAG2"), "(none)");
    // The package's Stereotype attribute becomes one StereotypeObj row linking it to E9.
    dbTypedCursor<StereotypeObj> link(&StereotypeObj::TableInfo);
    ASSERT_EQ(link.SelectByKey("OID", firstNew), 1);
    EXPECT_STREQ(link->StereotypeGUID, "E9");
    // Written again, the loaded copy gives the same bytes.
    EXPECT_EQ(Save(target), expected);
}

TEST_F(ElementXml, LoadingTakesColumnsInAnyCaseButNeverStructuralOnes)
{
    Prototype("Class");
    const int owner = Add(0, "Package", "owner");
    const int elsewhere = Add(0, "Package", "elsewhere");
    const std::string fid = std::to_string(elsewhere);
    // Mixes attribute-name cases and gives values for ID, SN, FID, Type, MMC and ItemState plus an
    // unknown Colour. Only Name, Visibility and Use may take effect. Of the four `Stereo` tags
    // only the first has both a tag and a value.
    const std::string bytes = kHead + "<uml>\r\n"
        "<Class name=\"lower\" VISIBILITY=\"a\" ID=\"50\" SN=\"51\" FID=\"" + fid + "\" Type=\"Package\" "
        "MMC=\"3\" ItemState=\"21\" Colour=\"red\" use=\"U\">\r\n"
        "<Stereo ssguid=\"T1\" VALUE=\"v1\"/>\r\n"
        "<Stereo SSGUID=\"\" Value=\"lost\"/>\r\n"
        "<Stereo Value=\"lost\"/>\r\n"
        "<Stereo SSGUID=\"T2\" Value=\"\"/>\r\n"
        "</Class>\r\n"
        "</uml>\r\n";
    const int id = theNextElementId + 1;
    Load(bytes, owner);
    const ModelT e = Element(id);
    EXPECT_STREQ(e.Name, "lower");
    EXPECT_STREQ(e.Use, "U");
    // VISIBILITY="a" is hex, so 10.
    EXPECT_EQ(e.Visibility, 10);
    EXPECT_EQ(e.FID, owner);
    EXPECT_EQ(e.SN, id);
    EXPECT_STREQ(e.Type, "Class");
    EXPECT_EQ(e.MMC, MMC_CLASS);
    // The file's ItemState 21 is not taken.
    EXPECT_EQ(e.ItemState, 1); // the fixed bit is the caller's
    EXPECT_FALSE(Exists(50));
    EXPECT_EQ(Value(id, "T1"), "v1");
    dbTypedCursor<StereotypeT> values(&StereotypeT::TableInfo);
    // Empty or missing SSGUID and empty Value each store nothing, leaving one row.
    EXPECT_EQ(values.SelectByKey("OID", id), 1);

    // A library element stays fixed whatever its attributes say.
    const int library = theNextElementId + 1;
    Load(kHead + "<uml><Class Name=\"fixed\" ItemState=\"1\"/></uml>", owner, ITEM_FIXED);
    EXPECT_EQ(Element(library).ItemState, ITEM_FIXED | 1);
    // No text from either load is left in TextPool.
    EXPECT_EQ(TextPool.Count(), 0);
}

TEST_F(ElementXml, EveryModelTableLoadsByColumnName)
{
    dbTableInfo* const tables[] = {&ModelT::TableInfo,         &SymbolT::TableInfo,        &ModelPage::TableInfo,
                                   &ModelClass::TableInfo,     &ModelOperation::TableInfo, &ModelAttribute::TableInfo,
                                   &ModelParameter::TableInfo, &ModelUsecase::TableInfo,   &StereotypeT::TableInfo,
                                   &StereotypeObj::TableInfo,  &MetaEle::TableInfo};
    // One start tag per table carries every column, each with a value distinct by column number,
    // plus one unknown attribute that must not count as loaded.
    for (dbTableInfo* table : tables) {
        std::string tag = "<r";
        std::vector<std::pair<std::string, std::string>> expected;
        int n = 0;
        // The columns form a ring; the do-while starts at the first and stops when it wraps back.
        dbFieldInfo* fd = table->columns;
        do {
            ++n;
            if (fd->appType == dbFieldInfo::tpString) {
                const std::string text = "t" + std::to_string(n) + " &amp; \xC3\xA9";
                tag += " " + std::string(fd->name) + "=\"" + text + "\"";
                expected.emplace_back(fd->name, "t" + std::to_string(n) + " & \xC3\xA9");
            } else {
                // Hexadecimal, negative every other field, within every width.
                const int value = (n % 2 ? -1 : 1) * (0x10 + n);
                char hex[16];
                FormatHex(value, hex, sizeof hex);
                tag += " " + std::string(fd->name) + "=\"" + hex + "\"";
                expected.emplace_back(fd->name, std::to_string(value));
            }
        } while ((fd = fd->next) != table->columns);
        const std::string path = dir + "record.xml";
        Write(path, kHead + tag + " unknown=\"1\"/>");
        CXmlFile xml;
        ASSERT_TRUE(xml.Open(path.c_str(), XML_READ));
        ASSERT_TRUE(xml.ReadNextNode());
        // Whole uint64_t words, rounded up from appSize, give an aligned buffer at least as large
        // as the record: an appSize of 20 takes 3 words, 24 bytes.
        std::vector<uint64_t> record((table->appSize + 7) / 8);
        int loaded = 0;
        while (xml.ReadNextAttribute())
            loaded += LoadRecordFromXml(xml, table, record.data());
        // LoadRecordFromXml counts 1 per known column, so the unknown attribute leaves the total
        // at n.
        EXPECT_EQ(loaded, n) << table->name;
        for (const auto& column : expected) {
            char buffer[64];
            GetFieldText(column.first.c_str(), table, record.data(), buffer, sizeof buffer);
            EXPECT_EQ(buffer, column.second) << table->name << "." << column.first;
        }
        // TextPool is emptied before the next table.
        TextPool.Reset();
    }
}

} // namespace
