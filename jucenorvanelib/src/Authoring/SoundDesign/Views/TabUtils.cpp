/*
 * Turns clicks and choices on the utilities tab into batch tasks over presets. A click handler
 * reads the widgets and the preset list at once on the message thread, copies them into a task
 * closure and passes it to the start callback; the reset of macros goes to a separate
 * message-thread runner instead. Results return through the status callback and, for the filters,
 * through a callback that fills the result list. The instrument check differs: it reads the preset
 * files directly and stores two flags, one of which the parameter field reads live while the other
 * feeds the parameter filter.
 */
#include "Authoring/SoundDesign/Views/TabUtils.h"

#include "Authoring/SoundDesign/BatchPresetOperations.h"
#include "Authoring/SoundDesign/ParameterFilter.h"
#include "CLog.h"
#include "Preset/InstrumentTable.h"
#include "stlutils/StringUtils.h"

#include <exception>
#include <set>

namespace Norvane::JuceNorvaneLib::SoundDesignManager {

namespace {

// Colours are ARGB with FF as the top byte, the alpha; without it the button background would be
// drawn fully transparent.
constexpr juce::uint32 kGreen = 0xFF008000;
constexpr juce::uint32 kOrange = 0xFFFFA500;
constexpr juce::uint32 kGrey = 0xFF47464D;
// Compared with the instrument id read from the preset files. When every checked preset has this
// id, the parameter filter receives 1 instead of 0 as its fifth input.
constexpr std::int32_t kTimbrehall = 60;

// The comparison operators of the GET mode, by their item text.
const std::pair<const char*, ParameterComparison> kComparisons[] = {
    {"==", ParameterComparison::Equal},   {">=", ParameterComparison::GreaterOrEqual},
    {"<=", ParameterComparison::LessOrEqual}, {">", ParameterComparison::Greater},
    {"<", ParameterComparison::Less},     {"!=", ParameterComparison::NotEqual},
};


// Cuts the width at the strip's right edge and never lets it go negative. With a strip ending at
// 400, x = 350 and width 100 give 50, and x = 420 gives 0, so a narrow window shrinks a control
// instead of pushing it outside.
void Place(juce::Component& component, juce::Rectangle<int> strip, int x, int width)
{
    component.setBounds(x, strip.getY(), std::max(0, std::min(width, strip.getRight() - x)), strip.getHeight());
}

// The flag is taken by reference and the closure keeps that reference, so the field sees the
// outcome of each later check without being told. The argument must therefore be a member that
// lives as long as the field, not a temporary or a local.
TypeaheadContext ParameterFieldContext(const UtilsTabContext& context, const bool& sameInstrument)
{
    TypeaheadContext field;
    field.mSameInstrument = [&sameInstrument] { return sameInstrument; };
    field.mParameterNames = context.mParameterNames;
    field.mSetStatus = context.mSetStatus;
    field.mIsForeground = context.mIsForeground;
    field.mPresetsToProcess = context.mPresetsToProcess;
    field.mLoadedPresetPath = context.mLoadedPresetPath;
    field.mLoadPreset = context.mLoadPreset;
    return field;
}

} // namespace

// The field's context is built from the member mContext, because the parameter has already been
// moved from by then. This relies on the header declaring mContext and mSameInstrument before
// mParameterEditor, since members are initialised in declaration order, not in the order of this
// list.
TabUtils::TabUtils(UtilsTabContext context, StartUtilityTask startTask)
    : mContext(std::move(context)),
      mStartTask(std::move(startTask)),
      mParameterEditor(ParameterFieldContext(mContext, mSameInstrument), kNotReadyMessage, "Parameters",
                       juce::Colours::white)
{
    AddRow(mAffixLabel, "Add/Remove affix");
    mAffixPositionCombo.addItem("Prefix", 1);
    mAffixPositionCombo.addItem("Suffix", 2);
    mAffixActionCombo.addItem("Add", 1);
    mAffixActionCombo.addItem("Remove", 2);
    for (juce::ComboBox* box : {&mAffixPositionCombo, &mAffixActionCombo})
    {
        box->setJustificationType(juce::Justification::centred);
        box->setSelectedId(1, juce::dontSendNotification);
    }
    addAndMakeVisible(mAffixEditor);
    addAndMakeVisible(mAffixPositionCombo);
    addAndMakeVisible(mAffixActionCombo);
    SetUpButton(mAffixButton, "OK", kGreen);

    AddRow(mFormatNameLabel, "Format Name");
    SetUpButton(mFormatNameButton, "AAA -> Aaa", kGreen);

    AddRow(mParameterLabel, "Get/Set Parameter");
    mOperatorCombo.addSectionHeading("Get");
    // The six comparisons take ids 1 to 6, just below the fixed 7 and 8 of the two SET entries. A
    // seventh comparison would collide with id 7, so those two would have to move up. The handlers
    // go by the item's text, not its id.
    int id = 1;
    for (const auto& [text, comparison] : kComparisons)
        mOperatorCombo.addItem(text, id++);
    mOperatorCombo.addSeparator();
    mOperatorCombo.addSectionHeading("Set");
    mOperatorCombo.addItem("=", 7);
    mOperatorCombo.addItem("New", 8);
    mOperatorCombo.setJustificationType(juce::Justification::centred);
    mOperatorCombo.setSelectedId(1, juce::dontSendNotification);
    mOperatorCombo.addListener(this);
    mParameterEditor.SetParameterSlot(0);
    addAndMakeVisible(mParameterEditor);
    addAndMakeVisible(mOperatorCombo);
    addAndMakeVisible(mValueEditor);
    SetUpButton(mGetSetButton, "GET", kGreen);
    // The preselection above sends no notification, so comboBoxChanged does not run for it; this
    // call puts the caption and the input filter in step with the first entry, a comparison.
    SetValueMode(false);
    SetUpButton(mCheckInstrumentButton, "Check", kGrey);
    SetUpButton(mResetResultListButton, "Reset RL", kOrange);

    AddRow(mInstrumentLabel, "Set Instrument ID");
    mInstrumentCombo.setTextWhenNothingSelected("Instrument");
    // Indexes without a name are left out, so the list may have gaps in its ids. The id is index +
    // 1 because JUCE keeps 0 for "nothing selected": index 59 becomes id 60. The SET button later
    // hands over the shown name, not this id.
    for (std::int32_t index = 0; index < 105; ++index)
        if (const std::string name = GetInstrumentName(index, true); !name.empty())
            mInstrumentCombo.addItem(juce::String::fromUTF8(name.c_str()), index + 1);
    mInstrumentCombo.setSelectedId(1, juce::dontSendNotification);
    mInstrumentCombo.setJustificationType(juce::Justification::centred);
    addAndMakeVisible(mInstrumentCombo);
    SetUpButton(mSetInstrumentButton, "SET", kGreen);

    // The pointer is tested first, so the other conditions never dereference null. Without the
    // row, its label, combo and button are not added as children and stay invisible, although
    // resized() still gives them bounds.
    const VariationSet* variations = FindInstrumentVariations(ThisInstrumentId);
    mHasVariationRow = variations && IsEffectInstrument(ThisInstrumentId) && !variations->listedSeparately;
    if (mHasVariationRow)
    {
        AddRow(mVariationLabel, "Target variation : ");
        for (std::size_t i = 0; i < variations->variationNames.size(); ++i)
            mVariationCombo.addItem(juce::String::fromUTF8(variations->variationNames[i].c_str()),
                                    static_cast<int>(i) + 1);
        addAndMakeVisible(mVariationCombo);
        mConvertVariationButton.setButtonText("Convert to variation");
        mConvertVariationButton.addListener(this);
        addAndMakeVisible(mConvertVariationButton);
    }

    AddRow(mResetMacrosLabel, "Reset Macros");
    // Button 0 is captioned "All" and the other four "1" to "4"; MacroClicked relies on this order
    // to turn a button index into a macro number.
    for (std::size_t i = 0; i < mResetMacrosButtons.size(); ++i)
        SetUpButton(mResetMacrosButtons[i], i == 0 ? juce::String("All") : juce::String(static_cast<int>(i)), kGreen);
    AddRow(mRenameMacrosLabel, "Rename Macros");
    for (std::size_t i = 0; i < mRenameMacrosButtons.size(); ++i)
        SetUpButton(mRenameMacrosButtons[i], i == 0 ? juce::String("All") : juce::String(static_cast<int>(i)), kGreen);
    SetUpButton(mReformatAllButton, "Reformat All", kGreen);

    AddRow(mDesignerLabel, "Designers");
    mDesignerCombo.addItem("ALL", 1);
    mDesignerCombo.addSeparator();
    // Id 1 belongs to "ALL", so designers start at 2. An empty name is skipped since JUCE does not
    // accept empty item text; its id is still used up, which is harmless because the filter works
    // from the text.
    id = 2;
    for (const std::string& designer : KnownDesigners())
    {
        if (!designer.empty())
            mDesignerCombo.addItem(juce::String::fromUTF8(designer.c_str()), id);
        ++id;
    }
    mDesignerCombo.addListener(this);
    addAndMakeVisible(mDesignerCombo);
}

// The buttons point at mLookAndFeel without owning it. Clearing the pointer on every child,
// including those that never had one set, detaches them before any member is destroyed.
TabUtils::~TabUtils()
{
    for (juce::Component* child : getChildren())
        child->setLookAndFeel(nullptr);
}

// The set removes duplicates and sorts the names, which gives the combo its order. Names inserted
// before an exception are kept.
std::set<std::string> TabUtils::KnownDesigners() const
{
    std::set<std::string> designers;
    try
    {
        for (const ListedPreset& listed : mContext.mAllPresets ? mContext.mAllPresets() : std::vector<ListedPreset>{})
            designers.insert(listed.mId.mSoundDesigner);
    }
    catch (const std::exception& error)
    {
        // The window opens before the browser exists (or without one): the list offers "ALL" alone.
        NORVANE_LOG("gui", CLog::Error, "Utilities tab: no designers listed: ", error.what());
    }
    return designers;
}

void TabUtils::AddRow(juce::Label& label, const juce::String& text)
{
    label.setText(text, juce::dontSendNotification);
    addAndMakeVisible(label);
}

// Each button set up here refers to this tab's look and feel, and the destructor undoes that for
// the tab's children. The tab registers as listener, so buttonClicked must recognise the button by
// address.
void TabUtils::SetUpButton(juce::TextButton& button, const juce::String& caption, juce::uint32 colour)
{
    button.setButtonText(caption);
    button.setColour(juce::TextButton::buttonColourId, juce::Colour(colour));
    button.setColour(juce::TextButton::textColourOffId, juce::Colours::white);
    button.setLookAndFeel(&mLookAndFeel);
    button.addListener(this);
    addAndMakeVisible(button);
}

// Compares the current caption and returns the first match in the order the children were added.
// "All" and "1" to "4" therefore find the reset buttons, not the rename ones. "SET" finds the
// instrument button while the operator is a comparison, but the get/set button once the operator
// is "=" or "New". Throws std::out_of_range when nothing matches.
juce::TextButton& TabUtils::GetButton(const std::string& caption)
{
    for (juce::Component* child : getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*>(child); button && button->getButtonText() == caption.c_str())
            return *button;
    throw std::out_of_range("no utilities button " + caption);
}

// SET accepts free text, as a value is passed on as a string. GET limits typing to ten characters
// out of digits and the dot, so no minus sign can be entered. Text already in the field is not
// filtered again when the mode changes.
void TabUtils::SetValueMode(bool set)
{
    mGetSetButton.setButtonText(set ? "SET" : "GET");
    if (set)
        mValueEditor.setInputFilter(nullptr, false);
    else
        mValueEditor.setInputRestrictions(10, "0123456789.");
}

void TabUtils::paint(juce::Graphics& g)
{
    g.fillAll(mBackgroundColour);
    g.setColour(juce::Colours::white);
    // An eighth of the height equals four of the row units used in resized(), so the line falls
    // just above the instrument row, give or take the rounding. At height 640 a unit is 20 and the
    // line is at 80, where that row starts.
    const float y = static_cast<float>(getHeight()) * 0.125f;
    g.drawLine(0.0f, y, static_cast<float>(getWidth()), y, static_cast<float>(mLineThickness));
}

// Rows are cut one after another from the top of the remaining area, so the order of the calls is
// the order on screen and inserting a row moves all those below. Columns are fractions of the
// width: at 1000, a = 200, b = 100, q = 250 and s = 50.
void TabUtils::resized()
{
    const int w = getWidth();
    const int r = getHeight() / 32;
    const int a = w / 5;
    const int b = w / 10;
    const int q = w / 4;
    const int s = w / 20;
    const int t = mLineThickness;
    juce::Rectangle<int> area = getLocalBounds();
    const auto row = [&](int height) { return area.removeFromTop(height); };
    const auto gapThenRow = [&](int height) {
        area.removeFromTop(r);
        return row(height);
    };
    juce::Rectangle<int> strip = row(r);
    Place(mAffixLabel, strip, 0, a);
    Place(mAffixEditor, strip, a, a + b);
    Place(mAffixPositionCombo, strip, 2 * a + b, a);
    Place(mAffixActionCombo, strip, 3 * a + b, a);
    Place(mAffixButton, strip, 4 * a + b, b);
    strip = gapThenRow(r);
    Place(mFormatNameLabel, strip, 0, a);
    Place(mFormatNameButton, strip, 2 * a + b, b);
    strip = gapThenRow(r);
    Place(mInstrumentLabel, strip, 0, a);
    Place(mInstrumentCombo, strip, 2 * a + b, 2 * a);
    Place(mSetInstrumentButton, strip, 4 * a + b, b);
    // The strip is discarded on purpose: it leaves an empty row between the instrument row and the
    // macro rows.
    gapThenRow(r);
    // One x per macro button, so the count must match the button arrays. At width 1000 these are
    // 250, 300, 350, 400 and 450, and each button is 50 wide, so they touch without overlapping.
    const int macroX[] = {q, q + s, q + b, q + (3 * b) / 2, q + 2 * b};
    strip = gapThenRow(r);
    Place(mResetMacrosLabel, strip, 10, q);
    for (std::size_t i = 0; i < mResetMacrosButtons.size(); ++i)
        Place(mResetMacrosButtons[i], strip, macroX[i], s);
    strip = gapThenRow(r);
    Place(mRenameMacrosLabel, strip, 10, q);
    for (std::size_t i = 0; i < mRenameMacrosButtons.size(); ++i)
        Place(mRenameMacrosButtons[i], strip, macroX[i], s);
    Place(mReformatAllButton, strip, q + 3 * b, (3 * b) / 2);
    strip = gapThenRow(r + 2 * t);
    Place(mParameterLabel, strip, 0, w);
    strip = row(r);
    Place(mCheckInstrumentButton, strip, 0, b);
    Place(mParameterEditor, strip, b, a);
    Place(mOperatorCombo, strip, a + b, a);
    Place(mValueEditor, strip, 2 * a + b, a);
    Place(mGetSetButton, strip, 3 * a + b, b);
    Place(mResetResultListButton, strip, 3 * a + 2 * b, b);
    gapThenRow(r);
    strip = gapThenRow(r);
    Place(mVariationLabel, strip, 0, a);
    Place(mVariationCombo, strip, a, a + b);
    Place(mConvertVariationButton, strip, 2 * a + b, a);
    strip = gapThenRow(r);
    Place(mDesignerLabel, strip, 0, a);
    Place(mDesignerCombo, strip, a, a);
}

void TabUtils::SetStatus(UtilityLevel level, const std::string& text) const
{
    if (mContext.mSetStatus)
        mContext.mSetStatus(level, text);
}

// Asks the reader anew on each call and yields an empty list when none is set. An exception from
// the reader passes through to the caller.
std::vector<ListedPreset> TabUtils::Presets() const
{
    return mContext.mPresetsToProcess ? mContext.mPresetsToProcess() : std::vector<ListedPreset>{};
}

void TabUtils::Start(UtilityTask task)
{
    if (mStartTask)
        mStartTask(std::move(task));
}

// Wraps an operation that needs a preset store. The preset list is fetched here, on the calling
// thread, while the store is created only when the task runs, because it needs that run's control.
// The manager is captured as a plain pointer and must outlive the task; a null one is reported as
// the task's result, not at the click.
UtilityTask TabUtils::BatchTask(
    std::function<UtilityStatus(const std::vector<ListedPreset>&, IPresetStore&, const UtilityControl&)> body)
{
    IPresetManager* manager = mContext.mPresetManager;
    return [presets = Presets(), manager, body = std::move(body)](const UtilityControl& control) {
        if (!manager)
            return UtilityStatus{UtilityLevel::Error, "No preset manager"};
        PresetManagerStore store(*manager, control);
        return body(presets, store, control);
    };
}

void TabUtils::buttonClicked(juce::Button* button)
{
    try
    {
        if (button == &mAffixButton)
        {
            // An id other than 2 counts as the first choice: prefix for the position, add for the
            // action. The options are copied into the task, so later edits in the widgets do not
            // affect a running batch.
            const AffixOptions options{mAffixEditor.getText().toStdString(), mAffixPositionCombo.getSelectedId() != 2,
                                       mAffixActionCombo.getSelectedId() != 2};
            Start(BatchTask([options](const auto& presets, IPresetStore& store, const UtilityControl& control) {
                return ApplyAffix(presets, options, store, control);
            }));
        }
        else if (button == &mFormatNameButton)
            Start(BatchTask([](const auto& presets, IPresetStore& store, const UtilityControl& control) {
                return ApplyNameCase(presets, store, control);
            }));
        else if (button == &mCheckInstrumentButton)
            CheckInstrument();
        else if (button == &mGetSetButton)
            GetSetClicked();
        else if (button == &mResetResultListButton && mContext.mRefreshResultList)
            mContext.mRefreshResultList();
        else if (button == &mSetInstrumentButton)
        {
            const std::string name = mInstrumentCombo.getText().toStdString();
            Start(BatchTask([name](const auto& presets, IPresetStore& store, const UtilityControl& control) {
                return SetInstrument(presets, name, store, control);
            }));
        }
        else if (button == &mReformatAllButton)
            Start([presets = Presets()](const UtilityControl& control) { return ReformatMacroNames(presets, control); });
        else if (button == &mConvertVariationButton)
        {
            const std::string variation = mVariationCombo.getText().toStdString();
            const std::string root = mContext.mPresetsRoot;
            Start(BatchTask([variation, root](const auto& presets, IPresetStore& store, const UtilityControl& control) {
                return ConvertToVariation(presets, variation, root, store, control);
            }));
        }
        // Runs after the chain above for every click; the address comparison lets at most one
        // macro button match, and other buttons pass through without effect.
        for (std::size_t i = 0; i < mResetMacrosButtons.size(); ++i)
        {
            if (button == &mResetMacrosButtons[i])
                MacroClicked(i, false);
            if (button == &mRenameMacrosButtons[i])
                MacroClicked(i, true);
        }
    }
    catch (const std::exception& error)
    {
        NORVANE_LOG("gui", CLog::Error, "Utilities tab: ", button->getButtonText().toStdString(), " failed: ",
                    error.what());
        SetStatus(UtilityLevel::Error, error.what());
    }
}

void TabUtils::MacroClicked(std::size_t button, bool rename)
{
    // "All" gives {0, false}; the button captioned "3" gives {2, true}. The macro number is
    // zero-based behind a one-based caption, and the flag tells a real choice of macro 0 from
    // "All".
    const MacroChoice choice{button == 0 ? 0 : button - 1, button != 0};
    if (rename)
    {
        Start([presets = Presets(), choice](const UtilityControl& control) { return RenameMacros(presets, choice, control); });
        return;
    }
    IPresetManager* manager = mContext.mPresetManager;
    if (manager == nullptr || !mContext.mRunOnMessageThread)
    {
        SetStatus(UtilityLevel::Error, "No preset manager");
        return;
    }
    // The instrument's macro manager rebuilds the macros: the task plays each preset, so it runs
    // where the instrument may be driven.
    mContext.mRunOnMessageThread([presets = Presets(), choice, manager](const UtilityControl& control) {
        PresetManagerStore store(*manager, control);
        return ResetMacros(presets, choice, *manager, store, control);
    });
}

// Compares neighbouring presets and stops at the first difference: ids 12, 12, 60 end at the third
// file. A previous id of 0 means nothing has been read yet. An empty list counts as the same
// instrument. This is the only method that writes the two flags, and it does so after the loop, so
// an exception while reading leaves the former answer in place.
void TabUtils::CheckInstrument()
{
    const std::vector<ListedPreset> presets = Presets();
    std::int32_t previous = 0;
    bool same = true;
    for (const ListedPreset& listed : presets)
    {
        PresetData preset;
        PresetData::ReadPresetFile(listed.mPath, preset, PresetData::UpgradeOnRead);
        const std::int32_t instrument = preset.mId.mInstrument;
        if (previous != 0 && previous != instrument)
        {
            same = false;
            break;
        }
        previous = instrument;
    }
    mSameInstrument = same;
    mMultiInstrument = same && previous == kTimbrehall;
    if (same)
        SetStatus(UtilityLevel::Ok, "All presets shared the same instrument");
    else
        SetStatus(UtilityLevel::Error, "All presets doesnt share the same instrument");
}

// Runs one of two paths, chosen by the operator's text. "=" and "New" pass the value on as text
// and return before the number check; a comparison needs a number and starts a filter whose
// matches replace the result list.
void TabUtils::GetSetClicked()
{
    if (mContext.mRefreshResultList)
        mContext.mRefreshResultList();
    const std::string op = mOperatorCombo.getText().toStdString();
    const std::string name = mParameterEditor.GetText();
    const std::string value = mValueEditor.getText().toStdString();
    if (op == "=" || op == "New")
    {
        const ParameterChange change{name, value, op == "New"};
        Start(BatchTask([change](const auto& presets, IPresetStore& store, const UtilityControl& control) {
            return SetParameter(presets, change, store, control);
        }));
        return;
    }
    // The typing filter lets through texts such as "1.2.3" or nothing at all, and letters may
    // remain from SET mode. The check comes before std::stof, which throws when it finds no
    // number.
    if (!stlutils::IsFloatNumber(value))
    {
        SetStatus(UtilityLevel::Error, "Wrong value");
        return;
    }
    for (const auto& [text, comparison] : kComparisons)
    {
        if (op != text)
            continue;
        ParameterFilterInput input{Presets(), name, comparison, std::stof(value), mMultiInstrument ? 1 : 0,
                                   ResolveExportFolder(mContext.mStoredExportFolder ? mContext.mStoredExportFolder()
                                                                                    : std::string())};
        // Copied out of the context so that the task holds its own callback and does not reach
        // into the tab while it runs.
        const auto show = mContext.mShowInResultList;
        Start([input, show](const UtilityControl& control) {
            const ParameterFilterResult result = FilterPresetsByParameterValue(input, control);
            std::vector<ListedPreset> matches;
            for (const ParameterMatch& match : result.mMatches)
                matches.push_back(match.mPreset);
            // An empty match list leaves the result list as it is. The inner closure takes the
            // matches by reference, so it depends on being run before the surrounding task
            // returns.
            if (!matches.empty() && show)
                RunWithMessageThread(control, [&] { show(matches); });
            return result.mStatus;
        });
    }
}

void TabUtils::comboBoxChanged(juce::ComboBox* box)
{
    try
    {
        if (box == &mOperatorCombo)
        {
            const juce::String op = mOperatorCombo.getText();
            SetValueMode(op == "=" || op == "New");
        }
        else if (box == &mDesignerCombo)
        {
            // Searches every preset of the database, not just those the other tools work on. "ALL"
            // is handed to the filter as ordinary text, without a special case here.
            const std::string designer = mDesignerCombo.getText().toStdString();
            const std::vector<ListedPreset> all = mContext.mAllPresets ? mContext.mAllPresets() : std::vector<ListedPreset>{};
            const auto show = mContext.mShowInResultList;
            Start([designer, all, show](const UtilityControl& control) {
                control.Report(UtilityLevel::Working, "Filtering all the presets with sound designer " + designer);
                const std::vector<ListedPreset> matches = FilterByDesigner(all, designer);
                if (matches.empty())
                    return UtilityStatus{UtilityLevel::Working, "No preset match"};
                if (show)
                    RunWithMessageThread(control, [&] { show(matches); });
                return UtilityStatus{UtilityLevel::Ok,
                                     std::to_string(matches.size()) + " presets match. See the result list"};
            });
        }
    }
    catch (const std::exception& error)
    {
        // Unlike a failed button click, a failure here goes to the log alone and leaves the status
        // text unchanged.
        NORVANE_LOG("gui", CLog::Error, "Utilities tab: choice failed: ", error.what());
    }
}

void TabUtils::TaskFinished(const int& currentTab)
{
    mParameterEditor.TaskFinished(currentTab);
}

void TabUtils::PackSelectionChanged()
{
    try
    {
        // Asked at once so that a pack or selection the tools cannot use is reported right away.
        Presets();
        // Reached only when the presets could be fetched; if that threw, the field is not told of
        // the new choice and the error goes to the status instead.
        mParameterEditor.PackSelectionChanged();
    }
    catch (const std::exception& error)
    {
        NORVANE_LOG("gui", CLog::Error, "Utilities tab: pack choice: ", error.what());
        SetStatus(UtilityLevel::Error, error.what());
    }
}

} // namespace Norvane::JuceNorvaneLib::SoundDesignManager
