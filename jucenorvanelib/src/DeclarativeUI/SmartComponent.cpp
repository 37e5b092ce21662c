/*
 * Keeps a widget's table of owned children and turns it into pixel bounds, and handles teardown,
 * extra drawables and image paths. AddChild records a child's place as fractions and as unscaled
 * pixels; LayoutChildren reads those numbers back through ChildBoundsFor, so a child moved by
 * other means returns to its old place at the next pass unless it is Fixed or
 * UpdateChildRelativeBounds has stored the new one. The table is separate from the toolkit's own
 * child list, and its entries own the children. Images are kept as file paths under keys, while
 * the image manager singleton finds and reads the files.
 */
#include "DeclarativeUI/SmartComponent.h"

#include "LookAndFeel/BaseLookAndFeel.h"
#include "LookAndFeel/NorvaneImageManager.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/NorvaneContext.h"
#include "DeclarativeUI/SmartComponentAH.h"

#include <cmath>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

namespace {

CLog& Log()
{
    return CSingleton<CLog>::GetInstance();
}

// The cast drops the fraction, so adding a half first turns 10.4 into 10 and 10.5 into 11.
int RoundHalfUp(double value)
{
    return static_cast<int>(value + 0.5);
}

} // namespace

// A listener and the components it watches hold raw pointers to each other, so the one that dies
// first must end the link on both sides.
ISmartComponentListener::~ISmartComponentListener()
{
    mDestroying = true;
    // RemoveListener leaves our own set alone while we are destroying, so iterating it is safe.
    for (SmartComponent* component : mWatched)
        component->RemoveListener(this);
    mWatched.clear();
}

// The toolkit name set here is the one AddChild later copies as this component's key in a parent's
// table.
SmartComponent::SmartComponent(const std::string& name)
    : juce::Component(juce::String::fromUTF8(name.c_str())), Graphics::NDrawable(name)
{
    SetRepaintsOnMouseActivity(false);
    SetRepaintHandler(this);
    mHoverDrawable.SetParent(this);
    mDisableDrawable.SetParent(this);
}

// Ends the links to the outside first (focus, slots, listeners) and the owned parts after them, so
// listeners are called while the children and the look and feel still exist. The pointer they
// receive must no longer be used as a derived widget.
SmartComponent::~SmartComponent()
{
    // A widget of a layer that goes away holding the keyboard hands it on as Tab would; the
    // toolkit alone would leave it to whichever ancestor takes it. The call reaches this class's
    // own key handling: the derived parts are gone already.
    if (mAccessibilityLayer != nullptr && hasKeyboardFocus(true))
        SmartComponent::keyPressed(juce::KeyPress(juce::KeyPress::tabKey));
    // The slots call into members that die before the registry base does.
    DisconnectIncoming();
    // A callback may remove listeners from this component, which could break a loop over the live
    // set, so the loop runs on a copy.
    const auto listeners = mListeners;
    for (ISmartComponentListener* listener : listeners)
    {
        listener->onSmartComponentDeleted(this);
        // A listener that is being destroyed is itself looping over mWatched, and erasing from it
        // here would invalidate that loop.
        if (!listener->IsDestroying())
            listener->mWatched.erase(this);
    }
    mListeners.clear();
    // Destroys the children one at a time, last added first, while this object's members are still
    // alive; the vector's own destructor promises no order.
    while (!mChildren.empty())
        mChildren.pop_back();
    // The toolkit does not own a look and feel, so it is detached before mOwnLookAndFeel destroys
    // it.
    if (mOwnLookAndFeel != nullptr)
        setLookAndFeel(nullptr);
}

// Takes ownership; drawable must not be null. Its bounds are set at the next UpdateDrawableBounds,
// not here.
void SmartComponent::AddExtraDrawable(std::unique_ptr<Graphics::IDrawable> drawable)
{
    drawable->SetRepaintHandler(this);
    mExtraDrawables.push_back(std::move(drawable));
}

std::vector<std::unique_ptr<Graphics::IDrawable>> SmartComponent::ReleaseExtraDrawables()
{
    std::vector<std::unique_ptr<Graphics::IDrawable>> released = std::move(mExtraDrawables);
    mExtraDrawables.clear();
    // The drawables may outlive this component, so they must not keep it as their repaint handler.
    for (const auto& drawable : released)
        drawable->SetRepaintHandler(nullptr);
    repaint();
    return released;
}

