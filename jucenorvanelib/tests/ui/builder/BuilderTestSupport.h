#pragma once

#include "CException.h"
#include "DeclarativeUI/Builder/ComponentTemplate.h"
#include "DeclarativeUI/Builder/ControlNodes.h"
#include "DeclarativeUI/Builder/IParameterControllerGenerator.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "ui/ExceptionText.h"

#include <rapidxml/rapidxml.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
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

// Value names of the parameters by id; no names: not discrete.
struct NamedParameters : DeclarativeUI::IParameterControllerGenerator
{
    struct Controller : DeclarativeUI::IParameterController
    {
        Controller(std::uint32_t id, std::vector<std::string> names) : DeclarativeUI::IParameterController(id), mNames(std::move(names)) {}
        float GetValue() const override { return 0; }
        DataView GetDataValue() const override { return {}; }
        std::string GetDataText() const override { return {}; }
        bool HasName() const override { return true; }
        bool IsDiscrete() const override { return !mNames.empty(); }
        int GetNbDiscreteValues() const override { return static_cast<int>(mNames.size()); }
        int GetDiscreteIndex() const override { return index; }
        float GetPlainValue() const override { return 0; }
        bool HasDefaultValue() const override { return false; }
        float GetDefaultValue() const override { return 0; }
        std::uint32_t GetPlugInsBinding() const override { return 0; }
        const std::string& GetName() const override { return mName; }
        std::string GetParamText() const override { return {}; }
        std::string GetLeadingText() const override { return {}; }
        std::string GetValueText() const override { return mNames.empty() ? std::string() : mNames[index]; }
        const std::string& GetDescription() const override { return mName; }
        std::string GetUnitText() const override { return {}; }
        const std::vector<std::string>& GetValueNames() const override { return mNames; }
        const Norvane::MappingTools::PotardMappingHolder& GetValueMapping() const override { return mMapping; }
        bool IsMidiAssignable() const override { return false; }
        bool IsMacroMapped() const override { return false; }
        bool IsMacroAssignable() const override { return false; }
        bool IsTransferAssignable() const override { return false; }
        bool IsSavedParam() const override { return false; }
        bool IsBypassParam() const override { return false; }
        bool IsDataParameter() const override { return false; }
        std::uint32_t GetDataSize() const override { return 0; }
        bool IsPathParam() const override { return false; }
        bool HasAuxiliaryFlag() const override { return false; }
        bool BeginEdit() override { return false; }
        bool EndEdit() override { return false; }
        bool SelectForAssignment(bool, bool) override { return false; }
        void SetDataValueFromGui(const void*, std::uint32_t, bool) override {}
        void SetValueFromGui(bool, float) override {}
        bool IsSelectedForMidiAssignment() const override { return false; }
        void ClearMidiCCSelection() override {}
        bool IsControllerBusy() const override { return false; }
        bool QueryPresetManager() override { return false; }

        std::vector<std::string> mNames;
        int index = 0;
        std::string mName;
        Norvane::MappingTools::PotardMappingHolder mMapping;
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
