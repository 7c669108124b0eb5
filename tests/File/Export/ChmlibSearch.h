// A compiled help file searched as chmlib's readers search it, through
// pychm (chm_search.py): whole words, stopping at a word's first entry in the
// full-text index.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <sys/wait.h>
#include <vector>

// Per word, its pages (archive paths without the leading "/") with the titles
// the search shows; words as typed, titlesOnly as the search's own choice.
// workFolder takes the list of words.
using ChmlibHits = std::map<std::string, std::map<std::string, std::string>>;
inline ChmlibHits ChmlibSearch(const std::string& chm, const std::vector<std::string>& words,
                               const std::string& workFolder, bool titlesOnly = false)
{
    const std::string list = workFolder + "chmlib-words.txt";
    {
        std::ofstream out(list, std::ios::binary);
        for (const std::string& word : words)
            out << word << '\n';
    }
    const std::string command = "/usr/bin/python3 '" VEXAL_CHM_SEARCH_SCRIPT "' '" + chm + "' '" + list + "'" +
                                (titlesOnly ? " titles" : "");
    ChmlibHits hits;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << "cannot run " << command;
        return hits;
    }
    std::string output;
    char buffer[4096];
    for (size_t read; (read = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, read);
    const int status = pclose(pipe);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        ADD_FAILURE() << command << " failed (" << status << "); chmlib's search needs the python3-chm package";
        return hits;
    }
    std::string word;
    for (size_t at = 0; at < output.size();) {
        const size_t end = output.find('\n', at);
        const std::string line = output.substr(at, end - at);
        at = end == std::string::npos ? output.size() : end + 1;
        if (line.empty() || line[0] != '\t') {
            word = line;
            hits[word];
            continue;
        }
        const size_t tab = line.find('\t', 1);
        hits[word][line.substr(1, tab - 1)] = tab == std::string::npos ? "" : line.substr(tab + 1);
    }
    return hits;
}
