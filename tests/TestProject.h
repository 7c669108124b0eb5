// What the harnesses that run the program share: the running test's name,
// fit for a file name, and the files of a small project.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

inline std::string TestName()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "none";
    for (char& c : name) {
        if (c == '/' || c == ' ')
            c = '_';
    }
    return name;
}

// A package Pkg of two classes, Klass (G2) and Other (G3), each shown by a box
// on the page P1 of the class diagram D: Klass's box at 2000,2000.
inline const char* const kPackageWithTwoBoxes = "<Package Name=\"Pkg\" GUID=\"G1\">\r\n"
                                                "<Class Name=\"Klass\" GUID=\"G2\"/>\r\n"
                                                "<Class Name=\"Other\" GUID=\"G3\"/>\r\n"
                                                "</Package>\r\n"
                                                "<Classdiagram Name=\"D\" GUID=\"G6\">\r\n"
                                                "<Page Name=\"P1\" GUID=\"G7\">\r\n"
                                                "<Class sid=\"S1\" mid=\"G2\" area=\"7D0,7D0,2710,1770\" text=\"Klass\"/>\r\n"
                                                "<Class sid=\"S2\" mid=\"G3\" area=\"3A98,7D0,4E20,1770\" text=\"Other\"/>\r\n"
                                                "</Page>\r\n"
                                                "</Classdiagram>\r\n";

// A unit file holding the elements, as the program writes one.
inline std::string UnitFile(const std::string& elements)
{
    return "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<uml version=\"UML2.0\" tool=\"Vexal 1.10.00\">\r\n" +
           elements + "</uml>\r\n";
}

// The project <name>/<name>.fup with its model unit holding the elements:
// each file's path relative to the program folder, and its bytes.
inline std::vector<std::pair<std::string, std::string>> ProjectFiles(const std::string& name,
                                                                     const std::string& elements)
{
    const std::string header = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
    return {
        { name + "/" + name + ".fup", header + "<Settings/>\r\n<Project tool=\"Vexal 1.10.00\">\r\n<Model file=\"" +
                                          name + ".uml\"/>\r\n</Project>\r\n" },
        { name + "/" + name + ".uml", UnitFile(elements) },
    };
}
