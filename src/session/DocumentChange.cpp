#include "session/DocumentChange.h"

#include <algorithm>

namespace vexlan {

void CDocumentObservers::Remove(IDocumentObserver& observer) {
    const auto found = std::find(observers_.begin(), observers_.end(), &observer);
    if (found == observers_.end())
        return;
    if (notifying_ > 0)
        *found = nullptr; // taken out once every notice under way has been told
    else
        observers_.erase(found);
}

void CDocumentObservers::Notify(const DocumentChange& change) {
    ++notifying_;
    // By index: observers that come meanwhile may move the list; they wait for the next notice.
    const size_t told = observers_.size();
    for (size_t i = 0; i < told; ++i) {
        if (observers_[i] != nullptr)
            observers_[i]->DocumentChanged(change);
    }
    if (--notifying_ == 0)
        observers_.erase(std::remove(observers_.begin(), observers_.end(), nullptr),
                         observers_.end());
}

} // namespace vexlan
