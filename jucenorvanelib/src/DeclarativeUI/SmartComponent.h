#pragma once

#include "DeclarativeUI/ISharedContext.h"
#include "DeclarativeUI/IRegisterSignalSlotListener.h"
#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/SignalSlotOwner.h"
#include "Graphics/ComponentFXStack.h"
#include "Graphics/IFxOwner.h"
#include "Graphics/NDrawable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

// The base of every widget the declarative interface builds: a toolkit component that is also its
// own normal look (an NDrawable, with a hover and a disabled look inheriting from it), the repaint
// handler of its drawables, and a holder of named signals and slots created on first request.
// It owns its child widgets through a named child table that remembers where each child sits
// relative to this component, so that layout is one pass of multiplications.
//
// Thread: the message thread, except the OpenGL operations that say otherwise.
// The attribute name a "Set" slot name stands for, without "Set": "HoverColor" -> "hover-color",
// "XYPosition" -> "xy-position".
std::string CamelCaseToAttributeName(std::string camelCase);

struct NorvaneContext;
class AccessibilityLayer;

class SmartComponent : public juce::Component,
                       public Graphics::NDrawable,
                       public Graphics::IDrawable::RepaintHandler,
                       public Graphics::IFxOwner,
                       public SignalSlotOwner
{
public:
    // How a SmartComponent parent places this component in LayoutChildren.
    enum LayoutMode : std::int32_t
    {
        Fixed = 0,
        Relative = 1,
        UsingScale = 2,
        UsingDesktopScale = 3,
    };

    static constexpr int kUnsetPosition = std::numeric_limits<int>::max();

    explicit SmartComponent(const std::string& name);
    ~SmartComponent() override;

    // ---- children ----
    SmartComponent* FindChild(const std::string& name, bool recursive, int quiet = 0) const;
    // Throws CException with message, or a default naming the child when message is empty.
    SmartComponent& GetRequiredChild(const std::string& name, bool recursive, const std::string& message = {}) const;
    virtual void AddChild(std::unique_ptr<SmartComponent> child);
    virtual SmartComponent* ReleaseChild(const std::string& name);
    virtual void RemoveChild(SmartComponent* child);
    virtual void DeleteChild(SmartComponent* child);
    virtual void DeleteAllChildren();
    std::unique_ptr<SmartComponent> TakeChild(const std::string& name, bool recursive, int quiet = 0);
    void UpdateChildRelativeBounds();
    std::size_t GetNumChildEntries() const { return mChildren.size(); }
    const std::string& GetLastChildName() const { return mLastChildName; }

    // ---- layout ----
    virtual void LayoutChildren();
    // The interface's scale changed (a new resolution): passed down the child tree, so that widgets
    // whose sizes follow the scale by rule rather than through their parent's layout refit at once.
    // The base only forwards it to every child in table order.
    virtual void UpdateDisplayScale();
    virtual void UpdateDrawableBounds();
    virtual void SetSize(int width, int height) { setBounds(getX(), getY(), width, height); }
    virtual void SetHeight(int height) { setBounds(getX(), getY(), getWidth(), height); }
    virtual void SetWidth(int width) { setBounds(getX(), getY(), width, getHeight()); }
    void SetRotation(float degrees);
    float GetRotation() const { return mRotation; }
    virtual float GetScale() const;
    juce::Rectangle<int> GetScaledBounds() const;
    // The height of the user area of the display holding the top-left corner, below this
    // component's y; the largest int when no display holds it.
    virtual int GetAvailableScreenHeight() const;
    LayoutMode GetLayoutMode() const { return mLayoutMode; }
    void SetLayoutMode(LayoutMode mode) { mLayoutMode = mode; }

    // ---- listeners and input ----
    void AddListener(ISmartComponentListener* listener);
    void RemoveListener(ISmartComponentListener* listener);
    // Calls each listener in turn (one removed meanwhile is skipped): widgets report their own events.
    void NotifyListeners(const std::function<void(ISmartComponentListener&)>& call);
    bool IsHovered() const;
    // What its state colours and effects read of it.
    juce::Component& GetFxComponent() override { return *this; }
    float GetFxScale() const override { return GetScale(); }
    Graphics::ShapeRecord GetFxOutline(bool inner) const override
    {
        return inner ? GetInnerShapeRecord() : GetShapeRecord();
    }
    bool IsFxOwnerEnabled() const override { return isEnabled(); }
    bool IsFxOwnerHovered() const override { return IsHovered(); }
    void AppendFxEffect(std::unique_ptr<Graphics::IComponentFX> effect) override { AppendEffect(std::move(effect)); }
    void SetForcedHover(bool hovered, const juce::MouseEvent* event = nullptr);
    // Disabled: this component or a toolkit ancestor has the toolkit's disabled flag.
    bool IsDisabledInTree() const;
    // On (the widget editor sets it): a Shift-drag is left to the base handlers, so the editor can
    // move the widget while the widget's own drag stays out of the way.
    void SetShiftPassThrough(bool on) { mShiftPassThrough = on; }
    bool GetShiftPassThrough() const { return mShiftPassThrough; }
    void SetReactToMouseWhenDisabled(bool react) { mReactToMouseWhenDisabled = react; }
    bool GetReactToMouseWhenDisabled() const { return mReactToMouseWhenDisabled; }
    void SetClickOnMouseDown(bool on) { mClickOnMouseDown = on; }
    // On: listeners hear of a click at the press ("istrigonmousedown") instead of the release.
    bool GetClickOnMouseDown() const { return mClickOnMouseDown; }
    virtual void SetReturnKeyClicks(bool on) { mReturnKeyClicks = on; }
    virtual void SetUrl(const std::string& url);
    const std::string& GetUrl() const { return mUrl; }
    std::string DescribeForLog(int x, int y) const;
    // Not owned; Tab and the layer manager's shortcuts move the keyboard focus through it (null:
    // neither is handled here).
    void SetAccessibilityLayer(AccessibilityLayer* layer) { mAccessibilityLayer = layer; }
    AccessibilityLayer* GetAccessibilityLayer() const { return mAccessibilityLayer; }
    // Bit 0: mouse-down lines at notice level, and the top-level component renamed after the
    // component under the mouse.
    void SetDebugEvents(std::uint8_t flags) { mDebugEvents = flags; }
    // Ends a drag that ran with the cursor hidden and unbounded: bounded movement again, and the
    // cursor back where the drag began (its mouse-down point), or at point (screen coordinates)
    // with usePoint.
    static void EndHiddenCursorDrag(const juce::MouseEvent& e, juce::Point<int> point, bool usePoint);
    // The process-wide cursor-warp switch: the first call decides it, later calls change nothing.
    static void SetCursorWarpOnce(bool on);
    static bool IsCursorWarpOn();
    // A zero event from the desktop's main mouse source whose event and originating component are
    // this component: the toolkit reads both, so neither may be null.
    juce::MouseEvent MakeSyntheticMouseEvent();

    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void focusGained(FocusChangeType cause) override;
    void focusLost(FocusChangeType cause) override;
    void resized() override;
    void moved() override;

    // ---- signals and slots ----
    bool RegisterSignalImpl(const std::string& name) override;
    bool RegisterSlotImpl(const std::string& name) override;
    // Not owned; asked for the names this component does not create (null: nobody is asked).
    void SetRegistrationListener(IRegisterSignalSlotListener* listener) { mRegistrationListener = listener; }

    // ---- visibility and text ----
    void setVisible(bool shouldBeVisible) override;
    bool IsWantedVisible() const { return mWantedVisible; }
    virtual void OpenComponent() { setVisible(true); }
    virtual void CloseComponent() { setVisible(false); }
    virtual void OpenOrClose(int value);
    virtual void CloseOrOpen(int value);
    virtual void OnShowingChanged(bool showing);
    void enablementChanged() override;
    void SetText(std::string_view text) override;
    virtual void SetAlpha(bool recursive, float alpha);

    // With notify, an existing accessibility handler is told that the title changed. Virtual for the
    // widgets whose focused part is an inner toolkit component that must carry the texts too.
    virtual void SetAccessibilityTexts(const std::string& title, const std::string& description, const std::string& help,
                               bool notify);

    // ---- looks ----
    virtual Graphics::NDrawable& GetCurrentDrawable();
    Graphics::NDrawable& GetHoverDrawable() { return mHoverDrawable; }
    Graphics::NDrawable& GetDisableDrawable() { return mDisableDrawable; }
    void SetHoverColour(juce::Colour colour);
    juce::Colour GetHoverColour() const { return mHoverDrawable.GetBackground().GetColour(); }
    // The toolkit's repaint-on-mouse-activity flag, mirrored: the toolkit has no getter for it.
    void SetRepaintsOnMouseActivity(bool on);
    bool IsRepaintingOnMouseActivity() const { return mRepaintOnMouseActivity; }
    void DrawableChanged(Graphics::IDrawable& drawable) override;
    void paint(juce::Graphics& g) override;
    virtual void PaintBackground(juce::Graphics& g);
    // Widgets call it at the end of their own painting: a disabled component (or one below a
    // disabled ancestor) is veiled in the disable overlay colour (0x00FFFFFF: none).
    virtual void PaintDisabledOverlay(juce::Graphics& g);
    virtual void PaintDebugOverlay(juce::Graphics& g);
    // The widget editors' debug looks: a translucent red fill with a red outline, and an outline
    // that contrasts with the background.
    void SetDebugFill(bool on)
    {
        mDebugFill = on;
        repaint();
    }
    void SetDebugOutline(bool on)
    {
        mDebugOutline = on;
        repaint();
    }
    // Set while the builder's debug listener watches this component: its alt-clicks then serve
    // the debug tools.
    void SetDebugListened(bool on) { mDebugListened = on; }
    bool IsDebugListened() const { return mDebugListened; }
    // Set while the debug controller has picked this component: its mover takes the Shift-drags,
    // so that a widget's own Shift gestures must edit nothing then.
    void SetDebugSelected(bool on) { mDebugSelected = on; }
    bool IsDebugSelected() const { return mDebugSelected; }
    // "disable-bg-image" when disabled and set, else "bg-image-hover" when hovered and set, else
    // "bg-image".
    std::string GetCurrentBackgroundImageKey() const;
    // The decoded image of key; null for no entry or "NO_IMAGE".
    juce::Image GetImage(const std::string& key) const;
    // Drawn instead of every drawable until cleared with the null image.
    void SetCachedImage(const juce::Image& image);
    virtual void UpdateBeforePaint() {}
    void paintOverChildren(juce::Graphics& g) override;

    // ---- effects ----
    // Replaces the effect stack (null: none); effects may paint outside the bounds, so the
    // component's painting is then left unclipped.
    void SetEffects(std::unique_ptr<Graphics::ComponentFXStack> effects);
    const Graphics::ComponentFXStack* GetEffects() const { return mEffects.get(); }
    // Adds an effect at the end of the list, creating the list when there is none.
    void AppendEffect(std::unique_ptr<Graphics::IComponentFX> effect);
    // Switches effect index on or off (a switched-on effect renders afresh) and repaints; an index
    // past the stack only repaints.
    void ActivateEffect(std::size_t index, bool on);

    // ---- extra drawables and own look and feel ----
    // Drawables declared with the widget that follow its bounds and paint after its text, in the
    // order they were added; the component becomes their repaint handler.
    void AddExtraDrawable(std::unique_ptr<Graphics::IDrawable> drawable);
    const std::vector<std::unique_ptr<Graphics::IDrawable>>& GetExtraDrawables() const { return mExtraDrawables; }
    // Hands the extra drawables over (they are no longer drawn here nor repaint this component), for
    // a widget that uses its declared drawables as a pattern for what it creates.
    std::vector<std::unique_ptr<Graphics::IDrawable>> ReleaseExtraDrawables();
    // Becomes this component's look and feel; the one owned before is released after the switch,
    // so nothing ever points at a destroyed look and feel.
    void SetOwnLookAndFeel(std::unique_ptr<juce::LookAndFeel> lookAndFeel);
    juce::LookAndFeel* GetOwnLookAndFeel() const { return mOwnLookAndFeel.get(); }

    // ---- painting stand-ins for hooks the toolkit lacks ----
    // In parent coordinates: the bounds, widened by the extended painting bounds, united with what
    // the effects paint.
    virtual juce::Rectangle<int> GetPaintingBounds() const;
    // Repaints the painting bounds, through the parent when they reach outside the bounds.
    void RepaintPaintingBounds();
    // Buffering through a cached image of the toolkit that renders again only when marked dirty.
    void SetBufferedToImage(bool buffered);
    bool IsBufferedToImage() const;
    void MarkBufferDirty();
    // The children (and the component) are clipped to its outer shape, or to the shape inside its
    // borders, through a component effect of the toolkit.
    void SetClipChildren(bool clip, bool insideBorders);
    std::optional<juce::Path> GetChildrenClipPath() const;
    juce::Path GetOuterShape() const;
    juce::Path GetInnerShape() const;

    // ---- OpenGL ----
    // The render context of this component's view: its own, else its nearest SmartComponent
    // ancestor's; null outside an OpenGL-rendered view.
    void SetRenderContext(NorvaneContext* context) { mRenderContext = context; }
    NorvaneContext* GetRenderContext() const;
    // Takes the ancestors' render context and tells it when this component draws with OpenGL.
    virtual void InitRenderContext();
    void SetOpenGLRendered(bool on);
    bool IsOpenGLRendered() const { return mOpenGLRendered; }
    // Whether the view's OpenGL pass draws this component now (and its ordinary painting is left
    // out): the OpenGL widgets, and those whose painting an OpenGL frame buffer holds.
    virtual bool IsDrawnInOpenGLPass() const { return mOpenGLRendered; }
    // This component or a descendant draws with OpenGL.
    virtual bool NeedsOpenGLRendering() const;
    // While an animation or a blur shows the component as a still image, it renders nothing.
    void SetSnapshotState(bool on) { mSnapshotState = on; }
    bool IsInSnapshotState() const { return mSnapshotState; }
    // OpenGL thread, with the message manager locked: draws this component's OpenGL content, then
    // walks the visible SmartComponent children, each clipped to its viewport. offset is this
    // component's position in framebuffer coordinates (before the y flip). A container that shows
    // SmartComponents through a plain toolkit component (a viewport) walks them itself.
    virtual void RenderOpenGL(juce::Point<int> offset);
    // OpenGL thread: an OpenGL widget draws here, with its viewport and scissor box applied and an
    // identity projection.
    virtual void RenderOpenGLWithinParentContext() {}
    // OpenGL thread: GL resources of OpenGL widgets are made and released here; the defaults pass
    // the call to the SmartComponent children.
    virtual void NewOpenGLContextCreated();
    virtual void OpenGLContextClosing();
    // Render thread, with the message manager locked, before the frame's painting: widgets that
    // show a still of themselves take it here; the default passes the call to the visible
    // SmartComponent children.
    virtual void RefreshCachedImages();
    // Asks the view's OpenGL context for a new frame while this component is showing. The request
    // itself is safe from any thread; finding the view is not, so call it on the message thread.
    void TriggerOpenGLRepaint();
    // A snapshot of the component with its OpenGL content; null when no display holds it.
    juce::Image RenderToImage();
    // OpenGL thread, for a snapshot of the view's root: draws the view's OpenGL background with an
    // identity projection; false when the view has none.
    virtual bool RenderSnapshotBackground() { return false; }

    // ---- attributes ----
    const AttributesMap& GetAttributesMap() const override;
    virtual bool ShouldSaveBounds() const { return mShouldSaveBounds; }
    virtual void SetShouldSaveBounds(bool save) { mShouldSaveBounds = save; }
    bool GetCheckBounds() const { return mCheckBounds; }
    void SetCheckBounds(bool check) { mCheckBounds = check; }
    juce::Rectangle<float> GetExcludedRegion() const { return mExcludedRegion; }
    void SetExcludedRegion(juce::Rectangle<float> region) { mExcludedRegion = region; }
    juce::Rectangle<double> GetExtendedPaintingBounds() const { return mExtendPaintingBounds; }
    // Widened painting bounds let the component paint outside its bounds (shadows, glows): its
    // painting is then left unclipped by the toolkit.
    void SetExtendedPaintingBounds(juce::Rectangle<double> r);
    virtual juce::Point<int> GetPopupPosition() const { return mPopupPosition; }
    void SetPopupPosition(juce::Point<int> position) { mPopupPosition = position; }
    juce::Rectangle<int> GetInitialBounds() const { return mInitialBounds; }
    void SetInitialBounds(juce::Rectangle<int> bounds) { mInitialBounds = bounds; }

    // Fit the size to the text of the normal look (plus the padding on both sides) and keep the
    // parent's entry in step.
    void FitWidthToText();
    void FitHeightToText(std::string_view text, int extra);
    // Takes the size of the image under key for a width or height that is not positive yet.
    void SetSizeFromImage(const std::string& key);
    void SetFitHeightToText(bool on);
    void SetFitWidthToText(bool on);
    bool GetFitHeightToText() const { return mFitHeightToText; }
    bool GetFitWidthToText() const { return mFitWidthToText; }
    bool GetDisplayOnlyParamName() const { return mDisplayOnlyParamName; }
    virtual void UpdateOnColorChanged() {}

    // Settings that only the XML reader and the painting read.
    struct TooltipPlacement
    {
        int offsetX = 0;
        int offsetXLeft = 0;
        int offsetY = 0;
        bool onLeft = false;
    };
    void SetTooltipPlacement(const TooltipPlacement& placement) { mTooltipPlacement = placement; }
    const TooltipPlacement& GetTooltipPlacement() const { return mTooltipPlacement; }
    // The component that shows this one's tooltip (not owned; reads null once it is destroyed).
    void SetTooltipContainer(SmartComponent* container) { mTooltipContainer = container; }
    SmartComponent* GetTooltipContainer() const { return mTooltipContainer.getComponent(); }
    void SetNoise(bool on, float alpha)
    {
        mNoise = on;
        mNoiseAlpha = alpha;
    }
    bool HasNoise() const { return mNoise; }
    void SetDisableOverlayColour(juce::Colour colour) { mDisableOverlayColour = colour; }
    juce::Colour GetDisableOverlayColour() const { return mDisableOverlayColour; }
    void SetOpenGLOverlayColour(juce::Colour colour) { mOpenGLOverlayColour = colour; }
    bool GetIgnoreAlpha() const { return mIgnoreAlpha; }
    float GetAlphaHitTestThreshold() const { return mAlphaHitTestThreshold; }

    // ---- images ----
    // Stores under key the file of path: an absolute path of a readable file, or a name found in
    // the resource folders as the image manager finds it; "NO_IMAGE" as it is. False otherwise, and
    // the earlier entry stays.
    bool SetImagePath(const std::string& key, const std::string& path);
    std::string GetImagePath(const std::string& key) const;
    // Forgets the image stored under key (nothing when none is).
    void RemoveImagePath(const std::string& key) { mImages.erase(key); }
    bool GetImageSize(const std::string& key, int& width, int& height) const;
    // Registers an image or image-strip file under key, resolved through the image manager (a strip
    // is one ".nstr" file or one file per frame); false when path is empty or names no file.
    bool LoadImage(const std::string& key, const std::string& path);
    // Frame k (from 1) of the strip registered under key; null when key holds none or "NO_IMAGE".
    juce::Image GetImageFromStrip(const std::string& key, int k) const;
    // The image the widget shows in place of its drawables; a null image gives the drawables back.
    // The flag is for widgets that paint images of their own; the base ignores it.
    void SetImage(const juce::Image& image, bool /*flag*/ = false) { SetCachedImage(image); }

    // Property inheritance across the widget tree: an unset property of this component's looks is
    // read from the given drawable (and so from its parents). The children follow the same drawable.
    virtual void SetParentDrawable(Graphics::IDrawable* drawable);
    // Takes the nearest widget ancestor's look as the parent of this one; nothing without such an
    // ancestor.
    void AttachToParentDrawable();

    // How a flex container places this component; -1 leaves a size limit (or the grow factor) unset.
    struct FlexItemSettings
    {
        int flex = -1;
        int order = 0;
        int minWidth = 0, maxWidth = -1, minHeight = 0, maxHeight = -1;
        int marginLeft = -1, marginRight = -1, marginTop = -1, marginBottom = -1;
        int alignSelf = 0;
        bool forceScaleResize = true;
    };
    const FlexItemSettings& GetFlexItem() const { return mFlexItem; }
    void SetFlexItem(const FlexItemSettings& settings) { mFlexItem = settings; }

    // The layout entry of a direct child: its bounds as fractions of this component's drawing
    // area and in unscaled pixels; nothing for a component that is no child.
    struct ChildLayout
    {
        juce::Rectangle<double> relative;
        juce::Rectangle<double> unscaled;
    };
    std::optional<ChildLayout> GetChildLayout(const SmartComponent& child) const;
    // Changes the entry of a direct child along one axis (heights when vertical, else widths).
    void SetChildLayoutLength(const SmartComponent& child, bool vertical, double relative, double unscaled);

    // Builder steps: after the children are built, after the whole interface is built, and last.
    virtual void UpdateAfterChildrenLoading() {}
    virtual void InitAfterAllGUILoaded(const ISharedContext& /*context*/) {}
    virtual void InitAsynchronouslyAtTheEnd() {}

    // Called on the XML reader's last step; widgets read their own attributes there.
    virtual void SetWidgetAttributes() {}

protected:
    // OpenGL thread: renders a visible SmartComponent child whose bounds, in this component's
    // coordinates, are given (a child shown through a plain toolkit component, a viewport's
    // content, has no direct bounds here), clipped to them, at offset (this component's place).
    void RenderChildOpenGL(SmartComponent& child, juce::Point<int> offset, juce::Rectangle<int> bounds);
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    // "HeightChanged" then "WidthChanged", for those someone asked for: the end of a layout pass.
    void EmitSizeSignals();

private:
    struct ChildEntry
    {
        std::string name;
        std::unique_ptr<SmartComponent> child;
        double relX = 0, relY = 0, relW = 0, relH = 0;
        double unscaledX = 0, unscaledY = 0, unscaledW = 0, unscaledH = 0;
    };

    template <class Call>
    void ForEachListener(Call&& call);
    bool IsInputBlocked() const { return IsDisabledInTree() && !mReactToMouseWhenDisabled; }
    void LogGuiEvent(const char* eventName, const juce::MouseEvent& e) const;
    bool HandleTabKey(const juce::KeyPress& key);
    bool HandleShortcutKey(const juce::KeyPress& key);
    juce::Component* FindFocusCandidate(bool forwards) const;
    void LogChildNotFound(const std::string& name, bool recursive) const;
    void RepaintOnMouseActivity();
    bool RegisterSetAttributeSlot(const std::string& name);
    bool RegisterEffectSlot(const std::string& name);
    void SetAttributeByName(const std::string& slot, const std::string& attribute, const AttributeValue& value);
    void SetOrRemoveImage(const std::string& key, const std::string& path);
    void WriteNormalAttribute(const char* attribute, const AttributeValue& value);
    template <class T>
    static void Store(SmartComponent& c, T& member, const T& value);
    static void DefImages(AttributesMap& map);
    static void DefFlexItem(AttributesMap& map);
    juce::Rectangle<int> ChildBoundsFor(const ChildEntry& entry) const;
    void DrawEffects(juce::Graphics& g, Graphics::IComponentFX::Layer layer);
    void PaintBackgroundImage(juce::Graphics& g, Graphics::NDrawable& d);
    void PaintNoise(juce::Graphics& g, Graphics::NDrawable& d);
    void UpdateUnclippedPainting();

    // Signals created on first request; null until someone asks for them by name.
    struct NamedSignals
    {
        boost::signals2::signal<void(const std::string&)>* mouseDown = nullptr;
        boost::signals2::signal<void()>* mouseDownVoid = nullptr;
        boost::signals2::signal<void()>* mouseUpVoid = nullptr;
        boost::signals2::signal<void(int)>* mouseClick = nullptr;
        boost::signals2::signal<void()>* mouseDoubleClickVoid = nullptr;
        boost::signals2::signal<void(int)>* mouseHover = nullptr;
        boost::signals2::signal<void()>* isVisible = nullptr;
        boost::signals2::signal<void()>* isNotVisible = nullptr;
        boost::signals2::signal<void(int)>* visibilityChanged = nullptr;
        boost::signals2::signal<void()>* switchToVisible = nullptr;
        boost::signals2::signal<void()>* switchToNotVisible = nullptr;
        boost::signals2::signal<void(int)>* isShown = nullptr;
        boost::signals2::signal<void(int)>* enablementChanged = nullptr;
        boost::signals2::signal<void(int)>* heightChanged = nullptr;
        boost::signals2::signal<void(int)>* widthChanged = nullptr;
        boost::signals2::signal<void(int)>* componentDraggedY = nullptr;
        boost::signals2::signal<void(const std::string&)>* textChanged = nullptr;
        boost::signals2::signal<void()>* textChangedVoid = nullptr;
    };

    bool mCheckBounds = true;
    bool mShouldSaveBounds = true;
    bool mForcedHover = false;
    bool mShiftPassThrough = false;
    bool mRepaintOnMouseActivity = false;
    bool mWantedVisible = true;
    bool mReactToMouseWhenDisabled = false;
    bool mReturnKeyClicks = true;
    bool mClickOnMouseDown = false;
    float mRotation = 0.0f;
    LayoutMode mLayoutMode = Relative;
    juce::Rectangle<float> mExcludedRegion;
    juce::Rectangle<double> mExtendPaintingBounds;
    juce::Rectangle<int> mInitialBounds;
    juce::Point<int> mPopupPosition{kUnsetPosition, kUnsetPosition};
    juce::Colour mDisableOverlayColour{0xD4555555};
    std::string mUrl;
    std::string mTooltip;
    int mTooltipDelayMs = 350;
    Graphics::NDrawable mHoverDrawable;
    Graphics::NDrawable mDisableDrawable;
    std::unordered_map<std::string, std::string> mImages;
    std::set<ISmartComponentListener*> mListeners;
    std::unique_ptr<juce::LookAndFeel> mOwnLookAndFeel;
    std::vector<std::unique_ptr<Graphics::IDrawable>> mExtraDrawables;
    std::vector<ChildEntry> mChildren;
    std::string mLastChildName;
    NamedSignals mSignals;
    IRegisterSignalSlotListener* mRegistrationListener = nullptr;
    std::uint8_t mDebugEvents = 0;
    AccessibilityLayer* mAccessibilityLayer = nullptr;
    bool mBufferedToImage = false;
    TooltipPlacement mTooltipPlacement;
    juce::Component::SafePointer<SmartComponent> mTooltipContainer;
    bool mNoise = false;
    float mNoiseAlpha = 1.0f;
    juce::Colour mOpenGLOverlayColour{0x00FFFFFF};
    bool mBgImageCorners = false;
    float mBgImageMarginX = 0.0f;
    float mBgImageMarginY = 0.0f;
    bool mIgnoreAlpha = false;
    float mAlphaHitTestThreshold = 64.0f / 255.0f;
    bool mFitHeightToText = false;
    bool mFitWidthToText = false;
    int mPaddingForFitToText = 0;
    bool mDisplayOnlyParamName = false;
    FlexItemSettings mFlexItem;
    bool mClipChildren = false;
    bool mClipInsideBorders = false;
    std::unique_ptr<juce::ImageEffectFilter> mChildClipEffect;
    std::unique_ptr<Graphics::ComponentFXStack> mEffects;
    bool mDebugFill = false;
    bool mDebugOutline = false;
    bool mDebugListened = false;
    bool mDebugSelected = false;
    juce::Image mCachedImage;
    std::string mSvgPath;
    std::unique_ptr<juce::Drawable> mSvg;
    NorvaneContext* mRenderContext = nullptr;
    bool mOpenGLRendered = false;
    bool mSnapshotState = false;
};

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
