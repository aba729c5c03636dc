// The document: commands that refuse what Save could not write, undo and redo, one notice per
// change, every key hold one step, and the bitmaps a map uses.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <utility>

#include "input/PlacementKeys.h"
#include "session/EditGroup.h"
#include "session/PlacementEdits.h"
#include "support/TestContext.h"

namespace vexlan {
namespace {

using OC = ObjectClass;
using PF = PlacementField;
using mapwriter::PlacementDesc;
using test::CTempDir;
using test::CTestContext;

PlacementDesc At(float x, float y, float z, float yaw = 0, float pitch = 0, float roll = 0) {
    PlacementDesc p;
    p.x = x, p.y = y, p.z = z, p.yaw = yaw, p.pitch = pitch, p.roll = roll;
    return p;
}

// Every change the document tells.
class CRecordingObserver : public IDocumentObserver {
public:
    void DocumentChanged(const DocumentChange& change) override { changes.push_back(change); }
    std::vector<DocumentChange> changes;
};

// Keys the test holds down and lets go.
class CHeldKeys : public IKeyState {
public:
    bool IsHeld(Key key) const override { return down.count(key) != 0; }
    bool HasFocus() const override { return focus; }
    std::set<Key> down;
    bool focus = true;
};

// A map with objects of the classes that keep six values and of those that keep four.
struct EditMap {
    EditMap() {
        mapwriter::CMapWriter writer(7);
        mapwriter::ScenarioDesc scenario;
        scenario.objects[OC::Vehicles] = {At(0, 0, 0), At(5, 5, 5, 0.1f, 0.2f, 0.3f)};
        scenario.objects[OC::Scenery] = {At(1, 1, 1)};
        scenario.objects[OC::Equipment] = {At(1, 2, 3, 0.4f, 0.5f, 0.6f)};
        scenario.objects[OC::PlayerSpawns] = {At(4, 5, 6, 0.7f)};
        scenario.objects[OC::MpFlags] = {At(7, 8, 9)};
        scenario.objects[OC::MpEquipment] = {At(1, 1, 1)};
        mapwriter::AddScenario(writer, "levels\\test\\test", scenario);
        writer.Write(dir.File("m.map"));
        EXPECT_TRUE(context.session.Open(dir.File("m.map")));
    }
    CDocument& Document() { return context.session.Document(); }
    const CScenario& Scenario() { return context.session.Map().Scenario(); }
    ObjectPlacement Placement(OC c, int index) { return Scenario().GetPlacement(c, index); }
    Outcome Move(PlacementRef object, const ObjectPlacement& delta, uint64_t gesture = 0) {
        return Document().Apply(MoveBy(Scenario(), object, delta), gesture);
    }
    std::string MapPath() const { return dir.File("m.map"); }

