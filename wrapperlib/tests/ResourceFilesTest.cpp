// The instrument's description files, found from the module's name, and the plug-in object holding them.

#include "VST3/BaseController.h"

#include "NorvaneProcessor/ProcessorDescriptors.h"
#include "Params/InstrumentParamDescArray.h"
#include "Resources.h"
#include "Startup/ResourceFiles.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace Norvane;
using namespace Norvane::WrapperLib;

namespace {

class ResourceFilesTest : public ::testing::Test
{
protected:
    ResourceFilesTest() { Forget(); }
    ~ResourceFilesTest() override { Forget(); }

    static void Forget()
    {
        CSingleton<InstrumentParamDescArray>::DestroyInstance();
        CSingleton<ProcessorDescriptors>::DestroyInstance();
        CSingleton<Resources>::DestroyInstance();
    }

    struct Located
    {
        std::string description, actions, gui, controllers, resourcesFolder;
    };

    // The files found for this module, and the resources folder chosen.
    static Located Locate(const std::string& modulePath)
    {
        const ResourceFiles files = ResourceFiles::FromModulePath(modulePath);
        return {files.ParamXml(), files.ParamActionsXml(), files.GuiXml(), files.ControllersFile(),
                CSingleton<Resources>::GetInstance().GetResourcesFolder()};
    }

    static std::string Normal(const std::string& path) { return std::filesystem::path(path).lexically_normal().string(); }

    TestSupport::TempFolder mFolder;
};

// The module's name, without "lib" and its extension, names the three descriptions; the
// controllers file is the product's own, else the common one, else none.
TEST_F(ResourceFilesTest, TheModulesNameFindsTheDescriptionsAndTheControllersFileFallsBack)
{
    const std::string resources = mFolder.Slash() + "Resources/";
    const std::string description = mFolder.Write("Resources/Tarsel3.xml", "<rootnode/>");
    const std::string actions = mFolder.Write("Resources/Tarsel3_actions.xml", "<rootnode/>");
    const std::string gui = mFolder.Write("Resources/Tarsel3_gui.xml", "<rootnode/>");
    CSingleton<Resources>::GetInstance().AddNewResourcesPath(resources);

    const Located none = Locate(mFolder.Slash() + "libTarsel3.so");
    EXPECT_EQ(Normal(none.description), Normal(description));
    EXPECT_EQ(Normal(none.actions), Normal(actions));
    EXPECT_EQ(Normal(none.gui), Normal(gui));
    EXPECT_EQ(none.controllers, "") << "no controllers folder";
    EXPECT_EQ(Normal(none.resourcesFolder), Normal(resources));

    const std::string common = mFolder.Write("Resources/controllers/controllers-common.prefmidi.xml", "<rootnode/>");
    EXPECT_EQ(Normal(Locate(mFolder.Slash() + "Tarsel3").controllers), Normal(common));
    const std::string own = mFolder.Write("Resources/controllers/controllers.prefmidi.xml", "<rootnode/>");
    EXPECT_EQ(Normal(Locate(mFolder.Slash() + "Tarsel3.so").controllers), Normal(own));

    // Another module name finds none of them, and says so by empty paths.
    const Located other = Locate(mFolder.Slash() + "Other.so");
    EXPECT_EQ(other.description, "");
    EXPECT_EQ(other.actions, "");
    EXPECT_EQ(other.gui, "");
}

// The resources folder follows the parameter description alone, wherever the GUI description was.
TEST_F(ResourceFilesTest, TheResourcesFolderIsWhereTheParameterDescriptionIs)
{
    const std::string withDescription = mFolder.Slash() + "a/";
    const std::string withGui = mFolder.Slash() + "b/";
    const std::string description = mFolder.Write("a/Tarsel3.xml", "<rootnode/>");
    const std::string gui = mFolder.Write("b/Tarsel3_gui.xml", "<rootnode/>");
    Resources& resources = CSingleton<Resources>::GetInstance();
    resources.AddNewResourcesPath(withDescription);
    resources.AddNewResourcesPath(withGui); // searched first, and the resources folder until now

    const Located found = Locate(mFolder.Slash() + "Tarsel3.so");
    EXPECT_EQ(Normal(found.description), Normal(description));
    EXPECT_EQ(Normal(found.gui), Normal(gui));
    EXPECT_EQ(found.actions, "");
    EXPECT_EQ(Normal(found.resourcesFolder), Normal(withDescription));
}

// The plug-in object made for a module holds what its name finds, and the accessibility state's
// file in the maker's folder of the machine's program data.
TEST_F(ResourceFilesTest, ThePlugInObjectHoldsTheFilesItsModuleNames)
{
    const std::string description = mFolder.Write("Resources/Tarsel3.xml", "<rootnode/>");
    const std::string gui = mFolder.Write("Resources/Tarsel3_gui.xml", "<rootnode/>");
    Resources& resources = CSingleton<Resources>::GetInstance();
    resources.AddNewResourcesPath(mFolder.Slash() + "Resources/");

    auto controller = Steinberg::owned(new BaseController(mFolder.Slash() + "libTarsel3.so"));
    const ResourceFiles& files = controller->ResourcePaths();
    EXPECT_EQ(Normal(files.ParamXml()), Normal(description));
    EXPECT_EQ(Normal(files.GuiXml()), Normal(gui));
    EXPECT_EQ(files.ParamActionsXml(), "");
    EXPECT_EQ(files.AccessibilityStatePath(), resources.GetProgramDataFolder() + "/Norvane/AccessibilityState.txt");
    EXPECT_EQ(files.ResourcesVersion(), "") << "known once the description is read";
}

} // namespace
