/*
 * Lists the samples that the registered managers report as missing, a row for each sample id, and
 * lets the user pick a file for them. Reports end in OnSampleStatusChanged on the message thread,
 * which adds or removes a row and shows or hides the popup. A click on a row's button goes through
 * a posted message to LocateSample, then to a file chooser and to ApplyLocatedFile, which has the
 * manager load the file. mRows, mRowButtons and mRowTextBoxes are parallel lists: index i means
 * the same row in each. Sizes are kept as ratios to the popup's width, so the layout scales with
 * it.
 */
#include "Dialogs/SampleMissingPopup.h"

#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/GuiBorder.h"
#include "LookAndFeel/NColour.h"
#include "LookAndFeel/NFont.h"
#include "Widgets/Button.h"
#include "Widgets/TextBox.h"

#include <CException.h>
#include <CLog.h>
#include <CSingleton.h>
#include <XMLUtils.h>

#include <algorithm>
#include <limits>

namespace Norvane::JuceNorvaneLib::Dialogs {

using DeclarativeUI::SmartComponent;

// Carries its own copies of the id and the path, because the row may have changed or gone by the
// time the message is delivered.
struct SampleMissingPopup::LocateMessage : juce::Message
{
    LocateMessage(std::int32_t id, std::string path) : mSampleId(id), mSamplePath(std::move(path)) {}
    std::int32_t mSampleId;
    std::string mSamplePath;
};

namespace {

// With this value as mButtonHover a row button gets no hover colour and does not repaint on mouse
// activity.
constexpr juce::uint32 kNoHover = 0x00FFFFFF;

// The clamp keeps the height positive: a popup of width 0 asks for 0 points and gets 0.1.
juce::Font WithPointHeight(const juce::Font& font, float points)
{
    return font.withPointHeight(std::clamp(points, 0.1f, 10000.0f));
}

} // namespace

SampleMissingPopup::SampleMissingPopup(const std::string& name, const RowLook& look, bool copyNoRelocate)
    : NTopLevelComponent(name, kDarkeningParent | kCenterOnOpening), mCopyNoRelocate(copyNoRelocate), mLook(look)
{
}

SampleMissingPopup::~SampleMissingPopup()
{
    // The managers and the buttons hold plain pointers to this popup as their listener, so they
    // must drop them before it is gone. mOkButton is still null if the children were never loaded.
    for (const RegisteredSamplesManager& entry : mManagers)
        entry.mManager->RemoveListener(this);
    if (mOkButton != nullptr)
        mOkButton->RemoveListener(this);
    for (const auto& button : mRowButtons)
        button->RemoveListener(this);
}

std::unique_ptr<SampleMissingPopup> SampleMissingPopup::Create(const rapidxml::xml_node<>& node,
                                                               const std::string& name,
                                                               DeclarativeUI::SShared& shared)
{
    const std::string title = XMLUtils::GetStringAttribute(shared, "title", &node, nullptr, "");
    if (title != kTitle)
        throw CException("sample-missing-popup must have title=\"SampleMissingPopup\".", "SampleMissingPopup", 367);
    const rapidxml::xml_node<>* style = shared.GetStyleOf(&node);
    // A colour found neither on the node nor in its style becomes 0, which is fully transparent.
    const auto colour = [&](const char* attribute) {
        return LookAndFeel::NColour::FindColourFromAttribute(attribute, &node, style, shared)
            .value_or(juce::Colour(0));
    };
    RowLook look;
    look.mTextBackground = look.mButtonBackground = colour("sample-bg-color");
    // The two font sizes are required once "sample-font" is given; without it they are not read
    // and both fonts keep the defaults of RowLook.
    if (const auto* font = XMLUtils::FindAttributeOrStyle("sample-font", &node, style))
    {
        const juce::Font base = CSingleton<LookAndFeel::NFont>::GetInstance().GetFont(shared.ResolveConstants(font->value()));
        const auto size = [&](const char* attribute) {
            const auto* found = XMLUtils::FindAttributeOrStyle(attribute, &node, style);
            XMLUtils::CheckRequiredAttribute(found, "dialogs/SampleMissingPopup", __LINE__, attribute);
            return static_cast<float>(XMLUtils::EvaluateExpression(shared, found->value()));
        };
        look.mTextFont = WithPointHeight(base, size("sample-textbox-fontsize"));
        look.mButtonFont = WithPointHeight(base, size("sample-button-fontsize"));
    }
    look.mTextColour = look.mButtonTextColour = colour("sample-text-color");
    look.mButtonHover = colour("sample-button-hover");
    bool copyNoRelocate = false;
    if (const auto* copy = node.first_attribute("copy-no-relocate"))
        copyNoRelocate = ParseXmlBoolWithConstants(copy->value(), "copy-no-relocate", name, shared.mVariables);
    return std::make_unique<SampleMissingPopup>(name, look, copyNoRelocate);
}

void SampleMissingPopup::UpdateAfterChildrenLoading()
{
    NTopLevelComponent::UpdateAfterChildrenLoading();
    mTop = FindChild("SampleMissingPopup Top", true);
    mBottom = FindChild("SampleMissingPopup Bottom", true);
    if (mTop == nullptr || mBottom == nullptr)
        throw CException("Missing mandatory Top and/or Bottom part in SampleMissingPopup", "SampleMissingPopup", 53);
    const float width = static_cast<float>(getWidth());
    // Sizes at load time are turned into ratios to the width. At a width of 1024 a top part 128
    // high gives 0.125, and the row height of 100 gives about 0.098; when the popup is later 512
    // wide, the top is 64 high and a row 50. A width of 0 makes the ratios 0 instead of dividing
    // by zero.
    const float inverse = width > 0.0f ? 1.0f / width : 0.0f;
    mTopRatio = static_cast<float>(mTop->getHeight()) * inverse;
    mBottomRatio = static_cast<float>(mBottom->getHeight()) * inverse;
    mOkButton = dynamic_cast<Widgets::ButtonBase*>(FindChild("SampleMissingPopup Ok Button", true));
    if (mOkButton == nullptr)
        throw CException("Missing mandatory Ok Button in SampleMissingPopup", "SampleMissingPopup", 61);
    mOkButton->AddListener(this);
    mRowRatio = 100.0f * inverse;
    mTextFontRatio = mLook.mTextFont.getHeightInPoints() * inverse;
    mButtonFontRatio = mLook.mButtonFont.getHeightInPoints() * inverse;
    // Earlier layouts returned before placing anything because mTop and mBottom were null; with
    // the ratios known, this one places the parts.
    LayoutChildren();
}

int SampleMissingPopup::TotalHeight(std::size_t rowCount) const
{
    const float width = static_cast<float>(getWidth());
    return static_cast<int>(width * mTopRatio) + static_cast<int>(width * mBottomRatio)
           + static_cast<int>(width * mRowRatio * static_cast<float>(rowCount));
}

void SampleMissingPopup::LayoutChildren()
{
    NTopLevelComponent::LayoutChildren();
    if (mLayingOut || mTop == nullptr || mBottom == nullptr)
        return;
    const int width = getWidth();
    const float w = static_cast<float>(width);
    // The height follows from the width and the number of rows, so another height set from outside
    // is replaced. mLayingOut stops a layout set off by setBounds from placing the parts while
    // this one is still under way.
    if (const int total = TotalHeight(mRows.size()); getHeight() != total)
    {
        mLayingOut = true;
        setBounds(getX(), getY(), width, total);
        mLayingOut = false;
    }
    mTop->setBounds(mTop->getX(), 0, mTop->getWidth(), static_cast<int>(w * mTopRatio));
    const int bottom = static_cast<int>(w * mBottomRatio);
    mBottom->setBounds(mBottom->getX(), getHeight() - bottom, mBottom->getWidth(), bottom);
    if (!mRows.empty())
    {
        // A tenth of the row is left free above and below the box: a row of 100 has a margin of 10
        // and a box 80 high. Across a width of 2400, left is 70, the text box is 1920 wide, and
        // the button starts at 2060 and is 270 wide, which leaves 70 free at the right edge.
        const int rowHeight = static_cast<int>(mRowRatio * w);
        const int margin = rowHeight / 10;
        const int boxHeight = rowHeight - 2 * margin;
        const int left = (width * 70) / 2400;
        for (std::size_t i = 0; i < mRows.size(); ++i)
        {
            const int y = mTop->getY() + mTop->getHeight() + margin + static_cast<int>(i) * rowHeight;
            Widgets::TextBox& box = *mRowTextBoxes[i];
            box.setBounds(left, y, (4 * width) / 5, boxHeight);
            const int x = box.getX() + left + box.getWidth();
            mRowButtons[i]->setBounds(x, y, width - (left + x), boxHeight);
        }
    }
    // The fonts are computed from the ratios, not from their last size, so repeated resizing adds
    // up no error. AddMissingSample gives a new row the fonts stored here.
    mLook.mTextFont = WithPointHeight(mLook.mTextFont, w * mTextFontRatio);
    mLook.mButtonFont = WithPointHeight(mLook.mButtonFont, w * mButtonFontRatio);
}

void SampleMissingPopup::SetHeightForRows()
{
    setBounds(getX(), getY(), getWidth(), TotalHeight(mRows.size()));
}

void SampleMissingPopup::AddSamplesManager(ISamplesManager* manager)
{
    if (manager == nullptr)
        return;
    // A manager registered twice would get this popup as a listener twice and have two entries in
    // the list.
    if (std::any_of(mManagers.begin(), mManagers.end(), [&](const auto& e) { return e.mManager == manager; }))
        return;
    // The ids are read once, at registration; FindManagerOf and RemoveSamplesManager work with
    // this stored list.
    mManagers.push_back({manager, manager->GetSampleParameterIds()});
    manager->AddListener(this);
}

// Compares the pointer but calls nothing on the manager, so it also works from
// OnSamplesManagerDeleted. The manager's rows go with it.
void SampleMissingPopup::RemoveSamplesManager(ISamplesManager* manager)
{
    const auto found =
        std::find_if(mManagers.begin(), mManagers.end(), [&](const auto& e) { return e.mManager == manager; });
    if (found == mManagers.end())
        return;
    // The ids are copied first because erasing the entry destroys the vector they are in.
    const std::vector<std::uint32_t> ids = found->mSampleIds;
    mManagers.erase(found);
    for (const std::uint32_t id : ids)
        RemoveMissingSample(static_cast<std::int32_t>(id));
}

// A sample counts as missing unless its status is one of these three, so a status code unknown
// here gives a row as well.
bool SampleMissingPopup::IsMissing(std::uint32_t status)
{
    return status != static_cast<std::uint32_t>(SampleError::Success)
           && status != static_cast<std::uint32_t>(SampleError::InvalidFilenameFormat)
           && status != static_cast<std::uint32_t>(SampleError::EmptySample);
}

// Repeating a report does no harm: a missing sample that has a row gets its path updated, and one
// that is not missing and has no row changes no row.
void SampleMissingPopup::OnSampleStatusChanged(std::int32_t sampleId, std::uint32_t status, const std::string& path)
{
    // Tells ApplyLocatedFile that the manager has reported by itself, so that the returned status
    // is not applied a second time.
    mNotified = true;
    if (!IsMissing(status))
    {
        RemoveMissingSample(sampleId);
        if (mRows.empty() && isVisible())
            Hide();
        return;
    }
    // The row is added before Show, so the popup opens with its height already right.
    AddMissingSample(sampleId, path);
    if (!isVisible())
        Show();
}

void SampleMissingPopup::OnSampleLoaded(std::uint32_t paramId, SampleError outcome, const std::string& fullPath)
{
    const auto id = static_cast<std::int32_t>(paramId);
    const auto status = static_cast<std::uint32_t>(outcome);
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        OnSampleStatusChanged(id, status, fullPath);
        return;
    }
    // Not the message thread (the preset loader's, for one): the widgets are only touched there.
    std::weak_ptr<const bool> alive = mAlive;
    // The popup may be destroyed before the queued call runs; the weak pointer to mAlive tells,
    // and the path is captured by value. mNotified stays unset until then, so after a load that
    // reports from another thread ApplyLocatedFile applies the returned status first and this call
    // repeats it.
    juce::MessageManager::callAsync([this, alive, id, status, fullPath] {
        if (alive.expired())
            return;
        DeclarativeUI::GuiBorder::Run("SampleMissingPopup::OnSampleLoaded",
                                      [&] { OnSampleStatusChanged(id, status, fullPath); });
    });
}

