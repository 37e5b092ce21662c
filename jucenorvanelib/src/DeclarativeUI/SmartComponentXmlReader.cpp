/*
 * Configures one SmartComponent from an XML element. Each attribute is looked up on the element
 * first, then on an optional predefined style, and the result is handed to the component's
 * setters. A short-lived reader object keeps the geometry worked out so far, while a map of named
 * numbers in the context feeds values such as PW or FILL to the arithmetic in the attributes. The
 * steps build on each other: style before lookups, image size before placement, placement before
 * whatever depends on the component's size. A bad description throws midway, with the earlier
 * settings already applied.
 */
#include "DeclarativeUI/SmartComponentXmlReader.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/Builder/BasicShared.h"
#include "DeclarativeUI/Flex.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Graphics/DrawableImage.h"
#include "Graphics/DrawableLine.h"
#include "LookAndFeel/BaseLookAndFeel.h"
#include "LookAndFeel/NColour.h"
#include "LookAndFeel/NorvaneImageManager.h"

#include <XMLUtils.h>
#include <stlutils/StringUtils.h>
#include <xml_tools.h>

#include <algorithm>
#include <array>
#include <limits>
#include <string_view>
#include <cstdlib>
#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

namespace {

using Node = rapidxml::xml_node<>;
using Attribute = rapidxml::xml_attribute<>;

// Six digits always follow the point, so 12.5 becomes 12.500000. A text longer than 63 characters
// is cut by snprintf instead of overrunning the buffer.
std::string SixDecimals(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%f", value);
    return text;
}

// The reading of one element: its style, the context, and the component being configured.
class WidgetReader
{
public:
    // The title is copied once here and names the widget in error messages, so it must be set on
    // the component beforehand. Element, component and context are held by reference and must
    // outlive the reader.
    WidgetReader(const Node& element, SmartComponent& component, WidgetReadContext& context)
        : mElement(element), mComponent(component), mContext(context), mName(component.GetTitle())
    {
    }

    // Later steps rely on earlier ones: ReadClipping needs the flag left by ReadExcludedRegion,
    // ReadFitToText needs the text settings, and ReadHostedRules must come after the steps whose
    // result it overrides. Check these links before moving a call.
    void Run()
    {
        ReadStyle();
        SetParentConstants();
        ReadFlexItem();
        ReadImageSize();
        ReadPlacementAndSize();
        ReadLayoutFlags();
        Place();
        ReadDrawables();
        ReadExcludedRegion();
        ReadExtendedPaintingBounds();
        ReadHitTesting();
        ReadBackgroundImageDetails();
        ReadColours();
        ReadEnablementLinkRotationTooltip();
        ReadVisibility();
        ReadClipping();
        ReadHostedRules();
        ReadNoise();
        ReadFitToText();
        ReadPopupPosition();
        ReadOwnLookAndFeel();
        ReadEffects();
        mComponent.SetWidgetAttributes();
        SmartComponent::SetCursorWarpOnce(mContext.wrapperKind == 2);
        // The widget's own size is a constant only while its attributes are read. Removing it
        // keeps a stale size from reaching the next element read with the same context, and the
        // extra drawables below get the size as PW and PH instead.
        mContext.numbers.erase("THIS_W");
        mContext.numbers.erase("THIS_H");
        ReadExtraDrawables();
    }

private:
    // The element's own attribute wins over the style's, even when its value is empty. The result
    // is null when neither has it.
    const Attribute* Find(const char* name) const
    {
        if (const Attribute* a = mElement.first_attribute(name))
            return a;
        return mStyle ? mStyle->first_attribute(name) : nullptr;
    }
    bool Has(const char* name) const { return Find(name) != nullptr; }
    // The length is passed explicitly because rapidxml can be told to leave its strings without a
    // terminating zero. The attribute must not be null.
    static std::string Raw(const Attribute* a) { return std::string(a->value(), a->value_size()); }
    double Evaluate(const Attribute* a) const
    {
        const std::string text = Raw(a);
        return ArithmeticExpression(text).Evaluate(mContext.numbers);
    }
    // The attribute must exist, since a null result of Find would be dereferenced. Callers test
    // Has first; the same holds for ReadBool.
    double Evaluate(const char* name) const { return Evaluate(Find(name)); }
    // Gives a reference into the map, for writing as well as reading. As with a standard map,
    // naming a constant that isn't there inserts it as 0.
    double& Constant(const char* name) { return mContext.numbers[name]; }
    bool ReadBool(const char* name) const { return ParseXmlBool(Raw(Find(name)), mName, name); }
    // Unlike ReadBool, this accepts a missing attribute and gives it the value of absent, and the
    // text may refer to the named numbers.
    bool ReadBoolWithConstants(const char* name, bool absent) const
    {
        const Attribute* a = Find(name);
        return a ? ParseXmlBoolWithConstants(Raw(a), name, mName, mContext.numbers) : absent;
    }
    // Goes through the shared context, whereas Raw gives the text exactly as written in the XML.
    std::string ReadString(const char* name) const
    {
        return XMLUtils::GetStringAttribute(mContext.shared, name, &mElement, mStyle, "");
    }
    // The noreturn promise lets callers go on without an else: after a failed null test, the code
    // below may use the pointer.
    [[noreturn]] void Fail(const std::string& message) const { NORVANE_THROW(message); }

