/*
 * Builds a popup menu from the performance parameters and the groups, with a submenu for each
 * group and one for each section that does not hold exactly one parameter.
 */
#include "NKS/NKSDescriptionMenu.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Norvane::WrapperLib::nks {

juce::PopupMenu MakeNksDescriptionMenu(const std::vector<NKSParameter>& performance,
                                       const std::vector<NKSGroup>& groups)
{
    // Ids start at 1 because JUCE reports 0 for a menu closed without a pick. The one counter runs
    // through all submenus, so no id repeats.
    int id = 1;
    const auto add = [&id](juce::PopupMenu& menu, const NKSParameter& parameter) {
        menu.addItem(id++, juce::String::fromUTF8(parameter.name.c_str()));
    };
    juce::PopupMenu menu;
    juce::PopupMenu performanceMenu;
    for (const NKSParameter& parameter : performance)
        add(performanceMenu, parameter);
    menu.addSubMenu("Performance", performanceMenu);
    for (const NKSGroup& group : groups)
    {
        juce::PopupMenu groupMenu;
        for (const NKSSection& section : group.sections)
        {
            // A lone parameter goes straight into the group's menu, and its section's name is not
            // shown.
            if (section.parameters.size() == 1)
            {
                add(groupMenu, section.parameters.front());
                continue;
            }
            juce::PopupMenu sectionMenu;
            for (const NKSParameter& parameter : section.parameters)
                add(sectionMenu, parameter);
            groupMenu.addSubMenu(juce::String::fromUTF8(section.name.c_str()), sectionMenu);
        }
        menu.addSubMenu(juce::String::fromUTF8(group.name.c_str()), groupMenu);
    }
    return menu;
}

} // namespace Norvane::WrapperLib::nks