void SampleMissingPopup::OnSamplesManagerDeleted(ISamplesManager* manager)
{
    RemoveSamplesManager(manager);
}

// The old manager's rows disappear at once; those of the new one appear as it reports its samples.
// A null newManager leaves just the removal.
void SampleMissingPopup::OnSamplesManagerReplaced(ISamplesManager* oldManager, ISamplesManager* newManager)
{
    RemoveSamplesManager(oldManager);
    AddSamplesManager(newManager);
}

void SampleMissingPopup::AddMissingSample(std::int32_t sampleId, const std::string& path)
{
    // An id has at most one row: a second report changes the path in place and keeps the row's
    // position.
    for (std::size_t i = 0; i < mRows.size(); ++i)
        if (mRows[i].mSampleId == sampleId)
        {
            mRows[i].mSamplePath = path;
            mRowTextBoxes[i]->SetTextBoxText(path);
            return;
        }
    mRows.push_back({sampleId, path});
    auto button = std::make_unique<Widgets::Button>("", false);
    auto box = std::make_unique<Widgets::TextBox>("", Widgets::TextBox::STextBoxAttribute{});

    button->SetParentDrawable(this);
    button->SetText(mCopyNoRelocate ? "Reimport" : "Locate");
    button->GetTextPart().WriteColour(mLook.mButtonTextColour);
    button->GetBackground().WriteColour(mLook.mButtonBackground);
    const bool hover = mLook.mButtonHover.getARGB() != kNoHover;
    if (hover)
        button->SetHoverColour(mLook.mButtonHover);
    button->SetRepaintsOnMouseActivity(hover);
    button->SetFont(mLook.mButtonFont, true);

    box->SetParentDrawable(this);
    box->SetTextBoxText(path);
    box->SetEditable(true);
    box->GetEditor().setEnabled(true);
    box->SetTextColour(mLook.mTextColour);
    box->GetBackground().WriteColour(mLook.mTextBackground);
    box->SetFont(mLook.mTextFont, true);

    button->AddListener(this);
    addAndMakeVisible(*button, -1);
    addAndMakeVisible(*box, -1);
    mRowButtons.push_back(std::move(button));
    mRowTextBoxes.push_back(std::move(box));
    // This must come after both push_back calls: the resize can lay out the rows, and
    // LayoutChildren indexes the button and text box lists up to the size of mRows.
    SetHeightForRows();
}