    // A widget without effects of its own keeps the ones it inherited.
    void ReadEffects()
    {
        if (auto effects = Graphics::ComponentFXStack::CreateFromXML(mComponent, &mElement, mStyle, mContext.shared))
            mComponent.SetEffects(std::move(effects));
    }

    // Looks at the element directly because mStyle isn't known yet. A predefined-style attribute
    // inside the style itself is not followed, and without a findStyle callback the attribute is
    // ignored.
    void ReadStyle()
    {
        const Attribute* styleName = mElement.first_attribute("predefined-style");
        if (styleName != nullptr && mContext.findStyle)
            mStyle = mContext.findStyle(Raw(styleName));
    }

    // Publishes the parent's size and the edges and centre of the previous sibling for use in
    // expressions. With a previous sibling at x=10 and 25 wide, PXB is 10, PXE is 35 and PXC is
    // 22, as the half is an integer division. A parent that isn't a SmartComponent, or has no
    // child entries, sets only PW and PH and leaves the sibling constants untouched.
    void SetParentConstants()
    {
        const juce::Component* parent = mComponent.getParentComponent();
        if (parent == nullptr)
            return;
        Constant("PW") = parent->getWidth();
        Constant("PH") = parent->getHeight();
        const auto* smartParent = dynamic_cast<const SmartComponent*>(parent);
        if (smartParent == nullptr || smartParent->GetNumChildEntries() == 0)
            return;
        const SmartComponent* previous = smartParent->FindChild(smartParent->GetLastChildName(), false, 1);
        if (previous == nullptr)
            Fail("Error when getting previous component of component " + mName);
        const auto b = previous->getBounds();
        Constant("PXB") = b.getX();
        Constant("PXE") = b.getRight();
        Constant("PXC") = b.getX() + b.getWidth() / 2;
        Constant("PYB") = b.getY();
        Constant("PYE") = b.getBottom();
        Constant("PYC") = b.getY() + b.getHeight() / 2;
    }

    // Only a flex container reads these: elsewhere they are left at the component's own values.
    void ReadFlexItem()
    {
        if (dynamic_cast<const Flex*>(mComponent.getParentComponent()) == nullptr)
            return;
        const auto integer = [&](const char* name, int fallback) {
            return XMLUtils::GetAttributeValue<int>(name, &mElement, mStyle, mContext.numbers, fallback,
                                                    std::numeric_limits<int>::max());
        };
        SmartComponent::FlexItemSettings settings;
        settings.order = integer("flex-order", 0);
        settings.flex = integer("flex", -1);
        settings.minWidth = integer("min-width", 0);
        settings.maxWidth = integer("max-width", -1);
        settings.minHeight = integer("min-height", 0);
        settings.maxHeight = integer("max-height", -1);
        settings.marginLeft = integer("flex-margin-left", 0);
        settings.marginRight = integer("flex-margin-right", 0);
        settings.marginTop = integer("flex-margin-top", 0);
        settings.marginBottom = integer("flex-margin-bottom", 0);
        settings.forceScaleResize = ReadBoolWithConstants("force-scale-resize", true);
        const std::string align = Has("align-self") ? ReadString("align-self") : std::string("auto-align");
        // The position in this array is the value stored in alignSelf, so "center" gives 3 and a
        // missing attribute gives 0. Reordering the names would change the meaning of the stored
        // numbers.
        static constexpr std::array<std::string_view, 5> kAlignSelf = {"auto-align", "flex-start", "flex-end",
                                                                       "center", "stretch"};
        const auto found = std::find(kAlignSelf.begin(), kAlignSelf.end(), align);
        if (found == kAlignSelf.end())
            Fail(align + ": '" + align + "' doesn't exist.");
        settings.alignSelf = static_cast<int>(found - kAlignSelf.begin());
        mComponent.SetFlexItem(settings);
    }

    // Finds the size used when w or h is missing, and the ratio used by "scale". Without a
    // background image it is the component's current size. With an image whose size can't be found
    // it becomes -1, which makes w and h required later on.
    void ReadImageSize()
    {
        mImageW = mComponent.getWidth();
        mImageH = mComponent.getHeight();
        if (!Has("bg-image"))
            return;
        const std::string path = ReadString("bg-image");
        if (!mComponent.SetImagePath("bg-image", path))
            Fail("Can't find background image " + Raw(Find("bg-image")) + " for component " + mName);
        // The hover image starts out the same as the normal one. ReadBackgroundImageDetails
        // replaces it later if the XML names another.
        mComponent.SetImagePath("bg-image-hover", path);
        int w = -1, h = -1;
        const std::string resolved = mComponent.GetImagePath("bg-image");
        if (resolved.size() > 3 && resolved.ends_with(".svg"))
            SvgSize(resolved, w, h);
        else if (!mComponent.GetImageSize("bg-image", w, h))
            w = h = -1;
        mImageW = w;
        mImageH = h;
    }

