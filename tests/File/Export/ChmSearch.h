// The full-text index of a compiled help file read back, as the help window's
// search would: "$FIftiMain" is a tree of 4,096-byte nodes whose leaves hold
// the words in order, each with the topics it stands in (as scale-2 bit
// strings coded with the root sizes the header gives); a topic leads through "#TOPICS" and "#URLTBL" to
// its page's path in "#URLSTR".
#pragma once

#include <chm_lib.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

class ChmSearchIndex {
public:
    // False when the file is no archive, or has no full-text index or one of
    // another make.
    bool Open(const std::string& path)
    {
        chmFile* file = chm_open(path.c_str());
        if (!file)
            return false;
        const bool read = ReadEntry(file, "/$FIftiMain", index_) && ReadEntry(file, "/#TOPICS", topics_) &&
                          ReadEntry(file, "/#URLTBL", urls_) && ReadEntry(file, "/#URLSTR", urlStrings_);
        chm_close(file);
        if (!read)
            return false;
        if (index_.size() < 0x24 || Dword(index_, 0) != 0x00280000 || index_[0x1E] != 2 || index_[0x20] != 2 ||
            index_[0x22] != 2)
            return false;
        docRoot_ = Byte(0x1F);
        countRoot_ = Byte(0x21);
        locationRoot_ = Byte(0x23);
        codePage_ = Dword(index_, 0x7A);
        locale_ = Dword(index_, 0x7E);
        return true;
    }

    // The code page and the language the index's header names.
    uint32_t CodePage() const { return codePage_; }
    uint32_t Locale() const { return locale_; }
    // The levels of the index's tree.
    unsigned Depth() const { return Word(0x18); }

    struct Hit {
        std::string page; // archive path without the leading "/"
        std::vector<uint32_t> places; // the word's places in the page, in order
        bool operator==(const Hit& other) const { return page == other.page && places == other.places; }
        friend void PrintTo(const Hit& hit, std::ostream* out)
        {
            *out << hit.page << " at " << ::testing::PrintToString(hit.places);
        }
    };

    // How the tree is walked down: from each index node's first entry, or
    // as chmlib's search does, from the offset in the node where the entry
    // that led to it stood in its parent.
    enum class Descent { FromFirstEntry, FromParentsOffset };

    // Where word stands in the body, or in the title when inTitle; word in
    // lower case.
    std::vector<Hit> Hits(const std::string& word, bool inTitle, Descent descent = Descent::FromFirstEntry) const
    {
        std::vector<Hit> hits;
        // A word stands once for the titles and once for the bodies, the two
        // maybe in leaves one after the other.
        for (size_t node = LeafOf(word, descent); node != 0 && node + kNodeSize <= index_.size(); node = Dword(index_, node)) {
            const size_t end = node + kNodeSize - Word(node + 6);
            size_t at = node + 8;
            std::string last;
            while (at < end) {
                last = ReadWord(at, last);
                const bool title = Byte(at++) == 1;
                const uint32_t count = ReadEncInt(at);
                const uint32_t offset = Dword(index_, at);
                at += 6;
                const uint32_t size = ReadEncInt(at);
                if (last > word)
                    return hits;
                if (last == word && title == inTitle)
                    for (TopicPlaces& topic : Topics(offset, size, count))
                        hits.push_back(Hit{PageOf(topic.topic), std::move(topic.places)});
            }
        }
        return hits;
    }

    // The pages of Hits.
    std::vector<std::string> Pages(const std::string& word, bool inTitle,
                                   Descent descent = Descent::FromFirstEntry) const
    {
        std::vector<std::string> pages;
        for (const Hit& hit : Hits(word, inTitle, descent))
            pages.push_back(hit.page);
        return pages;
    }

private:
    static constexpr size_t kNodeSize = 4096;

    static bool ReadEntry(chmFile* file, const char* name, std::string& bytes)
    {
        chmUnitInfo unit;
        if (chm_resolve_object(file, name, &unit) != CHM_RESOLVE_SUCCESS)
            return false;
        bytes.assign(size_t(unit.length), '\0');
        return bytes.empty() ||
               chm_retrieve_object(file, &unit, reinterpret_cast<unsigned char*>(&bytes[0]), 0, LONGINT64(unit.length)) ==
                   LONGINT64(unit.length);
    }

