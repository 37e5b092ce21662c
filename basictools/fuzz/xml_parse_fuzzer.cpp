// Feeds arbitrary bytes through the in-place parser in both modes, then prints what was parsed:
// parsing may only fail with CException and printing only with the utf8 exceptions.

#include "CException.h"
#include "xml_tools.h"

#include <utf8.h>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    for (const bool full : {false, true})
    {
        std::unique_ptr<XmlTextDocument> document;
        try
        {
            document = ParseXmlText(std::string(reinterpret_cast<const char*>(data), size), full);
        }
        catch (const Norvane::CException&)
        {
            continue;
        }
        try
        {
            const std::string printed = PrintXmlToString(&document->GetDocument());
            // What we print must parse again. Not checked in full mode: on malformed processing
            // instructions rapidxml lets a name's terminator overlap the value, which then starts
            // with a zero byte.
            if (!full)
                ParseXmlText(std::string(printed), false);
        }
        catch (const utf8::exception&)
        {
        }
    }
    return 0;
}