// With null, the component falls back to the look and feel of its parents or the default one.
void SmartComponent::SetOwnLookAndFeel(std::unique_ptr<juce::LookAndFeel> lookAndFeel)
{
    setLookAndFeel(lookAndFeel.get());
    mOwnLookAndFeel = std::move(lookAndFeel);
}

std::unique_ptr<juce::AccessibilityHandler> SmartComponent::createAccessibilityHandler()
{
    return std::make_unique<SmartComponentAH>(*this);
}

// ---------------------------------------------------------------- children

void SmartComponent::SetParentDrawable(Graphics::IDrawable* drawable)
{
    SetParent(drawable);
    for (const ChildEntry& entry : mChildren)
        entry.child->SetParentDrawable(drawable);
}

void SmartComponent::AttachToParentDrawable()
{
    if (auto* ancestor = findParentComponentOfClass<SmartComponent>())
        SetParentDrawable(ancestor);
}

void SmartComponent::LogChildNotFound(const std::string& name, bool recursive) const
{
    Log().Log("gui", CLog::Info, "Child ", name, " not found for component ", GetTitle(),
              " - recursive search : ", recursive ? 1 : 0);
}

// Tries the direct children first, then searches depth first in table order, so with duplicate
// names the nearest level of this component wins, then the earliest entry. The table keeps
// ownership of the result.
SmartComponent* SmartComponent::FindChild(const std::string& name, bool recursive, int quiet) const
{
    for (const ChildEntry& entry : mChildren)
        if (entry.name == name)
            return entry.child.get();
    if (recursive && !mChildren.empty())
    {
        for (const ChildEntry& entry : mChildren)
        {
            if (SmartComponent* found = entry.child->FindChild(name, true, quiet))
                return found;
            // Only a quiet of 0 logs a miss. Raising it after the first branch keeps a failed
            // recursive search to one line, written by the first childless component reached.
            ++quiet;
        }
        return nullptr;
    }
    if (quiet == 0)
        LogChildNotFound(name, recursive);
    return nullptr;
}

// Searches with quiet at 0, so a miss leaves a log line as well as the exception.
SmartComponent& SmartComponent::GetRequiredChild(const std::string& name, bool recursive,
                                                 const std::string& message) const
{
    SmartComponent* child = FindChild(name, recursive, 0);
    if (child == nullptr)
        throw CException(message.empty() ? "[SmartComponent] Mandatory child " + name + " not found" : message,
                         "GetRequiredChild", 991);
    return *child;
}

// Fills the table only: the toolkit's child list is not touched here. The name is copied, so
// renaming the child later does not change the key it is found by.
void SmartComponent::AddChild(std::unique_ptr<SmartComponent> child)
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const auto b = child->getBounds().toFloat();
    ChildEntry entry;
    entry.name = child->getName().toStdString();
    // A child at x 50 and 100 wide in a parent 200 wide gets relX 0.25 and relW 0.5. With a parent
    // of no size the division gives infinity or NaN, which ChildBoundsFor checks for.
    entry.relX = b.getX() / w;
    entry.relY = b.getY() / h;
    entry.relW = b.getWidth() / w;
    entry.relH = b.getHeight() / h;
    // The child's present bounds are taken as unscaled pixels, with no division by the scale, so
    // they must be set in that unit before the call.
    entry.unscaledX = b.getX();
    entry.unscaledY = b.getY();
    entry.unscaledW = b.getWidth();
    entry.unscaledH = b.getHeight();
    entry.child = std::move(child);
    mLastChildName = entry.name;
    mChildren.push_back(std::move(entry));
}

// The caller becomes the owner of the raw pointer. Unlike TakeChild, this leaves the child in the
// toolkit's child list.
SmartComponent* SmartComponent::ReleaseChild(const std::string& name)
{
    for (auto it = mChildren.begin(); it != mChildren.end(); ++it)
        if (it->name == name)
        {
            SmartComponent* child = it->child.release();
            mChildren.erase(it);
            return child;
        }
    return nullptr;
}

