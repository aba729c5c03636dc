#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/Outcome.h"
#include "objects/ObjectClass.h"

namespace vexlan {

// Exactly the 332 bytes of vexlan.dat, little-endian.
struct SettingsRecord {
    int32_t marker;
    char bitmapsPath[256];
    int32_t vehicleFlag;
    float vehicleDistance;
    int32_t sceneryFlag;
    float sceneryDistance;
    int32_t weaponFlag;
    float weaponDistance;
    int32_t equipmentFlag;
    float equipmentDistance;
    int32_t devicesFlag;
    float devicesDistance;
    int32_t bipedsFlag;
    float bipedsDistance;
    float overallDistance;
    int32_t infoLeft;
    int32_t infoTop;
    int32_t infoRight;
    int32_t infoBottom;
    int32_t invertMouse;
};
static_assert(sizeof(SettingsRecord) == 332);
static_assert(offsetof(SettingsRecord, vehicleFlag) == 0x104);
static_assert(offsetof(SettingsRecord, overallDistance) == 0x134);
static_assert(offsetof(SettingsRecord, invertMouse) == 0x148);

SettingsRecord DefaultSettings();

// The user's settings and their file vexlan.dat in the folder they are kept in.
class CSettings {
public:
    explicit CSettings(std::string directory);

    // Reads vexlan.dat; a missing or foreign file is replaced by the defaults, written back.
    Outcome Load();
    Outcome Save();
    std::string FilePath() const;

    // The bitmaps.map chosen; empty for the one beside the map.
    std::string GetBitmapsPath() const;
    float GetOverallDrawDistance() const { return record_.overallDistance; }
    // The draw distance of an object class (0 for classes that have none).
    float GetDrawDistance(ObjectClass objectClass) const;
    // Whether the class's objects are drawn (its draw flag; classes without one always are).
    bool Draws(ObjectClass objectClass) const;
    bool GetInvertMouse() const { return record_.invertMouse != 0; }
    void GetSelectionInfoRect(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) const;
    void SetSelectionInfoRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void CopyRecord(SettingsRecord& out) const { out = record_; }
    // Takes the path, the draw flags and distances and the mouse inversion (not the marker or
    // the Selection Info rectangle), and saves.
    Outcome Apply(const SettingsRecord& changed);

    // For the command-line tool, which works on in-memory settings only.
    void SetBitmapsPath(const std::string& path);
    void SetOverallDrawDistance(float distance) { record_.overallDistance = distance; }

private:
    std::string directory_;
    SettingsRecord record_;
};

} // namespace vexlan
