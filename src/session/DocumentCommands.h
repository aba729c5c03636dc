#pragma once

#include <cstdint>
#include <memory>

#include "common/Outcome.h"
#include "objects/ObjectClass.h"
#include "session/Edit.h"

namespace vexlan {

class CDocument;

// What the shells' panes and tools may do to the document besides reading it (they read it
// const): submit commands, one step each or one gesture of many, take steps back and forth, and
// move the selection and the BSP shown. Nothing else of the document is theirs to change.
class IDocumentCommands {
public:
    virtual ~IDocumentCommands() = default;
    // Refuses the command (saying why, with nothing changed) or does it, as a step of its own or
    // as part of the last step when it belongs to the same `gesture` (0: none). `made` is the
    // command as its factory made it, or why it could not be made.
    virtual Outcome Apply(EditResult<CEdit> made, uint64_t gesture = 0) = 0;
    template <typename T> Outcome Apply(EditResult<T> made, uint64_t gesture = 0) {
        return Apply(AnyEdit(std::move(made)), gesture);
    }
    Outcome Apply(std::unique_ptr<CEdit> edit, uint64_t gesture = 0) {
        return Apply(EditResult<CEdit>(std::move(edit)), gesture);
    }
    // A name for the commands of one key hold or drag.
    virtual uint64_t NewGesture() = 0;
    virtual Outcome Undo() = 0;
    virtual Outcome Redo() = 0;
    virtual void SetEditMode(ObjectClass mode) = 0;
    virtual void Select(int index) = 0;
    virtual void ShowBsp(int index) = 0;
};

// What a pane or tool of a shell is handed of the open map: the document to read and to follow
// by its notices, the one way to change it, and where to tell what came of its work.
struct DocumentFace {
    const CDocument& document;
    IDocumentCommands& commands;
    const CTeller& teller;
};

} // namespace vexlan
