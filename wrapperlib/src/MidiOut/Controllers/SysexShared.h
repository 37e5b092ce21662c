#pragma once

#include "Description/BasicShared.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Norvane::WrapperLib {

class ISysexAction;
class OutputHWManager;
class SysexComponent;

// The build context of one controller-screen tree: the description's constants, and every
// component and action of the tree by name, for the wiring and for the screens that look their
// neighbours up while they read. It owns the actions; the tree owns the components.
// Thread: the message thread.
class SysexShared final : public JuceNorvaneLib::DeclarativeUI::BasicShared
{
public:
    SysexShared(OutputHWManager& manager, SysexComponent& root);
    // The actions go from the last made to the first.
    ~SysexShared() override;

    // The registries of the component or action of that name; an unknown name throws.
    JuceNorvaneLib::DeclarativeUI::Signals* GetSignals(std::string_view name) override;
    JuceNorvaneLib::DeclarativeUI::Slots* GetSlots(std::string_view name) override;

    // A name already present throws "[SYXML] Component <name> already found.".
    void RegisterComponent(SysexComponent& component);
    // Replaces any entry of that name in the actions, signals and slots maps.
    ISysexAction& AddAction(std::unique_ptr<ISysexAction> action);
    SysexComponent* FindComponent(std::string_view name) const;

    const std::map<std::string, SysexComponent*, std::less<>>& GetComponents() const { return mComponents; }
    const std::map<std::string, ISysexAction*, std::less<>>& GetActions() const { return mActions; }
    OutputHWManager& GetManager() const { return mManager; }
    SysexComponent& GetRoot() const { return mRoot; }

private:
    std::map<std::string, SysexComponent*, std::less<>> mComponents;
    std::map<std::string, ISysexAction*, std::less<>> mActions;
    std::map<std::string, JuceNorvaneLib::DeclarativeUI::Signals*, std::less<>> mSignals;
    std::map<std::string, JuceNorvaneLib::DeclarativeUI::Slots*, std::less<>> mSlots;
    std::vector<std::unique_ptr<ISysexAction>> mOwnedActions;
    OutputHWManager& mManager;
    SysexComponent& mRoot;
};

} // namespace Norvane::WrapperLib
