#include "XMLReader.h"
#include "UserFolder.h"

#include "CLog.h"
#include "xml_tools.h"

#include <fstream>

namespace Norvane {

XMLReader::XMLReader(const std::string& path)
{
    // Looked at before it is opened and opened without waiting, so a FIFO is refused rather than
    // waited on; the line says whether the file is missing or what is there instead.
    if (const RegularFileHandle file = RegularFileHandle::Open(path, {.maxBytes = kDefaultFileSizeCap}); !file.IsOpen())
    {
        if (file.GetRefusal() == FileRefusal::Missing)
            NORVANE_LOG("gui", CLog::Error, " File not found : ", path);
        else
            NORVANE_LOG("gui", CLog::Error, " File refused : ", file.Reason(path));
        return;
    }
    mDocument = std::make_unique<rapidxml::xml_document<>>();
    if (ParseXmlFile(path, *mDocument, mText, false))
        mRoot = FindXmlChildElement(mDocument.get(), "rootnode");
    if (!mRoot)
    {
        NORVANE_LOG("gui", CLog::Error, " Error on opening XML file : ", path);
        return;
    }
    mOpened = true;
}

} // namespace Norvane
