#pragma once

#include "DeclarativeUI/Flex.h"

#include <rapidxml/rapidxml.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::Widgets {

// One signal connection made inside every new item, its ends named as in the template.
struct DynaListConnection
{
    std::string mSrc;
    std::string mSignal;
    std::string mDest;
    std::string mSlot;
};

struct DynaListAttributes
{
    enum Display : int
    {
        Vertical = 0,
        Grid = 1,
    };
    int mDisplay = Vertical;
    int mPadding = 0;
    std::string mTemplateName;
    std::uint64_t mInitialItemCount = 0;
    std::vector<DynaListConnection> mConnections;
};

// A list whose items are made at run time from a template ("dynalist"): the description's child
// named by "template-comp" stays hidden, and each item is a deep copy of it whose every name is
// prefixed with the item's index, wired inside by the list's "signals"/"connect" entries. Items
// stack in a column (the flex box) or fill a grid of the template's width that wraps at the list's
// width; the list takes the height of its items. "Resize" (count), "EmplaceBack" and "DeleteBack"
// change the items.
//
// A count below 0 is ignored and counts above kMaxItems are cut to it; a request before the
// template exists, or an item whose connection names a missing component, is logged and leaves the
// list as it was.
//
// Thread: the message thread only.
class DynaList : public DeclarativeUI::Flex, public DynaListAttributes
{
public:
    static constexpr std::uint64_t kMaxItems = 4096;

    DynaList(const std::string& name, DynaListAttributes attributes);
    ~DynaList() override;

    // Throws CException for a missing "template-comp" or connection attribute.
    static std::unique_ptr<DynaList> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                            DeclarativeUI::SShared& shared);
    static DynaListAttributes GetDynaListAttributes(const rapidxml::xml_node<>& node, const std::string& name,
                                                    DeclarativeUI::SShared& shared);

    // Throws CException when the template is not a direct child.
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context) override;
    void LayoutChildren() override;
    void OnChildResized(DeclarativeUI::SmartComponent* child) override;
    bool RegisterSlotImpl(const std::string& name) override;

    void SetItemCount(std::uint64_t count);
    // Throws CException when a connection names a component the new item lacks; the item is gone
    // again by then.
    void AddItem();
    void DeleteBack();
    void UpdateItemsLayout(std::size_t first);
    std::unique_ptr<DeclarativeUI::SmartComponent> CloneComponent(const DeclarativeUI::SmartComponent& source,
                                                                  const std::string& prefix);

    const std::vector<DeclarativeUI::SmartComponent*>& GetItems() const { return mItems; }
    DeclarativeUI::SmartComponent* GetTemplate() const { return mTemplate; }

protected:
    // Clones of template kinds this list does not know; none here.
    virtual std::unique_ptr<DeclarativeUI::SmartComponent> CreateCustomClone(const DeclarativeUI::SmartComponent& source,
                                                                             const std::string& name);

private:
    void Connect(DeclarativeUI::SmartComponent& item, const std::string& prefix);
    // Runs a slot's request; a failure is logged and goes no further.
    template <class Call>
    void Guarded(const char* what, Call&& call);
    int ScaledPadding() const;

    struct BatchGuard
    {
        explicit BatchGuard(bool& flag) : mFlag(flag) { mFlag = true; }
        ~BatchGuard() { mFlag = false; }
        bool& mFlag;
    };

    bool mInItemsLayout = false;
    bool mAddingBatch = false;
    std::vector<DeclarativeUI::SmartComponent*> mItems;
    DeclarativeUI::SmartComponent* mTemplate = nullptr;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
