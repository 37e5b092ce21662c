#pragma once

#include "DeclarativeUI/SmartComponent.h"
#include "Dialogs/PopupsHelper.h"
#include "UserPresets/PlaylistController.h"
#include "PresetFolderNames.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib {
class IPresetManager;
namespace DeclarativeUI {
class SShared;
}
} // namespace Norvane::JuceNorvaneLib

namespace Norvane::JuceNorvaneLib::Browser::Views {

class PlaylistComponent;

// The playlists of the browser's side panel ("playlistsmenu"): one row per playlist of this
// instrument in its order, then "+ New Playlist". A click makes the playlist the one the playlist
// editor (the component named by "editor", "Playlist Editor" by default) shows; a click on the last
// row asks for a name and creates an empty playlist. Presets dropped on a playlist are copied into
// it, dropped on the last row they make a new one. A context click opens Rename..., Duplicate,
// Delete (after a question), Export... and Import...; an import runs on the controller's worker and
// its outcome shows when it is done.
//
// Thread: the message thread only.
class PlaylistsMenu : public DeclarativeUI::SmartComponent,
                      public Dialogs::PopupsHelper,
                      public juce::DragAndDropTarget
{
public:
    static constexpr const char* kNewRow = "+ New Playlist";
    static constexpr const char* kExtension = PlaylistExtension.data();
    enum MenuId
    {
        kRenameId = 1,
        kDuplicateId,
        kDeleteId,
        kExportId,
        kImportId
    };

    PlaylistsMenu(const std::string& name, IPresetManager* presetManager, std::string editorName, int rowHeight);
    ~PlaylistsMenu() override;
    static std::unique_ptr<PlaylistsMenu> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                 DeclarativeUI::SShared& shared, IPresetManager* presetManager);

    void InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context) override;
    // Reads the playlists again; in a scroll area the menu then takes the height of its rows.
    void Refresh();
    const std::vector<std::string>& GetNames() const { return mNames; }
    const std::string& GetSelected() const { return mSelected; }
    int GetRowAt(int y) const;

    void SelectPlaylist(const std::string& name);
    void ClickRow(int row);
    void OnMenuChoice(int id, const std::string& playlist);
    void CreatePlaylist(const std::string& name, const std::vector<std::string>& presets);
    void Rename(const std::string& oldName, const std::string& newName);
    void Delete(const std::string& name);
    void Export(const std::string& name, const std::string& archivePath);
    // Starts an import; done (optional) runs once the playlist is in place or refused.
    void Import(const std::string& archivePath, std::function<void(bool)> done = {});
    void DropPresets(int row, const std::vector<std::string>& paths);
    PlaylistController* GetController() { return mController.get(); }

    void mouseUp(const juce::MouseEvent& e) override;
    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;
    void PaintBackground(juce::Graphics& g) override;

private:
    void FitHeightToRows();
    void AskForName(const std::string& title, const std::string& proposal,
                    std::function<void(PlaylistsMenu&, const std::string&)> onName);
    void Choose(bool save, const std::string& playlist);
    PlaylistComponent* FindEditor() const;

    IPresetManager* mPresetManager;
    std::string mEditorName;
    int mRowHeight;
    std::unique_ptr<PlaylistController> mController;
    std::vector<std::string> mNames;
    std::string mSelected;
    std::unique_ptr<juce::FileChooser> mChooser;
};

} // namespace Norvane::JuceNorvaneLib::Browser::Views