void SampleMissingPopup::RemoveMissingSample(std::int32_t sampleId)
{
    const auto found =
        std::find_if(mRows.begin(), mRows.end(), [&](const MissingSampleRow& r) { return r.mSampleId == sampleId; });
    if (found == mRows.end())
        return;
    // The index is taken before the erase, which invalidates the iterator, and then finds the
    // button and the text box of the same row.
    const auto index = static_cast<std::size_t>(found - mRows.begin());
    mRows.erase(found);
    mRowButtons[index]->RemoveListener(this);
    // The components leave the parent before the erases below destroy them, and the height is set
    // once the three lists are equally long again.
    removeChildComponent(mRowButtons[index].get());
    removeChildComponent(mRowTextBoxes[index].get());
    mRowButtons.erase(mRowButtons.begin() + static_cast<std::ptrdiff_t>(index));
    mRowTextBoxes.erase(mRowTextBoxes.begin() + static_cast<std::ptrdiff_t>(index));
    SetHeightForRows();
}

void SampleMissingPopup::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& e)
{
    // The null test matters while mOkButton is null, when a null component would otherwise count
    // as a click on it.
    if (component != nullptr && component == mOkButton)
    {
        Hide();
        return;
    }
    for (std::size_t i = 0; i < mRowButtons.size(); ++i)
        if (component == mRowButtons[i].get())
        {
            PostLocate(mRows[i].mSampleId, mRows[i].mSamplePath);
            return;
        }
    NTopLevelComponent::onSmartComponentClicked(component, e);
}

