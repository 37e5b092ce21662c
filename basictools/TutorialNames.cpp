/*
 * Gives lookup maps for the tour text styles and switch states, built on the first call of their
 * function and then shared by const reference. The style maps are filled from the positions in
 * TutorialTextStyles, so a style inserted there renumbers those after it in every one of them. The
 * two switch maps are written out by hand and must stay the inverse of each other.
 */
#include "TutorialNames.h"

const std::unordered_map<int, std::string>& TutorialTextStyleNames()
{
    static const std::unordered_map<int, std::string> names = [] {
        std::unordered_map<int, std::string> built;
        for (std::size_t i = 0; i < TutorialTextStyles.size(); ++i)
            built.emplace(static_cast<int>(i), std::string(TutorialTextStyles[i]));
        return built;
    }();
    return names;
}

const std::unordered_map<std::string, int>& TutorialTextStyleNumbers()
{
    static const std::unordered_map<std::string, int> numbers = [] {
        std::unordered_map<std::string, int> built;
        // "title" gets 0 and "above-header" 10; a text listed twice would keep its first number,
        // since emplace leaves an existing key alone.
        for (std::size_t i = 0; i < TutorialTextStyles.size(); ++i)
            built.emplace(std::string(TutorialTextStyles[i]), static_cast<int>(i));
        return built;
    }();
    return numbers;
}

const std::unordered_map<int, int>& TutorialTextStyleMenuNumbers()
{
    static const std::unordered_map<int, int> numbers = [] {
        std::unordered_map<int, int> built;
        for (int i = 0; i < static_cast<int>(TutorialTextStyles.size()); ++i)
            built.emplace(i, i);
        return built;
    }();
    return numbers;
}

const std::unordered_map<int, std::string>& TutorialSwitchStateNames()
{
    static const std::unordered_map<int, std::string> names = {{1, "SwitchOn"}, {2, "SwitchOff"}};
    return names;
}

const std::unordered_map<std::string, int>& TutorialSwitchStateNumbers()
{
    static const std::unordered_map<std::string, int> numbers = {{"SwitchOn", 1}, {"SwitchOff", 2}};
    return numbers;
}