    // A vector image has no pixel header: its size is that of the drawing's own bounds.
    static void SvgSize(const std::string& path, int& width, int& height)
    {
        const juce::Drawable* drawable = CSingleton<LookAndFeel::NorvaneImageManager>::GetInstance().GetDrawable(path);
        if (drawable == nullptr)
            return;
        const juce::Rectangle<float> bounds = drawable->getDrawableBounds();
        // Fractions are dropped, so a drawing 24.7 units wide counts as 24.
        width = static_cast<int>(bounds.getWidth());
        height = static_cast<int>(bounds.getHeight());
    }

    // Works out position first, then width, then height, because FILL depends on the position and
    // "scale" on the other dimension. The results stay unrounded in mX, mY, mW and mH, and a
    // centred coordinate still holds the centre until Place shifts it.
    void ReadPlacementAndSize()
    {
        const bool offsetX = Has("offset-x");
        const bool offsetY = Has("offset-y");
        double defaultW = mImageW, defaultH = mImageH;
        // An offset counts from the end of the previous sibling, and the axis without one lines up
        // with that sibling's start. The default size becomes the sibling's size too. With a
        // sibling from x=10 to x=60, an offset-x of 5 gives x=65 and a default width of 50.
        if (offsetX || offsetY)
        {
            mX = offsetX ? Evaluate("offset-x") + Constant("PXE") : Constant("PXB");
            mY = offsetY ? Evaluate("offset-y") + Constant("PYE") : Constant("PYB");
            defaultW = Constant("PXE") - Constant("PXB");
            defaultH = Constant("PYE") - Constant("PYB");
        }
        // Centring has the lowest priority: an offset or a plain coordinate on the same axis turns
        // it off.
        mCentredX = Has("center-x") && !offsetX && !Has("x");
        mCentredY = Has("center-y") && !offsetY && !Has("y");
        if (mCentredX)
            mX = Evaluate("center-x");
        if (mCentredY)
            mY = Evaluate("center-y");
        // A plain x or y is read last, so it replaces a position that came from an offset.
        ReadCoordinate("x", mX);
        ReadCoordinate("y", mY);

        const double pw = Constant("PW");
        const double ph = Constant("PH");
        // FILL is the largest width that stays inside the parent. With PW=400 and x=100 it is 300;
        // centred on 100 it is 2 * min(100, 300) = 200, since the nearer edge sets the limit.
        Constant("FILL") = mCentredX ? 2 * std::min(mX, pw - mX) : pw - mX;
        const Attribute* w = Find("w");
        if (defaultW == -1)
            XMLUtils::CheckRequiredAttribute(w, __FILE__, __LINE__, "w", mName);
        const bool scaleW = w != nullptr && Raw(w) == "scale";
        // A scaled width is left at 0 for now, because it can only be derived once the height is
        // known.
        mW = w == nullptr ? defaultW : scaleW ? 0.0 : Evaluate(w);

        // From here FILL means the remaining height. It has to change after w is evaluated and
        // before h is, since both attributes may use the same name.
        Constant("FILL") = mCentredY ? 2 * std::min(mY, ph - mY) : ph - mY;
        const Attribute* h = Find("h");
        if (defaultH == -1)
            XMLUtils::CheckRequiredAttribute(h, __FILE__, __LINE__, "h", mName);
        // The height follows the image's ratio: a 200 x 100 image with w=50 gives 100 * 50 / 200 =
        // 25. One dimension must be given for this, so "scale" on both is refused.
        if (h != nullptr && Raw(h) == "scale")
        {
            RequireImageSize();
            if (scaleW)
                Fail(mName + ": can't use 'scale' for both w and h.");
            mH = mImageH * mW / mImageW;
        }
        else
            mH = h == nullptr ? defaultH : Evaluate(h);
        // Written as a negation so that a NaN from an expression fails as well. With h="scale", a
        // zero or negative w is also reported here, as a bad height, because the height was
        // derived from it.
        if (!(mH > 0))
            Fail("Height is negative or null for component " + mName + " (h=" + SixDecimals(mH) + ")");
        if (scaleW)
        {
            RequireImageSize();
            mW = mH * mImageW / mImageH;
        }
        if (!(mW > 0))
            Fail("Width is negative or null for component " + mName + " (w=" + SixDecimals(mW) + ")");
        // A giant size (a damaged or hostile description) would make the host allocate a window
        // image of gigabytes: no component is larger than the largest screens.
        if (mW > kMaxComponentExtent || mH > kMaxComponentExtent)
        {
            CSingleton<CLog>::GetInstance().Log("gui", CLog::Error, "Component ", mName, " of ", SixDecimals(mW), " x ",
                                                SixDecimals(mH), " is limited to ", kMaxComponentExtent, " pixels");
            // Each side is limited separately, so an oversized image may lose its proportions.
            // Place then centres with the limited size.
            mW = std::min(mW, kMaxComponentExtent);
            mH = std::min(mH, kMaxComponentExtent);
        }
    }

