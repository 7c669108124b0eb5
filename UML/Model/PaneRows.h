// The rows of an element's property pane, as its metaclass states them
// (CSymbol::AddElementRows) into a sink: the grid sink makes their editors,
// the description sink only records them. The pane and a script's write
// both read the one statement, so a script may write just what the pane
// offers, checked as its editor checks it.
//
// A chooser is stated by the rule of what it offers, never by its list: the
// grid lists what the rule admits, a write is checked against the rule.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class COptionTree;
class COptionTreeItem;
struct ModelT;

// What a chooser row offers.
enum class RowChoice : uint8_t {
    Classifier,  // classifiers seen from the scope, the current type too
    Interface,   // interfaces seen from the scope; a write may name any classifier
    Stereotype,  // stereotypes extending the metaclass
    Metaclass,   // metaclass names
};

enum class RowKind : uint8_t { Label, Text, MultiLineText, Number, Check, Colour, Code, Chooser };

class PaneRows {
public:
    // A category, or -1 when it could not be made (its rows are then left out).
    using Group = int;

    virtual ~PaneRows() = default;
    virtual Group Category(const char* label, int expandBit) = 0;
    // A row of category; key names the column it edits (none for a label).
    // A code row's value is the index of its word; a chooser's current value
    // is a GUID or, for metaclasses, a name; scope is the element the
    // classifiers are seen from, metaclass the one a stereotype extends.
    virtual void Text(Group category, const char* key, const char* label, const char* text, bool readOnly,
                      bool multiLine) = 0;
    virtual void Label(Group category, const char* label, const char* text) = 0;
    virtual void Number(Group category, const char* key, const char* label, int number, bool readOnly) = 0;
    virtual void Check(Group category, const char* key, const char* label, bool checked, bool readOnly) = 0;
    virtual void Code(Group category, const char* key, const char* label, int value, bool readOnly) = 0;
    virtual void Chooser(Group category, const char* key, const char* label, RowChoice choice, const char* current,
                         bool readOnly, int scope, const char* metaclass, int owner) = 0;
};

// Makes the rows in a grid, each category at the grid's end.
class GridRows : public PaneRows {
public:
    explicit GridRows(COptionTree* grid) : grid_(grid) {}
    // The category's grid item; null for -1.
    COptionTreeItem* Item(Group category) const;

    Group Category(const char* label, int expandBit) override;
    void Text(Group category, const char* key, const char* label, const char* text, bool readOnly,
              bool multiLine) override;
    void Label(Group category, const char* label, const char* text) override;
    void Number(Group category, const char* key, const char* label, int number, bool readOnly) override;
    void Check(Group category, const char* key, const char* label, bool checked, bool readOnly) override;
    void Code(Group category, const char* key, const char* label, int value, bool readOnly) override;
    void Chooser(Group category, const char* key, const char* label, RowChoice choice, const char* current,
                 bool readOnly, int scope, const char* metaclass, int owner) override;

private:
    COptionTree* grid_;
    std::vector<COptionTreeItem*> categories_;
};

// One row as the description holds it.
struct DescribedRow {
    std::string key;
    RowKind kind;
    bool readOnly;
    RowChoice choice;       // of a chooser
    std::string current;    // a chooser's value as the row shows it
    std::string metaclass;  // the metaclass a stereotype chooser's stereotypes extend
};

// Records the rows with a key; labels, values and categories are left out.
class RowDescription : public PaneRows {
public:
    // The row keyed exactly so; null when the pane shows none.
    const DescribedRow* Find(const char* key) const;

    Group Category(const char*, int) override { return 0; }
    void Text(Group, const char* key, const char*, const char*, bool readOnly, bool multiLine) override;
    void Label(Group, const char*, const char*) override {}
    void Number(Group, const char* key, const char*, int, bool readOnly) override;
    void Check(Group, const char* key, const char*, bool, bool readOnly) override;
    void Code(Group, const char* key, const char*, int, bool readOnly) override;
    void Chooser(Group, const char* key, const char*, RowChoice choice, const char*, bool readOnly, int, const char*,
                 int) override;

private:
    void Add(DescribedRow row);
    std::vector<DescribedRow> rows_;
};

// Whether the element with that GUID (a metaclass name for Metaclass) is
// one the chooser offers, found by the chooser's rule rather than its list;
// an empty value, "none", always is.
bool ChooserOffers(const DescribedRow& chooser, const char* value);
// The stereotype chooser's rule, for an element's row and for a symbol's
// that shows no element: none, the stereotype the row carries now (kept
// though its base type changed), or a Stereotype element whose base type
// (Use) is the row's metaclass.
bool StereotypeOffered(const char* metaclass, const char* current, const char* value);
// Whether the element is a Stereotype element, whatever category its row
// was given.
bool IsStereotype(const ModelT& element);
