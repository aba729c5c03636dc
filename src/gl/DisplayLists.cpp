/*
 * Keeps a key and one GL display list name per slot: Prepare deletes every list when the key
 * changes, and Call compiles a slot on its first use and replays it afterwards.
 */
#include "gl/DisplayLists.h"

#include <GL/gl.h>

namespace vexlan {

CDisplayLists::~CDisplayLists() {
    Delete();
}

void CDisplayLists::Prepare(uint64_t key) {
    if (prepared_ && key == key_)
        return;
    Delete();
    key_ = key;
    prepared_ = true;
}

void CDisplayLists::Call(size_t slot, const std::function<void()>& draw) {
    if (slot >= lists_.size())
        lists_.resize(slot + 1, 0);
    if (lists_[slot] == 0) {
        const GLuint list = glGenLists(1);
        // The slot stays 0, so the next Call tries to compile it again.
        if (list == 0) { // no room for lists: draw directly
            draw();
            return;
        }
        glNewList(list, GL_COMPILE);
        draw();
        glEndList();
        lists_[slot] = list;
    }
    glCallList(lists_[slot]);
}

// The names are dropped without glDeleteLists, as the context holding them is gone.
void CDisplayLists::Forget() {
    lists_.clear();
    prepared_ = false;
}

void CDisplayLists::Delete() {
    for (GLuint list : lists_) {
        if (list != 0)
            glDeleteLists(list, 1);
    }
    lists_.clear();
    prepared_ = false;
}

} // namespace vexlan
