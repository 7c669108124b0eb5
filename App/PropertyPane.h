// CPropertyPane: the property grid of the Properties pane. It shows the
// rows of one element, or of one symbol after the rows of the element the
// symbol shows, identified by its id and its kind, and writes committed
// rows back to the model. The rows are the metaclass prototypes'; the pane
// orders the categories, keeps the set the user expanded and, after a
// commit, groups the undo records, refreshes and marks the changed units.
// Invariant: thePropertyPane is the one live pane, or null.
#pragma once

#include "Controls/OptionTree.h"
#include "MemDB/ModelSchema.h"

#include <string>
#include <vector>

namespace ModelChanges {
struct Set;
}

class CPropertyPane : public COptionTree {
    DECLARE_DYNAMIC(CPropertyPane)
public:
    CPropertyPane();
    ~CPropertyPane() override;

    // Shows the item's rows, rebuilding them; an id that no longer exists
    // shows nothing.
    virtual void ShowItem(int id, bool isElement);
    // Removes every row; nothing is shown.
    virtual void Clear();
    // Writes the committed rows' values back to the model as one undo group.
    virtual void CommitEdit();
    // Ends the open editor, committing its edit as leaving it would: a
    // command that saves, closes, opens, runs a script, undoes or redoes must
    // not lose it.
    void CommitOpenEdit();
    // Builds the rows again when the changes touch the item shown: its rows,
    // the element a symbol shows, or the stereotype either carries and its
    // tags. The pane's own commit shows its values already, and an open
    // editor is left alone: the user's edit is not taken away.
    void ShowModelChanges(const ModelChanges::Set& changes);
    // Keeps the category's bit of the expanded set in step with the user.
    void OnItemExpanded(COptionTreeItem* otiItem, BOOL bExpanded) override;

    int GetShownId() const { return m_id; }
    bool IsShownElement() const { return m_isElement; }
    bool IsShowing(int id, bool isElement) const { return m_id > 0 && m_id == id && m_isElement == isElement; }
    // The metaclass of the element or symbol shown; empty when none is.
    std::string ShownMetaclass() const;

protected:
    // A commit that changed a stereotype posts this: the value rows shown
    // are the old stereotype's tags, so the rows are built again, once the
    // editor that committed has returned.
    LRESULT OnReloadRows(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

    void WriteRows();
    // The stereotypes of the item shown: the element's, then the symbol's.
    std::string ShownStereotypes() const;
    void AddElementRows(const ModelT& element);
    void AddSymbolRows(const SymbolT& symbol);
    void ApplyElementRows(oid_t oid, ModelT& element);
    void ApplySymbolRows(oid_t oid, SymbolT& symbol);

    // The elements whose rows the pane shows: the element, or a symbol's
    // element, then the stereotypes they carry.
    std::vector<int> ShownElements() const;

    int m_id = 0;
    bool m_isElement = false;
    // The pane's commit wrote the changes pending now.
    bool m_committed = false;
};

extern CPropertyPane* thePropertyPane;
