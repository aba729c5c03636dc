#pragma once

// The start of every test that drives the desktop window: a fresh folder with its own desktop
// options (never the user's), the sample level written into it, and the window opened on it.
// A test class derives from it and calls SetUp from its init() slot and TearDown from cleanup().

#include <QObject>
#include <QSettings>
#include <QTest>
#include <functional>
#include <memory>
#include <string>

#include "app/MainFrame.h"
#include "app/VexlanApp.h"
#include "mapwriter/MapWriter.h"
#include "mapwriter/SampleLevel.h"
#include "support/ScriptedPrompts.h"
#include "support/TestContext.h"

namespace vexlan::test {

// How long a window may take to be shown or to become active: under xvfb on a machine busy with
// other tests this takes seconds, far beyond Qt's default of five.
inline constexpr int kWindowWaitMs = 30000;

class CWindowTest : public QObject {
protected:
    std::unique_ptr<CTempDir> dir_;
    std::unique_ptr<CScriptedPrompts> prompts_;
    std::unique_ptr<CVexlanApp> app_;
    std::string map_; // the sample level, bitmaps.map beside it

    CMainFrame& Frame() { return app_->Frame(); }
    CSession& Core() { return app_->Session(); }

    // `extend` adds to the sample level before it is written.
    void SetUp(const std::function<void(mapwriter::CMapWriter&)>& extend = {}) {
        dir_ = std::make_unique<CTempDir>();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString(dir_->File("config")));
        map_ = dir_->File("sample.map");
        mapwriter::CMapWriter writer(7);
        mapwriter::BuildSampleLevel(writer);
        if (extend)
            extend(writer);
        writer.Write(map_);
        writer.WriteBitmapsFile(dir_->File("bitmaps.map"));
        prompts_ = std::make_unique<CScriptedPrompts>();
        StartApp();
    }

    // The program started in the folder (again, after a test let the last one go).
    void StartApp() {
        app_ = std::make_unique<CVexlanApp>(
            FileLocations{dir_->Path().string(), dir_->Path().string()}, *prompts_);
        app_->Start("");
        QVERIFY(QTest::qWaitForWindowExposed(&Frame(), kWindowWaitMs));
    }

    void TearDown() {
        app_.reset();
        prompts_.reset();
        dir_.reset();
    }
};

} // namespace vexlan::test