    // A value of -1 means that nothing has set the coordinate yet, and only then is the attribute
    // mandatory. Otherwise it is optional and overrides what was derived before.
    void ReadCoordinate(const char* name, double& value)
    {
        const Attribute* a = Find(name);
        if (value == -1)
            XMLUtils::CheckRequiredAttribute(a, __FILE__, __LINE__, name, mName);
        if (a != nullptr)
            value = Evaluate(a);
    }

    // Keeps the ratio computations away from an unknown size of -1 and from a division by 0.
    void RequireImageSize() const
    {
        if (!(mImageW > 0 && mImageH > 0))
            Fail(mName + ": 'scale' is available only when using an image to deduce the size.");
    }

    // Has to run before Place, which asks the component whether its bounds are to be checked.
    void ReadLayoutFlags()
    {
        if (Has("check-bounds"))
            mComponent.SetCheckBounds(ReadBool("check-bounds"));
        if (Has("should-save-bounds"))
            mComponent.SetShouldSaveBounds(ReadBool("should-save-bounds"));
        ReadLayoutMode();
        if (Has("save-buffer-to-image"))
            mComponent.SetBufferedToImage(ReadBool("save-buffer-to-image"));
        if (Has("is-opaque"))
            mComponent.setOpaque(ReadBool("is-opaque"));
    }

    void ReadLayoutMode()
    {
        const bool usingScale = ReadBoolWithConstants("using-scale", false);
        // With none of these attributes in use the component keeps the mode it had. An explicit
        // is-resizing="0" or using-desktop-scale="0" does get past this test and selects Fixed.
        if (!(Has("is-resizing") || Has("using-desktop-scale") || usingScale))
            return;
        const bool desktop = Has("using-desktop-scale") && ReadBool("using-desktop-scale");
        if (usingScale && desktop)
            Fail(mName + ": Can't use both 'using-scale' and 'using-desktop-scale'");
        if (usingScale)
            mComponent.SetLayoutMode(SmartComponent::UsingScale);
        else if (desktop)
            mComponent.SetLayoutMode(SmartComponent::UsingDesktopScale);
        else if (Has("is-resizing") && Evaluate("is-resizing") > 0)
            mComponent.SetLayoutMode(SmartComponent::Relative);
        else
            mComponent.SetLayoutMode(SmartComponent::Fixed);
    }

    // Turns a centre into a left or top edge now that the final size is known: centre 100 with
    // width 50 gives 75. The checks run on the unrounded values, and the casts then cut the
    // fractions towards zero, so 10.7 becomes 10.
    void Place()
    {
        if (mCentredX)
            mX -= mW / 2;
        if (mCentredY)
            mY -= mH / 2;
        const juce::Component* parent = mComponent.getParentComponent();
        // Both the context and the component must ask for the check, and a component without a
        // parent has nothing to be checked against.
        if (mContext.checkBounds && mComponent.GetCheckBounds() && parent != nullptr)
            CheckBounds(*parent);
        const juce::Rectangle<int> bounds(static_cast<int>(mX), static_cast<int>(mY), static_cast<int>(mW),
                                          static_cast<int>(mH));
        mComponent.SetInitialBounds(bounds);
        mComponent.setBounds(bounds);
        // Read back from the component because its integer size may differ from mW and mH.
        // Attributes read after this point can use these two constants.
        Constant("THIS_W") = mComponent.getWidth();
        Constant("THIS_H") = mComponent.getHeight();
    }

    // Touching the parent's edge is allowed: x=350 with w=50 fits in a parent 400 wide. With
    // x=350.5 it fails, even though the bounds would be cut to 350 afterwards.
    void CheckBounds(const juce::Component& parent) const
    {
        const std::string parentName = parent.getName().toStdString();
        if (mX < 0)
            Fail("Position X is negative for component " + mName + " (x=" + SixDecimals(mX) + ")");
        if (mY < 0)
            Fail("Position Y is negative for component " + mName + " (y=" + SixDecimals(mY) + ")");
        if (mX + mW > parent.getWidth())
            Fail("Horizontal Bounds Failure: " + mName + " (x:" + SixDecimals(mX) + ",w:" + SixDecimals(mW)
                 + ",right:" + SixDecimals(mX + mW) + ") Parent : " + parentName
                 + " (w:" + std::to_string(parent.getWidth()) + ")\n");
        if (mY + mH > parent.getHeight())
            Fail("Vertical Bounds Failure: " + mName + " (y:" + SixDecimals(mY) + ",h:" + SixDecimals(mH)
                 + ",bot:" + SixDecimals(mY + mH) + ") Parent : " + parentName
                 + " (h:" + std::to_string(parent.getHeight()) + ")\n");
    }

    // Searches the element and, if there is one, the style. Names are compared by their stored
    // length, so they need no terminating zero.
    bool HasAttributeWithPrefix(const char* prefix) const
    {
        const std::string_view p(prefix);
        for (const Node* node : {&mElement, mStyle})
            if (node != nullptr)
                for (const Attribute* a = node->first_attribute(); a != nullptr; a = a->next_attribute())
                    if (std::string_view(a->name(), a->name_size()).substr(0, p.size()) == p)
                        return true;
        return false;
    }