    static uint32_t Dword(const std::string& bytes, size_t at)
    {
        if (at + 4 > bytes.size())
            return 0;
        uint32_t value = 0;
        for (int i = 3; i >= 0; --i)
            value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
        return value;
    }
    unsigned Byte(size_t at) const { return at < index_.size() ? static_cast<unsigned char>(index_[at]) : 0; }
    unsigned Word(size_t at) const { return Byte(at) | Byte(at + 1) << 8; }

    // Seven bits a byte, low bits first, the top bit set on all but the last.
    uint32_t ReadEncInt(size_t& at) const
    {
        uint32_t value = 0;
        for (int shift = 0;; shift += 7) {
            const unsigned b = Byte(at++);
            value |= (b & 0x7F) << shift;
            if (!(b & 0x80) || shift > 28)
                return value;
        }
    }

    // A node's word: its length plus one, the count of leading characters it
    // shares with the word before it, then the rest.
    std::string ReadWord(size_t& at, const std::string& last) const
    {
        const unsigned length = Byte(at);
        const unsigned shared = Byte(at + 1);
        at += 2;
        std::string word = last.substr(0, shared);
        if (length > 1 && at + length - 1 <= index_.size())
            word += index_.substr(at, length - 1);
        at += length > 1 ? length - 1 : 0;
        return word;
    }

    // The leaf where word would stand: from the root down, each index node's
    // first entry whose word (the last of its child) is not before word. An
    // index node is its free space and then its entries.
    size_t LeafOf(const std::string& word, Descent descent) const
    {
        size_t node = Dword(index_, 8);
        size_t start = 2;
        for (unsigned depth = Word(0x18); depth > 1 && node != 0; --depth) {
            const size_t end = node + kNodeSize - Word(node);
            size_t at = node + start;
            std::string last;
            size_t child = 0;
            while (at < end) {
                const size_t entry = at;
                last = ReadWord(at, last);
                child = Dword(index_, at);
                at += 6;
                if (word <= last) {
                    if (descent == Descent::FromParentsOffset)
                        start = entry - node;
                    break;
                }
            }
            node = child;
        }
        return node;
    }

    // The topics of a word's location codes: per topic its distance from the
    // one before, the count of its places and each place's distance from the
    // one before, each topic's list starting at a byte.
    struct TopicPlaces {
        uint32_t topic;
        std::vector<uint32_t> places;
    };
    std::vector<TopicPlaces> Topics(size_t offset, size_t size, uint32_t count) const
    {
        struct Bits {
            const std::string& bytes;
            size_t at;
            size_t end;
            int bit = 8;
            int Next()
            {
                if (bit == 0) {
                    ++at;
                    bit = 8;
                }
                if (at >= end)
                    return -1;
                return (static_cast<unsigned char>(bytes[at]) >> --bit) & 1;
            }
            void ToByte()
            {
                if (bit < 8) {
                    ++at;
                    bit = 8;
                }
            }
            // A scale-2 root-coded number: n ones and a zero, then the low
            // root + max(n - 1, 0) bits, below a leading one when n > 0.
            uint32_t Number(unsigned root)
            {
                int ones = 0;
                int b;
                while ((b = Next()) == 1)
                    ++ones;
                uint32_t value = ones > 0 ? 1 : 0;
                for (int i = int(root) + (ones > 0 ? ones - 1 : 0); i > 0; --i)
                    value = value << 1 | uint32_t(Next() == 1);
                return value;
            }
        } bits{index_, offset, offset + size};
        std::vector<TopicPlaces> topics;
        uint32_t topic = 0;
        for (uint32_t i = 0; i < count; ++i) {
            topic += bits.Number(docRoot_);
            topics.push_back(TopicPlaces{topic, {}});
            uint32_t place = 0;
            for (uint32_t hits = bits.Number(countRoot_); hits > 0; --hits)
                topics.back().places.push_back(place += bits.Number(locationRoot_));
            bits.ToByte();
        }
        return topics;
    }

    std::string PageOf(uint32_t topic) const
    {

        const uint32_t url = Dword(urls_, Dword(topics_, size_t(topic) * 16 + 8) + 8);
        const size_t at = size_t(url) + 8;
        if (at >= urlStrings_.size())
            return std::string();
        return urlStrings_.substr(at, urlStrings_.find('\0', at) - at);
    }

    std::string index_;
    std::string topics_;
    std::string urls_;
    std::string urlStrings_;
    unsigned docRoot_ = 0;
    unsigned countRoot_ = 0;
    unsigned locationRoot_ = 0;
    uint32_t codePage_ = 0;
    uint32_t locale_ = 0;
};