void SmartComponent::RemoveChild(SmartComponent* child)
{
    for (auto it = mChildren.begin(); it != mChildren.end(); ++it)
        if (it->child.get() == child)
        {
            it->child.release(); // the caller keeps it
            mChildren.erase(it);
            return;
        }
}

// Erasing the entry destroys the child, so the caller's pointer is invalid afterwards. A pointer
// that is not in the table is ignored.
void SmartComponent::DeleteChild(SmartComponent* child)
{
    for (auto it = mChildren.begin(); it != mChildren.end(); ++it)
        if (it->child.get() == child)
        {
            mChildren.erase(it);
            return;
        }
}

void SmartComponent::DeleteAllChildren()
{
    while (!mChildren.empty())
        mChildren.pop_back();
}

// Searches in the same order as FindChild, with the same use of quiet, but moves the child out to
// the caller.
std::unique_ptr<SmartComponent> SmartComponent::TakeChild(const std::string& name, bool recursive, int quiet)
{
    for (auto it = mChildren.begin(); it != mChildren.end(); ++it)
        if (it->name == name)
        {
            std::unique_ptr<SmartComponent> child = std::move(it->child);
            mChildren.erase(it);
            // The child has already left the table, but the local pointer still owns it, so the
            // toolkit can detach it here.
            removeChildComponent(child.get());
            return child;
        }
    if (recursive && !mChildren.empty())
    {
        for (ChildEntry& entry : mChildren)
        {
            if (auto taken = entry.child->TakeChild(name, true, quiet))
                return taken;
            ++quiet;
        }
        return nullptr;
    }
    if (quiet == 0)
        LogChildNotFound(name, recursive);
    return nullptr;
}

// Call it after moving or resizing a component directly, so that its parent's next layout gives
// the same bounds again. Plain toolkit components on the way up are passed over.
void SmartComponent::UpdateChildRelativeBounds()
{
    SmartComponent* ancestor = nullptr;
    for (auto* p = getParentComponent(); p != nullptr && ancestor == nullptr; p = p->getParentComponent())
        ancestor = dynamic_cast<SmartComponent*>(p);
    if (ancestor == nullptr || ancestor->mChildren.empty())
        return;
    const auto area = ancestor->GetDrawingRectangle();
    const float pw = area.getWidth();
    const float ph = area.getHeight();
    const float s = ancestor->GetScale();
    const auto b = getBounds().toFloat();
    for (ChildEntry& entry : ancestor->mChildren)
    {
        if (entry.child.get() != this)
            continue;
        // In an area 400 wide at scale 2, an x of 100 is stored as relX 0.25 and unscaledX 50.
        entry.relX = b.getX() / pw;
        entry.relY = b.getY() / ph;
        entry.relW = b.getWidth() / pw;
        entry.relH = b.getHeight() / ph;
        entry.unscaledX = b.getX() / s;
        entry.unscaledY = b.getY() / s;
        entry.unscaledW = b.getWidth() / s;
        entry.unscaledH = b.getHeight() / s;
    }
}

// ---------------------------------------------------------------- layout

float SmartComponent::GetScale() const
{
    return GetScaleFactor();
}

juce::Rectangle<int> SmartComponent::GetScaledBounds() const
{
    // Rounds outwards: x 1 and width 3 at scale 1.5 span 1.5 to 6, which gives x 1 and width 5.
    const auto scaled = getBounds().toFloat() * GetScale();
    return scaled.getSmallestIntegerContainer();
}

