#pragma once

namespace vexlan {

// How far a long operation has come: the desktop program shows a progress dialog, the
// command-line tool and the tests nothing.
class IProgress {
public:
    virtual ~IProgress() = default;
    // `done` of `total` steps are finished; called on the thread that started the operation.
    virtual void Advance(int done, int total) = 0;
};

class CNoProgress : public IProgress {
public:
    void Advance(int, int) override {}
};

} // namespace vexlan
