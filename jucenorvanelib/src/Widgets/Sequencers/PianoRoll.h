#pragma once

#include "DeclarativeUI/IViewControlledWithParamList.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Widgets/Sequencers/SequencerEdit.h"

#include <rapidxml/rapidxml.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// A step piano roll: rows (a pitch or voice each) by steps, notes that start on a cell and last
// whole (or half) steps, each with two values (param1, param2) kept per cell. Notes are added,
// erased, moved, copied and resized with the mouse; a row's track length (polyrhythm) is dragged
// at its end. The pattern lives in three data parameters holding whole grids (lengths, param1,
// param2), written at the end of every edit; an edit is one undo step with one host gesture per
// parameter it writes. The per-note float kinds derive from it and map the same model onto many
// float parameters through the virtual operations.
//
// Parameters by title: IsRunning, PositionPointerCurrentStep, PositionPointerInStep,
// SequencerState, [SequencerParam1State], [SequencerParam2State], [TrackLength],
// [SequencerPolyrhythm], [OnOff].
//
// Thread: the message thread only.
class PianoRoll : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlledWithParamList
{
public:
    enum Role : int
    {
        kIsRunning = 0,
        kCurrentStep = 1,
        kPositionInStep = 2,
        kState = 3,
        kParam1 = 4,
        kParam2 = 5,
        kTrackLength = 6,
        kPolyrhythm = 7,
        kOnOff = 8,
    };
    enum DragMode : int
    {
        kNone = 0,
        kResizeStart = 1,
        kResizeEnd = 2,
        kMove = 3,
        kTrackEnd = 4,
        kDragParam1 = 5,
        kDragParam2 = 6,
        kRubberBand = 7,
        kFreeDraw = 8,
    };
    // Rows by steps of floats, row after row, as the data parameters store them.
    struct Grid
    {
        std::vector<float> values;
        std::uint32_t rows = 0;
        std::uint32_t columns = 0;

        void Size(std::uint32_t r, std::uint32_t c);
        bool Empty() const { return values.empty(); }
        bool Holds(int row, int step) const;
        float At(int row, int step) const;
        void Set(int row, int step, float v);
    };
    struct Cell
    {
        int row = -1;
        int step = -1;
        bool operator==(const Cell&) const = default;
        bool None() const { return row < 0 || step < 0; }
    };
    struct SOptions
    {
        bool edit = false;
    };
    struct Look
    {
        juce::Colour bgDark{0xff4c4c4c};
        juce::Colour bgLight{0xff545454};
        juce::Colour inactive{0xff404040};
        juce::Colour lines{0xff404040};
        juce::Colour steps{0xff202020};
        juce::Colour editedNote{0xffffffff};
        juce::Colour trackLength{0xffffffff};
        juce::Colour playbackLine{0xffff4040};
    };
    struct Behaviour
    {
        bool stepEdit = true;
        bool paramInStep = false;
        bool showSelectedStep = true;
        bool param1AsNote = false;
        bool param2AsVelocity = false;
        bool resetParam2 = true;
        float param1Default = 0.0f;
        float param2Default = 0.0f;
        float param1Sensitivity = 0.004f;
        float param2Sensitivity = 0.004f;
        bool colourKeyRows = false;
        int keyRowsOffset = 0;
        bool multiSelect = false;
        bool freeDraw = false;
        bool dragTopStep = true;
        bool halfSteps = false;
        int maxStepsPerColumn = 0;
        bool deleteKey = false;
        bool selectAll = false;
        bool resizing = true;
    };
    using UndoSystemGetter = std::function<IUndoSystem*()>;

    // The largest grid a description may ask for: each grid is one data block of rows x steps floats.
    static constexpr int kMaxRows = 128;
    static constexpr int kMaxSteps = 4096;