// The child's own layout mode selects which stored numbers are used. Falling out of the switch
// keeps the child's present bounds.
juce::Rectangle<int> SmartComponent::ChildBoundsFor(const ChildEntry& entry) const
{
    const auto make = [](double x, double y, double w, double h) {
        return juce::Rectangle<int>(RoundHalfUp(x), RoundHalfUp(y), RoundHalfUp(w), RoundHalfUp(h));
    };
    switch (entry.child->mLayoutMode)
    {
    case Relative:
    {
        // A child added while this component had no area has no fractions to follow.
        if (!std::isfinite(entry.relX + entry.relY + entry.relW + entry.relH))
            break;
        // Multiplies by the present size: relX 0.25 and relW 0.5 in a width of 300 give x 75 and
        // width 150.
        const double w = getWidth();
        const double h = getHeight();
        return make(entry.relX * w, entry.relY * h, entry.relW * w, entry.relH * h);
    }
    case UsingScale:
    {
        const double s = GetScale();
        return make(entry.unscaledX * s, entry.unscaledY * s, entry.unscaledW * s, entry.unscaledH * s);
    }
    case UsingDesktopScale:
    {
        // Half the desktop scale; without a render context the desktop scale is 1.
        const NorvaneContext* context = GetRenderContext();
        // An unscaled width of 80 stays 80 at desktop scale 2 and becomes 40 without a context.
        const double s = (context != nullptr ? context->mDesktopScale : 1.0) * 0.5;
        return make(entry.unscaledX * s, entry.unscaledY * s, entry.unscaledW * s, entry.unscaledH * s);
    }
    case Fixed:
        break;
    }
    return entry.child->getBounds();
}

// The signals go out last, so their slots see the children, drawables and rotation already
// updated.
void SmartComponent::LayoutChildren()
{
    for (const ChildEntry& entry : mChildren)
        if (entry.child->mLayoutMode != Fixed)
            entry.child->setBounds(ChildBoundsFor(entry));
    UpdateDrawableBounds();
    // The pivot depends on the bounds, so the rotation is applied again after they may have
    // changed.
    SetRotation(mRotation);
    // A look and feel of its own draws its menus at the interface's scale, as the shared one does.
    if (auto* look = dynamic_cast<LookAndFeel::BaseLookAndFeel*>(mOwnLookAndFeel.get()))
        look->SetScale(GetScale());
    EmitSizeSignals();
}

void SmartComponent::UpdateDisplayScale()
{
    for (const ChildEntry& entry : mChildren)
        entry.child->UpdateDisplayScale();
}

void SmartComponent::UpdateDrawableBounds()
{
    const juce::Rectangle<float> area(0.0f, 0.0f, static_cast<float>(getWidth()), static_cast<float>(getHeight()));
    // This is the drawable's SetBounds, in local coordinates from 0,0; the toolkit's setBounds
    // would move the component instead.
    SetBounds(area);
    for (const auto& drawable : mExtraDrawables)
        drawable->SetBounds(area);
}

// The rotation owns the component's transform: one set elsewhere is replaced or cleared here, and
// so at each base layout pass too.
void SmartComponent::SetRotation(float degrees)
{
    mRotation = degrees;
    if (!isTransformed() && degrees == 0.0f)
        return;
    if (degrees != 0.0f)
    {
        // The transform works in parent coordinates, so the pivot includes the position: x 10 and
        // width 101 give 60, as the half is an integer division. The factor below turns degrees
        // into the radians the toolkit expects.
        const float pivotX = static_cast<float>(getX() + getWidth() / 2);
        const float pivotY = static_cast<float>(getY() + getHeight() / 2);
        setTransform(juce::AffineTransform::rotation(degrees * 0.017453294f, pivotX, pivotY));
    }
    else
        setTransform(juce::AffineTransform());
}

int SmartComponent::GetAvailableScreenHeight() const
{
    const auto corner = localPointToGlobal(juce::Point<int>());
    // The total area picks the display, so a corner under a taskbar still finds it, while the
    // height comes from the user area: 1040 high with y 100 leaves 940.
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        if (display.totalArea.contains(corner))
            return display.userArea.getHeight() - getY();
    return std::numeric_limits<int>::max();
}

void SmartComponent::SetAccessibilityTexts(const std::string& title, const std::string& description,
                                           const std::string& help, bool notify)
{
    setTitle(juce::String::fromUTF8(title.c_str()));
    setDescription(juce::String::fromUTF8(description.c_str()));
    setHelpText(juce::String::fromUTF8(help.c_str()));
    if (!notify)
        return;
    // Sent after the texts are stored, so a screen reader that reacts to the event reads the new
    // ones.
    if (auto* handler = getAccessibilityHandler())
        handler->notifyAccessibilityEvent(juce::AccessibilityEvent::titleChanged);
}

