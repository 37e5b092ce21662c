#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace juce {
class Component;
}

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

// The pages whose widgets a builder makes when they are first shown: the page's own component
// exists (empty) from the build on; what shows it (its tab's group) or what looks up one of its
// widgets asks for its widgets first. Each entry belongs to the builder that made the page and
// goes with it.
//
// Thread: the message thread only; no lock. A page is made on the message thread alone: asked
// from another thread (a lookup by name), it stays waiting and the error is logged, since its
// widgets made there would race the message thread on their listener lists.
class PagesBuiltWhenShown
{
public:
    // Makes the page's widgets when they are still to be made; true when made now (never off the
    // message thread).
    static bool BuildIfPending(const juce::Component& page);

    static void Add(const void* owner, const juce::Component& page, std::function<void()> build)
    {
        Pending()[&page] = Entry{owner, std::move(build), {}};
    }

    static void ForgetAllOf(const void* owner)
    {
        std::erase_if(Pending(), [owner](const auto& entry) { return entry.second.mOwner == owner; });
        std::erase_if(Names(), [owner](const auto& name) { return name.first.first == owner; });
    }

    // A widget's name the page will hold once made (its description's titles).
    static void AddName(const void* owner, const std::string& name, const juce::Component& page)
    {
        Names().emplace(NameKey{owner, name}, &page);
    }

    // The page still to be made that will hold the named widget; null when none will.
    static const juce::Component* PageHolding(const void* owner, const std::string& name)
    {
        const auto found = Names().find(NameKey{owner, name});
        return found == Names().end() ? nullptr : found->second;
    }

    // Makes the page that will hold the named widget; true when one was made. A name only a loop
    // of the page makes is not known before the page is made.
    static bool BuildHolding(const void* owner, const std::string& name)
    {
        const juce::Component* page = PageHolding(owner, name);
        return page != nullptr && BuildIfPending(*page);
    }

    // The owner's pages still to be made (a connection to every widget whose name matches waits
    // on each of them: a page's names made by its loops are known only once it is made).
    static std::vector<const juce::Component*> WaitingPagesOf(const void* owner);

    // Work that needs the page's widgets (a connection to one of them), done right after the page
    // is made.
    static void AfterBuilt(const juce::Component& page, std::function<void()> work)
    {
        if (const auto found = Pending().find(&page); found != Pending().end())
            found->second.mAfter.push_back(std::move(work));
    }

    // The description file whose pages may wait, while the editor's own build reads it (null
    // outside it): a waiting page keeps it.
    static std::shared_ptr<const void>& BuildingDescription()
    {
        static std::shared_ptr<const void> building;
        return building;
    }

    // The builder whose build runs, up to its late initialisation (null: none): a page it makes
    // on demand before then is initialised with the rest of the build.
    static const void*& BuilderInBuild()
    {
        static const void* builder = nullptr;
        return builder;
    }

private:
    struct Entry
    {
        const void* mOwner = nullptr;
        std::function<void()> mBuild;
        std::vector<std::function<void()>> mAfter;
    };

    // (owner, widget's name) -> the waiting page that will hold it.
    using NameKey = std::pair<const void*, std::string>;
    static std::map<NameKey, const juce::Component*>& Names()
    {
        static std::map<NameKey, const juce::Component*> names;
        return names;
    }

    static std::map<const juce::Component*, Entry>& Pending()
    {
        static std::map<const juce::Component*, Entry> pending;
        return pending;
    }
};

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