// Locating a sample can remove its row and destroy the button that was clicked. Posting lets that
// button's click handler return first. JUCE takes ownership of the message.
void SampleMissingPopup::PostLocate(std::int32_t sampleId, const std::string& path)
{
    postMessage(new LocateMessage(sampleId, path));
}

void SampleMissingPopup::handleMessage(const juce::Message& message)
{
    if (const auto* locate = dynamic_cast<const LocateMessage*>(&message))
        DeclarativeUI::GuiBorder::Run("SampleMissingPopup::handleMessage",
                                      [&] { LocateSample(locate->mSampleId, locate->mSamplePath); });
}

const SampleMissingPopup::RegisteredSamplesManager* SampleMissingPopup::FindManagerOf(std::int32_t sampleId) const
{
    const auto id = static_cast<std::uint32_t>(sampleId);
    for (const RegisteredSamplesManager& entry : mManagers)
        if (std::find(entry.mSampleIds.begin(), entry.mSampleIds.end(), id) != entry.mSampleIds.end())
            return &entry;
    return nullptr;
}

void SampleMissingPopup::LocateSample(std::int32_t sampleId, const std::string& path)
{
    const RegisteredSamplesManager* entry = FindManagerOf(sampleId);
    if (entry == nullptr)
        return;
    std::string patterns;
    // Builds the chooser's filter: the extensions ".wav" and ".aif" give "*.wav;*.aif".
    for (const std::string& extension : entry->mManager->GetSampleExtensions())
        patterns += (patterns.empty() ? "*" : ";*") + extension;
    const juce::File missing(juce::String::fromUTF8(path.c_str()));
    ChooserRequest request{"Locate Sample " + missing.getFileName().toStdString(), missing, patterns};
    std::weak_ptr<const bool> alive = mAlive;
    // The answer can come long after this method has returned. It therefore keeps the path, not
    // the entry, whose address is no longer valid once mManagers changes, and it does nothing if
    // the popup is gone or the user cancelled.
    Answer answer = [this, alive, path](std::optional<juce::File> chosen) {
        if (alive.expired() || !chosen.has_value())
            return;
        DeclarativeUI::GuiBorder::Run("SampleMissingPopup::LocateSample", [&] { ApplyLocatedFile(path, *chosen); });
    };
    // A chooser set in mChooser takes the place of the system's and gets the same request and
    // answer.
    if (mChooser)
        mChooser(request, std::move(answer));
    else
        OpenSystemChooser(request, std::move(answer));
}

