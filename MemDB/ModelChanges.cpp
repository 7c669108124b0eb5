// The pending change set: one process-wide set, written by every noted
// write and emptied by Take.
#include "MemDB/ModelChanges.h"

#include <cstdint>
#include <cstring>

#include "MemDB/FlatImage.h"
#include "MemDB/ModelSchema.h"
#include "MemDB/dbTableInfo.h"

namespace ModelChanges {

namespace {

// Every Note and NoteImages call lands in this set, and Take hands it out.
Set pending;
// Record buffers for NoteImages, kept between calls: a replay notes every
// row it wrote.
std::vector<uint64_t> scratch[2];

// Nothing more can be learnt: every row and the tree count as changed.
bool Saturated()
{
    // Once both flags are set, nothing a note could add would change the set, so Note and
    // NoteImages return at once.
    return pending.everything && pending.tree;
}

void Overflow()
{
    pending.everything = true;
    // The lists are emptied because everything already covers every id, and Set::Element then
    // answers from everything alone.
    pending.elements.clear();
    pending.symbols.clear();
    pending.pages.clear();
}

void List(std::unordered_set<int>& ids, int id)
{
    // A repeated id adds nothing and does not count toward the limit.
    if (pending.everything || !ids.insert(id).second)
        return;
    // The three lists count together: once an insertion takes their total past ListedIds (1025 ids
    // in all), the set overflows to everything.
    if (pending.elements.size() + pending.symbols.size() + pending.pages.size() > ListedIds)
        Overflow();
}

void NoteRow(dbTableInfo* table, const void* record)
{
    if (table == &ModelT::TableInfo) {
        List(pending.elements, static_cast<const ModelT*>(record)->ID);
    } else if (table == &SymbolT::TableInfo) {
        const auto* symbol = static_cast<const SymbolT*>(record);
        List(pending.symbols, symbol->ID);
        List(pending.pages, symbol->PID);
    } else if (table != &MetaEle::TableInfo) {
        int32_t owner;
        std::memcpy(&owner, record, sizeof owner);
        if (owner < 0)
            List(pending.symbols, -owner);
        else
            List(pending.elements, owner);
    }
}

} // namespace

void Note(dbTableInfo* table, const void* before, const void* after)
{
    if (Saturated())
        return;
    if (table == &ModelT::TableInfo) {
        const auto* b = static_cast<const ModelT*>(before);
        const auto* a = static_cast<const ModelT*>(after);
        // A missing record means an insert or a removal, and a changed FID or SN means a new owner
        // or place, so tree is set.
        if (!b || !a || b->FID != a->FID || b->SN != a->SN)
            pending.tree = true;
    }
    // Both records are noted, so a symbol that moves lists its old page and its new one.
    if (before)
        NoteRow(table, before);
    if (after)
        NoteRow(table, after);
}

void NoteImages(dbTableInfo* table, const std::vector<char>& before, const std::vector<char>& after)
{
    if (Saturated())
        return;
    const void* rows[2] = {nullptr, nullptr};
    const std::vector<char>* images[2] = {&before, &after};
    for (int i = 0; i < 2; ++i) {
        if (images[i]->empty())
            continue;
        // The buffer is sized in whole 8-byte words, rounded up: an appSize of 20 gives 3 words.
        scratch[i].resize((table->appSize + sizeof(uint64_t) - 1) / sizeof(uint64_t));
        // An image that cannot be read names no row, so the whole model is marked changed.
        if (MemDbReadImage(table, images[i]->data(), images[i]->size(), scratch[i].data()) == 0) {
            NoteEverything();
            return;
        }
        rows[i] = scratch[i].data();
    }
    // An empty image leaves its row null, which Note reads as an insert or a removal.
    Note(table, rows[0], rows[1]);
}

void NoteEverything()
{
    Overflow();
    pending.tree = true;
}

void NoteTree() { pending.tree = true; }

bool Pending()
{
    return !pending.Empty();
}

Set Take()
{
    Set taken;
    // Swapping with a new Set leaves pending with both flags clear and all lists empty.
    std::swap(taken, pending);
    return taken;
}

} // namespace ModelChanges
