#pragma once

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "common/LogSink.h"
#include "common/UserPrompts.h"
#include "common/ViewHooks.h"
#include "map/MapComponent.h"
#include "map/MapReader.h"
#include "map/MapSource.h"
#include "map/MapTypes.h"
#include "platform/SeekableFile.h"

namespace vexlan {

class CTagRelations;
class CBspManager;
class CScenario;
class CModelManager;
class CObjectLayer;
class CTextureManager;
class CPerspective;

// The components that the open sequence feeds, and the outside world it reports to.
struct MapFileLinks {
    ILogSink& log;
    IMessageBox& messages;
    IWaitCursor& wait;
    IViewHooks& views;
    std::ostream& report; // the diagnostic lines of an open (scenery sizes, relationships)
    CTagRelations& tags;
    CBspManager& bsps;
    CScenario& scenario;
    CModelManager& models;
    CObjectLayer& objects;
    CTextureManager& textures;
    CPerspective& perspective;
};

// The one open map: its file, header, tag index and address translation, and the load
// sequence that hands them to every other component.
class CMapFile : public CMapComponent {
public:
    CMapFile(std::string startDirectory, CMapSource& source, const MapFileLinks& links);
    ~CMapFile() override;

    bool Open(const std::string& path);
    void ResetComponents();
    // Writes the scenario's placements back; true only when every byte reached the file.
    bool SaveChanges();
    std::string GetTagName(int index) const;
    // Expands a compressed map into "cache.tmp" in the start directory and opens that.
    bool Decompress(const std::string& path);
    // The same into `target`; the command-line tool names its own output.
    bool DecompressTo(const std::string& path, const std::string& target);
    // Writes the open map compressed to `path`; the map stays open.
    bool Compress(const std::string& path);

    bool IsLoaded() const { return loaded_; }
    const std::string& Path() const { return path_; }
    int32_t Version() const;
    uint32_t Magic() const { return magic_; }
    uint32_t DecompressedLength() const;
    uint32_t TagIndexOffset() const;
    const TagIndexHeader& IndexHeader() const { return indexHeader_; }
    const std::vector<TagEntry>& Entries() const { return entries_; }
    // Bytes from this tag's metadata to the next one's; the last tag's runs to the end of file.
    uint32_t MetaSize(size_t index) const;
    const std::array<uint8_t, kHeaderSize>& Header() const { return header_; }
    CMapReader& Reader() { return reader_; }
    const CMapReader& Reader() const { return reader_; }
    CSeekableFile& File() { return file_; }

private:
    bool ReadIndex();
    void ReleaseFile();
    void RejectFile();
    void RegisterBitmapTags();
    void ReportScenerySizes();
    void LoadModelTags();
    void CompileTagRelations();
    void LoadScenario();

    MapFileLinks links_;
    CSeekableFile& file_;
    CMapReader& reader_;
    std::string path_;
    std::array<uint8_t, kHeaderSize> header_{};
    TagIndexHeader indexHeader_;
    std::vector<TagEntry> entries_;
    std::vector<std::string> names_;
    uint32_t magic_ = 0;
    bool loaded_ = false;
};

} // namespace vexlan