    void ReadDrawables()
    {
        mComponent.SetBounds(juce::Rectangle<float>(0.0f, 0.0f, static_cast<float>(mComponent.getWidth()),
                                                    static_cast<float>(mComponent.getHeight())));
        mComponent.InitFromXML(&mElement, mStyle, mContext.shared, "", false);
        // The hover drawable is set up only if some attribute starts with this prefix; hover-color
        // alone is enough. Repainting on mouse activity is switched on along with it, so that
        // entering and leaving the widget redraws it.
        if (HasAttributeWithPrefix("hover-"))
        {
            mComponent.GetHoverDrawable().InitFromXML(&mElement, mStyle, mContext.shared, "hover-", false);
            mComponent.SetRepaintsOnMouseActivity(true);
        }
        if (HasAttributeWithPrefix("disable-"))
            mComponent.GetDisableDrawable().InitFromXML(&mElement, mStyle, mContext.shared, "disable-", false);
    }

    // Stores the region as fractions of the widget's size. For a 200 x 100 widget, "c,10,50,20"
    // gives x = (200 - 50) / 2 = 75 and so the fractions 0.375, 0.1, 0.25 and 0.2.
    void ReadExcludedRegion()
    {
        mHasExcludedRegion = Has("excluded-region");
        if (!mHasExcludedRegion)
            return;
        std::vector<std::string> pieces;
        stlutils::SplitString(ReadString("excluded-region"), pieces, ",");
        if (pieces.size() != 4)
            Fail("Excluded region must explicit x, y, w & h coordinates for component " + mName);
        const auto value = [this](const std::string& text) {
            return static_cast<float>(ArithmeticExpression(text).Evaluate(mContext.numbers));
        };
        const float width = static_cast<float>(mW);
        const float height = static_cast<float>(mH);
        // Width and height come first because "c", accepted only for x and y, needs them to centre
        // the region.
        const float w = value(pieces[2]);
        const float h = value(pieces[3]);
        const float x = pieces[0] == "c" ? (width - w) / 2 : value(pieces[0]);
        const float y = pieces[1] == "c" ? (height - h) / 2 : value(pieces[1]);
        mComponent.SetExcludedRegion({x / width, y / height, w / width, h / height});
    }

    void ReadExtendedPaintingBounds()
    {
        if (!Has("extend-painting-bounds-by"))
            return;
        std::vector<std::string> pieces;
        stlutils::SplitString(ReadString("extend-painting-bounds-by"), pieces, ",");
        if (pieces.empty())
            return;
        if (pieces.size() != 4)
            Fail("Extended painting bounds must explicit l, t, r & b offsets for component " + mName);
        double v[4];
        for (int i = 0; i < 4; ++i)
            v[i] = ArithmeticExpression(pieces[static_cast<std::size_t>(i)]).Evaluate(mContext.numbers);
        const double w = mComponent.getWidth();
        const double h = mComponent.getHeight();
        // The offsets in pixels become a rectangle relative to the widget, where 0, 0, 1, 1 is the
        // widget itself. For a 100 x 50 widget, "10,5,20,5" gives -0.1, -0.1, 1.3 and 1.2: the
        // size grows by both sides' offsets.
        mComponent.SetExtendedPaintingBounds({-v[0] / w, -v[1] / h, 1 + v[0] / w + v[2] / w, 1 + v[1] / h + v[3] / h});
    }

    juce::Colour Colour(const char* name) const
    {
        return LookAndFeel::NColour::ParseColourAttribute(Find(name), mContext.shared);
    }

    // Comes after ReadDrawables so that these colours are written to hover and disable drawables
    // that have already been initialised from the XML.
    void ReadColours()
    {
        if (Has("hover-color"))
            mComponent.GetHoverDrawable().GetBackground().WriteColour(Colour("hover-color"));
        if (Has("bg-disable-color"))
            mComponent.GetDisableDrawable().GetBackground().WriteColour(Colour("bg-disable-color"));
        if (Has("text-disable-color"))
            mComponent.GetDisableDrawable().SetTextColour(Colour("text-disable-color"));
        if (Has("border-disable-color"))
            mComponent.GetAttributesMap().GetAttributeAccessor("border-disable-color")
                .setter(mComponent, Colour("border-disable-color"));
        if (Has("disable-color"))
            mComponent.SetDisableOverlayColour(Colour("disable-color"));
        if (Has("opengl-overlay-color"))
            mComponent.SetOpenGLOverlayColour(Colour("opengl-overlay-color"));
    }