    CTempDir dir;
    CTestContext context;
};

// Whatever Save could not write, and whatever is no placement or no number, is refused with a
// message that says why: nothing changes, nothing is recorded, nobody is told, and a save leaves
// the file as it was.
TEST(Document, EditsSaveCannotWriteAreRefusedAndChangeNothing) {
    EditMap m;
    const float nan = std::nanf("");
    const struct {
        PlacementRef object;
        ObjectPlacement delta;
        const char* message;
    } cases[] = {
        {{OC::Equipment, 0},
         {0, 0, 0, 0, 0.5f, 0.5f},
         "Equipment placements keep no pitch or roll."},
        {{OC::Equipment, 0}, {0, 0, 0, 0, 0, 0.1f}, "Equipment placements keep no pitch or roll."},
        {{OC::PlayerSpawns, 0},
         {0, 0, 0, 0, 0.1f, 0},
         "Player Spawn placements keep no pitch or roll."},
        {{OC::MpFlags, 0}, {1, 0, 0, 0, 0, 0.1f}, "MP Flag placements keep no pitch or roll."},
        {{OC::MpEquipment, 0},
         {0, 0, 0, 0, 0.1f, 0},
         "MP Equipment placements keep no pitch or roll."},
        {{OC::Vehicles, 2}, {1, 0, 0, 0, 0, 0}, "There is no Vehicle 2 in the map."},
        {{OC::Scenery, -1}, {1, 0, 0, 0, 0, 0}, "There is no Scenery -1 in the map."},
        {{OC::None, 0}, {1, 0, 0, 0, 0, 0}, "There is no Object 0 in the map."},
        {{OC::Vehicles, 0},
         {nan, 0, 0, 0, 0, 0},
         "Vehicle 0 cannot be moved there: X must be a number."},
        {{OC::Vehicles, 0},
         {0, 0, 0, INFINITY, 0, 0},
         "Vehicle 0 cannot be moved there: Yaw must be a number."},
        {{OC::Vehicles, 0},
         {0, 0, 1e30f, 0, 0, 0},
         "Vehicle 0 cannot be moved there: Z must be from -5000 to 5000 (world units)."},
        {{OC::Scenery, 0},
         {-6000, 0, 0, 0, 0, 0},
         "Scenery 0 cannot be moved there: X must be from -5000 to 5000 (world units)."},
    };
    const std::vector<uint8_t> before = test::ReadFileBytes(m.MapPath());
    CRecordingObserver observer;
    CDocumentSubscription subscription(m.Document(), observer);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const ObjectPlacement was = m.Placement(c.object.objectClass, c.object.index);
        const Outcome refused = m.Move(c.object, c.delta);
        EXPECT_FALSE(refused.Succeeded());
        EXPECT_EQ(refused.Kind(), OutcomeKind::RefusedValue);
        EXPECT_EQ(refused.Told().detail, c.message);
        EXPECT_EQ(m.Placement(c.object.objectClass, c.object.index), was);
    }
    EXPECT_TRUE(observer.changes.empty());
    EXPECT_FALSE(m.Document().History().CanUndo());
    EXPECT_FALSE(m.Document().IsModified());
    ASSERT_TRUE(m.Document().Save().Succeeded());
    EXPECT_EQ(test::ReadFileBytes(m.MapPath()), before);
}

TEST(Document, EditsWithoutAMapAreRefused) {
    CTestContext context;
    const Outcome refused = context.session.Document().Apply(
        MoveBy(context.session.Map().Scenario(), {OC::Vehicles, 0}, {1, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(refused.Succeeded());
    EXPECT_EQ(refused.Kind(), OutcomeKind::NoMapOpen);
}

// One command, one notice: it names the placement that moved and that the history changed.
TEST(Document, AnEditIsToldOnceNamingWhatChanged) {
    EditMap m;
    CRecordingObserver observer;
    CDocumentSubscription subscription(m.Document(), observer);
    ASSERT_TRUE(m.Document().Apply(SetField(m.Scenario(), {OC::Vehicles, 1}, PF::Y, 7)));
    ASSERT_EQ(observer.changes.size(), 1u);
    const DocumentChange& change = observer.changes[0];
    EXPECT_EQ(change.moved, (std::vector<PlacementRef>{{OC::Vehicles, 1}}));
    EXPECT_TRUE(change.history);
    EXPECT_FALSE(change.selection);
    EXPECT_FALSE(change.MapReplaced());
    // Typing the value it has already is no command at all.
    ASSERT_TRUE(m.Document().Apply(SetField(m.Scenario(), {OC::Vehicles, 1}, PF::Y, 7)));
    EXPECT_EQ(observer.changes.size(), 1u);
    ASSERT_TRUE(m.Document().Undo());
    ASSERT_EQ(observer.changes.size(), 2u);
    EXPECT_EQ(observer.changes[1].moved, (std::vector<PlacementRef>{{OC::Vehicles, 1}}));
    m.context.session.Close();
    EXPECT_EQ(observer.changes.back().map, DocumentChange::MapEvent::Closed);
}

// A typed value is one step that undo takes back, and only values that Save writes can be
// typed: the facing of spawns, flags and MP equipment, and no pitch or roll of equipment.
TEST(Document, ATypedValueIsOneStepOfTheHistory) {
    EditMap m;
    CDocument& document = m.Document();
    const struct {
        PlacementRef object;
        PlacementField field;
        bool takes;
        const char* label;
    } cases[] = {{{OC::Vehicles, 0}, PF::X, true, "Move Vehicle 0"},
                 {{OC::Vehicles, 0}, PF::Roll, true, "Turn Vehicle 0"},
                 {{OC::Equipment, 0}, PF::Yaw, true, "Turn Equipment 0"},
                 {{OC::Equipment, 0}, PF::Pitch, false, nullptr},
                 {{OC::PlayerSpawns, 0}, PF::Z, true, "Move Player Spawn 0"},
                 {{OC::PlayerSpawns, 0}, PF::Yaw, true, "Turn Player Spawn 0"},
                 {{OC::PlayerSpawns, 0}, PF::Pitch, false, nullptr},
                 {{OC::PlayerSpawns, 1}, PF::X, false, nullptr},
                 {{OC::Scenery, 1}, PF::X, false, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << LabelOf(c.object.objectClass) << " " << c.object.index
                                        << " field " << IndexOf(c.field));
        const ObjectPlacement before = m.Placement(c.object.objectClass, c.object.index);
        const bool wasModified = document.IsModified();
        EXPECT_EQ(document.Apply(SetField(m.Scenario(), c.object, c.field, 2.0f)).Succeeded(),
                  c.takes);
        ObjectPlacement expected = before;
        if (c.takes) {
            SetFieldOf(expected, c.field, 2.0f);
            EXPECT_EQ(document.History().UndoLabel(), c.label);
            EXPECT_TRUE(document.IsModified());
        } else {
            EXPECT_EQ(document.IsModified(), wasModified);
        }
        EXPECT_EQ(m.Placement(c.object.objectClass, c.object.index), expected);
        if (c.takes) {
            ASSERT_TRUE(document.Undo());
            EXPECT_EQ(m.Placement(c.object.objectClass, c.object.index), before);
            ASSERT_TRUE(document.Redo());
            EXPECT_EQ(m.Placement(c.object.objectClass, c.object.index), expected);
        }
    }
}

// Angles stay within (-180, 180] degrees, however far they are turned or whatever is typed.
TEST(Document, AnglesAreKeptWithinAHalfTurnEachWay) {
    EditMap m;
    constexpr float kPi = 3.14159265f;
    ASSERT_TRUE(m.Document().Apply(SetField(m.Scenario(), {OC::Vehicles, 0}, PF::Yaw, 1.5f * kPi)));
    EXPECT_NEAR(m.Placement(OC::Vehicles, 0).yaw, -0.5f * kPi, 1e-5);
    ASSERT_TRUE(m.Document().Apply(SetField(m.Scenario(), {OC::Vehicles, 0}, PF::Yaw, kPi)));
    EXPECT_EQ(m.Placement(OC::Vehicles, 0).yaw, kPi); // a half turn stays positive
    ASSERT_TRUE(m.Move({OC::Vehicles, 0}, {0, 0, 0, 0.25f, -20 * kPi - 0.5f, 0}));
    const ObjectPlacement turned = m.Placement(OC::Vehicles, 0);
    EXPECT_NEAR(turned.yaw, 0.25f - kPi, 1e-5);
    EXPECT_NEAR(turned.pitch, -0.5f, 1e-4);
    EXPECT_EQ(WrappedAngle(-kPi), kPi);
}

// An edit that stands in for a command of any kind.
class CNamedEdit : public CEdit {
public:
    explicit CNamedEdit(std::string label) : label_(std::move(label)) {}
    Outcome Check(const CScenario&) const override { return Outcome::Ok(); }
    void Do(IEditTarget&, DocumentChange&) override {}
    void Undo(IEditTarget&, DocumentChange&) override {}
    std::string Label() const override { return label_; }

private:
    std::string label_;
};

struct HistoryCase {
    const char* what;
    std::vector<char> actions; // r: record, u: undo, d: redo, s: save
    bool modified;
    std::string undo;
    std::string redo;
};

// The history knows what to undo and redo and whether the placements differ from the file's.
// Several commands as one step: each checked after the ones before it are done (a command made
// then sees their work), one notice, one undo; refused part way, nothing stays done.
TEST(Document, AGroupOfCommandsIsOneStepOrNone) {
    EditMap m;
    CRecordingObserver observer;
    CDocumentSubscription subscription(m.Document(), observer);
    auto group = std::make_unique<CEditGroup>("Import level.glb");
    group->Add(test::Made(MoveBy(m.Scenario(), {OC::Vehicles, 0}, {1, 0, 0, 0, 0, 0})));
    // Made when the step is done, from the map as the move left it.
    group->Add([](const CScenario& scenario) {
        EXPECT_EQ(scenario.GetPlacement(OC::Vehicles, 0).x, 1.0f);
        return AnyEdit(MoveBy(scenario, {OC::Vehicles, 0}, {0, 2, 0, 0, 0, 0}));
    });
    group->Add(test::Made(MoveBy(m.Scenario(), {OC::Scenery, 0}, {0, 0, 3, 0, 0, 0})));
    ASSERT_TRUE(m.Document().Apply(std::move(group)));
    EXPECT_EQ(m.Placement(OC::Vehicles, 0).x, 1.0f);
    EXPECT_EQ(m.Placement(OC::Vehicles, 0).y, 2.0f);
    EXPECT_EQ(m.Placement(OC::Scenery, 0).z, 4.0f);
    ASSERT_EQ(observer.changes.size(), 1u);
    EXPECT_EQ(observer.changes[0].moved.size(), 3u);
    EXPECT_EQ(m.Document().History().UndoLabel(), "Import level.glb");
    ASSERT_TRUE(m.Document().Undo());
    EXPECT_EQ(m.Placement(OC::Vehicles, 0).x, 0.0f);
    EXPECT_EQ(m.Placement(OC::Vehicles, 0).y, 0.0f);
    EXPECT_EQ(m.Placement(OC::Scenery, 0).z, 1.0f);
    ASSERT_TRUE(m.Document().Redo()); // the commands made then are done again as they were
    EXPECT_EQ(m.Placement(OC::Vehicles, 0).y, 2.0f);
    ASSERT_TRUE(m.Document().Undo());

    // The third command is refused (the spawn keeps no pitch): the first two are taken back.
    auto refused = std::make_unique<CEditGroup>("Import level.glb");
    refused->Add(test::Made(MoveBy(m.Scenario(), {OC::Vehicles, 1}, {1, 1, 1, 0, 0, 0})));
    refused->Add([](const CScenario& scenario) {
        return AnyEdit(MoveBy(scenario, {OC::Scenery, 0}, {5, 0, 0, 0, 0, 0}));
    });
    refused->Add([](const CScenario& scenario) {
        return AnyEdit(MoveBy(scenario, {OC::PlayerSpawns, 0}, {0, 0, 0, 0, 0.5f, 0}));
    });
    const size_t told = observer.changes.size();
    const Outcome outcome = m.Document().Apply(std::move(refused));
    EXPECT_FALSE(outcome.Succeeded());
    EXPECT_EQ(outcome.Told().detail, "Player Spawn placements keep no pitch or roll.");
    EXPECT_EQ(m.Placement(OC::Vehicles, 1).x, 5.0f);
    EXPECT_EQ(m.Placement(OC::Scenery, 0).x, 1.0f);
    EXPECT_EQ(observer.changes.size(), told);
    EXPECT_TRUE(m.Document().History().CanRedo()); // nothing was recorded over the undone step
}

// A gesture that goes on after a save grows the saved step: the file no longer holds what the
// step did, so the map is modified again; undo takes the whole gesture back, to a state no file
// holds either.
TEST(Document, AGestureGoingOnAfterASaveIsUnsavedAgain) {
    EditMap m;
    CDocument& document = m.Document();
    const uint64_t hold = document.NewGesture();
    ASSERT_TRUE(m.Move({OC::Vehicles, 0}, {1, 0, 0, 0, 0, 0}, hold));
    ASSERT_TRUE(document.Save());
    EXPECT_FALSE(document.IsModified());
    ASSERT_TRUE(m.Move({OC::Vehicles, 0}, {1, 0, 0, 0, 0, 0}, hold));
    EXPECT_TRUE(document.IsModified());
    ASSERT_TRUE(document.Undo());
    EXPECT_FALSE(document.History().CanUndo()); // the hold was one step
    EXPECT_TRUE(document.IsModified());
}

// An observer that leaves while a notice is told (a pane closed by what it was told) is told
// nothing more, that notice included; one that comes meanwhile is told from the next notice on.
TEST(Document, ObserversComingOrGoingDuringANoticeAreToldOnlyWhileThere) {
    EditMap m;
    CRecordingObserver leaving, coming;
    struct CCloser : public IDocumentObserver {
        void DocumentChanged(const DocumentChange&) override {
            if (act)
                std::exchange(act, nullptr)();
        }
        std::function<void()> act;
    } closer;
    // Told first, the closer lets the other go and brings a new one in.
    CDocumentSubscription closerSubscription(m.Document(), closer);
    auto leavingSubscription = std::make_unique<CDocumentSubscription>(m.Document(), leaving);
    std::unique_ptr<CDocumentSubscription> comingSubscription;
    closer.act = [&] {
        leavingSubscription.reset();
        comingSubscription = std::make_unique<CDocumentSubscription>(m.Document(), coming);
    };
    ASSERT_TRUE(m.Move({OC::Vehicles, 0}, {1, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(leaving.changes.empty());
    EXPECT_TRUE(coming.changes.empty());
    ASSERT_TRUE(m.Document().Undo());
    EXPECT_TRUE(leaving.changes.empty());
    EXPECT_EQ(coming.changes.size(), 1u);
}

TEST(EditHistory, UndoRedoAndTheSavedState) {
    const std::vector<HistoryCase> cases = {
        {"nothing yet", {}, false, "", ""},
        {"one step", {'r'}, true, "Step 1", ""},
        {"undone", {'r', 'u'}, false, "", "Step 1"},
        {"redone", {'r', 'u', 'd'}, true, "Step 1", ""},
        {"saved", {'r', 's'}, false, "Step 1", ""},
        {"undone after a save", {'r', 's', 'u'}, true, "", "Step 1"},
        {"back at the save", {'r', 's', 'u', 'd'}, false, "Step 1", ""},
        {"a new step drops the redo", {'r', 'r', 'u', 'r'}, true, "Step 3", ""},
        {"the saved state overwritten", {'r', 's', 'u', 'r', 'u'}, true, "", "Step 2"},
    };
    for (const HistoryCase& test : cases) {
        SCOPED_TRACE(test.what);
        CEditHistory history;
        int recorded = 0;
        for (char action : test.actions) {
            if (action == 'r')
                history.Record(std::make_unique<CNamedEdit>("Step " + std::to_string(++recorded)),
                               0);
            else if (action == 'u')
                history.TakeUndo();
            else if (action == 'd')
                history.TakeRedo();
            else
                history.MarkSaved();
        }
        EXPECT_EQ(history.IsModified(), test.modified);
        EXPECT_EQ(history.UndoLabel(), test.undo);
        EXPECT_EQ(history.RedoLabel(), test.redo);
        EXPECT_EQ(history.CanUndo(), !test.undo.empty());
        EXPECT_EQ(history.CanRedo(), !test.redo.empty());
    }
}

// The edit keys of the 3D view on the document, polled every 50 ms as the classic loop does.
struct KeyRig : EditMap {
    KeyRig() : keys(context.counter, held, Document(), Document(), context.session.Scene()) {}
    void Select(PlacementRef object) {
        Document().SetEditMode(object.objectClass);
        Document().Select(object.index);
    }
    // After a pause, holds `down` for `polls` polls, then lets go and polls once more.
    void Hold(std::set<Key> down, int polls) {
        context.counter.AdvanceSeconds(0.5);
        held.down = std::move(down);
        for (int i = 0; i < polls; ++i) {
            keys.Poll();
            context.counter.AdvanceSeconds(0.05);
        }
        held.down.clear();
        keys.Poll();
    }
    CHeldKeys held;
    CPlacementKeys keys;
};

// However long a key is held, and whatever panes are open, the hold is one step; a second hold is
// a second step, and undo takes back one hold at a time.
TEST(PlacementKeys, EachHoldIsOneStepThatUndoTakesBack) {
    KeyRig rig;
    CDocument& document = rig.Document();
    rig.Select({OC::Vehicles, 0});
    rig.Hold({Key::Right}, 10);
    EXPECT_EQ(document.History().UndoLabel(), "Move Vehicle 0");
    const ObjectPlacement afterRight = rig.Placement(OC::Vehicles, 0);
    EXPECT_LT(afterRight.x, 0.0f);
    rig.Hold({Key::Up}, 10);
    const ObjectPlacement afterUp = rig.Placement(OC::Vehicles, 0);
    EXPECT_GT(afterUp.y, 0.0f);
    ASSERT_TRUE(document.Undo());
    EXPECT_EQ(rig.Placement(OC::Vehicles, 0), afterRight); // only the second hold
    ASSERT_TRUE(document.Undo());
    EXPECT_EQ(rig.Placement(OC::Vehicles, 0), ObjectPlacement{});
    EXPECT_FALSE(document.History().CanUndo());
    ASSERT_TRUE(document.Redo());
    ASSERT_TRUE(document.Redo());
    EXPECT_EQ(rig.Placement(OC::Vehicles, 0), afterUp);
}

// A hold is named after what it did; keys held together are one hold.
TEST(PlacementKeys, AHoldIsNamedAfterWhatItDid) {
    KeyRig rig;
    CDocument& document = rig.Document();
    rig.Select({OC::Vehicles, 1});
    const struct {
        std::set<Key> keys;
        const char* label;
    } holds[] = {{{Key::PageUp}, "Move Vehicle 1"},
                 {{Key::P}, "Turn Vehicle 1"},
                 {{Key::Left, Key::Y}, "Move and Turn Vehicle 1"}};
    for (const auto& hold : holds) {
        rig.Hold(hold.keys, 4);
        EXPECT_EQ(document.History().UndoLabel(), hold.label);
    }
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(document.Undo());
    EXPECT_FALSE(document.History().CanUndo());
}

// Y, P and R turn one way and with Shift the other, the same amount; a class that keeps no pitch
// or roll turns only about its facing, and its P and R change nothing and record nothing.
TEST(PlacementKeys, ShiftTurnsTheOtherWay) {
    KeyRig rig;
    rig.Select({OC::Vehicles, 0});
    rig.Hold({Key::Y}, 3);
    const float turned = rig.Placement(OC::Vehicles, 0).yaw;
    EXPECT_GT(turned, 0.0f);
    rig.Hold({Key::Shift, Key::Y}, 3);
    EXPECT_NEAR(rig.Placement(OC::Vehicles, 0).yaw, 0.0f, 1e-6);
    rig.Hold({Key::Shift, Key::R}, 3);
    EXPECT_NEAR(rig.Placement(OC::Vehicles, 0).roll, -turned, 1e-6);

    rig.Select({OC::Equipment, 0});
    const ObjectPlacement equipment = rig.Placement(OC::Equipment, 0);
    const std::string last = rig.Document().History().UndoLabel();
    rig.Hold({Key::P}, 3);
    EXPECT_EQ(rig.Placement(OC::Equipment, 0), equipment);
    EXPECT_EQ(rig.Document().History().UndoLabel(), last);
}

TEST(PlacementKeys, HeldKeysAccelerateUpToTheTranslateRate) {
    KeyRig rig;
    rig.keys.SetTranslateRate(0.5f);
    rig.Select({OC::PlayerSpawns, 0});
    rig.context.counter.AdvanceSeconds(1.0);
    rig.held.down = {Key::Left};
    std::vector<float> steps;
    float x = rig.Placement(OC::PlayerSpawns, 0).x;
    for (int poll = 0; poll < 12; ++poll) {
        rig.keys.Poll();
        steps.push_back(rig.Placement(OC::PlayerSpawns, 0).x - x);
        x = rig.Placement(OC::PlayerSpawns, 0).x;
        rig.context.counter.AdvanceSeconds(0.05);
    }
    const float expected[] = {0.01f, 0.01f, 0.01f, 0.01f, 0.01f, 0.01f,
                              0.06f, 0.11f, 0.16f, 0.21f, 0.26f, 0.31f};
    for (size_t i = 0; i < steps.size(); ++i)
        EXPECT_NEAR(steps[i], expected[i], 1e-5) << i;
    rig.held.down = {Key::Y}; // one Y press after a pause: a tenth of a degree
    rig.context.counter.AdvanceSeconds(0.2);
    const float yaw = rig.Placement(OC::PlayerSpawns, 0).yaw;
    rig.keys.Poll();
    EXPECT_NEAR(rig.Placement(OC::PlayerSpawns, 0).yaw - yaw, 0.0017453292f, 1e-6);
}

// Smooth moves go as fast per second at any frame rate as the classic 50 ms polls, and the first
// move of a hold is a whole classic step, so that a tap shorter than a frame moves too.
TEST(PlacementKeys, SmoothMovesKeepTheClassicSpeedAtAnyFrameRate) {
    KeyRig rig;
    rig.keys.SetTranslateRate(0.5f);
    rig.Select({OC::PlayerSpawns, 0});
    // Holds the key for two seconds of frames; the ground covered in all and in the second second,
    // once the step has grown to the Translate Rate.
    auto hold = [&](double frame) {
        rig.context.counter.AdvanceSeconds(1.0);
        const float start = rig.Placement(OC::PlayerSpawns, 0).x;
        float atOneSecond = start;
        const int frames = static_cast<int>(2.0 / frame + 0.5);
        rig.held.down = {Key::Left};
        for (int i = 0; i < frames; ++i) {
            if (i == frames / 2)
                atOneSecond = rig.Placement(OC::PlayerSpawns, 0).x;
            rig.keys.Poll();
            rig.context.counter.now += static_cast<int64_t>(frame * 1000.0 + 0.5);
        }
        rig.held.down.clear();
        const float end = rig.Placement(OC::PlayerSpawns, 0).x;
        return std::make_pair(end - start, end - atOneSecond);
    };
    const auto classic = hold(0.05);
    EXPECT_NEAR(classic.second, 10.0f, 1e-3); // twenty polls at the full step of 0.5
    rig.keys.SetSmoothMoves(true);
    for (double frame : {0.05, 0.02, 0.01}) {
        SCOPED_TRACE(frame);
        const auto smooth = hold(frame);
        EXPECT_NEAR(smooth.second, classic.second, 1e-2);
        EXPECT_NEAR(smooth.first, classic.first, classic.first * 0.05); // the speeding up too
    }
    rig.context.counter.AdvanceSeconds(1.0);
    const float before = rig.Placement(OC::PlayerSpawns, 0).x;
    rig.held.down = {Key::Left}; // a tap, polled once
    rig.keys.Poll();
    EXPECT_NEAR(rig.Placement(OC::PlayerSpawns, 0).x - before, 0.01f, 1e-4);
}

// The arrows and page keys say which way the selected object is moving (the second key of a pair
// wins); without the focus nothing is polled.
TEST(PlacementKeys, TheDirectionOfTheMoveIsShown) {
    KeyRig rig;
    rig.held.down = {Key::Left, Key::Right, Key::PageUp};
    rig.keys.Poll();
    const CSceneState& scene = rig.context.session.Scene();
    EXPECT_EQ(scene.GetMoveDirection().x, -1.0f);
    EXPECT_EQ(scene.GetMoveDirection().z, 1.0f);
    rig.held.focus = false;
    rig.held.down = {Key::Up};
    rig.keys.Poll();
    EXPECT_EQ(scene.GetMoveDirection().x, -1.0f);
}

// Without the keyboard focus no hold can go on: the next one is a step of its own.
TEST(PlacementKeys, LosingTheFocusEndsTheHold) {
    KeyRig rig;
    rig.Select({OC::Scenery, 0});
    rig.held.down = {Key::Right};
    rig.keys.Poll();
    rig.held.focus = false;
    rig.keys.Poll();
    rig.held.focus = true;
    rig.keys.Poll();
    ASSERT_TRUE(rig.Document().Undo());
    EXPECT_TRUE(rig.Document().History().CanUndo());
}

TEST(Selection, ModeChangesAndClosingClearTheSelection) {
    EditMap m;
    CDocument& document = m.Document();
    EXPECT_EQ(document.EditMode(), OC::None);
    document.SetEditMode(OC::Vehicles);
    EXPECT_EQ(document.SelectableCount(), 2);
    document.Select(1);
    EXPECT_EQ(document.SelectedIndex(), 1);
    EXPECT_EQ(document.SelectedPlacement(), (PlacementRef{OC::Vehicles, 1}));
    document.Select(2); // no such vehicle
    EXPECT_EQ(document.SelectedIndex(), -1);
    document.Select(1);
    document.SetEditMode(OC::Vehicles);
    EXPECT_EQ(document.SelectedIndex(), -1);
    document.SetEditMode(OC::BspMeshInfo);
    EXPECT_EQ(document.SelectableCount(), 0); // the map has no BSP
    EXPECT_FALSE(document.SelectedPlacement());
    document.SetEditMode(OC::Scenery);
    document.Select(0);
    m.context.session.Close();
    EXPECT_EQ(document.EditMode(), OC::None);
    EXPECT_EQ(document.SelectedIndex(), -1);
    EXPECT_EQ(document.SelectableCount(), 0);
}

// Which bitmaps the level uses, and as what, is worked out from what the models and BSPs name:
// a bitmap named twice is what it was named as last (the models first, then each BSP's lightmap
// and its submeshes' shaders), and the texture list says so.
TEST(BitmapsUsed, TheLastNamingCounts) {
    CTempDir dir;
    mapwriter::CMapWriter writer(7);
    const TagId unused = mapwriter::AddBitmapTag(writer, "bitmaps\\unused");
    const TagId base = mapwriter::AddBitmapTag(writer, "bitmaps\\base");
    const TagId light = mapwriter::AddBitmapTag(writer, "bitmaps\\light");
    const TagId both = mapwriter::AddBitmapTag(writer, "bitmaps\\both");
    const TagId baseShader = mapwriter::AddShader(writer, "shaders\\base", {base});
    const TagId bothShader = mapwriter::AddShader(writer, "shaders\\both", {both});
    mapwriter::AddModel(writer, "models\\m", test::StripModel({bothShader}, 3));
    mapwriter::ScenarioDesc scenario;
    mapwriter::BspDesc bsp;
    bsp.lightmap = both; // named by the model's shader first, then as the lightmap
    bsp.lightmaps = {{test::QuadMaterial(baseShader, 0, 0, 1, 1, 0)}};
    scenario.bsps = {bsp};
    mapwriter::BspDesc second;
    second.path = "levels\\test\\second";
    second.lightmap = light;
    scenario.bsps.push_back(second);
    mapwriter::AddScenario(writer, "levels\\test\\test", scenario);
    writer.Write(dir.File("m.map"));
    CTestContext context;
    ASSERT_TRUE(context.session.Open(dir.File("m.map")));
    const CLoadedMap& map = context.session.Map();
    const CTagRelations& tags = map.Tags();
    const CBitmapUsage& used = map.BitmapsUsed();
    EXPECT_EQ(used.Of(tags.IndexOf(unused)), BitmapUse::Unused);
    EXPECT_EQ(used.Of(tags.IndexOf(base)), BitmapUse::Shader);
    EXPECT_EQ(used.Of(tags.IndexOf(light)), BitmapUse::Lightmap);
    EXPECT_EQ(used.Of(tags.IndexOf(both)), BitmapUse::Lightmap);
    const CTextureManager& textures = map.Textures();
    ASSERT_EQ(textures.Count(), 4u);
    const BitmapUse expected[] = {BitmapUse::Unused, BitmapUse::Shader, BitmapUse::Lightmap,
                                  BitmapUse::Lightmap};
    for (size_t i = 0; i < textures.Count(); ++i)
        EXPECT_EQ(textures.UseOf(i), expected[i]) << textures.Entry(i).name;
}

} // namespace
} // namespace vexlan
