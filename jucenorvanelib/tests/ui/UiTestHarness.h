#pragma once

// The widget tests' harness: a toolkit fixture, headless snapshots of components, pixel checks,
// a text dump of a component tree and the hook that builds a tree from a GUI description snippet.
// Snapshots go through the toolkit's software renderer, so none of this needs a display.

#include <juce_gui_basics/juce_gui_basics.h>

#include <boost/core/demangle.hpp>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <typeinfo>

namespace UiTest {

// The toolkit up for the test's lifetime, with the test's thread as the message thread.
class UiFixture : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI mJuce;
};

// The component painted with its children, as the screen would show its area (the whole component
// by default), at the given scale.
inline juce::Image RenderSnapshot(juce::Component& component, juce::Rectangle<int> area = {}, float scale = 1.0f)
{
    if (area.isEmpty())
        area = component.getLocalBounds();
    return component.createComponentSnapshot(area, true, scale);
}

// An image of width x height painted by paint, on a transparent background.
inline juce::Image RenderWith(int width, int height, const std::function<void(juce::Graphics&)>& paint)
{
    juce::Image image(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g(image);
    paint(g);
    return image;
}

// The pixel at (x, y) is colour within tolerance on each channel (alpha included).
inline ::testing::AssertionResult PixelIs(const juce::Image& image, int x, int y, juce::Colour expected,
                                          int tolerance = 0)
{
    if (!image.getBounds().contains(x, y))
        return ::testing::AssertionFailure() << "(" << x << ", " << y << ") is outside the " << image.getWidth()
                                             << "x" << image.getHeight() << " image";
    const juce::Colour actual = image.getPixelAt(x, y);
    const auto near = [tolerance](juce::uint8 a, juce::uint8 b) { return std::abs(int(a) - int(b)) <= tolerance; };
    if (near(actual.getAlpha(), expected.getAlpha()) && near(actual.getRed(), expected.getRed())
        && near(actual.getGreen(), expected.getGreen()) && near(actual.getBlue(), expected.getBlue()))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << actual.toString()
                                         << ", expected " << expected.toString() << " within " << tolerance;
}

// One line per component, children indented by two blanks in their z-order:
//   name [Type] x,y wxh (hidden)
inline std::string DumpTree(const juce::Component& root)
{
    std::ostringstream out;
    const std::function<void(const juce::Component&, int)> dump = [&](const juce::Component& c, int depth) {
        const auto bounds = c.getBounds();
        out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << c.getName() << " ["
            << boost::core::demangle(typeid(c).name()) << "] " << bounds.getX() << ',' << bounds.getY() << ' '
            << bounds.getWidth() << 'x' << bounds.getHeight() << (c.isVisible() ? "" : " (hidden)") << '\n';
        for (const auto* child : c.getChildren())
            dump(*child, depth + 1);
    };
    dump(root, 0);
    return out.str();
}

// What builds a component tree from a GUI description element; the UI builder provides it.
using TreeBuilder = std::function<std::unique_ptr<juce::Component>(const juce::XmlElement&)>;

// Parses the snippet and hands its root element to the builder; fails the test on malformed XML.
inline std::unique_ptr<juce::Component> BuildFromXml(const std::string& snippet, const TreeBuilder& builder)
{
    const auto element = juce::parseXML(juce::String(snippet));
    if (element == nullptr)
    {
        ADD_FAILURE() << "malformed GUI description snippet:\n" << snippet;
        return nullptr;
    }
    return builder(*element);
}

} // namespace UiTest
