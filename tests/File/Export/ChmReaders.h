// A compiled help file searched by readers independent of the tests' own:
// chmlib's search through pychm (chm_search.py; whole words, stopping at a
// word's first entry in the full-text index, as the viewers built on chmlib
// do), and Free Pascal's reader (chm_lookup.lpr), when the build made it.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iconv.h>
#include <map>
#include <string>
#include <sys/wait.h>
#include <vector>

// text from the iconv code page from to the code page to; "" when a
// character has no bytes there.
inline std::string Recoded(const std::string& text, const char* from, const char* to)
{
    const iconv_t converter = iconv_open(to, from);
    EXPECT_NE(converter, iconv_t(-1)) << from << " to " << to;
    if (converter == iconv_t(-1))
        return std::string();
    std::string out(text.size() * 4, '\0');
    char* in = const_cast<char*>(text.data());
    size_t left = text.size();
    char* at = &out[0];
    size_t room = out.size();
    const bool whole = iconv(converter, &in, &left, &at, &room) != size_t(-1);
    iconv_close(converter);
    return whole ? out.substr(0, out.size() - room) : std::string();
}

// Per word, its pages (archive paths without the leading "/") with the titles
// the search shows.
using ReaderHits = std::map<std::string, std::map<std::string, std::string>>;

// Runs command with the file of words (one a line) in workFolder after it;
// command prints each word on a line, then "\t<page>\t<title>" per page.
inline ReaderHits RunReader(const std::string& command, const std::vector<std::string>& words,
                            const std::string& workFolder)
{
    const std::string list = workFolder + "reader-words.txt";
    {
        std::ofstream out(list, std::ios::binary);
        for (const std::string& word : words)
            out << word << '\n';
    }
    const std::string run = command + " '" + list + "'";
    ReaderHits hits;
    FILE* pipe = popen(run.c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << "cannot run " << run;
        return hits;
    }
    std::string output;
    char buffer[4096];
    for (size_t read; (read = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, read);
    const int status = pclose(pipe);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        ADD_FAILURE() << run << " failed (" << status << ")";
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

// chmlib's search for each word, of titles only when titlesOnly; it needs
// the python3-chm package.
inline ReaderHits ChmlibSearch(const std::string& chm, const std::vector<std::string>& words,
                               const std::string& workFolder, bool titlesOnly = false)
{
    return RunReader(std::string("/usr/bin/python3 '" VEXAL_CHM_SEARCH_SCRIPT "' ") + (titlesOnly ? "--titles " : "") +
                         "'" + chm + "'",
                     words, workFolder);
}

#ifdef VEXAL_CHM_LOOKUP
// Free Pascal's reader's search for each word, in bodies and titles.
inline ReaderHits FreePascalSearch(const std::string& chm, const std::vector<std::string>& words,
                                   const std::string& workFolder)
{
    return RunReader("'" VEXAL_CHM_LOOKUP "' '" + chm + "'", words, workFolder);
}
#endif
