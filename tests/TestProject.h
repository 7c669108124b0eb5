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

// The project <name>/<name>.fup with its model unit holding the elements:
// each file's path relative to the program folder, and its bytes.
inline std::vector<std::pair<std::string, std::string>> ProjectFiles(const std::string& name,
                                                                     const std::string& elements)
{
    const std::string header = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
    return {
        { name + "/" + name + ".fup", header + "<Settings/>\r\n<Project tool=\"Vexal 1.10.00\">\r\n<Model file=\"" +
                                          name + ".uml\"/>\r\n</Project>\r\n" },
        { name + "/" + name + ".uml", header + "<uml version=\"UML2.0\" tool=\"Vexal 1.10.00\">\r\n" + elements +
                                          "</uml>\r\n" },
    };
}
