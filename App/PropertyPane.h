// CPropertyPane: the property grid of the Properties pane. It shows the
// rows of one element, or of one symbol after the rows of the element the
// symbol shows, identified by its id and its kind, and writes committed
// rows back to the model. The rows are the metaclass prototypes'; the pane
// orders the categories, keeps the set the user expanded and, after a
// commit, groups the undo records, lays a changed symbol out again and
// marks the changed units; the views show the commit at the delivery.
// Invariants: thePropertyPane is the one live pane, or null. A commit writes
// only the rows whose values differ from what the pane last showed of the
// model, so a row another writer changed meanwhile keeps that writer's
// value. The rows are never built again while the left button is down or
// a row's editor is open: a change then is due, and shown at the first idle
// after the release or the end of the edit, so a click acts on the row it
// was aimed at and an editor keeps what the user typed.
#pragma once

#include "Controls/OptionTree.h"
#include "MemDB/ModelSchema.h"

#include <string>
#include <unordered_map>
#include <utility>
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
    // tags, whoever wrote them, the pane's own commit included.
    void ShowModelChanges(const ModelChanges::Set& changes);
    // Builds the rows again when a change is due and nothing holds them.
    void ShowDueRows();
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

    // Whether the rows may be built again now: no click is under way and no
    // editor open.
    bool RowsFree() const;
    // Builds the rows now, or leaves it due until they are free.
    void RebuildWhenFree();
    // What every row shows now becomes what the pane showed of the model.
    void NoteShownValues();
    // Whether the row's value is the one the pane showed.
    bool Unchanged(COptionTreeItem* row) const;
    // Whether the rows went to the model (nothing refused them whole).
    bool WriteRows();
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
    // A change touched the item while the rows were held.
    bool m_rowsDue = false;
    // Each row's value, by row id, as the model held it when shown or as
    // the pane's commit wrote it.
    std::unordered_map<int, std::pair<std::string, int>> m_shownValues;
};

extern CPropertyPane* thePropertyPane;
