/*
 * Turns the text of a console request into arguments in a single pass over its characters, with
 * helpers that trim blanks and match prefixes on views of the caller's text.
 */
#include "Remote/CommandTokenizer.h"

#include <cctype>
#include <stdexcept>

namespace Norvane::WrapperLib {

std::vector<std::string> SplitCommand(std::string_view text)
{
    std::vector<std::string> tokens;
    if (text.empty())
        return tokens;
    std::string current;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c == '\\')
        {
            if (i + 1 == text.size())
                throw std::runtime_error("cannot end with escape");
            // Stepping past the escaped character here keeps it from the branches below, so an
            // escaped quote toggles nothing and an escaped blank ends no token.
            const char next = text[++i];
            if (next == 'n')
                current += '\n';
            else if (next == '"' || next == ' ' || next == '\\')
                current += next;
            else
                throw std::runtime_error("unknown escape sequence");
        }
        else if (c == '"')
            quoted = !quoted;
        else if (c == ' ' && !quoted)
        {
            tokens.push_back(std::move(current));
            // A moved-from string has unspecified content, so it is emptied before the next token.
            current.clear();
        }
        else
            current += c;
    }
    // No blank follows the last token, so it is added here even when empty: "a " gives "a" and "".
    tokens.push_back(std::move(current));
    return tokens;
}

std::string_view TrimBlanks(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return text;
    std::size_t last = text.find_last_not_of(' ');
    // A blank kept by an escape ("a\\ ") belongs to the last argument: only an odd number of
    // backslashes before it escapes it.
    if (last + 1 < text.size() && text[last] == '\\')
    {
        std::size_t backslashes = 0;
        // The bound is compared before the decrement, so the unsigned index stops at first and
        // never wraps. One backslash before the blank keeps it; two are an escaped backslash, and
        // the blank goes.
        for (std::size_t i = last + 1; i-- > first && text[i] == '\\';)
            ++backslashes;
        if (backslashes % 2 == 1)
            ++last;
    }
    return text.substr(first, last - first + 1);
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

} // namespace Norvane::WrapperLib
