/*
 * Tests the path helpers of Pub/Paths against a table, then tests DeleteDirTree on a real folder
 * tree. Each row names an operation, one or two inputs and the expected text; PathIsAbsolute's
 * answer is turned into a word so every row compares strings. The rows pin down how the helpers
 * turn backslashes into slashes, drop trailing slashes, treat ":" as an ordinary name character,
 * and give empty results for empty bases. The tree test checks that links are removed without
 * being followed.
 */
#include "Platform/FileSystem.h"
#include "Pub/Paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

TEST(Paths, Table)
{
    // Selects the function each row calls; b is nullptr for the one-argument operations.
    enum Op { Join, Dir, Title, Relative, FromFolder, Ext, StripExt, FileName, Clean, IsAbsolute };
    struct Case { Op op; const char* a; const char* b; const char* want; };
    // Join with an empty base gives "" even for a relative name, and an absolute name, with either
    // kind of slash, replaces the base. Relative keeps the name unless it lies inside the base,
    // compared with case mattering. FromFolder climbs with "../" whenever more than the root is
    // shared. Clean turns slashes, characters such as ":*?\"<>|", tabs and DEL into "_", and falls
    // back to its second argument for null, "", "." and "..".
    const Case cases[] = {
        {Join, "D:\\a", "b/c.x", "D:/a/b/c.x"},
        {Join, "D:\\a\\", "b", "D:/a/b"},
        {Join, "/home/p/", "u.uml", "/home/p/u.uml"},
        {Join, "/home/p", "sub\\u.uml", "/home/p/sub/u.uml"},
        {Join, "", "b", ""},
        {Join, "/home/p", "/etc/x", "/etc/x"}, // an absolute name stays as it is
        {Join, "/home/p", "\\etc\\x", "/etc/x"},
        // ":" is part of a name, and a drive-letter form a relative path.
        {Join, "/home/p", "Billing:v2.uml", "/home/p/Billing:v2.uml"},
        {Join, "/home/p", "sub/a:b.uml", "/home/p/sub/a:b.uml"},
        {Join, "/home/p", "C:\\lib\\u.uml", "/home/p/C:/lib/u.uml"},
        {Join, "/home/p", "C:u.uml", "/home/p/C:u.uml"},
        {Join, "D:\\a", "E:\\b", "D:/a/E:/b"},
        {Join, "", "a:b.uml", ""},
        {IsAbsolute, "/etc/x", nullptr, "absolute"},
        {IsAbsolute, "\\etc", nullptr, "absolute"},
        {IsAbsolute, "a:b.uml", nullptr, "relative"},
        {IsAbsolute, "C:\\x", nullptr, "relative"},
        {IsAbsolute, "", nullptr, "relative"},
        {Dir, "D:\\a\\b.uml", nullptr, "D:/a"},
        {Dir, "/x/y/", nullptr, "/x/y"},
        {Dir, "b.uml", nullptr, ""},
        {Title, "D:\\a\\b.c.uml", nullptr, "b.c"},
        {Title, "D:\\a\\b", nullptr, "b"},
        {Title, "/p/dir.v2/file", nullptr, "file"}, // a dot in a folder name is not an extension
        {Title, "u.uml", nullptr, "u"},
        {Relative, "D:\\Proj", "d:/proj/unit.uml", "d:/proj/unit.uml"},
        {Relative, "D:\\Proj\\", "D:\\Proj\\u.uml", "u.uml"},
        {Relative, "D:\\Proj", "E:\\x", "E:/x"},
        {Relative, "/home/p", "/home/p/Billing:v2.uml", "Billing:v2.uml"},
        {Relative, "/home/proj", "/home/proj/sub/u.uml", "sub/u.uml"},
        {Relative, "/home/proj", "/home/projects/u.uml", "/home/projects/u.uml"}, // not inside the base
        {Relative, "/home/proj", "/home/Proj/u.uml", "/home/Proj/u.uml"},         // names differ in case
        {Relative, "", "a/b", "a/b"},
        {Relative, "/a/b", "/a", "/a"},
        {FromFolder, "/home/proj", "/home/proj/sub/u.uml", "sub/u.uml"},
        {FromFolder, "/home/proj/", "/home/libs/u.uml", "../libs/u.uml"},  // beside the project folder
        {FromFolder, "/home/a/proj", "/home/b\\c/./u.uml", "../../b/c/u.uml"},
        {FromFolder, "/home/proj", "/home/projects/u.uml", "../projects/u.uml"},
        {FromFolder, "/home/proj", "/usr/share/u.uml", "/usr/share/u.uml"}, // only the root in common
        {FromFolder, "/home/proj", "/u.uml", "/u.uml"},
        {FromFolder, "/home/proj", "lib/u.uml", "lib/u.uml"},
        {FromFolder, "", "/home/u.uml", "/home/u.uml"},
        {Ext, "/a/b.tar.gz", nullptr, "gz"},
        {Ext, "/a.d/b", nullptr, ""},
        {Ext, "/a/.profile", nullptr, ""},
        {StripExt, "/a/b.uml", nullptr, "/a/b"},
        {StripExt, "/a.d/b", nullptr, "/a.d/b"},
        {FileName, "D:\\a\\b.uml", nullptr, "b.uml"},
        {FileName, "b.uml", nullptr, "b.uml"},
        {FileName, "/a/", nullptr, ""},
        {Clean, "../x", "Class3", ".._x"},
        {Clean, "a\\b/c:d*e?f\"g<h>i|j", "Class3", "a_b_c_d_e_f_g_h_i_j"},
        {Clean, "tab\tend\x7F", "Class3", "tab_end_"},
        {Clean, "Stra\xC3\x9F" "e", "Class3", "Stra\xC3\x9F" "e"}, // UTF-8 stays
        {Clean, "", "Class3", "Class3"},
        {Clean, ".", "Class3", "Class3"},
        {Clean, "..", "Class3", "Class3"},
        {Clean, nullptr, "Class3", "Class3"},
    };
    for (const Case& c : cases) {
        CString got;
        switch (c.op) {
        case Join: got = PathJoin(c.a, c.b); break;
        case Dir: got = PathDir(c.a); break;
        case Title: got = PathTitle(c.a); break;
        case Relative: got = PathRelative(c.a, c.b); break;
        case FromFolder: got = PathFromFolder(c.a, c.b); break;
        case Ext: got = PathExt(c.a); break;
        case StripExt: got = PathStripExt(c.a); break;
        case FileName: got = PathFileName(c.a); break;
        case Clean: got = CleanFileName(c.a, c.b); break;
        case IsAbsolute: got = PathIsAbsolute(c.a) ? "absolute" : "relative"; break;
        }
        // A null input is printed as empty so the failure message can always be built.
        EXPECT_STREQ(got, c.want) << "op " << c.op << " of " << (c.a ? c.a : "") << " and " << (c.b ? c.b : "");
    }
}

