#pragma once

#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Widgets/Curves/VelocityCurveFiles.h"
#include "Widgets/Curves/VelocityCurvePopup.h"

#include <rapidxml/rapidxml.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}
namespace Norvane::JuceNorvaneLib::Dialogs {
class NorvaneDialog;
class OkCancelDialog;
} // namespace Norvane::JuceNorvaneLib::Dialogs

namespace Norvane::JuceNorvaneLib::Widgets {

class Button;
class DeprecatedVelocityCurveEditor;

// A first-generation velocity editor with a list of stored curves ("browsablevelocityeditor"):
// its children "<name> Editor" (the first-generation velocity curve editor) and "<name> List
// Button". The button opens a menu of the ".vel" curves (factory ones, then the user's), with the
// one loaded last marked while the curve is unchanged; picking one loads it into the editor and
// its parameters as one undo step, the glyph of a user curve deletes its file (the menu comes back
// without it), and "Save As" asks for a name and stores the editor's curve as a user curve.
//
// Files are read, written and removed only inside the curves folder, exactly at the path the list
// names. The menu and the dialog are shown without blocking; their answers arrive later. Without
// both children (or with a current editor in place of the first-generation one) the button opens
// nothing and the lack is logged once.
//
// Thread: the message thread only.
class BrowsableVelocityEditor : public DeclarativeUI::SmartComponent, public DeclarativeUI::ISmartComponentListener
{
public:
    static constexpr int kReferenceItemHeight = 52;
    // Shows a menu and hands its result (0: dismissed) to the callback, later.
    using MenuShower = std::function<void(VelocityCurvePopupMenu&, std::function<void(int)>)>;
    // Shows the naming dialog without blocking.
    using DialogShower = std::function<void(Dialogs::OkCancelDialog&)>;

    BrowsableVelocityEditor(const std::string& name, std::filesystem::path curvesFolder);
    ~BrowsableVelocityEditor() override;

    // Throws what the colour readers throw.
    static std::unique_ptr<BrowsableVelocityEditor> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                           DeclarativeUI::SShared& shared);

    void UpdateAfterChildrenLoading() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;

    // The list button's work: refresh, build and show the menu.
    void OpenMenu();
    void RefreshCurveList();
    // Loads the listed curve into the editor; false (logged) when it could not be read.
    bool LoadProfile(std::size_t index);
    // The OK answer of the naming dialog: true when the curve was written (the dialog closes).
    bool SaveVelocityCurveFile(Dialogs::NorvaneDialog& dialog);
    void OpenSaveDialog();

    // The folder holding "Factory" and "User" (the program's is beside its resources).
    void SetCurvesFolder(std::filesystem::path folder) { mFiles = VelocityCurveFiles(std::move(folder)); }
    void SetMenuShower(MenuShower shower) { mShowMenu = std::move(shower); }
    void SetDialogShower(DialogShower shower) { mShowDialog = std::move(shower); }
    void SetBrowserColours(juce::Colour text, juce::Colour hover);

    const VelocityCurveFiles& GetFiles() const { return mFiles; }
    const std::string& GetCurrentCurveName() const { return mCurrentCurveName; }
    int GetCurrentCurveIndex() const { return mCurrentCurveIndex; }
    DeprecatedVelocityCurveEditor* GetCurveEditor() const;
    Dialogs::OkCancelDialog* GetSaveDialog() const { return mSaveDialog.get(); }

private:
    std::shared_ptr<VelocityCurvePopupMenu> BuildMenu();
    void Show(const std::shared_ptr<VelocityCurvePopupMenu>& menu);
    void OnMenuResult(const std::shared_ptr<VelocityCurvePopupMenu>& menu, int result);

    VelocityCurveFiles mFiles;
    // Children of the tree, which may take them down first.
    juce::Component::SafePointer<DeprecatedVelocityCurveEditor> mCurveEditor;
    juce::Component::SafePointer<Button> mListButton;
    std::string mCurrentCurveName;
    int mCurrentCurveIndex = -1;
    float mItemHeightFactor = 1.0f;
    juce::Colour mBrowserTextColour{0x00000000};
    juce::Colour mBrowserHoverColour{0x00000000};
    bool mLackLogged = false;
    MenuShower mShowMenu;
    DialogShower mShowDialog;
    std::unique_ptr<Dialogs::OkCancelDialog> mSaveDialog;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