    static const std::vector<std::string>& RoleNames();
    PianoRoll(const std::string& name, const DeclarativeUI::ParamAttributesWithExpectedNames& parameters, int rows,
              int steps, SOptions options);
    ~PianoRoll() override;
    // The "pianoroll" element's data kind. Throws CException for unbound required parameters, grids
    // of another size, polyrhythm without its track lengths, counts outside the ceilings and options
    // that cannot go together.
    static std::unique_ptr<PianoRoll> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                             DeclarativeUI::SShared& shared);
    void SetUndoSystem(UndoSystemGetter undo) { mSession.SetUndoSystem(std::move(undo)); }
    void ReadOptionsFromXML(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared);
    // Throws CException when the parameter bound at role does not hold a whole grid.
    void CheckDataParamSize(int role, Grid& grid);
    // The three grids' parameters: each bound one must hold rows x steps floats.
    void CheckGridSizes();
    void Initialize();
    // Reads every bound parameter once, as the pattern stands when the view is built.
    void LoadParameters();

    int GetRows() const { return mRows; }
    int GetSteps() const { return mSteps; }
    const Grid& GetLengths() const { return mLengths; }
    const Grid& GetParam1() const { return mParam1Grid; }
    const Grid& GetParam2() const { return mParam2Grid; }
    const std::vector<float>& GetTrackLengths() const { return mTrackLength; }
    const std::vector<Cell>& GetSelection() const { return mSelection; }
    Cell GetEditedCell() const { return {mEditedRow, mEditedStep}; }
    Cell GetSelectedStep() const { return mSelectedStep; }
    int GetDragMode() const { return mDragMode; }
    bool IsOn() const { return mOn; }
    bool IsRunning() const { return mRunning; }
    const Behaviour& GetBehaviour() const { return mBehaviour; }
    const Look& GetLook() const { return mLook; }

    // The start of the note covering the cell; -1 for none and for cells outside the grid.
    int FindNoteStart(int row, int step) const;
    bool AddNote(int row, int step);
    bool RemoveNote(int row, int step, bool updateSelection);
    bool MoveNote(int row, int step, int newRow, int newStep, bool keepSource, float length);
    bool MoveNoteStart(int row, int start, int newStart);
    bool SetNoteEnd(int row, int start, int lastStep);
    bool SetNoteEndHalfStep(int row, int start, float end);
    void SelectNotesInRect(int firstStep, int firstRow, int stepCount, int rowCount);

    // The slots' work: the target is the selected step, else the hovered one.
    void SetEditedLength(float fraction);
    void SetEditedParam(int role, float value);
    void SetParam1Track(double value, int row);

    void OnParamValueChanged(std::uint32_t paramId) override;
    virtual void CommitToParameters();
    virtual void NotifyEditedStep();
    virtual int GetParam1NoteRange() const { return 127; }
    virtual void DragParam1(int row, int step, float delta);
    virtual juce::Colour GetVelocityColour(float param2) const;

    void mouseMove(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void paint(juce::Graphics& g) override;
    void OpenComponent() override;
    bool RegisterSignalImpl(const std::string& name) override;
    bool RegisterSlotImpl(const std::string& name) override;

protected:
    bool IsBound(int role) const;
    // One write of the current edit (opened on the first, closed by EndEdit); a block or value the
    // parameter already holds is not written, so a click that changes nothing leaves no undo step.
    void WriteData(int role, const std::vector<float>& values);
    void WriteValue(int role, float value);
    void EndEdit();
    // The track lengths from a data block of one float a row, or every row from a discrete
    // parameter's index + 1; false when a discrete one changed nothing.
    bool ReadTrackLength(const DeclarativeUI::IParameterController& c);
    // The track lengths to where they are bound: the block, or the first row's as a value.
    void WriteTrackLength();
    void ResetEditState();
    float CellWidth() const;
    float RowHeight() const;

    int mRows;
    int mSteps;
    SOptions mOptions;
    Look mLook;
    Behaviour mBehaviour;
    Grid mLengths;
    Grid mParam1Grid;
    Grid mParam2Grid;
    std::vector<float> mTrackLength;
    std::vector<float> mCurrentStep;
    std::vector<float> mPositionInStep;
    // Which grids hold values and where the track length and param1's mapping are bound: the data
    // kind's roles; the float kind keeps both values and binds them elsewhere.
    bool mHasParam1 = false;
    bool mHasParam2 = false;
    int mTrackLengthRole = kTrackLength;
    int mParam1Role = kParam1;
    // Set while the parameters are first read: nothing is written back then.
    bool mLoading = false;
    bool mPolyrhythm = false;
    bool mOn = true;
    bool mRunning = false;

    int mEditedRow = -1;
    int mEditedStep = -1;
    int mDragStepOffset = 0;
    int mDragEndOffset = 0;
    int mDragRowOffset = 0;
    float mLengthAtPress = 0.0f;
    float mCurrentLength = 0.0f;
    Cell mSelectedStep;
    Cell mHoveredStep;
    std::vector<Cell> mSelection;
    // First step, first row, step count, row count.
    std::array<int, 4> mRubberBand{};
    float mParam1DragStart = -1.0f;
    float mParam2DragStart = -1.0f;
    int mDragMode = kNone;
    juce::Point<int> mPressOrigin;

private:
    struct SelectedNote;
    void AssignSignals();
    void EmitStep(float step);
    bool ReadPositions(int role, std::vector<float>& into, bool asStep);
    void ReadGrid(int role, Grid& grid, bool lengths);
    Cell CellAt(juce::Point<float> p) const;
    float HalfStepAt(float x) const;
    int HalfStepNoteStart(int row, float position) const;
    void UpdateHover(juce::Point<float> p, bool shift);
    void UpdateCursor();
    int StartsInColumn(int step, Cell except) const;
    void CutNoteAt(int row, int step, int keepStart);
    void ClearCells(int row, int from, int to);
    bool MoveSelection(bool copy);
    void DragResizeStart(const Cell& drag);
    void DragResizeEnd(const Cell& drag, juce::Point<float> at);
    void DragMove(const juce::MouseEvent& e, const Cell& drag);
    void DragTrackEnd(juce::Point<float> at);
    bool DragOther(const Cell& drag);
    bool ReleaseMode(const juce::MouseEvent& e, const std::vector<float>& lengths);
    juce::Point<int> TopLevelOrigin() const;
    void PaintBackgroundBands(juce::Graphics& g) const;
    void PaintNotes(juce::Graphics& g) const;
    void PaintEditedNotes(juce::Graphics& g) const;
    void PaintRowsOver(juce::Graphics& g) const;
    void DrawNote(juce::Graphics& g, const std::string& text, juce::Justification justification, float x, float y,
                  float length, float param2) const;

    boost::signals2::signal<void(int)>* mNoteOn = nullptr;
    boost::signals2::signal<void(double)>* mLength = nullptr;
    boost::signals2::signal<void(double)>* mParam1 = nullptr;
    boost::signals2::signal<void(double)>* mParam2 = nullptr;
    boost::signals2::signal<void(const std::string&)>* mStepInfo = nullptr;
    boost::signals2::signal<void(int)>* mStepChanged = nullptr;
    SequencerEdit mSession;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