// ---------------------------------------------------------------- images
// No widget asks for the size of one frame of a numbered image set, nor for the background path
// apart from the other keys: frames come whole from GetImageFromStrip, and the background path is
// GetImagePath("bg-image"). Neither has an operation of its own.

bool SmartComponent::SetImagePath(const std::string& key, const std::string& path)
{
    if (path.empty())
        return false;
    // The marker is stored without a file check; GetImageFromStrip and GetImageSize treat it as no
    // image.
    if (path == "NO_IMAGE")
    {
        mImages[key] = path;
        return true;
    }
    std::string resolved = path;
    if (!juce::File::isAbsolutePath(path))
    {
        // A name as descriptions write it: found in the resource folders, as every image is.
        if (!CSingleton<LookAndFeel::NorvaneImageManager>::GetInstance().FindImageFile(path, resolved, false, true))
            return false;
    }
    else if (!juce::File(path).existsAsFile())
        return false;
    mImages[key] = resolved;
    return true;
}

std::string SmartComponent::GetImagePath(const std::string& key) const
{
    // A lookup with find adds no empty entry for an unknown key.
    const auto it = mImages.find(key);
    return it == mImages.end() ? std::string() : it->second;
}

// The frames of a strip are read when first drawn (GetImageFromStrip), so nothing is loaded here;
// a name that is not found is the caller's to report.
bool SmartComponent::LoadImage(const std::string& key, const std::string& path)
{
    if (path.empty())
        return false;
    std::string found;
    // Absolute paths also go through the image manager here, and "NO_IMAGE" is looked up like any
    // other name.
    if (!CSingleton<LookAndFeel::NorvaneImageManager>::GetInstance().FindImageFile(path, found, true, false))
        return false;
    mImages[key] = found;
    return true;
}

juce::Image SmartComponent::GetImageFromStrip(const std::string& key, int k) const
{
    const std::string path = GetImagePath(key);
    // Frames below 1 are refused before the cast to unsigned, which would turn -1 into 4294967295.
    if (path.empty() || path == "NO_IMAGE" || k < 1)
        return {};
    // Painting and timers call this: a folder that cannot be searched shows no frame.
    try
    {
        return CSingleton<LookAndFeel::NorvaneImageManager>::GetInstance().GetImageFromStrip(
            path, static_cast<std::uint32_t>(k));
    }
    catch (const std::exception&)
    {
        return {};
    }
}

// Leaves width and height untouched when the key has no image. Unlike GetImageFromStrip, it lets
// exceptions through to the caller.
bool SmartComponent::GetImageSize(const std::string& key, int& width, int& height) const
{
    const std::string path = GetImagePath(key);
    if (path.empty() || path == "NO_IMAGE")
        return false;
    // From the file's header, without decoding it; the image manager keeps the answer.
    return CSingleton<LookAndFeel::NorvaneImageManager>::GetInstance().GetImageSize(path, width, height);
}

// Nothing is compared with the previous size, so slots are called at each base layout pass even
// when the size is unchanged.
void SmartComponent::EmitSizeSignals()
{
    Emit("HeightChanged", mSignals.heightChanged, getHeight());
    Emit("WidthChanged", mSignals.widthChanged, getWidth());
}

// The rectangles are copies; SetChildLayoutLength changes the entry itself.
std::optional<SmartComponent::ChildLayout> SmartComponent::GetChildLayout(const SmartComponent& child) const
{
    for (const ChildEntry& entry : mChildren)
        if (entry.child.get() == &child)
            return ChildLayout{{entry.relX, entry.relY, entry.relW, entry.relH},
                               {entry.unscaledX, entry.unscaledY, entry.unscaledW, entry.unscaledH}};
    return std::nullopt;
}

// Positions stay as they are, and the child is resized only at the next layout. Pass both lengths
// in step, since each layout mode reads just one: a child 50 high in a parent 200 high at scale 2
// needs 0.25 and 25.
void SmartComponent::SetChildLayoutLength(const SmartComponent& child, bool vertical, double relative, double unscaled)
{
    for (ChildEntry& entry : mChildren)
        if (entry.child.get() == &child)
        {
            (vertical ? entry.relH : entry.relW) = relative;
            (vertical ? entry.unscaledH : entry.unscaledW) = unscaled;
        }
}

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