void SampleMissingPopup::OpenSystemChooser(const ChooserRequest& request, Answer answer)
{
    // The chooser is a member because launchAsync returns at once and the object must live until
    // the user has answered. Opening another one destroys the one before.
    mSystemChooser = std::make_unique<juce::FileChooser>(juce::String::fromUTF8(request.mTitle.c_str()),
                                                         request.mInitialFile,
                                                         juce::String::fromUTF8(request.mPatterns.c_str()), true);
    mSystemChooser->launchAsync(juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                                [answer = std::move(answer)](const juce::FileChooser& chooser) {
                                    // JUCE returns an empty File when the user cancels, which is
                                    // passed on as no choice.
                                    const juce::File result = chooser.getResult();
                                    answer(result == juce::File() ? std::nullopt : std::optional<juce::File>(result));
                                });
}

// Returns the path to load. In copy mode, a missing "/a/b/kick.wav" and a chosen "/x/snare.wav"
// give "/a/b/snare.wav" after the copy. The chosen file is loaded from where it is if the folder
// cannot be used or created, the target name is taken or the copy fails.
std::string SampleMissingPopup::TargetPathFor(const std::string& path, const juce::File& chosen) const
{
    const std::string chosenPath = chosen.getFullPathName().toStdString();
    if (!mCopyNoRelocate)
        return chosenPath;
    // Only next to a missing file whose folder is known for certain, and never over a file: a
    // relative or empty folder would land at the root, and an existing file is someone's data.
    const juce::String folderPath = juce::String::fromUTF8(path.c_str()).upToLastOccurrenceOf("/", false, false);
    if (folderPath.isEmpty() || !juce::File::isAbsolutePath(folderPath))
    {
        NORVANE_LOG("gui", CLog::Warning, "no absolute folder to copy the sample into: ", path);
        return chosenPath;
    }
    const juce::File folder(folderPath);
    if (!folder.isDirectory() && !folder.createDirectory())
        return chosenPath;
    const juce::File target = folder.getChildFile(chosen.getFileName());
    if (target.exists())
        return chosenPath;
    return chosen.copyFileTo(target) ? target.getFullPathName().toStdString() : chosenPath;
}

void SampleMissingPopup::ApplyLocatedFile(const std::string& path, const juce::File& chosen)
{
    // Worked out once for the rows below, so samples that share the missing path also share one
    // copied file.
    const std::string newPath = TargetPathFor(path, chosen);
    // The rows are copied because LoadSampleFile can report back during the loop and so add or
    // remove entries of mRows.
    std::vector<MissingSampleRow> matching;
    std::copy_if(mRows.begin(), mRows.end(), std::back_inserter(matching),
                 [&](const MissingSampleRow& row) { return row.mSamplePath == path; });
    for (const MissingSampleRow& row : matching)
    {
        mNotified = false;
        // Looked up anew for each row, since the load before it may have changed the list of
        // managers.
        const RegisteredSamplesManager* entry = FindManagerOf(row.mSampleId);
        if (entry == nullptr)
            continue;
        const SampleError status =
            entry->mManager->LoadSampleFile(newPath, static_cast<std::uint32_t>(row.mSampleId), true);
        // Without a report during the load, the returned status is applied here: success removes
        // the row, and a status that still counts as missing keeps it, now with the new path.
        if (!mNotified)
            OnSampleStatusChanged(row.mSampleId, static_cast<std::uint32_t>(status), newPath);
    }
}

} // namespace Norvane::JuceNorvaneLib::Dialogs