TEST(Paths, DeleteDirTreeRemovesEverythingBelowButFollowsNoLinks)
{
    char tmpl[] = "/tmp/vexal-tree-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string root = tmpl;
    // The -keep folder sits beside root, outside the tree, so deletion can reach it only by
    // following the link.
    const std::string outside = root + "-keep";
    ASSERT_EQ(mkdir(outside.c_str(), 0777), 0);
    ASSERT_EQ(std::system(("touch '" + outside + "/precious'").c_str()), 0);

    const std::string tree = root + "/t";
    // The tree holds a nested folder, a dot-file and a file without write permission; all of them
    // must go.
    ASSERT_EQ(std::system(("mkdir -p '" + tree + "/a/b' && touch '" + tree + "/x' '" + tree + "/a/y' '" + tree +
                           "/a/b/.z' && chmod a-w '" + tree + "/a/y'").c_str()), 0);
    // A link to the outside folder and a dangling link must both be removed as links, not
    // followed.
    ASSERT_EQ(symlink(outside.c_str(), (tree + "/link").c_str()), 0);
    ASSERT_EQ(symlink((root + "/gone").c_str(), (tree + "/a/dangling").c_str()), 0);

    // The trailing backslash must still name the tree folder itself.
    DeleteDirTree((tree + "\\").c_str());
    EXPECT_EQ(_access(tree.c_str(), 0), -1);
    EXPECT_EQ(_access((outside + "/precious").c_str(), 0), 0);
    // An empty path and a folder that does not exist must simply return; only finishing is
    // checked.
    DeleteDirTree("");
    DeleteDirTree((root + "/missing").c_str());
    // Removes what the test made outside the tree: root and the -keep folder.
    std::system(("rm -rf '" + root + "' '" + outside + "'").c_str());
}
