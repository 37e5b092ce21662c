#pragma once

#include "CException.h"
#include "DeclarativeUI/Builder/ComponentTemplate.h"
#include "DeclarativeUI/Builder/ControlNodes.h"
#include "DeclarativeUI/Builder/IParameterControllerGenerator.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "../ParameterControllerStub.h"
#include "ui/ExceptionText.h"

#include <rapidxml/rapidxml.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Norvane::JuceNorvaneLib::Testing {

// Parsed descriptions that live as long as the test: included files are looked up by name among
// the texts the test gave.
class DescriptionFiles : public DeclarativeUI::IDescriptionFileLoader
{
public:
    rapidxml::xml_node<>* Parse(std::string text)
    {
        mTexts.push_back(std::make_unique<std::string>(std::move(text)));
        mDocuments.push_back(std::make_unique<rapidxml::xml_document<>>());
        mDocuments.back()->parse<0>(mTexts.back()->data());
        return mDocuments.back()->first_node();
    }

    void Add(const std::string& fileName, std::string text) { mFiles[fileName] = std::move(text); }

    // "./name" is the same file as "name".
    std::string CanonicalName(const std::string& fileName) override
    {
        return fileName.starts_with("./") ? fileName.substr(2) : fileName;
    }

    rapidxml::xml_node<>* LoadDescriptionFile(const std::string& fileName) override
    {
        ++loads;
        const auto found = mFiles.find(CanonicalName(fileName));
        if (found == mFiles.end())
            NORVANE_THROW("no file " + fileName);
        return Parse(found->second);
    }

    int loads = 0;

private:
    std::map<std::string, std::string> mFiles;
    std::vector<std::unique_ptr<std::string>> mTexts;
    std::vector<std::unique_ptr<rapidxml::xml_document<>>> mDocuments;
};

inline DeclarativeUI::SShared::Setup TestSetup()
{
    DeclarativeUI::SShared::Setup setup;
    setup.mResourcesFolder = "/resources";
    return setup;
}

// The message of the CException that run throws; "(no error)" when it throws none.
inline std::string ErrorOf(const std::function<void()>& run)
{
    try
    {
        run();
    }
    catch (const CException& error)
    {
        return MessageOf(error);
    }
    return "(no error)";
}

// The message and the source (a file's short name or a function) of the CException that run
// throws; "(no error)" and "" when it throws none.
inline std::pair<std::string, std::string> ErrorAndSourceOf(const std::function<void()>& run)
{
    try
    {
        run();
    }
    catch (const CException& error)
    {
        return {MessageOf(error), LocationOf(error)};
    }
    return {"(no error)", ""};
}

// Value names of the parameters by id; no names: not discrete.
struct NamedParameters : DeclarativeUI::IParameterControllerGenerator
{
    struct Controller : TestSupport::ParameterControllerStub
    {
        Controller(std::uint32_t id, std::vector<std::string> names) : ParameterControllerStub(id) { mNames = std::move(names); }
        bool IsDiscrete() const override { return !mNames.empty(); }
        int GetNbDiscreteValues() const override { return static_cast<int>(mNames.size()); }
        int GetDiscreteIndex() const override { return index; }
        std::string GetValueText() const override { return mNames.empty() ? std::string() : mNames[index]; }

        int index = 0;
    };

    std::unique_ptr<DeclarativeUI::IParameterController> CreateParameterController(std::uint32_t id, DeclarativeUI::SmartComponent*,
                                                                    DeclarativeUI::IViewControlled*) override
    {
        auto controller = std::make_unique<Controller>(id, names[id]);
        controller->index = indexes[id];
        return controller;
    }
    void RetargetParameterController(DeclarativeUI::IParameterController*, std::uint32_t) override {}

    std::map<std::uint32_t, std::vector<std::string>> names;
    // Current value of each parameter, as a discrete index.
    std::map<std::uint32_t, int> indexes;
};

} // namespace Norvane::JuceNorvaneLib::Testing
