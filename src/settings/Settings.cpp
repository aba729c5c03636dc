/*
 * Keeps the user's settings as one fixed-size SettingsRecord and moves it whole to and from
 * vexlan.dat. Load checks the marker, clears the old Windows bitmaps path, and falls back to
 * defaults that it writes back. Save and Apply replace the file through a side file. The accessors
 * map object classes onto the record's per-class flags and distances.
 */
#include "settings/Settings.h"

#include <cstring>

#include "platform/FileSystem.h"
#include "platform/ReplacementFile.h"
#include "platform/SeekableFile.h"

namespace vexlan {

namespace {
// The first int32 of a file this program wrote; Load treats any other value as a foreign file.
constexpr int32_t kMarker = 1;
// The longest path kept, which leaves byte 255 of the 256-byte field as a terminator.
constexpr size_t kPathLimit = 255;
// What vexlan.dat held before "no path" meant the bitmaps.map beside the map: a folder that no
// Linux machine has, read as no path.
constexpr const char* kWindowsDefaultPath =
    "C:\\Program Files\\Microsoft Games\\Halo\\MAPS\\bitmaps.map";

// Zeroes the whole field first, so unused bytes are written to disk as zero, then copies at most
// 255 characters; byte 255 stays zero, so a longer source is cut short but still terminated.
void CopyPath(char (&target)[256], const char* source) {
    std::memset(target, 0, sizeof target);
    std::strncpy(target, source, kPathLimit);
}
} // namespace

SettingsRecord DefaultSettings() {
    SettingsRecord record{};
    record.marker = kMarker;
    CopyPath(record.bitmapsPath, ""); // the bitmaps.map beside the map
    record.vehicleFlag = record.sceneryFlag = record.weaponFlag = 1;
    record.equipmentFlag = record.devicesFlag = record.bipedsFlag = 1;
    record.vehicleDistance = record.sceneryDistance = record.weaponDistance = 50.0f;
    record.equipmentDistance = record.devicesDistance = 50.0f;
    record.bipedsDistance = 10.0f;
    record.overallDistance = 100.0f;
    record.infoLeft = record.infoTop = 150;
    record.infoRight = record.infoBottom = 600;
    record.invertMouse = 0;
    return record;
}

CSettings::CSettings(std::string directory)
    : directory_(std::move(directory)), record_(DefaultSettings()) {}

std::string CSettings::FilePath() const {
    return JoinPath(directory_, "vexlan.dat");
}

Outcome CSettings::Load() {
    CSeekableFile file;
    if (file.OpenReadOnly(FilePath())) {
        // The read starts from the current record rather than from uninitialised memory.
        SettingsRecord read = record_;
        file.Read(&read, sizeof read);
        file.Close();
        if (read.marker == kMarker) {
            read.bitmapsPath[kPathLimit] = '\0'; // a path without its terminator stops at 255
            if (std::strcmp(read.bitmapsPath, kWindowsDefaultPath) == 0)
                CopyPath(read.bitmapsPath, "");
            record_ = read;
            return Outcome::Ok();
        }
    }
    // A missing file and a wrong marker both land here; the outcome is that of writing the
    // defaults.
    record_ = DefaultSettings();
    return Save();
}

Outcome CSettings::Save() {
    // Written beside and moved over, so that another Vexlan starting now reads either the old
    // settings or the new ones, never a cut-short file that would pass for defaults.
    CReplacementFile file(FilePath());
    // Each step runs only if the one before it succeeded; any failure reports the file as an I/O
    // failure and leaves record_ as it is in memory.
    if (!file.Create() || !file.File().Write(&record_, sizeof record_) || !file.File().Flush() ||
        !file.Commit())
        return Outcome::Failed(Notice(OutcomeKind::IoFailure)
                                   .About(FilePath())
                                   .Saying("Error saving 'vexlan.dat' (initialization settings)"));
    return Outcome::Ok();
}

std::string CSettings::GetBitmapsPath() const {
    // Bounded by the field's size, so a field holding 256 non-zero bytes still gives a string.
    return std::string(record_.bitmapsPath,
                       strnlen(record_.bitmapsPath, sizeof record_.bitmapsPath));
}

void CSettings::SetBitmapsPath(const std::string& path) {
    CopyPath(record_.bitmapsPath, path.c_str());
}

float CSettings::GetDrawDistance(ObjectClass objectClass) const {
    switch (objectClass) {
    case ObjectClass::Vehicles:
        return record_.vehicleDistance;
    case ObjectClass::Scenery:
        return record_.sceneryDistance;
    case ObjectClass::Weapons:
        return record_.weaponDistance;
    case ObjectClass::Equipment:
    // Multiplayer equipment shares the equipment distance, since the record has no field of its
    // own for it.
    case ObjectClass::MpEquipment:
        return record_.equipmentDistance;
    case ObjectClass::SpDevices:
        return record_.devicesDistance;
    case ObjectClass::Bipeds:
        return record_.bipedsDistance;
    default:
        return 0.0f;
    }
}

bool CSettings::Draws(ObjectClass objectClass) const {
    switch (objectClass) {
    case ObjectClass::Vehicles:
        return record_.vehicleFlag != 0;
    case ObjectClass::Scenery:
        return record_.sceneryFlag != 0;
    case ObjectClass::Weapons:
        return record_.weaponFlag != 0;
    case ObjectClass::Equipment:
    case ObjectClass::MpEquipment:
        return record_.equipmentFlag != 0;
    case ObjectClass::SpDevices:
        return record_.devicesFlag != 0;
    case ObjectClass::Bipeds:
        return record_.bipedsFlag != 0;
    default:
        return true;
    }
}

void CSettings::GetSelectionInfoRect(int32_t& left, int32_t& top, int32_t& right,
                                     int32_t& bottom) const {
    left = record_.infoLeft;
    top = record_.infoTop;
    right = record_.infoRight;
    bottom = record_.infoBottom;
}

void CSettings::SetSelectionInfoRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    record_.infoLeft = left;
    record_.infoTop = top;
    record_.infoRight = right;
    record_.infoBottom = bottom;
}

Outcome CSettings::Apply(const SettingsRecord& changed) {
    // The path goes through strnlen and CopyPath, so a 256-byte unterminated field from the caller
    // gives at most 255 characters, zero-padded.
    CopyPath(record_.bitmapsPath,
             std::string(changed.bitmapsPath, strnlen(changed.bitmapsPath, kPathLimit)).c_str());
    record_.vehicleFlag = changed.vehicleFlag;
    record_.sceneryFlag = changed.sceneryFlag;
    record_.weaponFlag = changed.weaponFlag;
    record_.equipmentFlag = changed.equipmentFlag;
    record_.devicesFlag = changed.devicesFlag;
    record_.bipedsFlag = changed.bipedsFlag;
    record_.vehicleDistance = changed.vehicleDistance;
    record_.sceneryDistance = changed.sceneryDistance;
    record_.weaponDistance = changed.weaponDistance;
    record_.equipmentDistance = changed.equipmentDistance;
    record_.devicesDistance = changed.devicesDistance;
    record_.bipedsDistance = changed.bipedsDistance;
    record_.overallDistance = changed.overallDistance;
    record_.invertMouse = changed.invertMouse;
    // Every Apply writes the file, so its outcome is the save's.
    return Save();
}

} // namespace vexlan