    void ReadEnablementLinkRotationTooltip()
    {
        if (Has("disable"))
        {
            const std::string text = Raw(Find("disable"));
            // These four literals are used as they stand. Other text goes through the shared
            // string lookup first, and its result may still refer to the named numbers.
            const bool plain = text == "0" || text == "1" || text == "true" || text == "false";
            const std::string resolved = plain ? text : ReadString("disable");
            mComponent.setEnabled(!ParseXmlBoolWithConstants(resolved, "disable", mName, mContext.numbers));
        }
        if (Has("react-to-mouse-when-disabled"))
            mComponent.SetReactToMouseWhenDisabled(ReadBoolWithConstants("react-to-mouse-when-disabled", false));
        if (Has("url"))
            mComponent.SetUrl(ReadString("url"));
        // Set even when the attribute is missing, so the rotation goes back to 0. The tooltip
        // placement and delay below are likewise always written, with offsets of 1 and a delay of
        // 350 as defaults.
        mComponent.SetRotation(XMLUtils::GetAttributeValue<float>("rotate", &mElement, mStyle, mContext.numbers, 0.0f,
                                                                  std::numeric_limits<float>::max()));
        auto& map = mComponent.GetAttributesMap();
        if (Has("tooltip"))
            map.GetAttributeAccessor("tooltip").setter(mComponent, AttributeValue(ReadString("tooltip")));
        const auto number = [this](const char* name, int fallback) {
            return XMLUtils::GetAttributeValue<int>(name, &mElement, mStyle, mContext.numbers, fallback,
                                                    std::numeric_limits<int>::max());
        };
        mComponent.SetTooltipPlacement({number("tooltip-offset-x", 1), number("tooltip-offset-x-left", 1),
                                        number("tooltip-offset-y", 1),
                                        ReadBoolWithConstants("tooltip-on-left", false)});
        map.GetAttributeAccessor("tooltip-delay-ms")
            .setter(mComponent, AttributeValue(XMLUtils::GetAttributeValue<int>(
                                    "tooltip-delay-ms", &mElement, mStyle, mContext.numbers, 350,
                                    std::numeric_limits<int>::max())));
        if (Has("tooltip-container"))
        {
            const std::string name = ReadString("tooltip-container");
            // The container is looked up by name at this moment, so it must already be findable
            // when this widget is read. Without a callback it counts as not found.
            SmartComponent* container = mContext.findComponent ? mContext.findComponent(name) : nullptr;
            if (container == nullptr)
                Fail("The tooltip container " + name + " has not been found.");
            mComponent.SetTooltipContainer(container);
        }
    }

    void ReadVisibility()
    {
        // Read as an arithmetic expression: a result above 0 closes the component, while 0 or less
        // leaves it as it is and doesn't show it again.
        if (Has("hide") && Evaluate("hide") > 0)
            mComponent.CloseComponent();
        if (Has("bring-to-front-on-click"))
            mComponent.setBroughtToFrontOnMouseClick(ReadBool("bring-to-front-on-click"));
    }

    void ReadHitTesting()
    {
        auto& map = mComponent.GetAttributesMap();
        if (Has("alpha-hit-test"))
            map.GetAttributeAccessor("alpha-hit-test").setter(mComponent, ReadBool("alpha-hit-test"));
        // Plain number text, without constants or expressions; atof turns text it can't read into
        // 0.
        if (Has("alpha-hit-test-threshold"))
            map.GetAttributeAccessor("alpha-hit-test-threshold")
                .setter(mComponent, std::atof(Raw(Find("alpha-hit-test-threshold")).c_str()));
        // Only a false value has an effect. The widget then lets clicks pass through, and its
        // children still receive them only if allow-click-on-children is set.
        if (Has("intercept-mouse") && !ReadBoolWithConstants("intercept-mouse", true))
            mComponent.setInterceptsMouseClicks(false, ReadBoolWithConstants("allow-click-on-children", false));
    }

    void ReadBackgroundImageDetails()
    {
        // Two spellings are accepted for the hover image, and hover-bg-image wins when both are
        // present.
        const char* hoverName = Has("hover-bg-image") ? "hover-bg-image" : "bg-image-hover";
        if (Has(hoverName))
        {
            const std::string path = ReadString(hoverName);
            if (!mComponent.SetImagePath("bg-image-hover", path))
                Fail("Can't find background image hover " + Raw(Find(hoverName)) + " for component " + mName);
        }
        auto& map = mComponent.GetAttributesMap();
        map.GetAttributeAccessor("bg-image-corners")
            .setter(mComponent, ReadBoolWithConstants("bg-image-corners", false));
        const float largest = std::numeric_limits<float>::max();
        const float marginX = XMLUtils::GetAttributeValue<float>("bg-image-margin-x", &mElement, mStyle,
                                                                 mContext.numbers, 0.0f, largest);
        // A margin as wide as the widget or wider is skipped without an error: at a width of 40, a
        // margin of 39 is set and one of 40 is not. The vertical margin follows the same rule with
        // the height.
        if (marginX < static_cast<float>(mComponent.getWidth()))
            map.GetAttributeAccessor("bg-image-margin-x").setter(mComponent, marginX);
        const float marginY = XMLUtils::GetAttributeValue<float>("bg-image-margin-y", &mElement, mStyle,
                                                                 mContext.numbers, 0.0f, largest);
        if (marginY < static_cast<float>(mComponent.getHeight()))
            map.GetAttributeAccessor("bg-image-margin-y").setter(mComponent, marginY);
    }

