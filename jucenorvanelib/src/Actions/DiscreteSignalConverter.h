#pragma once

#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/Signals.h"
#include "DeclarativeUI/Slots.h"

#include <boost/signals2/signal.hpp>

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Actions {

// Turns a discrete index into one typed signal carrying the values the description stores for
// that index (a text, a colour, numbers, pairs or triples of them, a gradient). The index comes
// from an int or void signal connected to "Convert"/"ConvertVoid".
//
// Thread: the message thread only.
class DiscreteSignalConverter : public DeclarativeUI::Signals,
                                public DeclarativeUI::Slots,
                                public DeclarativeUI::ISmartComponentListener
{
public:
    enum class EType : std::int32_t
    {
        String = 0,
        Color = 1,
        Int = 2,
        Double = 3,
        StringInt = 4,
        IntInt = 5,
        IntIntInt = 6,
        DoubleDouble = 7,
        Gradient = 8,
    };

    struct SChildInfo
    {
        std::string mText;
        std::string mSecondText;
        std::int32_t mInt1 = 0;
        std::int32_t mInt2 = 0;
        std::int32_t mInt3 = 0;
        double mDouble1 = 0.0;
        double mDouble2 = 0.0;
        bool mIgnore = false;
    };

    // Walks the "child" elements of a node (the builder expands its control nodes on the way);
    // the default walker takes the element children named "child" as they stand.
    using ChildWalker =
        std::function<void(const rapidxml::xml_node<>&, const std::function<void(const rapidxml::xml_node<>&)>&)>;

    DiscreteSignalConverter(const std::string& name, EType type, std::vector<SChildInfo> children);
    ~DiscreteSignalConverter() override;

    static std::unique_ptr<DiscreteSignalConverter> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                           DeclarativeUI::SShared& shared,
                                                           const ChildWalker& walker = {});

    bool RegisterSignalImpl(const std::string& name) override;

    // Connects the source's signal to "ConvertVoid" (a void() signal) or "Convert" (anything else).
    virtual bool ConnectSource(DeclarativeUI::Signals& source, const std::string& signalName);
    // Connects this converter's output signal to the destination's slot.
    virtual bool ConnectDestination(DeclarativeUI::Slots& destination, const std::string& slotName);

    void Convert(int index);

    // The output signal name of a type; throws CException for a value outside the table.
    static std::string GetSignalName(EType type);
    // Reads "type" and the "child" elements; throws CException for an unknown type, a missing value
    // or an ignored child that carries a value.
    static void GetTypeAndChildrenInfo(const rapidxml::xml_node<>& node, const std::string& name,
                                       DeclarativeUI::SShared& shared, EType& type, std::vector<SChildInfo>& children,
                                       const ChildWalker& walker = {});

    EType GetType() const { return mType; }
    const std::vector<SChildInfo>& GetChildren() const { return mChildren; }
    bool IsEnabled() const { return mEnabled; }

protected:
    std::vector<SChildInfo>& Children() { return mChildren; }

private:
    void ConvertAll();
    void ChangeChild(int index, const std::function<void(SChildInfo&)>& change);
    void Emit(const SChildInfo& child);

    EType mType;
    std::vector<SChildInfo> mChildren;
    bool mEnabled = true;
    std::unique_ptr<boost::signals2::signal<void(double)>> mDoubleChanged;
    std::unique_ptr<boost::signals2::signal<void(double, double)>> mDoubleDoubleChanged;
    std::unique_ptr<boost::signals2::signal<void(int, int)>> mIntIntChanged;
    std::unique_ptr<boost::signals2::signal<void(int, int, int)>> mIntIntIntChanged;
    std::unique_ptr<boost::signals2::signal<void(const std::string&, int)>> mStringIntChanged;
    std::unique_ptr<boost::signals2::signal<void(const std::string&)>> mStringChanged;
    std::unique_ptr<boost::signals2::signal<void(const std::string&)>> mColorChanged;
    std::unique_ptr<boost::signals2::signal<void(const std::string&)>> mGradientChanged;
    std::unique_ptr<boost::signals2::signal<void(int)>> mIntChanged;
};

} // namespace Norvane::JuceNorvaneLib::Actions
