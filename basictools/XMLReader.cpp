#include "XMLReader.h"
#include "UserFolder.h"

#include "CLog.h"
#include "xml_tools.h"

#include <fstream>

namespace Norvane {

XMLReader::XMLReader(const std::string& path)
{
    if (!IsReadableRegularFile(path))
    {
        NORVANE_LOG("gui", CLog::Error, " File not found : ", path);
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