    // Can only hide or disable. As it runs after the general attributes, disable-if-hosted wins
    // over disable="0" in a host.
    void ReadHostedRules()
    {
        if (!mContext.hosted)
            return;
        if (Has("hide-if-hosted") && ReadBool("hide-if-hosted"))
            mComponent.CloseComponent();
        if (Has("disable-if-hosted") && ReadBool("disable-if-hosted"))
            mComponent.setEnabled(false);
    }

    void ReadNoise()
    {
        // The texture is mandatory only once noise is switched on, so a style may leave it out
        // otherwise.
        if (!ReadBoolWithConstants("bg-noise", false))
            return;
        XMLUtils::CheckRequiredAttribute(Find("bg-noise-texture"), "Utils/XMLUtils", __LINE__, "bg-noise-texture");
        mComponent.SetImagePath("bg-noise-texture", ReadString("bg-noise-texture"));
        mComponent.SetNoise(true, XMLUtils::GetAttributeValue<float>("bg-noise-alpha", &mElement, mStyle,
                                                                     mContext.numbers, 1.0f,
                                                                     std::numeric_limits<float>::max()));
    }

    // Runs after ReadDrawables because it asks the text part for its ellipsis and layout settings.
    // Layout mode 1 is the multi-line one: fitting the width is refused there, while fitting the
    // height takes place at once only in that mode.
    void ReadFitToText()
    {
        const bool fitHeight = ReadBoolWithConstants("fit-height-to-text", false);
        const bool fitWidth = ReadBoolWithConstants("fit-width-to-text", false);
        if (fitHeight && fitWidth)
            Fail(mName + ": fit-height-to-text and fit-width-to-text are incompatible");
        const auto& text = mComponent.GetTextPart();
        const auto padding = [this] {
            return XMLUtils::GetAttributeValue<int>("padding-for-fit-to-text", &mElement, mStyle, mContext.numbers, 0,
                                                    std::numeric_limits<int>::max());
        };
        auto& map = mComponent.GetAttributesMap();
        if (fitHeight)
        {
            if (text.GetEllipsize())
                Fail(mName + ": fit-height-to-text=\"1\" is not compatible with ellipsize=\"1\"");
            mComponent.SetFitHeightToText(true);
            if (text.GetLayoutMode() == 1)
            {
                // The padding is stored before the fit is computed; the other order would fit the
                // text without it.
                map.GetAttributeAccessor("padding-for-fit-to-text").setter(mComponent, padding());
                mComponent.FitHeightToText(mComponent.GetText(), 0);
            }
        }
        else if (fitWidth)
        {
            if (text.GetLayoutMode() == 1)
                Fail(mName + ": fit-width-to-text and text-multiline are incompatible");
            mComponent.SetFitWidthToText(true);
            map.GetAttributeAccessor("padding-for-fit-to-text").setter(mComponent, padding());
            mComponent.FitWidthToText();
        }
    }

    // Clipping is switched off explicitly when it isn't requested, so a setting the component had
    // before doesn't survive.
    void ReadClipping()
    {
        if (!(Has("clip-children") && ReadBool("clip-children")))
        {
            mComponent.SetClipChildren(false, false);
            return;
        }
        if (mHasExcludedRegion)
            Fail(mName + ": excluded-region and clip-children are incompatible");
        mComponent.SetClipChildren(true, Has("clip-inside-borders") && ReadBool("clip-inside-borders"));
    }

    // Accepts exactly two integers with an optional sign, as in "+5,-10". Missing or empty text
    // leaves the popup position unchanged.
    void ReadPopupPosition()
    {
        const std::string text = XMLUtils::GetStringAttribute(mContext.shared, "popup-position", &mElement, mStyle, "");
        if (text.empty())
            return;
        std::vector<std::string> pieces;
        stlutils::SplitString(text, pieces, ",");
        if (pieces.size() != 2)
            Fail("Poupup position must be defined as a string \"x,y\" for component " + mName);
        int xy[2] = {0, 0};
        for (int i = 0; i < 2; ++i)
        {
            const std::string& piece = pieces[static_cast<std::size_t>(i)];
            const char* first = piece.data();
            const char* last = first + piece.size();
            // The plus sign is skipped by hand because std::from_chars doesn't accept one. Reading
            // the first character is valid for an empty piece too, since the string's data ends
            // with a zero.
            if (*first == '+')
                ++first;
            const auto [end, error] = std::from_chars(first, last, xy[i]);
            // An empty piece, a number too large for int and trailing characters, as in "12px",
            // are all refused.
            if (first == last || error != std::errc() || end != last)
                Fail("x and y position for popup must be integers for component " + mName);
        }
        mComponent.SetPopupPosition({xy[0], xy[1]});
    }

    // A lookandfeel child of the element replaces the style's one as a whole; the two are not
    // merged.
    void ReadOwnLookAndFeel()
    {
        const Node* settings = mElement.first_node("lookandfeel");
        if (settings == nullptr && mStyle != nullptr)
            settings = mStyle->first_node("lookandfeel");
        if (settings == nullptr)
            return;
        const auto* shared = dynamic_cast<const BasicShared*>(&mContext.shared);
        if (shared == nullptr)
            Fail(mName + ": a lookandfeel element needs the interface builder's context");
        // Built on the look and feel in effect for the component at this point, so it has to be
        // created before the component takes ownership of the new one.
        auto lookAndFeel = std::make_unique<LookAndFeel::BaseLookAndFeel>(mName, mComponent.getLookAndFeel());
        lookAndFeel->InitFromXML(settings, *shared);
        mComponent.SetOwnLookAndFeel(std::move(lookAndFeel));
    }

    using DrawableFactory = std::unique_ptr<Graphics::IDrawable> (*)(const std::string& name);
    // One instance per drawable class gives all of them the same signature, so that they fit in
    // the table of FindDrawableKind.
    template <class Kind>
    static std::unique_ptr<Graphics::IDrawable> Make(const std::string& name)
    {
        auto drawable = std::make_unique<Kind>();
        drawable->SetTitle(name);
        return drawable;
    }

    // Maps a tag name to its factory, or to null for an unknown tag, which the caller reports. A
    // new kind of drawable needs just one more row.
    static DrawableFactory FindDrawableKind(std::string_view tag)
    {
        static const std::pair<std::string_view, DrawableFactory> kinds[] = {
            {"drawable", &Make<Graphics::NDrawable>},
            {"line", &Make<Graphics::DrawableLine>},
            {"drawable-image", &Make<Graphics::DrawableImage>},
        };
        for (const auto& [name, factory] : kinds)
            if (name == tag)
                return factory;
        return nullptr;
    }

    // Reads the drawables nested in the element's own graphics node; one inside the predefined
    // style is not considered. They are added in document order.
    void ReadExtraDrawables()
    {
        const Node* graphics = mElement.first_node("graphics");
        if (graphics == nullptr)
            return;
        // Inside the widget's graphics the widget itself is the frame of reference.
        Constant("PW") = mComponent.getWidth();
        Constant("PH") = mComponent.getHeight();
        // Sibling positions and FILL belong to the parent's coordinates and would be misleading
        // inside the widget, so they are removed from the expressions.
        for (const char* name : {"PXB", "PXE", "PXC", "PYB", "PYE", "PYC", "FILL"})
            mContext.numbers.erase(name);
        const juce::Rectangle<float> area(0.0f, 0.0f, static_cast<float>(mComponent.getWidth()),
                                          static_cast<float>(mComponent.getHeight()));
        for (const Node* child = graphics->first_node(); child != nullptr; child = child->next_sibling())
        {
            // Comments and text between the elements are nodes too and must be skipped.
            if (child->type() != rapidxml::node_element)
                continue;
            const Node* style = nullptr;
            if (const Attribute* styleName = child->first_attribute("predefined-style");
                styleName != nullptr && mContext.findStyle)
                style = mContext.findStyle(Raw(styleName));
            const Attribute* title = child->first_attribute("title");
            XMLUtils::CheckRequiredAttribute(title, __FILE__, __LINE__, "title");
            const std::string name = XMLUtils::GetStringAttribute(mContext.shared, "title", child, nullptr, "");
            const std::string_view tag(child->name(), child->name_size());
            const DrawableFactory make = FindDrawableKind(tag);
            if (make == nullptr)
                Fail("Unknown drawable type : " + std::string(tag) + " for drawable " + name);
            std::unique_ptr<Graphics::IDrawable> drawable = make(name);
            // The bounds are set before the XML is read, as for the widget's own drawables. Each
            // one covers the whole widget.
            drawable->SetBounds(area);
            drawable->InitFromXML(child, style, mContext.shared, "", true);
            mComponent.AddExtraDrawable(std::move(drawable));
        }
    }

    const Node& mElement;
    // Stays null without a predefined style; Find then looks at the element alone.
    const Node* mStyle = nullptr;
    SmartComponent& mComponent;
    WidgetReadContext& mContext;
    std::string mName;
    // Default size and source of the "scale" ratio; -1 means unknown.
    double mImageW = 0, mImageH = 0;
    // Unrounded geometry in the parent's coordinates. For a position, -1 means not given yet.
    double mX = -1, mY = -1, mW = 0, mH = 0;
    // While one of these is set, the matching coordinate is the centre, until Place turns it into
    // an edge.
    bool mCentredX = false, mCentredY = false;
    bool mHasExcludedRegion = false;
};

} // namespace

// The component needs its title and its parent before this call, as names, constants and flex
// settings are taken from them. The context's numbers stay changed afterwards: with a graphics
// node, PW and PH hold this widget's size instead of its parent's.
void InitSmartComponentFromXML(const rapidxml::xml_node<>& element, SmartComponent& component,
                               WidgetReadContext& context)
{
    WidgetReader(element, component, context).Run();
}

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
